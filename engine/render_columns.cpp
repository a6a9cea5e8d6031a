// The inner loops of the 3D pass: textured columns, floor and ceiling columns (flat and sloped)
// and the parallax sky.
#include "engine/render.h"

#include <algorithm>
#include <array>
#include <bit>

namespace engine {

namespace {

// Per frame: the ray of each window column in map directions (x 2^24 per map unit of depth), the
// angle of each column from the view's (2048 x 65536 a turn) and the depth scale of each row.
std::array<std::int64_t, MAXXDIM> ray_x24, ray_y24, column_angle16;
std::array<std::int64_t, MAXYDIM> row_scale; // (yfocus16 << 24) / (row centre - horizon), 0 at the horizon
constexpr std::int64_t far_depth16 = std::int64_t{1} << 36;

// atan(|kn| / kd) in angle units x 65536, from the sine table.
std::int64_t angle_of_slope(std::int64_t kn, std::int64_t kd) {
    std::int64_t a = kn < 0 ? -kn : kn;
    auto above = [&](int t) { // tan(t) > a / kd
        return static_cast<__int128>(sintable[t]) * kd >
               static_cast<__int128>(a) * sintable[(t + 512) & 2047];
    };
    int lo = 0, hi = 511;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (above(mid))
            hi = mid - 1;
        else
            lo = mid;
    }
    // Linear between lo and lo + 1: solve a cos - kd sin for the crossing.
    __int128 f0 =
        static_cast<__int128>(a) * sintable[(lo + 512) & 2047] - static_cast<__int128>(kd) * sintable[lo];
    __int128 f1 =
        static_cast<__int128>(a) * sintable[(lo + 513) & 2047] - static_cast<__int128>(kd) * sintable[lo + 1];
    std::int64_t frac = (f0 > 0 && f0 != f1) ? static_cast<std::int64_t>(div_wide(f0 * 65536, f0 - f1)) : 0;
    std::int64_t angle = (static_cast<std::int64_t>(lo) << 16) + std::clamp<std::int64_t>(frac, 0, 65535);
    return kn < 0 ? -angle : angle;
}

template <class Index> void column_loop(std::uint8_t* d, std::int32_t n, const ColumnSource& s, Index index) {
    std::int64_t v = s.v16;
    const std::uint8_t* tex = s.texels;
    const std::uint8_t* shade = s.shade;
    std::int32_t pitch = bytesperline;
    switch (s.kind) {
    case 0:
        for (; n > 0; --n, d += pitch, v += s.step16)
            *d = shade[tex[index(v)]];
        break;
    case 1:
        for (; n > 0; --n, d += pitch, v += s.step16)
            if (std::uint8_t c = tex[index(v)]; c != 255) *d = shade[c];
        break;
    default:
        for (; n > 0; --n, d += pitch, v += s.step16)
            if (std::uint8_t c = tex[index(v)]; c != 255)
                *d = s.kind == 2 ? transluc[shade[c] * 256 + *d] : transluc[*d * 256 + shade[c]];
        break;
    }
}

struct PlaneSetup {
    std::int64_t u_cam16, v_cam16; // texel coordinates under the eye
    std::int64_t u_ray24, v_ray24; // per map unit of depth
    std::int32_t umask, vmask, xsiz, ysiz;
    bool map_axes; // not aligned to a wall: the rays are the same for every such plane of the frame
};

// Texture axes of a plane: u and v in texels as linear functions of the map position.
PlaneSetup plane_setup(const sectortype& s, bool ceiling, const TileRef& tile, std::int32_t column) {
    std::int16_t stat = ceiling ? s.ceilingstat : s.floorstat;
    std::int32_t shift = (stat & 8) ? 3 : 4;
    std::int64_t ax = 16384, ay = 0, bx = 0, by = 16384, ox = 0, oy = 0; // u and v axes, Q14
    PlaneSetup p{};
    p.map_axes = true;
    if ((stat & 64) && first_wall_length(static_cast<std::int16_t>(&s - sector)) > 0) {
        const walltype& w = wall[s.wallptr];
        const walltype& w2 = wall[w.point2];
        std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
        std::int64_t len = ksqrt(dx * dx + dy * dy);
        if (len > 0) {
            ax = dx * 16384 / len, ay = dy * 16384 / len;
            bx = -ay, by = ax;
            ox = w.x, oy = w.y;
            p.map_axes = false;
        }
    }
    if (stat & 4) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (stat & 16) ax = -ax, ay = -ay;
    if (stat & 32) bx = -bx, by = -by;
    std::int64_t rx = ray_x24[column], ry = ray_y24[column];
    std::int64_t cx = view.x - ox, cy = view.y - oy;
    std::int64_t upan = static_cast<std::int64_t>(ceiling ? s.ceilingxpanning : s.floorxpanning) * tile.xsiz
                        << 8;
    std::int64_t vpan = static_cast<std::int64_t>(ceiling ? s.ceilingypanning : s.floorypanning) * tile.ysiz
                        << 8;
    p.u_cam16 = ((cx * ax + cy * ay) << 2 >> shift) + upan;
    p.v_cam16 = ((cx * bx + cy * by) << 2 >> shift) + vpan;
    p.u_ray24 = (rx * ax + ry * ay) >> 14 >> shift;
    p.v_ray24 = (rx * bx + ry * by) >> 14 >> shift;
    p.xsiz = tile.xsiz;
    p.ysiz = tile.ysiz;
    p.umask = (tile.xsiz & (tile.xsiz - 1)) == 0 ? tile.xsiz - 1 : -1;
    p.vmask = (tile.ysiz & (tile.ysiz - 1)) == 0 ? tile.ysiz - 1 : -1;
    return p;
}

std::int32_t wrap(std::int64_t t, std::int32_t mask, std::int32_t size) {
    if (mask >= 0) return static_cast<std::int32_t>(t & mask);
    std::int64_t r = t % size;
    return static_cast<std::int32_t>(r < 0 ? r + size : r);
}

// Plane height at the eye and its rise per unit of a column's ray (x yfocus16), for a sloped plane.
struct Slope {
    std::int64_t height = 0; // plane z under the eye minus the eye z
    std::int64_t g = 0;      // in the units of 16 x (row - horizon) 16.16
};

Slope slope_of(const sectortype& s, bool ceiling, std::int32_t column) {
    Slope sl;
    std::int32_t base = ceiling ? s.ceilingz : s.floorz;
    std::int16_t heinum = ceiling ? s.ceilingheinum : s.floorheinum;
    std::int16_t stat = ceiling ? s.ceilingstat : s.floorstat;
    sl.height = base - static_cast<std::int64_t>(view.z);
    if (!(stat & 2) || heinum == 0) return sl;
    auto sectnum = static_cast<std::int16_t>(&s - sector);
    sl.height =
        plane_height(sectnum, ceiling, static_cast<std::int32_t>(view.x), static_cast<std::int32_t>(view.y)) -
        static_cast<std::int64_t>(view.z);
    std::int64_t len = first_wall_length(sectnum);
    if (len == 0) return sl;
    const walltype& w = wall[s.wallptr];
    const walltype& w2 = wall[w.point2];
    std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
    __int128 cross =
        static_cast<__int128>(dx) * ray_y24[column] - static_cast<__int128>(dy) * ray_x24[column];
    sl.g = static_cast<std::int64_t>(
        div_wide(cross * heinum * view.yfocus16, static_cast<__int128>(len) * 256 << 24));
    return sl;
}

// Level planes: open rows per column, turned into runs of one row at the end of the pass.
constexpr FlatColumn unused_rows{32767, -1};

// Consecutive columns of a plane from x1, their rows at offset in the pool of its kind (ceilings or
// floors), with a column of no rows either side; the plane's next run follows at index next (-1 ends
// it).
struct FlatRun {
    std::int32_t x1, count, offset, next;
};

// A level plane's runs kept in the order added: a frame of many sectors has many planes, each over a
// few columns. The ends of a run have rows, and x1..x2 are the plane's first and last columns with
// rows. A run within x1..x2 of the runs before it is one column they have no rows in, so copying the
// runs in order gives each column its rows. Columns added right of the plane's rightmost run, where
// that run is the last of its pool, extend it: a plane seen left to right is one run, scanned in place.
struct FlatPlane {
    std::int16_t sectnum = 0;
    bool ceiling = false;
    std::int32_t x1 = 0, x2 = -1;
    std::int32_t first_run = -1, last_run = -1;
};

std::vector<FlatPlane> flat_planes;
std::size_t flat_used = 0;
std::vector<FlatRun> flat_runs;
// Columns of planes, kept from frame to frame: a run's columns are a few, copied one by one.
struct ColumnPool {
    std::vector<FlatColumn> at;
    std::size_t used = 0;
    FlatColumn* take(std::size_t n) {
        if (used + n > at.size()) at.resize(std::max(at.size() * 2, used + n));
        FlatColumn* c = at.data() + used;
        used += n;
        return c;
    }
};
std::array<ColumnPool, 2> flat_columns; // floors, ceilings
std::array<std::int32_t, MAXSECTORS * 2> open_plane;
std::array<std::int32_t, MAXYDIM> span_start;
std::array<FlatColumn, MAXXDIM + 2> drawn_rows; // a plane of several runs, column x at x + 1

bool has_rows(const FlatColumn& c) {
    return c.top <= c.bottom;
}

FlatPlane& new_flat_plane(std::int16_t sectnum, bool ceiling) {
    if (flat_used == flat_planes.size()) flat_planes.emplace_back();
    FlatPlane& p = flat_planes[flat_used];
    open_plane[sectnum * 2 + ceiling] = static_cast<std::int32_t>(flat_used++);
    p = {sectnum, ceiling, view.width, -1, -1, -1};
    return p;
}

void append_run(FlatPlane& p, std::int32_t x1, std::span<const FlatColumn> columns) {
    ColumnPool& pool = flat_columns[p.ceiling];
    auto count = static_cast<std::int32_t>(columns.size());
    auto copy = [&](FlatColumn* to) {
        for (std::int32_t k = 0; k < count; ++k)
            to[k] = columns[k];
        to[count] = unused_rows;
    };
    if (p.last_run >= 0) {
        FlatRun& last = flat_runs[p.last_run];
        std::int32_t after = last.x1 + last.count;
        if (after - 1 == p.x2 && x1 > p.x2 &&
            static_cast<std::size_t>(last.offset + last.count + 1) == pool.used) {
            // Over the old end's column of no rows, with columns of no rows up to x1.
            pool.used -= 1;
            FlatColumn* to = pool.take(static_cast<std::size_t>(x1 - after + count + 1));
            std::fill_n(to, x1 - after, unused_rows);
            copy(to + (x1 - after));
            last.count = x1 + count - last.x1;
            p.x2 = x1 + count - 1;
            return;
        }
    }
    auto run = static_cast<std::int32_t>(flat_runs.size());
    FlatColumn* to = pool.take(static_cast<std::size_t>(count + 2));
    to[0] = unused_rows;
    copy(to + 1);
    flat_runs.push_back({x1, count, static_cast<std::int32_t>(to + 1 - pool.at.data()), -1});
    (p.last_run >= 0 ? flat_runs[p.last_run].next : p.first_run) = run;
    p.last_run = run;
    p.x1 = std::min(p.x1, x1);
    p.x2 = std::max(p.x2, x1 + count - 1);
}

bool plane_holds(const FlatPlane& p, std::int32_t column) {
    for (std::int32_t i = p.first_run; i >= 0; i = flat_runs[i].next) {
        const FlatRun& r = flat_runs[i];
        if (column >= r.x1 && column < r.x1 + r.count &&
            has_rows(flat_columns[p.ceiling].at[r.offset + column - r.x1]))
            return true;
    }
    return false;
}

Reciprocal last_column{1}; // view.width - 1, at least 1

std::int64_t ray_at(std::int64_t first, std::int64_t last, std::int32_t column) {
    return view.width > 1 ? first + last_column.quotient((last - first) * column) : first;
}

// ray_at at each window column for a pair of end rays, made when a plane first needs it in a frame.
// The planes on the map's axes have at most eight pairs between them: x or y, either sign, two scales.
struct RayTable {
    std::int64_t first = 0, last = 0;
    std::array<std::int64_t, MAXXDIM> at;
};
std::array<RayTable, 8> ray_tables;
std::size_t ray_tables_made = 0;

const std::int64_t* rays_between(std::int64_t first, std::int64_t last) {
    for (std::size_t i = 0; i < ray_tables_made; ++i)
        if (ray_tables[i].first == first && ray_tables[i].last == last) return ray_tables[i].at.data();
    if (ray_tables_made == ray_tables.size()) return nullptr;
    RayTable& t = ray_tables[ray_tables_made++];
    t.first = first;
    t.last = last;
    for (std::int32_t x = 0; x < view.width; ++x)
        t.at[x] = ray_at(first, last, x);
    return t.at.data();
}

// What a level plane's spans share.
struct SpanSource {
    const std::uint8_t* texels;
    const std::uint8_t* tables; // the palette's shade 0
    std::int64_t u_cam16, v_cam16;
    const std::int64_t *u_rays, *v_rays; // per window column, or null where ray_at finds them
    std::int64_t u_first, u_last, v_first, v_last;
    std::int64_t height, vis;
    std::int32_t shade, lastshade;
    std::int32_t xsiz, ysiz;
    bool pow2;
    int ylog;         // the log of ysiz where pow2
    std::uint64_t um; // umask << ylog
    std::uint32_t vm;
};

SpanSource span_source(const sectortype& s, bool ceiling, const TileRef& tile) {
    PlaneSetup first = plane_setup(s, ceiling, tile, 0), last = plane_setup(s, ceiling, tile, view.width - 1);
    SpanSource src; // each member set below: a zeroing store of the whole costs more than a span
    src.texels = tile.pixels;
    src.tables = shade_table(ceiling ? s.ceilingpal : s.floorpal, 0);
    src.u_cam16 = first.u_cam16;
    src.v_cam16 = first.v_cam16;
    src.u_first = first.u_ray24, src.u_last = last.u_ray24;
    src.v_first = first.v_ray24, src.v_last = last.v_ray24;
    src.u_rays = first.map_axes ? rays_between(src.u_first, src.u_last) : nullptr;
    src.v_rays = first.map_axes ? rays_between(src.v_first, src.v_last) : nullptr;
    src.height = (ceiling ? s.ceilingz : s.floorz) - static_cast<std::int64_t>(view.z);
    src.vis = static_cast<std::int64_t>(visibility) * static_cast<std::uint8_t>(s.visibility + 16);
    src.shade = ceiling ? s.ceilingshade : s.floorshade;
    src.lastshade = numpalookups > 0 ? numpalookups - 1 : 0;
    src.xsiz = tile.xsiz;
    src.ysiz = tile.ysiz;
    src.pow2 = first.umask >= 0 && first.vmask >= 0;
    src.ylog = src.pow2 ? std::countr_zero(static_cast<std::uint32_t>(tile.ysiz)) : 0;
    src.um = src.pow2 ? static_cast<std::uint64_t>(first.umask) << src.ylog : 0;
    src.vm = static_cast<std::uint32_t>(first.vmask);
    return src;
}

// The reciprocals of span lengths, made once: a span's two steps divide by its length.
const std::vector<Reciprocal> span_lengths = [] {
    std::vector<Reciprocal> r;
    r.reserve(MAXXDIM);
    for (std::int32_t n = 0; n < MAXXDIM; ++n)
        r.emplace_back(std::max(n, 1));
    return r;
}();

void draw_span(const SpanSource& s, std::int32_t y, std::int32_t xa, std::int32_t xb) {
    std::int64_t depth16 = (s.height * row_scale[y]) >> 12;
    if (depth16 <= 0 || depth16 > far_depth16) depth16 = far_depth16;
    auto u_at = [&](std::int32_t x) {
        std::int64_t ray = s.u_rays != nullptr ? s.u_rays[x] : ray_at(s.u_first, s.u_last, x);
        return s.u_cam16 + ((depth16 * ray) >> 24);
    };
    auto v_at = [&](std::int32_t x) {
        std::int64_t ray = s.v_rays != nullptr ? s.v_rays[x] : ray_at(s.v_first, s.v_last, x);
        return s.v_cam16 + ((depth16 * ray) >> 24);
    };
    std::int64_t u = u_at(xa), v = v_at(xa), du = 0, dv = 0;
    if (xb > xa) {
        const Reciprocal& length = span_lengths[xb - xa];
        du = length.quotient(u_at(xb) - u);
        dv = length.quotient(v_at(xb) - v);
    }
    std::int64_t extra = ((depth16 >> 16) * s.vis) >> 21;
    auto level = static_cast<std::int32_t>(std::clamp<std::int64_t>(s.shade + extra, 0, s.lastshade));
    const std::uint8_t* shade = s.tables + (level << 8);
    const std::uint8_t* texels = s.texels;
    std::uint8_t* d = frameplace + static_cast<std::ptrdiff_t>(y) * bytesperline + view.x1 + xa;
    if (s.pow2) {
        // Masked texel bits lie below bit 32, so 32-bit sums give the same texels. u is stepped
        // shifted up by the log of the tile's height (at most 14: sizes are 16-bit) in 64 bits, where
        // the same bits land in place for the index under one constant shift.
        std::uint64_t um = s.um;
        std::uint32_t vm = s.vm;
        std::uint64_t us = static_cast<std::uint64_t>(static_cast<std::uint32_t>(u)) << s.ylog;
        std::uint64_t dus = static_cast<std::uint64_t>(static_cast<std::uint32_t>(du)) << s.ylog;
        auto v32 = static_cast<std::uint32_t>(v), dv32 = static_cast<std::uint32_t>(dv);
        for (std::uint8_t* end = d + (xb - xa + 1); d < end; ++d, us += dus, v32 += dv32)
            *d = shade[texels[((us >> 16) & um) + ((v32 >> 16) & vm)]];
    } else {
        for (std::int32_t x = xa; x <= xb; ++x, u += du, v += dv)
            *d++ = shade[texels[wrap(u >> 16, -1, s.xsiz) * s.ysiz + wrap(v >> 16, -1, s.ysiz)]];
    }
}

void draw_flat_plane(const FlatPlane& fp) {
    const sectortype& s = sector[fp.sectnum];
    TileRef tile = use_tile(fp.ceiling ? s.ceilingpicnum : s.floorpicnum);
    if (tile.pixels == nullptr || fp.x1 > fp.x2) return;
    SpanSource src = span_source(s, fp.ceiling, tile);
    // The plane's rows from column x1 - 1 to x2 + 1: in place for one run, else its runs copied in
    // order over columns of no rows.
    const std::vector<FlatColumn>& pool = flat_columns[fp.ceiling].at;
    const FlatColumn* rows = pool.data() + flat_runs[fp.first_run].offset;
    if (flat_runs[fp.first_run].next >= 0) {
        std::fill(drawn_rows.begin() + fp.x1, drawn_rows.begin() + fp.x2 + 3, unused_rows);
        for (std::int32_t i = fp.first_run; i >= 0; i = flat_runs[i].next) {
            const FlatRun& r = flat_runs[i];
            std::copy_n(pool.data() + r.offset, r.count, drawn_rows.begin() + r.x1 + 1);
        }
        rows = drawn_rows.data() + fp.x1 + 1;
    }
    // A run starts where a row enters the plane and ends where it leaves, column by column.
    for (std::int32_t x = fp.x1; x <= fp.x2 + 1; ++x, ++rows) {
        std::int32_t t1 = rows[-1].top, b1 = rows[-1].bottom;
        std::int32_t t2 = rows[0].top, b2 = rows[0].bottom;
        if (t1 == t2 && b1 == b2) continue;
        for (; t1 < t2 && t1 <= b1; ++t1)
            draw_span(src, t1, span_start[t1], x - 1);
        for (; b1 > b2 && b1 >= t1; --b1)
            draw_span(src, b1, span_start[b1], x - 1);
        for (; t2 < t1 && t2 <= b2; ++t2)
            span_start[t2] = x;
        for (; b2 > b1 && b2 >= t2; --b2)
            span_start[b2] = x;
    }
}

} // namespace

void begin_plane_frame() {
    last_column = Reciprocal(std::max(view.width - 1, 1));
    ray_tables_made = 0;
    // Column angles depend only on the window's width and the viewing range.
    static std::int32_t angles_width = -1, angles_range = -1;
    if (angles_width != view.width || angles_range != viewingrange) {
        angles_width = view.width;
        angles_range = viewingrange;
        for (std::int32_t x = 0; x < view.width; ++x)
            column_angle16[x] = angle_of_slope(column_kn(x), view.kd);
    }
    for (std::int32_t x = 0; x < view.width; ++x) {
        std::int64_t kn = column_kn(x);
        // (cos, sin) + kn / kd x (-sin, cos), per map unit of depth, x 2^24.
        __int128 rx = static_cast<__int128>(view.cosang) * view.kd - static_cast<__int128>(kn) * view.sinang;
        __int128 ry = static_cast<__int128>(view.sinang) * view.kd + static_cast<__int128>(kn) * view.cosang;
        ray_x24[x] = static_cast<std::int64_t>(div_wide(rx << 10, view.kd));
        ray_y24[x] = static_cast<std::int64_t>(div_wide(ry << 10, view.kd));
    }
    for (std::int32_t y = 0; y < ydim && y < MAXYDIM; ++y) {
        std::int64_t dy16 = (static_cast<std::int64_t>(y) << 16) + 32768 - view.horizon16;
        row_scale[y] = dy16 == 0 ? 0 : (view.yfocus16 << 24) / dy16;
    }
}

bool plane_hit(std::int32_t column, std::int32_t row, std::int64_t z, std::int64_t* x16, std::int64_t* y16,
               std::int64_t* depth16) {
    if (row < 0 || row >= MAXYDIM || row_scale[row] == 0) return false;
    std::int64_t d = ((z - view.z) * row_scale[row]) >> 12;
    if (d <= 0 || d > far_depth16) return false;
    *depth16 = d;
    *x16 = (view.x << 16) + ((d * ray_x24[column]) >> 24);
    *y16 = (view.y << 16) + ((d * ray_y24[column]) >> 24);
    return true;
}

void draw_column(std::int32_t x, std::int32_t y1, std::int32_t y2, const ColumnSource& src) {
    if (y1 > y2 || src.texels == nullptr || src.ysiz <= 0) return;
    std::uint8_t* d = frameplace + static_cast<std::ptrdiff_t>(y1) * bytesperline + x;
    std::int32_t n = y2 - y1 + 1;
    std::int32_t ys = src.ysiz;
    if ((ys & (ys - 1)) == 0) {
        // The masked bits lie below bit 32: the low half of the position picks the same texel.
        std::uint32_t mask = static_cast<std::uint32_t>(ys - 1);
        column_loop(d, n, src,
                    [mask](std::int64_t v) { return (static_cast<std::uint32_t>(v) >> 16) & mask; });
    } else {
        column_loop(d, n, src, [ys](std::int64_t v) { return wrap(v >> 16, -1, ys); });
    }
}

namespace {

struct PlaneRun {
    const PlaneSetup* p;
    const std::uint8_t* texels;
    const std::uint8_t* tables;
    std::int64_t vis; // visibility x (sector visibility + 16)
    std::int32_t shade, last;
};

// The plane's rows of one column; Depth(y) gives the depth of row y in 16.16 map units.
template <bool Pow2, class Depth>
void plane_rows(const PlaneRun& r, std::uint8_t* d, std::int32_t y1, std::int32_t y2, Depth depth_of) {
    const PlaneSetup& p = *r.p;
    for (std::int32_t y = y1; y <= y2; ++y, d += bytesperline) {
        std::int64_t depth16 = depth_of(y);
        if (depth16 <= 0 || depth16 > far_depth16) depth16 = far_depth16;
        std::int64_t u = (p.u_cam16 + ((depth16 * p.u_ray24) >> 24)) >> 16;
        std::int64_t v = (p.v_cam16 + ((depth16 * p.v_ray24) >> 24)) >> 16;
        std::int32_t tu, tv;
        if constexpr (Pow2) {
            tu = static_cast<std::int32_t>(u) & p.umask;
            tv = static_cast<std::int32_t>(v) & p.vmask;
        } else {
            tu = wrap(u, p.umask, p.xsiz);
            tv = wrap(v, p.vmask, p.ysiz);
        }
        std::int64_t extra = ((depth16 >> 16) * r.vis) >> 21;
        std::int32_t level = std::clamp<std::int64_t>(r.shade + extra, 0, r.last);
        *d = r.tables[(level << 8) + r.texels[tu * p.ysiz + tv]];
    }
}

template <bool Pow2>
void plane_column(const PlaneRun& r, const Slope& sl, std::uint8_t* d, std::int32_t y1, std::int32_t y2) {
    if (sl.g == 0) {
        std::int64_t h = sl.height;
        plane_rows<Pow2>(r, d, y1, y2, [h](std::int32_t y) { return (h * row_scale[y]) >> 12; });
        return;
    }
    __int128 num = static_cast<__int128>(sl.height) * view.yfocus16 << 16;
    std::int64_t g = sl.g, horizon = view.horizon16;
    auto den_of = [g, horizon](std::int32_t y) {
        return 16 * ((static_cast<std::int64_t>(y) << 16) + 32768 - horizon) - g;
    };
    auto exact = [num, den_of](std::int32_t y) {
        std::int64_t den = den_of(y);
        if (den == 0) return far_depth16;
        return static_cast<std::int64_t>(div_wide(num, den));
    };
    // Exact every 8 rows and linear between, except near the vanishing row where the depth bends.
    constexpr std::int32_t block = 8;
    constexpr std::int64_t bend = std::int64_t{16} * 65536 * 64;
    std::int64_t depth = 0, step = 0;
    std::int32_t block_end = y1 - 1;
    plane_rows<Pow2>(r, d, y1, y2, [&](std::int32_t y) {
        if (y > block_end) {
            block_end = std::min(y + block - 1, y2);
            std::int64_t d0 = den_of(y), d1 = den_of(block_end);
            depth = exact(y);
            bool straight = block_end > y && (d0 > bend) == (d1 > bend) && (d0 < -bend) == (d1 < -bend) &&
                            (d0 > bend || d0 < -bend);
            step = straight ? (exact(block_end) - depth) / (block_end - y) : 0;
            if (!straight) block_end = y;
            return depth;
        }
        depth += step;
        return depth;
    });
}

} // namespace

void begin_flat_planes() {
    flat_used = 0;
    flat_runs.clear();
    for (ColumnPool& pool : flat_columns)
        pool.used = 0;
    open_plane.fill(-1);
}

bool is_flat(const sectortype& s, bool ceiling) {
    return !((ceiling ? s.ceilingstat : s.floorstat) & 2) || (ceiling ? s.ceilingheinum : s.floorheinum) == 0;
}

void add_flat_rows(std::int16_t sectnum, bool ceiling, std::int32_t x1, std::span<const FlatColumn> columns) {
    std::size_t a = 0, b = columns.size();
    while (a < b && !has_rows(columns[a]))
        ++a;
    while (b > a && !has_rows(columns[b - 1]))
        --b;
    if (a == b) return;
    columns = columns.subspan(a, b - a);
    x1 += static_cast<std::int32_t>(a);
    auto x2 = static_cast<std::int32_t>(x1 + columns.size() - 1);
    std::int32_t i = open_plane[sectnum * 2 + ceiling];
    FlatPlane* p = i >= 0 ? &flat_planes[i] : &new_flat_plane(sectnum, ceiling);
    if (x1 > p->x2 || x2 < p->x1) {
        append_run(*p, x1, columns);
        return;
    }
    // Among the plane's columns: each column with rows joins it alone, and the first column it holds
    // already starts a new plane with the rest (a sector seen twice in a column).
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (!has_rows(columns[k])) continue;
        auto column = static_cast<std::int32_t>(x1 + k);
        if (plane_holds(*p, column)) {
            append_run(new_flat_plane(sectnum, ceiling), column, columns.subspan(k));
            return;
        }
        append_run(*p, column, columns.subspan(k, 1));
    }
}

void draw_flat_planes() {
    for (std::size_t i = 0; i < flat_used; ++i)
        draw_flat_plane(flat_planes[i]);
}

void draw_plane_column(const PlaneColumn& plane, std::int32_t column, std::int32_t y1, std::int32_t y2) {
    if (y1 > y2) return;
    const sectortype& s = sector[plane.sectnum];
    TileRef tile = use_tile(plane.ceiling ? s.ceilingpicnum : s.floorpicnum);
    if (tile.pixels == nullptr) return;
    PlaneSetup p = plane_setup(s, plane.ceiling, tile, column);
    Slope sl = slope_of(s, plane.ceiling, column);
    PlaneRun r{&p,
               tile.pixels,
               shade_table(plane.ceiling ? s.ceilingpal : s.floorpal, 0),
               static_cast<std::int64_t>(visibility) * static_cast<std::uint8_t>(s.visibility + 16),
               plane.ceiling ? s.ceilingshade : s.floorshade,
               numpalookups > 0 ? numpalookups - 1 : 0};
    std::uint8_t* d = frameplace + static_cast<std::ptrdiff_t>(y1) * bytesperline + view.x1 + column;
    if (p.umask >= 0 && p.vmask >= 0)
        plane_column<true>(r, sl, d, y1, y2);
    else
        plane_column<false>(r, sl, d, y1, y2);
}

void draw_sky_column(std::int16_t sectnum, bool ceiling, std::int32_t column, std::int32_t y1,
                     std::int32_t y2) {
    if (y1 > y2) return;
    const sectortype& s = sector[sectnum];
    std::int32_t base = ceiling ? s.ceilingpicnum : s.floorpicnum;
    std::int64_t angle16 =
        ((static_cast<std::int64_t>(view.ang) << 16) + column_angle16[column]) & ((2048 << 16) - 1);
    std::int32_t slot = static_cast<std::int32_t>(angle16 >> 25); // a quarter turn per tile
    std::int32_t which = slot & ((1 << std::clamp<std::int32_t>(pskybits, 0, 8)) - 1);
    TileRef tile = use_tile(base + pskyoff[which]);
    if (tile.pixels == nullptr) return;
    std::int32_t u = static_cast<std::int32_t>(((angle16 & ((1 << 25) - 1)) * tile.xsiz) >> 25);
    const std::uint8_t* texels = tile.pixels + static_cast<std::ptrdiff_t>(u) * tile.ysiz;
    const std::uint8_t* shade =
        shade_table(ceiling ? s.ceilingpal : s.floorpal, ceiling ? s.ceilingshade : s.floorshade);
    std::int64_t centre16 = static_cast<std::int64_t>(view.y1 + view.y2 + 1) << 15;
    std::int64_t step16 = (std::int64_t{320} << 16) / view.width;
    std::int64_t follow16 = ((view.horizon16 - centre16) * parallaxyscale) >> 16;
    std::uint8_t* d = frameplace + static_cast<std::ptrdiff_t>(y1) * bytesperline + view.x1 + column;
    for (std::int32_t y = y1; y <= y2; ++y, d += bytesperline) {
        std::int64_t off16 = (static_cast<std::int64_t>(y) << 16) + 32768 - centre16 - follow16;
        std::int64_t v = tile.ysiz + parallaxyoffs + ((off16 * step16) >> 32);
        *d = shade[texels[std::clamp<std::int64_t>(v, 0, tile.ysiz - 1)]];
    }
}

} // namespace engine
