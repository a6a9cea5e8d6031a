// The renderer's shared state: the frame, the window and aspect, drawing into tiles, tile access,
// shading, the camera transform and the per-column clips of the 3D pass.
#include "engine/render.h"

#include <algorithm>
#include <array>
#include <cstring>

std::uint8_t* frameplace;
std::int32_t bytesperline = 320;
std::int32_t viewingrange = 65536;
std::int32_t yxaspect = 65536, xyaspect = 65536;
std::uint8_t curbrightness;
std::uint8_t curpalette[768];

namespace engine {

View view;
std::vector<MaskedWall> masked_walls;
std::array<std::vector<ClipStep>, MAXXDIM> clip_steps;

namespace {

std::vector<std::uint8_t> screen_pixels(320 * 200);
std::int32_t screen_width = 320, screen_height = 200, screen_pitch = 320;

// The screen while drawing goes into a tile.
struct SavedScreen {
    bool active = false;
    std::uint8_t* frame = nullptr;
    std::int32_t pitch = 0, xdim = 0, ydim = 0;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t range = 0, aspect = 0;
    std::array<std::int16_t, MAXXDIM> umost{}, dmost{};
};
SavedScreen saved;

std::array<std::uint8_t, 256> identity_shade = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<std::uint8_t>(i);
    return t;
}();

void open_start_clips(std::int32_t height) {
    for (int x = 0; x < MAXXDIM; ++x) {
        startumost[x] = 0;
        startdmost[x] = static_cast<std::int16_t>(height);
    }
}

} // namespace

std::uint8_t* screen_frame() {
    return screen_pixels.data();
}

void ensure_frame() {
    if (frameplace == nullptr)
        reset_screen(xdim > 0 && xdim <= MAXXDIM ? xdim : 320, ydim > 0 && ydim <= MAXYDIM ? ydim : 200);
}

void screen_size(std::int32_t* width, std::int32_t* height) {
    *width = screen_width;
    *height = screen_height;
}

std::int32_t screen_pitch_bytes() {
    return screen_pitch;
}

void reset_screen(std::int32_t width, std::int32_t height) {
    // A pitch that is a multiple of 128 maps a column's pixels onto a few cache sets, so the column
    // loops of wide modes would miss on every row; 64 spare bytes a row spread them.
    std::int32_t pitch = width % 128 == 0 ? width + 64 : width;
    screen_pixels.assign(static_cast<std::size_t>(pitch) * height, 0);
    screen_width = width;
    screen_height = height;
    screen_pitch = pitch;
    frameplace = screen_pixels.data();
    bytesperline = pitch;
    xdim = width;
    ydim = height;
    saved.active = false;
    open_start_clips(height);
    setview(0, 0, width - 1, height - 1);
    setaspect(65536, divscale16(height * 320, width * 200));
}

std::int32_t animate_tile(std::int32_t picnum) {
    if (picnum < 0 || picnum >= MAXTILES) return picnum;
    std::int32_t anm = picanm[picnum];
    std::int32_t frames = anm & 63;
    if (frames == 0) return picnum;
    std::int32_t tick = totalclock.peek() >> ((anm >> 24) & 15);
    switch ((anm >> 6) & 3) {
    case 1: {
        std::int32_t k = tick % (frames * 2);
        return picnum + (k < frames ? k : frames * 2 - k);
    }
    case 2:
        return picnum + tick % (frames + 1);
    case 3:
        return picnum - tick % (frames + 1);
    default:
        return picnum;
    }
}

void mark_gotpic(std::int32_t picnum) {
    if (picnum >= 0 && picnum < MAXTILES) gotpic[picnum >> 3] |= static_cast<std::uint8_t>(1 << (picnum & 7));
}

TileRef use_tile(std::int32_t picnum) {
    TileRef ref = peek_tile(picnum);
    mark_gotpic(ref.picnum);
    return ref;
}

TileRef peek_tile(std::int32_t picnum) {
    TileRef ref;
    ref.picnum = -1;
    std::int32_t drawn = animate_tile(picnum);
    if (drawn < 0 || drawn >= MAXTILES) return ref;
    ref.picnum = static_cast<std::int16_t>(drawn);
    if (tilesizx[drawn] <= 0 || tilesizy[drawn] <= 0) return ref;
    if (waloff[drawn] == nullptr) loadtile(ref.picnum);
    if (waloff[drawn] == nullptr) return ref;
    ref.xsiz = tilesizx[drawn];
    ref.ysiz = tilesizy[drawn];
    ref.pixels = waloff[drawn];
    return ref;
}

const std::uint8_t* shade_table(std::int32_t pal, std::int32_t shade) {
    const std::uint8_t* table = (pal >= 0 && pal < MAXPALOOKUPS) ? palookup[pal] : nullptr;
    if (table == nullptr) table = palookup[0];
    if (table == nullptr) return identity_shade.data();
    std::int32_t last = numpalookups > 0 ? numpalookups - 1 : 0;
    return table + (std::clamp(shade, 0, last) << 8);
}

std::int32_t depth_shade(std::int64_t depth16, std::uint8_t sector_visibility) {
    std::int64_t vis =
        static_cast<std::int64_t>(visibility) * static_cast<std::uint8_t>(sector_visibility + 16);
    std::int64_t extra = ((depth16 >> 16) * vis) >> 21;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(extra, 0, 255));
}

DepthShading depth_shading(std::int32_t pal, std::int32_t shade, std::uint8_t sector_visibility) {
    DepthShading d;
    const std::uint8_t* table = (pal >= 0 && pal < MAXPALOOKUPS) ? palookup[pal] : nullptr;
    if (table == nullptr) table = palookup[0];
    d.single = table == nullptr;
    d.tables = d.single ? identity_shade.data() : table;
    d.shade = shade;
    d.last = numpalookups > 0 ? numpalookups - 1 : 0;
    d.vis = static_cast<std::int64_t>(visibility) * static_cast<std::uint8_t>(sector_visibility + 16);
    return d;
}

namespace {
std::array<std::int64_t, MAXSECTORS> wall_length_cache;
std::array<std::uint32_t, MAXSECTORS> length_stamp{};
std::uint32_t height_frame = 1;
} // namespace

void begin_heights() {
    ++height_frame;
}

std::int64_t first_wall_length(std::int16_t sectnum) {
    if (length_stamp[sectnum] != height_frame) {
        std::int16_t first = sector[sectnum].wallptr;
        if (first < 0 || first >= numwalls || wall[first].point2 < 0 || wall[first].point2 >= numwalls)
            return 0; // a damaged first wall: the plane is drawn level
        const walltype& w = wall[first];
        const walltype& w2 = wall[w.point2];
        std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
        length_stamp[sectnum] = height_frame;
        wall_length_cache[sectnum] = ksqrt(dx * dx + dy * dy);
    }
    return wall_length_cache[sectnum];
}

std::int32_t plane_height(std::int16_t sectnum, bool ceiling, std::int32_t x, std::int32_t y) {
    const sectortype& s = sector[sectnum];
    std::int32_t base = ceiling ? s.ceilingz : s.floorz;
    std::int16_t heinum = ceiling ? s.ceilingheinum : s.floorheinum;
    if (!((ceiling ? s.ceilingstat : s.floorstat) & 2)) return base;
    std::int64_t len = first_wall_length(sectnum);
    if (len == 0) return base;
    const walltype& w = wall[s.wallptr];
    const walltype& w2 = wall[w.point2];
    std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
    __int128 cross = static_cast<__int128>(dx) * (static_cast<std::int64_t>(y) - w.y) -
                     static_cast<__int128>(dy) * (static_cast<std::int64_t>(x) - w.x);
    return static_cast<std::int32_t>(base + static_cast<std::int64_t>(div_wide(cross * heinum, len * 256)));
}

std::int64_t column_kn(std::int32_t column) {
    return static_cast<std::int64_t>(2 * column + 1 - view.width) * viewingrange;
}

std::int64_t first_column_right_of(std::int64_t side, std::int64_t depth) {
    __int128 num =
        static_cast<__int128>(side) * view.kd + static_cast<__int128>(view.width - 1) * viewingrange * depth;
    __int128 den = static_cast<__int128>(2) * viewingrange * depth;
    __int128 q = div_wide(num, den);
    if (q * den < num) ++q; // ceiling (den > 0)
    return static_cast<std::int64_t>(std::clamp<__int128>(q, -1, view.width + 1));
}

CamPoint to_camera(std::int64_t x, std::int64_t y) {
    std::int64_t dx = x - view.x, dy = y - view.y;
    return {dy * view.cosang - dx * view.sinang, dx * view.cosang + dy * view.sinang};
}

std::int64_t screen_row16(std::int64_t z, std::int64_t depth) {
    return row_at_depth(row_numerator(z), Reciprocal(std::max<std::int64_t>(depth, 1)));
}

namespace {

// kd and a column's kn without their common power of two: the same quotients from smaller operands,
// which mostly fit the 64-bit divide.
struct Ray {
    std::int64_t kd, kn;
};
Ray reduced_ray(std::int32_t column) {
    return {view.kd >> view.ray_shift, column_kn(column) >> view.ray_shift};
}

__int128 hit_den(const CamPoint& a, const CamPoint& b, const Ray& r) {
    return static_cast<__int128>(r.kd) * (b.side - a.side) -
           static_cast<__int128>(r.kn) * (b.depth - a.depth);
}

} // namespace

ColumnWalk column_walk(const CamPoint& a, const CamPoint& b, std::int32_t column) {
    Ray r = reduced_ray(column);
    std::int64_t kn_step = (column_kn(column + 1) >> view.ray_shift) - r.kn;
    std::int64_t ds = b.side - a.side, dd = b.depth - a.depth;
    ColumnWalk w;
    w.depth_num = static_cast<__int128>(r.kd) *
                  (static_cast<__int128>(a.depth) * ds - static_cast<__int128>(a.side) * dd);
    w.den = hit_den(a, b, r);
    w.den_step = -static_cast<__int128>(kn_step) * dd;
    w.t_num = static_cast<__int128>(r.kn) * a.depth - static_cast<__int128>(r.kd) * a.side;
    w.t_step = static_cast<__int128>(kn_step) * a.depth;
    return w;
}

bool column_hit(const CamPoint& a, const CamPoint& b, std::int32_t column, LineHit* hit) {
    ColumnWalk w = column_walk(a, b, column);
    if (!w.depth(&hit->depth)) return false;
    hit->t30 = w.t30();
    return true;
}

void clear_clip_steps() {
    for (std::int32_t x = 0; x < view.width; ++x)
        clip_steps[x].clear();
}

void clip_at(std::int32_t column, std::int64_t depth, std::int32_t* top, std::int32_t* bottom) {
    *top = 1;
    *bottom = 0;
    for (const ClipStep& s : clip_steps[column]) {
        if (s.depth >= depth) break;
        *top = s.top;
        *bottom = s.bottom;
    }
}

} // namespace engine

void setview(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    windowx1 = std::clamp(x1, 0, xdim - 1);
    windowy1 = std::clamp(y1, 0, ydim - 1);
    windowx2 = std::clamp(x2, windowx1, xdim - 1);
    windowy2 = std::clamp(y2, windowy1, ydim - 1);
}

void setaspect(std::int32_t daxrange, std::int32_t daaspect) {
    viewingrange = daxrange > 0 ? daxrange : 65536;
    yxaspect = daaspect > 0 ? daaspect : 65536;
    xyaspect = divscale16(65536, yxaspect);
}

void clearview(std::int32_t dacol) {
    engine::ensure_frame();
    for (std::int32_t y = windowy1; y <= windowy2; ++y)
        std::memset(frameplace + static_cast<std::ptrdiff_t>(y) * bytesperline + windowx1, dacol & 255,
                    windowx2 - windowx1 + 1);
}

// The tile's column-major pixels are drawn as a frame ysiz wide and xsiz tall: the view lands
// transposed, and squarerotatetile turns it upright.
void setviewtotile(std::int16_t tilenume, std::int32_t xsiz, std::int32_t ysiz) {
    if (tilenume < 0 || tilenume >= MAXTILES || waloff[tilenume] == nullptr || xsiz <= 0 || ysiz <= 0 ||
        ysiz > MAXXDIM)
        return;
    using engine::saved;
    if (!saved.active) {
        saved = {true,     frameplace, bytesperline, xdim,     ydim, windowx1, windowy1,
                 windowx2, windowy2,   viewingrange, yxaspect, {},   {}};
        std::copy(std::begin(startumost), std::end(startumost), saved.umost.begin());
        std::copy(std::begin(startdmost), std::end(startdmost), saved.dmost.begin());
    }
    frameplace = waloff[tilenume];
    bytesperline = ysiz;
    xdim = ysiz;
    ydim = xsiz;
    engine::open_start_clips(xsiz);
    setview(0, 0, ysiz - 1, xsiz - 1);
    setaspect(65536, 65536);
}

void setviewback() {
    using engine::saved;
    if (!saved.active) return;
    saved.active = false;
    frameplace = saved.frame;
    bytesperline = saved.pitch;
    xdim = saved.xdim;
    ydim = saved.ydim;
    std::copy(saved.umost.begin(), saved.umost.end(), std::begin(startumost));
    std::copy(saved.dmost.begin(), saved.dmost.end(), std::begin(startdmost));
    setview(saved.x1, saved.y1, saved.x2, saved.y2);
    setaspect(saved.range, saved.aspect);
}

// Transposes a square tile in place.
void squarerotatetile(std::int16_t tilenume) {
    if (tilenume < 0 || tilenume >= MAXTILES || waloff[tilenume] == nullptr) return;
    std::int32_t n = tilesizx[tilenume];
    if (n != tilesizy[tilenume]) return;
    std::uint8_t* p = waloff[tilenume];
    for (std::int32_t x = 0; x < n; ++x)
        for (std::int32_t y = x + 1; y < n; ++y)
            std::swap(p[x * n + y], p[y * n + x]);
}
