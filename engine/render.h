// The renderer's state beyond the public header: the frame it draws into, the aspect and the shared
// pieces of the 3D passes (view, column clips, masked walls, shading, tile access).
//
// Conventions of the drawing (our own):
//   walls    texel x = position along the wall x xrepeat x 8 + xpanning (the wall spans xrepeat x 8
//            texels); texel y = z distance from the alignment height x yrepeat / 1024 + ypanning x
//            height / 256. One-sided walls align their top to the ceiling (cstat 0x4: their bottom to
//            the floor), upper walls to the next ceiling and lower walls to the next floor (0x4: both
//            to the own ceiling); masked walls to the lower ceiling (0x4: bottom to the higher floor). cstat
//            0x2 takes a lower wall's texture from the next wall, 0x8 flips x, 0x100 flips y, 0x80 draws a
//            masked wall translucent and 0x200 with the other translucency.
//   planes   a texel is 16 map units (stat 0x8: 8); 0x4 swaps x and y, 0x10 flips x, 0x20 flips y,
//            0x40 aligns to the first wall; panning 256 is a whole tile.
//   sky      each tile of the sky covers a quarter turn; tile i of the turn is picnum + pskyoff[i &
//            ((1 << pskybits) - 1)]; the tile's bottom row (raised by parallaxyoffs) meets the level
//            horizon and parallaxyscale / 65536 is how far the sky follows the horizon.
//   shading  shade index = shade + depth x visibility x (sector visibility + 16) / 2^21, clamped to the
//            tables; colour 255 is transparent in masked walls, sprites and rotatesprite.
#pragma once

#include "engine/build.h"
#include "engine/wide_divide.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The screen's own frame (the engine keeps it and nextpage copies it to the video memory).
std::uint8_t* screen_frame();
void screen_size(std::int32_t* width, std::int32_t* height);
std::int32_t screen_pitch_bytes(); // bytes from one row of the screen frame to the next
// Draws the tiles kept with rotatesprite bit 128 again (on a fresh screen after a mode change).
void redraw_kept_tiles();
// Makes the 320x200 screen frame when nothing set a mode yet; every drawing call starts with it.
void ensure_frame();
// Allocates the screen frame for a mode and resets the window, the clips and the aspect.
void reset_screen(std::int32_t width, std::int32_t height);

// A tile's drawable pixels after its animation, marking it in gotpic; null when it has no pixels.
struct TileRef {
    std::int16_t picnum = 0;
    std::int32_t xsiz = 0, ysiz = 0;
    const std::uint8_t* pixels = nullptr;
};
TileRef use_tile(std::int32_t picnum);
TileRef peek_tile(std::int32_t picnum); // the same without the mark
std::int32_t animate_tile(std::int32_t picnum);
void mark_gotpic(std::int32_t picnum);

// The 256 colours of a shade (0 = brightest) in a palette, clamped to the tables.
const std::uint8_t* shade_table(std::int32_t pal, std::int32_t shade);
// The extra shade that depth (map units x 65536) adds in a sector of this visibility byte.
std::int32_t depth_shade(std::int64_t depth16, std::uint8_t sector_visibility);
// shade_table(pal, shade + depth_shade(depth16, sector_visibility)) for many depths, what does not
// depend on the depth found once.
struct DepthShading {
    const std::uint8_t* tables = nullptr; // the palette's shade 0, or the one table when it has none
    bool single = false;
    std::int32_t shade = 0, last = 0;
    std::int64_t vis = 0;
    const std::uint8_t* at(std::int64_t depth16) const {
        if (single) return tables;
        std::int64_t extra = std::clamp<std::int64_t>(((depth16 >> 16) * vis) >> 21, 0, 255);
        return tables + (std::clamp<std::int64_t>(shade + extra, 0, last) << 8);
    }
};
DepthShading depth_shading(std::int32_t pal, std::int32_t shade, std::uint8_t sector_visibility);

// The height of a sector's ceiling or floor at a map point, as getceilzofslope and getflorzofslope
// give it, with the first wall's length kept for the frame (begin_heights starts a frame).
void begin_heights();
std::int64_t first_wall_length(std::int16_t sectnum);
std::int32_t plane_height(std::int16_t sectnum, bool ceiling, std::int32_t x, std::int32_t y);

// The view of the last drawrooms, read by drawmasks.
struct View {
    std::int64_t x = 0, y = 0;
    std::int32_t z = 0;
    std::int32_t ang = 0;
    std::int32_t cosang = 16384, sinang = 0;         // amplitude 16384
    std::int32_t x1 = 0, y1 = 0, x2 = 319, y2 = 199; // window, inclusive
    std::int32_t width = 320, height = 200;
    std::int64_t horizon16 = 0; // absolute screen row of the eye level, 16.16
    std::int64_t yfocus16 = 0;  // vertical focal length in pixels, 16.16
    std::int64_t kd = 0;        // a column's ray: side / depth = kn(x) / kd
    std::int32_t ray_shift = 0; // the power of two common to kd and every kn(x)
    std::int16_t sector = -1;
};
extern View view;
std::int64_t column_kn(std::int32_t column); // column relative to the window
// The window column (relative) whose ray first lies at or right of camera point (side, depth > 0).
std::int64_t first_column_right_of(std::int64_t side, std::int64_t depth);

// Camera space of a map point: side (right positive) and depth, in map units x 16384.
struct CamPoint {
    std::int64_t side, depth;
};
CamPoint to_camera(std::int64_t x, std::int64_t y);
// Screen row (16.16, absolute) of height z at depth (map units x 16384).
std::int64_t screen_row16(std::int64_t z, std::int64_t depth);
// screen_row16 in two halves, for heights seen at many depths: a height's numerator, then its row at
// a depth (at least 1).
inline __int128 row_numerator(std::int64_t z) {
    return static_cast<__int128>(z - view.z) * view.yfocus16 * 1024;
}
inline std::int64_t row_at_depth(__int128 numerator, const Reciprocal& depth) {
    constexpr std::int64_t limit = std::int64_t{1} << 40;
    if (numerator == static_cast<std::int64_t>(numerator))
        return view.horizon16 +
               std::clamp<std::int64_t>(depth.quotient(static_cast<std::int64_t>(numerator)), -limit, limit);
    __int128 off = depth.quotient(numerator);
    off = std::clamp<__int128>(off, -(static_cast<__int128>(1) << 40), static_cast<__int128>(1) << 40);
    return view.horizon16 + static_cast<std::int64_t>(off);
}

// Where a column's ray meets the line through two camera points: fraction along it (2^30 = the
// second point) and depth (map units x 16384). False when the ray runs along the line.
struct LineHit {
    std::int64_t t30 = 0;
    std::int64_t depth = 0;
};
bool column_hit(const CamPoint& a, const CamPoint& b, std::int32_t column, LineHit* hit);
// column_hit over consecutive columns from a first one: the terms linear in the column are stepped
// (kn grows by the same amount each column), so a column costs its divisions only.
struct ColumnWalk {
    __int128 depth_num = 0, den = 0, den_step = 0, t_num = 0, t_step = 0;
    bool depth(std::int64_t* out) const { // false when the ray runs along the line
        if (den == 0) return false;
        *out = static_cast<std::int64_t>(div_narrow(depth_num, den));
        return true;
    }
    std::int64_t t30() const { return static_cast<std::int64_t>(mul_div(std::int64_t{1} << 30, t_num, den)); }
    void next() {
        den += den_step;
        t_num += t_step;
    }
};
ColumnWalk column_walk(const CamPoint& a, const CamPoint& b, std::int32_t column);
// The window columns (inclusive) of the segment between two camera points; false when unseen.
bool wall_columns(const CamPoint& a, const CamPoint& b, std::int32_t* x1, std::int32_t* x2);
// The first screen row whose centre lies at or below a 16.16 row.
std::int32_t first_row_below(std::int64_t row16);
// Where the ray of a window column and screen row meets the level plane at height z: map position
// and depth (16.16 map units); false when it does not (at or beyond the horizon).
bool plane_hit(std::int32_t column, std::int32_t row, std::int64_t z, std::int64_t* x16, std::int64_t* y16,
               std::int64_t* depth16);

// Per column of the window: the open rows (absolute, inclusive) at each depth the 3D pass crossed.
struct ClipStep {
    std::int64_t depth;
    std::int16_t top, bottom;
};
extern std::array<std::vector<ClipStep>, MAXXDIM> clip_steps;
void clear_clip_steps();
inline void add_clip_step(std::int32_t column, std::int64_t depth, std::int16_t top, std::int16_t bottom) {
    clip_steps[column].push_back({depth, top, bottom});
}
// The rows of a column open to something at this depth.
void clip_at(std::int32_t column, std::int64_t depth, std::int32_t* top, std::int32_t* bottom);

// A masked wall seen by drawrooms, drawn by drawmasks.
struct MaskedWall {
    std::int16_t wallnum, sectnum;
    std::int32_t x1, x2;                   // window columns, inclusive
    std::int64_t depth;                    // at its middle column
    std::vector<std::int16_t> top, bottom; // open rows per column
};
extern std::vector<MaskedWall> masked_walls;

// Column drawers (rows absolute and inclusive; the texel step is 16.16).
struct ColumnSource {
    const std::uint8_t* texels = nullptr; // one column of the tile
    std::int32_t ysiz = 0;
    std::int64_t v16 = 0, step16 = 0; // texel row of the first pixel and per pixel
    const std::uint8_t* shade = nullptr;
    std::uint8_t kind = 0; // 0 opaque, 1 holes (255 skipped), 2 translucent, 3 other translucency
};
void draw_column(std::int32_t x, std::int32_t y1, std::int32_t y2, const ColumnSource& src);

// Planes and sky of drawrooms.
struct PlaneColumn {
    std::int16_t sectnum;
    bool ceiling;
};
void draw_plane_column(const PlaneColumn& plane, std::int32_t column, std::int32_t y1, std::int32_t y2);
void draw_sky_column(std::int16_t sectnum, bool ceiling, std::int32_t column, std::int32_t y1,
                     std::int32_t y2);
void begin_plane_frame();
// Level planes go in runs of rows drawn at the end of the pass; sloped ones go column by column.
bool is_flat(const sectortype& s, bool ceiling);
void begin_flat_planes();
// A level plane's rows over consecutive columns from x1 (a column without rows has its top below its
// bottom).
struct FlatColumn {
    std::int16_t top, bottom;
};
void add_flat_rows(std::int16_t sectnum, bool ceiling, std::int32_t x1, std::span<const FlatColumn> columns);
void draw_flat_planes();

// A voxel sprite (its picnum is the model's slot).
void draw_voxel_sprite(const spritetype& t);

// Mirror state between preparemirror and completemirror.
extern bool mirror_pending;

} // namespace engine
