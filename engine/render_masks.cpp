// drawmasks: the sprites drawrooms collected (as the game left them) and the masked walls, back to
// front; each column clipped to the rows the 3D pass left open at the item's depth.
#include "engine/render.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

// The cast to a signed byte lets bits 8 to 15 hold a negative offset: a stored 0xFE comes out as
// -2, not 254. tile_yoffset reads the next byte up in the same way.
std::int32_t tile_xoffset(std::int16_t picnum) {
    return static_cast<std::int8_t>((picanm[picnum] >> 8) & 255);
}
std::int32_t tile_yoffset(std::int16_t picnum) {
    return static_cast<std::int8_t>((picanm[picnum] >> 16) & 255);
}

// Kind 1 overwrites the pixel beneath; kinds 2 and 3 blend with it and differ in which colour
// picks the row of transluc, as the end of draw_floor_sprite shows. Bit 0x200 means nothing unless
// bit 2 is set.
std::uint8_t sprite_kind(std::int16_t cstat) {
    if (!(cstat & 2)) return 1;
    return (cstat & 0x200) ? 3 : 2;
}

// An out-of-range sector number gives 0 instead of reading outside the sector array.
std::uint8_t sector_visibility(std::int16_t sectnum) {
    return (sectnum >= 0 && sectnum < numsectors) ? sector[sectnum].visibility : 0;
}

// The vertical extent of an upright sprite (top and bottom z).
void upright_extent(const spritetype& t, const TileRef& tile, std::int64_t* top, std::int64_t* bottom) {
    // A texel is yrepeat x 4 z units tall, so 64 rows at yrepeat 64 span 16384. z grows downward,
    // which is why the top is the bottom less h and why a positive offset raises the sprite. Bit
    // 0x80 puts t.z at the middle instead of at the foot.
    std::int64_t h = static_cast<std::int64_t>(tile.ysiz) * t.yrepeat * 4;
    std::int64_t yo = tile_yoffset(tile.picnum) + t.yoffset;
    *bottom = t.z + ((t.cstat & 0x80) ? h / 2 : 0) - yo * t.yrepeat * 4;
    *top = *bottom - h;
}

// Draws rows [ytop, ybot] of one sprite column at a depth, texel column u, clipped.
void sprite_column(std::int32_t column, std::int64_t depth, std::int32_t ytop, std::int32_t ybot,
                   std::int64_t ztop, const TileRef& tile, std::int32_t u, const spritetype& t) {
    std::int32_t ct, cb;
    // The rows left open at this depth keep nearer walls, floors and ceilings from being painted
    // over.
    clip_at(column, depth, &ct, &cb);
    std::int32_t y1 = std::max(ytop, ct), y2 = std::min(ybot, cb);
    if (y1 > y2) return;
    ColumnSource src;
    // Tiles are stored column after column, so a texel column starts at u x ysiz. The clamp
    // absorbs a u that rounding has put just past either edge.
    src.texels = tile.pixels + static_cast<std::ptrdiff_t>(std::clamp(u, 0, tile.xsiz - 1)) * tile.ysiz;
    src.ysiz = tile.ysiz;
    // The half row (32768) samples at the row's centre. The distance from the horizon, scaled by
    // depth, gives the z seen there.
    std::int64_t dy16 = (static_cast<std::int64_t>(y1) << 16) + 32768 - view.horizon16;
    std::int64_t z = view.z + static_cast<std::int64_t>(
                                  div_wide(static_cast<__int128>(dy16) * depth * 64, view.yfocus16) >> 16);
    // One texel is yrepeat x 4 z units and 65536 in v16, hence 16384 / yrepeat. At yrepeat 64, a z
    // 256 below the top gives 65536, exactly one texel down.
    src.v16 = (z - ztop) * 16384 / t.yrepeat;
    src.step16 = static_cast<std::int64_t>(
        div_wide(div_wide(static_cast<__int128>(depth) * 64 * 16384, view.yfocus16), t.yrepeat));
    // A vertical flip counts from the tile's last texel and walks upward, so the start and the
    // step must change together.
    if (t.cstat & 8) {
        src.v16 = (static_cast<std::int64_t>(tile.ysiz) << 16) - 1 - src.v16;
        src.step16 = -src.step16;
    }
    src.v16 = std::clamp<std::int64_t>(src.v16, 0, (static_cast<std::int64_t>(tile.ysiz) << 16) - 1);
    src.shade = shade_table(t.pal, t.shade + depth_shade(depth << 2, sector_visibility(t.sectnum)));
    src.kind = sprite_kind(t.cstat);
    draw_column(view.x1 + column, y1, y2, src);
}

void draw_face_sprite(const spritetype& t, const TileRef& tile) {
    CamPoint c = to_camera(t.x, t.y);
    // Camera distances are map units x 16384, so this drops sprites less than 4 map units ahead or
    // behind the eye. It also keeps the depth positive for the projections below.
    if (c.depth < 16384 * 4) return;
    std::int64_t unit = static_cast<std::int64_t>(t.xrepeat) * 4096; // a texel across, x 16384
    std::int64_t xo = tile_xoffset(tile.picnum) + t.xoffset;
    std::int64_t left = c.side - (tile.xsiz / 2 + xo) * unit;
    std::int64_t right = left + tile.xsiz * unit;
    std::int32_t x1 =
        static_cast<std::int32_t>(std::max<std::int64_t>(first_column_right_of(left, c.depth), 0));
    // The last column is one short of the first column right of the right edge, so two sprites
    // that share an edge never both claim a column.
    std::int32_t x2 = static_cast<std::int32_t>(
        std::min<std::int64_t>(first_column_right_of(right, c.depth), view.width) - 1);
    std::int64_t ztop, zbottom;
    upright_extent(t, tile, &ztop, &zbottom);
    // A face sprite has one depth throughout, so its rows are found once for all columns.
    std::int32_t ytop = first_row_below(screen_row16(ztop, c.depth));
    std::int32_t ybot = first_row_below(screen_row16(zbottom, c.depth)) - 1;
    if (x1 <= x2) mark_gotpic(tile.picnum);
    for (std::int32_t x = x1; x <= x2; ++x) {
        // Where this column's ray crosses the sprite's depth, sideways in camera units. Its
        // distance from the left edge, divided by a texel's width, is the texel column.
        std::int64_t side =
            static_cast<std::int64_t>(div_wide(static_cast<__int128>(column_kn(x)) * c.depth, view.kd));
        std::int32_t u = static_cast<std::int32_t>((side - left) / unit);
        if (t.cstat & 4) u = tile.xsiz - 1 - u;
        sprite_column(x, c.depth, ytop, ybot, ztop, tile, u, t);
    }
}

void draw_wall_sprite(const spritetype& t, const TileRef& tile) {
    std::int32_t xo = tile_xoffset(tile.picnum) + t.xoffset;
    // A mirrored picture has its offset mirrored too; otherwise the sprite would shift sideways
    // when flipped.
    if (t.cstat & 4) xo = -xo;
    // The sprite runs along (sin, -cos) of its angle, each texel xrepeat / 4 map units wide. With
    // a sine of 16384, 64 texels at xrepeat 64 give 16384 x 64 x 64 >> 16 = 1024 units.
    std::int64_t dax = static_cast<std::int64_t>(sintable[t.ang & 2047]) * t.xrepeat;
    std::int64_t day = static_cast<std::int64_t>(sintable[(t.ang + 1536) & 2047]) * t.xrepeat;
    std::int64_t k = tile.xsiz / 2 + xo;
    std::int64_t x1 = t.x - ((dax * k) >> 16), y1 = t.y - ((day * k) >> 16);
    std::int64_t x2 = x1 + ((dax * tile.xsiz) >> 16), y2 = y1 + ((day * tile.xsiz) >> 16);
    bool flip = (t.cstat & 4) != 0;
    // The same test as facing() in the rooms pass: positive when the first end lies to the left as
    // seen from the eye, the order wall_columns needs. From the other side the ends are swapped,
    // and flip is toggled so that each texel stays at its own place in the world.
    std::int64_t cross = (x1 - view.x) * (y2 - view.y) - (x2 - view.x) * (y1 - view.y);
    if (cross <= 0) {
        if (t.cstat & 0x40) return; // one-sided, seen from behind
        std::swap(x1, x2);
        std::swap(y1, y2);
        flip = !flip;
    }
    CamPoint a = to_camera(x1, y1), b = to_camera(x2, y2);
    std::int32_t c1, c2;
    if (!wall_columns(a, b, &c1, &c2)) return;
    mark_gotpic(tile.picnum);
    std::int64_t ztop, zbottom;
    upright_extent(t, tile, &ztop, &zbottom);
    for (std::int32_t x = c1; x <= c2; ++x) {
        LineHit hit;
        if (!column_hit(a, b, x, &hit) || hit.depth <= 0) continue;
        // The fraction stops one short of 2^30 so that the texel column stays below the width: at
        // width 64 the far end gives 63, where a full 2^30 would give 64.
        std::int32_t u = static_cast<std::int32_t>(
            (std::clamp<std::int64_t>(hit.t30, 0, (1 << 30) - 1) * tile.xsiz) >> 30);
        if (flip) u = tile.xsiz - 1 - u;
        // Depth changes along the sprite, so unlike a face sprite's, its rows are found anew in
        // each column.
        std::int32_t ytop = first_row_below(screen_row16(ztop, hit.depth));
        std::int32_t ybot = first_row_below(screen_row16(zbottom, hit.depth)) - 1;
        sprite_column(x, hit.depth, ytop, ybot, ztop, tile, u, t);
    }
}

// A floor sprite: texel (u, v) lies at corner + u x (-sin, cos) x xrepeat / 4 + v x (-cos, -sin) x yrepeat
// / 4.
void draw_floor_sprite(const spritetype& t, const TileRef& tile) {
    // At eye height the plane is seen edge on and has no rows to fill.
    if (t.z == view.z) return;
    std::int64_t xo = tile_xoffset(tile.picnum) + t.xoffset, yo = tile_yoffset(tile.picnum) + t.yoffset;
    if (t.cstat & 4) xo = -xo;
    if (t.cstat & 8) yo = -yo;
    std::int64_t c = sintable[(t.ang + 512) & 2047], sn = sintable[t.ang & 2047];
    std::int64_t dax = (tile.xsiz / 2 + xo) * t.xrepeat, day = (tile.ysiz / 2 + yo) * t.yrepeat;
    // The corner is the sprite's position moved back by half the tile plus the offsets, against
    // the directions in which u and v grow.
    std::int64_t cx = t.x + ((sn * dax) >> 16) + ((c * day) >> 16);
    std::int64_t cy = t.y + ((sn * day) >> 16) - ((c * dax) >> 16);
    CamPoint centre = to_camera(t.x, t.y);
    // The whole sprite is clipped and shaded at its centre's depth, however far it stretches; at
    // least 1, as the centre may lie behind the eye.
    std::int64_t depth = std::max<std::int64_t>(centre.depth, 1);
    const std::uint8_t* shade =
        shade_table(t.pal, t.shade + depth_shade(depth << 2, sector_visibility(t.sectnum)));
    std::uint8_t kind = sprite_kind(t.cstat);
    // z grows downward, so a plane below the eye can show only from the horizon down, and one
    // above it only over the horizon.
    bool below = t.z > view.z;
    std::int32_t horizon = first_row_below(view.horizon16);
    std::int32_t ya = below ? std::max(horizon, view.y1) : view.y1,
                 yb = below ? view.y2 : std::min(horizon - 1, view.y2);
    // A generous bound in camera units: twice the sprite's width plus height. It only limits the
    // columns tried; the texel test below decides what is drawn. When the sprite reaches round the
    // eye, no projection bounds it and the full window width is kept.
    std::int64_t reach = (static_cast<std::int64_t>(tile.xsiz) * t.xrepeat +
                          static_cast<std::int64_t>(tile.ysiz) * t.yrepeat) *
                         16384 / 2;
    std::int32_t x1 = 0, x2 = view.width - 1;
    if (centre.depth + reach < 0) return; // wholly behind the eye
    mark_gotpic(tile.picnum);
    if (centre.depth > reach) { // wholly in front: only the columns of its bounding circle
        std::int64_t near = centre.depth - reach, far = centre.depth + reach;
        // Both depths are needed: an edge left of the centre line lies farthest left at the near
        // depth, one right of it at the far depth. The right edge mirrors this.
        std::int64_t l = std::min(first_column_right_of(centre.side - reach, near),
                                  first_column_right_of(centre.side - reach, far));
        std::int64_t r = std::max(first_column_right_of(centre.side + reach, near),
                                  first_column_right_of(centre.side + reach, far));
        x1 = static_cast<std::int32_t>(std::max<std::int64_t>(l, 0));
        x2 = static_cast<std::int32_t>(std::min<std::int64_t>(r, view.width) - 1);
    }
    for (std::int32_t x = x1; x <= x2; ++x) {
        std::int32_t ct, cb;
        clip_at(x, depth, &ct, &cb);
        std::uint8_t* d =
            frameplace + static_cast<std::ptrdiff_t>(std::max(ya, ct)) * bytesperline + view.x1 + x;
        for (std::int32_t y = std::max(ya, ct); y <= std::min(yb, cb); ++y, d += bytesperline) {
            std::int64_t wx16, wy16, dep16;
            if (!plane_hit(x, y, t.z, &wx16, &wy16, &dep16)) continue;
            std::int64_t dx = wx16 - (cx << 16), dy = wy16 - (cy << 16);
            // The offset from the corner is projected on the u direction and divided by the
            // texel's size; v does the same across it. The final shift rounds down, so a point a
            // little outside the corner becomes -1 and is rejected instead of landing in texel 0.
            std::int64_t u = (-dx * sn + dy * c) / (static_cast<std::int64_t>(t.xrepeat) * 4096) >> 16;
            std::int64_t v = (-dx * c - dy * sn) / (static_cast<std::int64_t>(t.yrepeat) * 4096) >> 16;
            if (u < 0 || v < 0 || u >= tile.xsiz || v >= tile.ysiz) continue;
            // The flips come after the range test, so they map valid texels onto valid texels.
            if (t.cstat & 4) u = tile.xsiz - 1 - u;
            if (t.cstat & 8) v = tile.ysiz - 1 - v;
            std::uint8_t texel = tile.pixels[u * tile.ysiz + v];
            if (texel == 255) continue;
            std::uint8_t col = shade[texel];
            *d = kind == 1 ? col : kind == 2 ? transluc[col * 256 + *d] : transluc[*d * 256 + col];
        }
    }
}

void draw_sprite(const spritetype& t) {
    // A negative owner leaves the sprite undrawn. The repeats are divisors in the drawing
    // functions, so zero must stop here.
    if (t.owner < 0 || t.xrepeat == 0 || t.yrepeat == 0) return;
    if ((t.cstat & 0x30) == 0x30) {
        draw_voxel_sprite(t);
        return;
    }
    // The functions below mark the tile seen themselves, once they know that the sprite may reach
    // the window.
    TileRef tile = peek_tile(t.picnum);
    if (tile.pixels == nullptr) {
        mark_gotpic(tile.picnum); // nothing to show, but asked for: the game reads the mark
        return;
    }
    switch (t.cstat & 0x30) {
    case 0x10:
        draw_wall_sprite(t, tile);
        break;
    case 0x20:
        draw_floor_sprite(t, tile);
        break;
    default:
        draw_face_sprite(t, tile);
        break;
    }
}

void draw_masked_wall(const MaskedWall& m) {
    const walltype& w = wall[m.wallnum];
    if (w.nextsector < 0 || w.nextsector >= numsectors) return;
    TileRef tile = use_tile(w.overpicnum);
    if (tile.pixels == nullptr) return;
    const sectortype& s = sector[m.sectnum];
    const sectortype& n = sector[w.nextsector];
    // The z of texel row 0. Normally the lower of the two ceilings; with bit 4 the tile stands on
    // the higher floor instead. A texel is 1024 / yrepeat z units tall, so 128 rows at yrepeat 8
    // put the reference 16384 above that floor.
    std::int64_t zref = (w.cstat & 4)
                            ? std::min(s.floorz, n.floorz) - (static_cast<std::int64_t>(tile.ysiz) << 10) /
                                                                 std::max<std::int32_t>(w.yrepeat, 1)
                            : std::max(s.ceilingz, n.ceilingz);
    CamPoint a = to_camera(w.x, w.y), b = to_camera(wall[w.point2].x, wall[w.point2].y);
    std::uint8_t kind = (w.cstat & 0x80) ? ((w.cstat & 0x200) ? 3 : 2) : 1;
    for (std::int32_t x = m.x1; x <= m.x2; ++x) {
        LineHit hit;
        if (!column_hit(a, b, x, &hit)) continue;
        std::int64_t t30 = std::clamp<std::int64_t>(hit.t30, 0, (1 << 30) - 1);
        // The wall is xrepeat x 8 texels long: at xrepeat 8, halfway along is texel 32 before
        // panning. A mirrored wall turns 0 into -1, which wraps to the tile's last column; the
        // remainder of a negative number is negative, hence the added width.
        std::int64_t u = ((t30 * w.xrepeat * 8) >> 30) + w.xpanning;
        if (w.cstat & 8) u = -u - 1;
        u %= tile.xsiz;
        if (u < 0) u += tile.xsiz;
        // These rows were recorded by record_masked when the rooms pass drew this portal, so
        // clip_at is not needed. They are indexed from the run's first column.
        std::int32_t y1 = m.top[x - m.x1], y2 = m.bottom[x - m.x1];
        ColumnSource src;
        src.texels = tile.pixels + u * tile.ysiz;
        src.ysiz = tile.ysiz;
        std::int64_t dy16 = (static_cast<std::int64_t>(y1) << 16) + 32768 - view.horizon16;
        __int128 rel = div_wide(static_cast<__int128>(dy16) * hit.depth * w.yrepeat * 4096, view.yfocus16);
        // The panning is in 256ths of the tile's height: 128 on a 64-row tile moves it by 32 rows.
        src.v16 = static_cast<std::int64_t>(rel >> 16) + (view.z - zref) * w.yrepeat * 64 +
                  (static_cast<std::int64_t>(w.ypanning) * tile.ysiz << 8);
        src.step16 = static_cast<std::int64_t>(
            div_wide(static_cast<__int128>(hit.depth) * w.yrepeat * 4096, view.yfocus16));
        if (w.cstat & 0x100) {
            src.v16 = -src.v16 - 1;
            src.step16 = -src.step16;
        }
        src.shade = shade_table(w.pal, w.shade + depth_shade(hit.depth << 2, s.visibility));
        src.kind = kind;
        draw_column(view.x1 + x, y1, y2, src);
    }
}

// True when the sprite stands on the far side of the masked wall's line from the eye.
bool behind(const spritetype& t, const MaskedWall& m) {
    const walltype& w = wall[m.wallnum];
    const walltype& w2 = wall[w.point2];
    std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
    // Which side of the wall's endless line the eye is on, by the sign of a cross product. For a
    // wall the eye faces it is positive, so a sprite exactly on the line counts as behind and is
    // drawn before the wall.
    std::int64_t eye = dx * (view.y - w.y) - dy * (view.x - w.x);
    std::int64_t spr =
        dx * (static_cast<std::int64_t>(t.y) - w.y) - dy * (static_cast<std::int64_t>(t.x) - w.x);
    return (eye > 0) != (spr > 0);
}

} // namespace

} // namespace engine

void drawmasks() {
    using namespace engine;
    ensure_frame();
    faketimerhandler();
    // The count is shared with the game, which may change it between the passes; the clamp bounds
    // what is read from tsprite.
    std::int32_t count = std::clamp<std::int32_t>(spritesortcnt, 0, MAXSPRITESONSCREEN);
    std::vector<std::int32_t> order(count);
    std::vector<std::int64_t> depth(count);
    std::iota(order.begin(), order.end(), 0);
    for (std::int32_t i = 0; i < count; ++i)
        depth[i] = to_camera(tsprite[i].x, tsprite[i].y).depth;
    // Far first; at equal depth the higher status first, so that it ends up behind.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        if (depth[a] != depth[b]) return depth[a] > depth[b];
        return tsprite[a].statnum > tsprite[b].statnum;
    });
    // These point into masked_walls, which must not grow or shrink until the loop below ends.
    std::vector<const MaskedWall*> walls;
    for (const MaskedWall& m : masked_walls)
        walls.push_back(&m);
    // A wall's depth is that of its nearest recorded column, so a long slanting wall sorts by its
    // near end.
    std::stable_sort(walls.begin(), walls.end(),
                     [](const MaskedWall* a, const MaskedWall* b) { return a->depth > b->depth; });
    std::size_t si = 0, wi = 0;
    while (si < order.size() || wi < walls.size()) {
        // Merges the two lists, each already far to near. The next sprite goes first only if it is
        // behind the next wall; otherwise that wall is drawn and the sprite is tried against the
        // following one. With A behind wall 1, and B between walls 1 and 2, the order is A, wall
        // 1, B, wall 2.
        if (wi == walls.size() || (si < order.size() && behind(tsprite[order[si]], *walls[wi]))) {
            draw_sprite(tsprite[order[si++]]);
        } else {
            draw_masked_wall(*walls[wi++]);
        }
        // Each turn draws exactly one item, so the timer is served after every 64 of them.
        if (((si + wi) & 63) == 0) faketimerhandler();
    }
    faketimerhandler();
}
