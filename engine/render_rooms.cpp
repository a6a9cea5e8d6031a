// drawrooms: the sectors seen from the eye, walked through their portals front to back. Each visit
// of a sector covers a run of window columns; in each column the nearest wall of the sector beyond
// the portal that led there is drawn with the ceiling above it and the floor below, and a portal
// narrows the column's open rows for the sector behind it.
#include "engine/render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

namespace engine {

namespace {

struct Visit {
    std::int16_t sectnum;
    std::int32_t x1, x2; // window columns
};

std::vector<Visit> visits;
std::array<std::int16_t, MAXXDIM> umost, dmost; // open rows per window column (absolute)
std::array<std::int64_t, MAXXDIM> entry_depth;
std::array<std::int64_t, MAXXDIM> best_depth;
std::array<std::uint64_t, MAXXDIM> depth_inverse; // Reciprocal::inverse of depth_divisor(best_depth)
std::array<std::int32_t, MAXXDIM> best_wall, portal_wall;

// A column's depth as the divisor of its rows (at least 1).
std::uint64_t depth_divisor(std::int64_t depth) {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(depth, 1));
}

Reciprocal yfocus{1};                 // the frame's view.yfocus16
std::uint64_t yfocus_times_limit = 0; // the largest factor whose product with it fits 64 bits
constexpr std::int64_t one30 = std::int64_t{1} << 30;
constexpr std::size_t max_visits = 16384;

bool facing(const walltype& a, const walltype& b) {
    std::int64_t x1 = a.x - view.x, y1 = a.y - view.y, x2 = b.x - view.x, y2 = b.y - view.y;
    return x1 * y2 - x2 * y1 > 0;
}

// Clips the segment to one side of a plane through the eye: f(p) >= 0 is kept.
template <class F> bool clip_side(CamPoint& a, CamPoint& b, F f) {
    std::int64_t fa = f(a), fb = f(b);
    if (fa < 0 && fb < 0) return false;
    if (fa < 0 || fb < 0) {
        CamPoint& out = fa < 0 ? a : b;
        std::int64_t fo = fa < 0 ? fa : fb, fi = fa < 0 ? fb : fa;
        const CamPoint& in = fa < 0 ? b : a;
        __int128 num = -static_cast<__int128>(fo), den = static_cast<__int128>(fi) - fo;
        out.side += static_cast<std::int64_t>(div_wide((in.side - out.side) * num, den));
        out.depth += static_cast<std::int64_t>(div_wide((in.depth - out.depth) * num, den));
    }
    return true;
}

// A wall point as the frame sees it, shared by the walls that meet there: its camera point, and the
// first column right of it once a wall that keeps it unclipped asks.
struct PointView {
    static constexpr std::int32_t unknown = std::numeric_limits<std::int32_t>::min();
    std::uint32_t frame = 0;
    std::int32_t column = unknown; // first_column_right_of gives -1 .. view.width + 1
    CamPoint cam{};
};

std::int64_t point_column(PointView* p, const CamPoint& c) {
    if (p == nullptr || c.side != p->cam.side || c.depth != p->cam.depth)
        return first_column_right_of(c.side, c.depth);
    if (p->column == PointView::unknown)
        p->column = static_cast<std::int32_t>(first_column_right_of(c.side, c.depth));
    return p->column;
}

// wall_columns, the columns of unclipped ends taken from (and left in) their points' views.
bool clipped_columns(const CamPoint& a0, const CamPoint& b0, PointView* pa, PointView* pb, std::int32_t* x1,
                     std::int32_t* x2) {
    CamPoint a = a0, b = b0;
    std::int64_t vr = viewingrange;
    if (!clip_side(a, b, [vr](const CamPoint& p) { return p.side * 65536 + p.depth * vr; })) return false;
    if (!clip_side(a, b, [vr](const CamPoint& p) { return p.depth * vr - p.side * 65536; })) return false;
    if (a.depth <= 0 && b.depth <= 0) return false;
    std::int64_t c1 = a.depth > 0 ? point_column(pa, a) : 0;
    std::int64_t c2 = b.depth > 0 ? point_column(pb, b) : view.width;
    *x1 = static_cast<std::int32_t>(std::max<std::int64_t>(c1, 0));
    *x2 = static_cast<std::int32_t>(std::min<std::int64_t>(c2, view.width) - 1);
    return *x1 <= *x2;
}

} // namespace

// The window columns a facing wall covers, or false.
bool wall_columns(const CamPoint& a0, const CamPoint& b0, std::int32_t* x1, std::int32_t* x2) {
    return clipped_columns(a0, b0, nullptr, nullptr, x1, x2);
}

std::int32_t first_row_below(std::int64_t row16) {
    std::int64_t r = row16 - 32768;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>((r + 65535) >> 16, -1, MAXYDIM));
}

namespace {

struct Heights {
    std::int32_t ceil, floor;
};

Heights heights_at(std::int16_t sectnum, std::int32_t x, std::int32_t y) {
    const sectortype& s = sector[sectnum];
    Heights h{s.ceilingz, s.floorz};
    if (s.ceilingstat & 2) h.ceil = plane_height(sectnum, true, x, y);
    if (s.floorstat & 2) h.floor = plane_height(sectnum, false, x, y);
    return h;
}

void add_sprites_of(std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        const spritetype& s = sprite[i];
        if ((s.cstat & 0x8000) || s.xrepeat == 0 || s.yrepeat == 0 || spritesortcnt >= MAXSPRITESONSCREEN)
            continue;
        tsprite[spritesortcnt] = s;
        tsprite[spritesortcnt].owner = i;
        ++spritesortcnt;
    }
}

// How a sector's ceiling or floor is drawn: sky columns, runs of rows of a level plane, or sloped
// plane columns.
enum class PlaneKind : std::uint8_t { sky, level, sloped };

PlaneKind plane_kind(const sectortype& s, bool ceiling) {
    if ((ceiling ? s.ceilingstat : s.floorstat) & 1) return PlaneKind::sky;
    return is_flat(s, ceiling) ? PlaneKind::level : PlaneKind::sloped;
}

// The rows of a level ceiling and floor per column of the run being drawn, handed on at its end.
std::array<FlatColumn, MAXXDIM> flat_ceiling, flat_floor;

void draw_open_plane_rows(PlaneKind kind, std::int16_t sectnum, bool ceiling, std::int32_t column,
                          std::int32_t y1, std::int32_t y2) {
    if (kind == PlaneKind::sky)
        draw_sky_column(sectnum, ceiling, column, y1, y2);
    else
        draw_plane_column({sectnum, ceiling}, column, y1, y2);
}

inline void draw_plane_rows(PlaneKind kind, std::int16_t sectnum, bool ceiling, std::int32_t column,
                            std::int32_t y1, std::int32_t y2) {
    if (kind == PlaneKind::level)
        (ceiling ? flat_ceiling : flat_floor)[column] = {static_cast<std::int16_t>(y1),
                                                         static_cast<std::int16_t>(y2)};
    else if (y1 <= y2)
        draw_open_plane_rows(kind, sectnum, ceiling, column, y1, y2);
}

void record_masked(std::int32_t wallnum, std::int16_t sectnum, std::int32_t column, std::int64_t depth) {
    if (masked_walls.empty() || masked_walls.back().wallnum != wallnum ||
        masked_walls.back().x2 + 1 != column)
        masked_walls.push_back(
            {static_cast<std::int16_t>(wallnum), sectnum, column, column - 1, depth, {}, {}});
    MaskedWall& m = masked_walls.back();
    m.x2 = column;
    m.top.push_back(umost[column]);
    m.bottom.push_back(dmost[column]);
    m.depth = std::min(m.depth, depth);
}

// A wall as the frame sees it: computed at its sector's first visit, reused by later visits of the
// same sector (a sector seen through several portal runs is visited once per run).
struct WallView {
    std::uint32_t frame = 0;
    bool seen = false;
    CamPoint a{}, b{};
    std::int32_t x1 = 0, x2 = -1;
};
std::array<WallView, MAXWALLS> wall_views;
std::array<PointView, MAXWALLS> point_views; // by the wall that starts at the point
std::uint32_t wall_frame = 0;

// The frame and clock at which a tile was last marked seen: marking it again at the same clock, when
// it shows the same animation frame, is skipped.
struct TileMark {
    std::uint32_t frame = 0;
    std::int32_t clock = 0;
};
std::array<TileMark, MAXTILES> tile_marks;

void mark_tile_seen(std::int32_t picnum) {
    if (picnum < 0 || picnum >= MAXTILES) return;
    TileMark& m = tile_marks[picnum];
    std::int32_t clock = totalclock.peek(); // read before animate_tile's: the clock only rises
    if (m.frame == wall_frame && m.clock == clock) return;
    m = {wall_frame, clock};
    mark_gotpic(animate_tile(picnum));
}

bool valid_wall(std::int32_t wn) {
    return wn >= 0 && wn < numwalls;
}

// Point k (wall k's first) as the frame sees it; twin: a wall that may start at the same place, whose
// view, when found already, is the same.
PointView& view_of_point(std::int32_t k, std::int32_t twin) {
    PointView& p = point_views[k];
    if (p.frame == wall_frame) return p;
    p.frame = wall_frame;
    if (valid_wall(twin) && point_views[twin].frame == wall_frame && wall[twin].x == wall[k].x &&
        wall[twin].y == wall[k].y) {
        p = point_views[twin];
        return p;
    }
    p.cam = to_camera(wall[k].x, wall[k].y);
    p.column = PointView::unknown;
    return p;
}

// The first point of the wall through the portal of wall wn, where wn is one.
std::int32_t reverse_wall(std::int32_t wn) {
    return valid_wall(wn) ? wall[wn].nextwall : -1;
}

// prev: the wall that ends where wn starts, as its sector's loop suggests. The walls beyond the
// portals that meet wn's ends start where wn's ends are.
const WallView& view_of_wall(std::int32_t wn, std::int32_t prev) {
    WallView& v = wall_views[wn];
    if (v.frame == wall_frame) return v;
    const walltype& w = wall[wn];
    v.frame = wall_frame;
    v.seen = false;
    if (!facing(w, wall[w.point2])) return v;
    std::int32_t after = reverse_wall(w.point2);
    PointView& pa = view_of_point(wn, reverse_wall(prev));
    PointView& pb = view_of_point(w.point2, valid_wall(after) ? wall[after].point2 : -1);
    v.a = pa.cam;
    v.b = pb.cam;
    v.seen = clipped_columns(v.a, v.b, &pa, &pb, &v.x1, &v.x2);
    return v;
}

// One part of a wall over a run of columns (a one-sided wall whole, or a portal's upper or lower
// wall): texels from the side wall's tile, aligned so that texel row 0 is zref.
struct WallPart {
    const walltype* side = nullptr; // the wall whose texture, repeats, panning and shade it takes
    std::int16_t picnum = 0;
    std::int64_t zref = 0;
    std::uint8_t sector_visibility = 0;
    TileRef tile{};
    bool looked_up = false, marked = false;
    // Found with the tile: the shading, and the texel terms that hold in every column.
    DepthShading shading{};
    std::int64_t u_scale = 0, u_pan = 0;  // texel column = fraction x u_scale / 2^30 + u_pan
    std::int32_t u_mask = -1;             // the tile's width less one where a power of two
    std::int64_t v_scale = 0, v_base = 0; // texel step = depth x v_scale / yfocus; v_base: the row term
};

// The part's tile, looked up (and marked seen) at its first drawn column, again if the cache let it go.
const TileRef& part_tile(WallPart& p) {
    if (p.looked_up && (p.tile.pixels == nullptr || waloff[p.tile.picnum] == p.tile.pixels)) return p.tile;
    const walltype& sidewall = *p.side;
    if (!p.looked_up) p.shading = depth_shading(sidewall.pal, sidewall.shade, p.sector_visibility);
    p.tile = use_tile(p.picnum);
    p.looked_up = true;
    p.u_scale = sidewall.xrepeat * 8;
    p.u_pan = sidewall.xpanning;
    p.u_mask = (p.tile.xsiz & (p.tile.xsiz - 1)) == 0 ? p.tile.xsiz - 1 : -1;
    p.v_scale = sidewall.yrepeat * 4096;
    p.v_base = (view.z - p.zref) * sidewall.yrepeat * 64 +
               (static_cast<std::int64_t>(sidewall.ypanning) * p.tile.ysiz << 8);
    return p.tile;
}

// A column's hit on the run's wall: its depth, and its fraction along the wall found when first asked
// (the columns of a far wall mostly draw no texels and never ask).
struct RunHit {
    const ColumnWalk& walk;
    std::int64_t depth;
    std::int64_t t30 = 0;
    bool known = false;
    std::int64_t fraction() {
        if (!known) t30 = walk.t30(), known = true;
        return t30;
    }
};

void draw_part_texels(WallPart& p, const walltype& w, std::int32_t column, std::int32_t y1, std::int32_t y2,
                      RunHit& hit) {
    const TileRef& tile = part_tile(p);
    if (tile.pixels == nullptr) return;
    std::int64_t t30 = std::clamp<std::int64_t>(hit.fraction(), 0, one30 - 1);
    std::int64_t u = ((t30 * p.u_scale) >> 30) + p.u_pan;
    if (w.cstat & 8) u = -u - 1;
    if (p.u_mask >= 0) {
        u &= p.u_mask;
    } else {
        u %= tile.xsiz;
        if (u < 0) u += tile.xsiz;
    }
    ColumnSource src;
    src.texels = tile.pixels + u * tile.ysiz;
    src.ysiz = tile.ysiz;
    std::int64_t dy16 = (static_cast<std::int64_t>(y1) << 16) + 32768 - view.horizon16;
    __int128 scale = static_cast<__int128>(hit.depth) * p.v_scale;
    __int128 rel;
    auto dy_size = dy16 < 0 ? 0 - static_cast<std::uint64_t>(dy16) : static_cast<std::uint64_t>(dy16);
    if (scale == static_cast<std::int64_t>(scale) && dy_size <= yfocus_times_limit) {
        // mul_div's steps, its first quotient being the texel step.
        auto s64 = static_cast<std::int64_t>(scale), d64 = static_cast<std::int64_t>(yfocus.d);
        src.step16 = yfocus.quotient(s64);
        rel = static_cast<__int128>(dy16) * src.step16 + yfocus.quotient(dy16 * (s64 - src.step16 * d64));
    } else {
        rel = mul_div(dy16, scale, yfocus);
        src.step16 = static_cast<std::int64_t>(yfocus.quotient(scale));
    }
    src.v16 = static_cast<std::int64_t>(rel >> 16) + p.v_base;
    if (w.cstat & 0x100) {
        src.v16 = -src.v16 - 1;
        src.step16 = -src.step16;
    }
    src.shade = p.shading.at(hit.depth << 2);
    draw_column(view.x1 + column, y1, y2, src);
}

// An empty part still marks its tile seen, once.
inline void draw_part_column(WallPart& p, const walltype& w, std::int32_t column, std::int32_t y1,
                             std::int32_t y2, RunHit& hit) {
    if (y1 <= y2) {
        draw_part_texels(p, w, column, y1, y2, hit);
    } else if (!p.marked) {
        if (!p.looked_up) mark_tile_seen(p.picnum);
        p.marked = true;
    }
}

// The first row below a height's row at a depth, from the height's row numerator.
inline std::int32_t row_below(__int128 numerator, const Reciprocal& depth) {
    return first_row_below(row_at_depth(numerator, depth));
}

// The rows of a sector's ceiling and floor heights.
struct SectorRows {
    std::uint32_t frame = 0;
    __int128 ceil = 0, floor = 0; // the heights' row numerators
};

void set_rows(SectorRows& r, const Heights& h) {
    r.ceil = row_numerator(h.ceil);
    r.floor = row_numerator(h.floor);
}

// A sector's level rows, found at the frame's first run that asks for them.
std::array<SectorRows, MAXSECTORS> sector_rows_seen;

const SectorRows& sector_rows(std::int16_t sectnum) {
    SectorRows& r = sector_rows_seen[sectnum];
    if (r.frame != wall_frame) {
        r.frame = wall_frame;
        set_rows(r, {sector[sectnum].ceilingz, sector[sectnum].floorz});
    }
    return r;
}

// What the columns of one wall seen in one visit share. One is set afresh for each run; what it leaves
// unset the run never reads (a part's tile terms are found again at its first drawn column).
struct WallRun {
    std::int16_t sectnum = 0;
    std::int32_t wn = 0;
    const walltype* w = nullptr;
    bool portal = false;
    bool level = false;                 // no height of either sector sloped: the same heights in every column
    const SectorRows* own = nullptr;    // the rows of the sector's heights
    const SectorRows* next = nullptr;   // and of the next sector's (a portal's)
    SectorRows sloped_own, sloped_next; // a sloped run's, at the column being drawn
    PlaneKind ceiling = PlaneKind::level, floor = PlaneKind::level;
    bool sky_above = false, sky_below = false; // a portal between two skies has no upper (lower) wall
    WallPart upper, lower;                     // a one-sided wall is all upper
};

WallRun the_run;

void start_part(WallPart& p, const walltype& side, std::int16_t picnum, std::int64_t zref,
                std::uint8_t sector_visibility) {
    p.side = &side;
    p.picnum = picnum;
    p.zref = zref;
    p.sector_visibility = sector_visibility;
    p.looked_up = p.marked = false;
}

WallRun& wall_run(std::int16_t sectnum, std::int32_t wn) {
    const sectortype& s = sector[sectnum];
    const walltype& w = wall[wn];
    WallRun& r = the_run;
    r.sectnum = sectnum;
    r.wn = wn;
    r.w = &w;
    r.portal = w.nextsector >= 0 && w.nextsector < numsectors;
    r.ceiling = plane_kind(s, true);
    r.floor = plane_kind(s, false);
    r.level = !((s.ceilingstat | s.floorstat) & 2);
    if (!r.portal) {
        std::int32_t height = (w.picnum >= 0 && w.picnum < MAXTILES) ? tilesizy[w.picnum] : 0;
        start_part(r.upper, w, w.picnum,
                   (w.cstat & 4) ? s.floorz - (height << 10) / std::max<std::int32_t>(w.yrepeat, 1)
                                 : s.ceilingz,
                   s.visibility);
        if (r.level) r.own = &sector_rows(sectnum);
        return r;
    }
    const sectortype& n = sector[w.nextsector];
    r.level = r.level && !((n.ceilingstat | n.floorstat) & 2);
    r.sky_above = (s.ceilingstat & 1) && (n.ceilingstat & 1);
    r.sky_below = (s.floorstat & 1) && (n.floorstat & 1);
    start_part(r.upper, w, w.picnum, (w.cstat & 4) ? s.ceilingz : n.ceilingz, s.visibility);
    const walltype& lower_side = ((w.cstat & 2) && w.nextwall >= 0) ? wall[w.nextwall] : w;
    start_part(r.lower, lower_side, lower_side.picnum, (w.cstat & 4) ? s.ceilingz : n.floorz, s.visibility);
    if (r.level) { // a sloped run's rows are found in each column
        r.own = &sector_rows(sectnum);
        r.next = &sector_rows(w.nextsector);
    }
    return r;
}

// The column of the run's wall that the ray of this column meets first.
[[gnu::always_inline]] inline void draw_run_column(WallRun& r, std::int32_t column, RunHit& hit) {
    const walltype& w = *r.w;
    if (!r.level) {
        const walltype& w2 = wall[w.point2];
        std::int32_t hx =
            w.x + static_cast<std::int32_t>((hit.fraction() * (static_cast<std::int64_t>(w2.x) - w.x)) >> 30);
        std::int32_t hy =
            w.y + static_cast<std::int32_t>((hit.fraction() * (static_cast<std::int64_t>(w2.y) - w.y)) >> 30);
        set_rows(r.sloped_own, heights_at(r.sectnum, hx, hy));
        r.own = &r.sloped_own;
        if (r.portal) {
            set_rows(r.sloped_next, heights_at(w.nextsector, hx, hy));
            r.next = &r.sloped_next;
        }
    }
    Reciprocal depth(depth_divisor(hit.depth), depth_inverse[column]);
    std::int32_t top = row_below(r.own->ceil, depth);
    std::int32_t bottom = row_below(r.own->floor, depth) - 1;
    std::int32_t um = umost[column], dm = dmost[column];
    draw_plane_rows(r.ceiling, r.sectnum, true, column, um, std::min(top - 1, dm));
    draw_plane_rows(r.floor, r.sectnum, false, column, std::max(bottom + 1, um), dm);
    um = std::max(um, top);
    dm = std::min(dm, bottom);
    portal_wall[column] = -1;
    if (!r.portal) {
        draw_part_column(r.upper, w, column, um, dm, hit);
        umost[column] = 1;
        dmost[column] = 0;
        add_clip_step(column, hit.depth, 1, 0);
        return;
    }
    std::int32_t ntop = row_below(r.next->ceil, depth);
    std::int32_t nbottom = row_below(r.next->floor, depth) - 1;
    if (r.sky_above)
        draw_plane_rows(r.ceiling, r.sectnum, true, column, um, std::min(ntop - 1, dm));
    else
        draw_part_column(r.upper, w, column, um, std::min(ntop - 1, dm), hit);
    if (r.sky_below)
        draw_plane_rows(r.floor, r.sectnum, false, column, std::max(nbottom + 1, um), dm);
    else
        draw_part_column(r.lower, w, column, std::max(nbottom + 1, um), dm, hit);
    umost[column] = static_cast<std::int16_t>(std::max(um, ntop));
    dmost[column] = static_cast<std::int16_t>(std::min(dm, nbottom));
    add_clip_step(column, hit.depth, umost[column], dmost[column]);
    entry_depth[column] = hit.depth;
    if (w.cstat & 0x10) record_masked(r.wn, r.sectnum, column, hit.depth);
    if (umost[column] <= dmost[column]) portal_wall[column] = r.wn;
}

// The level ceiling's and floor's rows of the run's columns x1..x2, handed on to their planes.
void hand_on_plane_rows(const WallRun& r, std::int32_t x1, std::int32_t x2) {
    auto n = static_cast<std::size_t>(x2 - x1 + 1);
    if (r.ceiling == PlaneKind::level) add_flat_rows(r.sectnum, true, x1, {flat_ceiling.data() + x1, n});
    if (r.floor == PlaneKind::level) add_flat_rows(r.sectnum, false, x1, {flat_floor.data() + x1, n});
}

// The columns x1..x2 whose nearest wall is the run's (open columns, each with its depth in
// best_depth), drawn left to right.
void draw_wall_run(std::int16_t sectnum, std::int32_t wn, std::int32_t x1, std::int32_t x2) {
    WallRun& r = wall_run(sectnum, wn);
    const WallView& seen = wall_views[wn];
    for (std::int32_t x = x1; x <= x2; ++x)
        depth_inverse[x] = Reciprocal::inverse(depth_divisor(best_depth[x]));
    ColumnWalk walk = column_walk(seen.a, seen.b, x1);
    for (std::int32_t x = x1; x <= x2; ++x, walk.next()) {
        RunHit hit{walk, best_depth[x]};
        draw_run_column(r, x, hit);
    }
    hand_on_plane_rows(r, x1, x2);
}

void mark_sector_seen(std::int16_t sectnum) {
    const sectortype& s = sector[sectnum];
    if (!(gotsector[sectnum >> 3] & (1 << (sectnum & 7)))) {
        gotsector[sectnum >> 3] |= static_cast<std::uint8_t>(1 << (sectnum & 7));
        add_sprites_of(sectnum);
    }
    mark_tile_seen(s.ceilingpicnum);
    mark_tile_seen(s.floorpicnum);
}

std::size_t visiting = 0; // the index of the visit being drawn

// A run of columns of the same sector as the last waiting visit, just right of it, joins it: the
// columns are drawn in the same order either way.
void queue_visit(const Visit& v) {
    if (visits.size() > visiting + 1) {
        Visit& last = visits.back();
        if (last.sectnum == v.sectnum && last.x2 + 1 == v.x1) {
            last.x2 = v.x2;
            return;
        }
    }
    visits.push_back(v);
}

// A wall of the visited sector and the visit's columns it covers.
struct WallSpan {
    std::int32_t wn, x1, x2;
};
std::vector<WallSpan> wall_spans, spans_in_order;

void mark_wall_seen(const walltype& w) {
    mark_tile_seen(w.picnum);
    if (w.cstat & 0x10) mark_tile_seen(w.overpicnum);
}

// The nearest wall of each column beyond its portal, where walls may share columns: the first of the
// sector's nearest ones holds the column.
void draw_nearest_walls(const Visit& v) {
    for (std::int32_t x = v.x1; x <= v.x2; ++x) {
        best_depth[x] = std::numeric_limits<std::int64_t>::max();
        best_wall[x] = -1;
    }
    for (const WallSpan& span : wall_spans) {
        const WallView& seen_wall = wall_views[span.wn];
        bool seen = false;
        ColumnWalk walk = column_walk(seen_wall.a, seen_wall.b, span.x1);
        for (std::int32_t x = span.x1; x <= span.x2; ++x, walk.next()) {
            std::int64_t depth;
            if (umost[x] > dmost[x] || !walk.depth(&depth)) continue;
            if (depth > entry_depth[x] && depth < best_depth[x]) {
                best_depth[x] = depth;
                best_wall[x] = span.wn;
                seen = true;
            }
        }
        if (seen) mark_wall_seen(wall[span.wn]);
    }
    for (std::int32_t x = v.x1; x <= v.x2;) {
        std::int32_t wn = best_wall[x];
        std::int32_t end = x;
        while (end + 1 <= v.x2 && best_wall[end + 1] == wn)
            ++end;
        if (wn >= 0) draw_wall_run(v.sectnum, wn, x, end);
        x = end + 1;
    }
}

// Walls that share no column (a convex sector's always): each column's one wall is drawn where it lies
// beyond the portal, left to right as above. The depths come first, in a loop of their own: their
// divisions then wait on neither one another nor the drawing.
void draw_lone_walls(std::int16_t sectnum, std::span<const WallSpan> spans) {
    for (const WallSpan& span : spans) {
        const WallView& seen_wall = wall_views[span.wn];
        const ColumnWalk start = column_walk(seen_wall.a, seen_wall.b, span.x1);
        ColumnWalk walk = start;
        bool seen = false;
        for (std::int32_t x = span.x1; x <= span.x2; ++x, walk.next()) {
            std::int64_t depth;
            if (umost[x] > dmost[x] || !walk.depth(&depth) || depth <= entry_depth[x] ||
                depth == std::numeric_limits<std::int64_t>::max()) {
                best_depth[x] = 0;
                continue;
            }
            seen = true;
            best_depth[x] = depth;
            depth_inverse[x] = Reciprocal::inverse(depth_divisor(depth));
        }
        if (!seen) continue;
        WallRun& r = wall_run(sectnum, span.wn);
        walk = start;
        for (std::int32_t x = span.x1; x <= span.x2; ++x, walk.next()) {
            if (best_depth[x] == 0) {
                flat_ceiling[x] = flat_floor[x] = {1, 0};
                continue;
            }
            RunHit hit{walk, best_depth[x]};
            draw_run_column(r, x, hit);
        }
        mark_wall_seen(wall[span.wn]);
        hand_on_plane_rows(r, span.x1, span.x2);
    }
}

void visit(const Visit& v) {
    const sectortype& s = sector[v.sectnum];
    mark_sector_seen(v.sectnum);
    wall_spans.clear();
    for (std::int32_t wn = s.wallptr; wn < s.wallptr + s.wallnum && wn < numwalls; ++wn) {
        const walltype& w = wall[wn];
        if (w.point2 < 0 || w.point2 >= numwalls) continue;
        std::int32_t prev = wn > s.wallptr ? wn - 1 : s.wallptr + s.wallnum - 1;
        const WallView& seen_wall = view_of_wall(wn, prev);
        if (!seen_wall.seen) continue;
        std::int32_t x1 = std::max(seen_wall.x1, v.x1);
        std::int32_t x2 = std::min(seen_wall.x2, v.x2);
        if (x1 <= x2) wall_spans.push_back({wn, x1, x2});
    }
    for (std::int32_t x = v.x1; x <= v.x2; ++x)
        portal_wall[x] = -1;
    // A convex sector's spans come left to right from the leftmost one on, round the loop.
    std::size_t n = wall_spans.size(), first = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (wall_spans[i].x1 < wall_spans[first].x1) first = i;
    bool apart = true;
    for (std::size_t i = 1; i < n && apart; ++i)
        apart = wall_spans[(first + i - 1) % n].x2 < wall_spans[(first + i) % n].x1;
    if (apart) {
        draw_lone_walls(v.sectnum, std::span(wall_spans).subspan(first));
        draw_lone_walls(v.sectnum, std::span(wall_spans).first(first));
    } else {
        spans_in_order = wall_spans;
        std::sort(spans_in_order.begin(), spans_in_order.end(),
                  [](const WallSpan& a, const WallSpan& b) { return a.x1 < b.x1; });
        apart = true;
        for (std::size_t i = 1; i < n; ++i)
            apart = apart && spans_in_order[i - 1].x2 < spans_in_order[i].x1;
        if (apart)
            draw_lone_walls(v.sectnum, spans_in_order);
        else
            draw_nearest_walls(v);
    }
    for (std::int32_t x = v.x1; x <= v.x2;) {
        std::int32_t wn = portal_wall[x];
        std::int32_t end = x;
        while (end + 1 <= v.x2 && portal_wall[end + 1] == wn)
            ++end;
        if (wn >= 0) queue_visit({wall[wn].nextsector, x, end});
        x = end + 1;
    }
}

void set_view(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz) {
    view.x = x;
    view.y = y;
    view.z = z;
    view.ang = ang & 2047;
    view.cosang = sintable[(view.ang + 512) & 2047];
    view.sinang = sintable[view.ang];
    view.x1 = windowx1;
    view.y1 = windowy1;
    view.x2 = windowx2;
    view.y2 = windowy2;
    view.width = windowx2 - windowx1 + 1;
    view.height = windowy2 - windowy1 + 1;
    view.kd = static_cast<std::int64_t>(view.width) * 65536;
    view.ray_shift = std::min(std::countr_zero(static_cast<std::uint64_t>(view.kd)),
                              std::countr_zero(static_cast<std::uint64_t>(viewingrange)));
    std::int64_t xfocus16 = (static_cast<std::int64_t>(view.width) << 15) * 65536 / viewingrange;
    // At least 1: a tiny aspect would make every row of the frame a division by zero.
    view.yfocus16 = std::max<std::int64_t>(xfocus16 * yxaspect / 65536, 1);
    yfocus = Reciprocal(view.yfocus16);
    yfocus_times_limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / view.yfocus16);
    std::int64_t look16 =
        (static_cast<std::int64_t>(horiz - 100) << 16) * view.width / 320 * yxaspect / 65536;
    view.horizon16 = (static_cast<std::int64_t>(view.y1 + view.y2 + 1) << 15) + look16;
}

void open_columns() {
    clear_clip_steps();
    for (std::int32_t x = 0; x < view.width; ++x) {
        std::int32_t sx = view.x1 + x;
        umost[x] = static_cast<std::int16_t>(std::max<std::int32_t>(startumost[sx], view.y1));
        dmost[x] = static_cast<std::int16_t>(std::min<std::int32_t>(startdmost[sx] - 1, view.y2));
        entry_depth[x] = 0;
        add_clip_step(x, std::numeric_limits<std::int64_t>::min(), umost[x], dmost[x]);
    }
}

} // namespace

} // namespace engine

void drawrooms(std::int32_t daposx, std::int32_t daposy, std::int32_t daposz, std::int16_t daang,
               std::int32_t dahoriz, std::int16_t dacursectnum) {
    using namespace engine;
    ensure_frame();
    spritesortcnt = 0;
    masked_walls.clear();
    std::memset(gotsector, 0, sizeof gotsector);
    std::int16_t sectnum = dacursectnum;
    if (sectnum >= MAXSECTORS) {
        sectnum = static_cast<std::int16_t>(sectnum - MAXSECTORS);
    } else if (inside(daposx, daposy, sectnum) != 1) {
        updatesector(daposx, daposy, &sectnum);
    }
    set_view(daposx, daposy, daposz, daang, dahoriz);
    view.sector = sectnum;
    begin_heights();
    begin_plane_frame();
    begin_flat_planes();
    open_columns();
    faketimerhandler();
    if (sectnum < 0 || sectnum >= numsectors) return;
    visits.clear();
    if (++wall_frame == 0) { // after 2^32 frames the stamps start again
        wall_views.fill({});
        point_views.fill({});
        tile_marks.fill({});
        sector_rows_seen.fill({});
        wall_frame = 1;
    }
    visits.push_back({sectnum, 0, view.width - 1});
    // A cap on visits keeps a damaged map's portal loops finite.
    for (visiting = 0; visiting < visits.size() && visiting < max_visits; ++visiting) {
        Visit v = visits[visiting];
        visit(v);
    }
    faketimerhandler();
    draw_flat_planes();
    faketimerhandler();
}
