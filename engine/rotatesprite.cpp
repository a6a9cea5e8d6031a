// rotatesprite: a tile scaled and turned about its origin onto the screen, and the kept tiles.
//
//   dastat  1 translucent        2 position and scale in 320x200 space   4 y-flip
//           8 not clipped to startumost/startdmost                       16 origin at the top-left
//           32 the other translucency   64 opaque (colour 255 drawn)     128 kept until flushperms
#include "engine/render.h"

#include <algorithm>

namespace {

struct KeptTile {
    std::int32_t sx, sy, z;
    std::int16_t a, picnum;
    std::int8_t shade;
    std::uint8_t pal, stat;
    std::int32_t cx1, cy1, cx2, cy2;
};

// The tiles drawn with bit 128 since the last flushperms. With one page nothing overdraws them, so
// the list only needs to exist for setgamemode to put them back on a fresh screen.
std::vector<KeptTile> kept;

struct Mapping {
    std::int64_t u0, v0; // texel coordinates (16.16) at the centre of pixel (0, 0)
    std::int64_t dudx, dvdx, dudy, dvdy;
};

Mapping make_mapping(std::int64_t sx16, std::int64_t sy16, std::int64_t zx, std::int64_t zy, std::int16_t a,
                     std::int64_t ou16, std::int64_t ov16, bool yflip) {
    std::int64_t c = sintable[(a + 512) & 2047], s = sintable[a & 2047];
    std::int64_t ex = (std::int64_t{1} << 32) / std::max<std::int64_t>(zx, 1); // texels per pixel, 16.16
    std::int64_t ey = (std::int64_t{1} << 32) / std::max<std::int64_t>(zy, 1);
    std::int64_t f = yflip ? -1 : 1;
    Mapping m;
    m.dudx = ex * c / 16384;
    m.dudy = ey * s / 16384;
    m.dvdx = f * (-ex * s / 16384);
    m.dvdy = f * (ey * c / 16384);
    std::int64_t px = 32768 - sx16, py = 32768 - sy16; // pixel (0, 0) centre minus the origin, 16.16
    m.u0 = ou16 + ((px * m.dudx + py * m.dudy) >> 16);
    m.v0 = ov16 + ((px * m.dvdx + py * m.dvdy) >> 16);
    return m;
}

void draw_rotated(const KeptTile& k) {
    engine::TileRef tile = engine::use_tile(k.picnum);
    if (tile.pixels == nullptr || k.z <= 0) return;
    std::int64_t sx16 = k.sx, sy16 = k.sy, zx = k.z, zy = k.z;
    if (k.stat & 2) {
        sx16 = static_cast<std::int64_t>(k.sx) * xdim / 320;
        sy16 = static_cast<std::int64_t>(k.sy) * ydim / 200;
        zx = static_cast<std::int64_t>(k.z) * xdim / 320;
        zy = static_cast<std::int64_t>(k.z) * ydim / 200;
    }
    std::int64_t ou16 = 0, ov16 = 0;
    if (!(k.stat & 16)) {
        ou16 = static_cast<std::int64_t>(tile.xsiz / 2 +
                                         static_cast<std::int8_t>((picanm[tile.picnum] >> 8) & 255))
               << 16;
        ov16 = static_cast<std::int64_t>(tile.ysiz / 2 +
                                         static_cast<std::int8_t>((picanm[tile.picnum] >> 16) & 255))
               << 16;
    }
    Mapping m = make_mapping(sx16, sy16, zx, zy, k.a, ou16, ov16, (k.stat & 4) != 0);
    // Screen bounds: the box around the tile's four corners, scaled and turned about the origin.
    std::int64_t c = sintable[(k.a + 512) & 2047], s = sintable[k.a & 2047], f = (k.stat & 4) ? -1 : 1;
    std::int64_t ou = ou16 >> 16, ov = ov16 >> 16;
    std::int64_t px1 = 0, px2 = 0, py1 = 0, py2 = 0;
    bool first = true;
    for (std::int64_t tu : {-ou, tile.xsiz - ou})
        for (std::int64_t tv : {-ov * f, (tile.ysiz - ov) * f}) {
            std::int64_t px = (c * tu - s * tv) * zx >> 30, py = (s * tu + c * tv) * zy >> 30;
            px1 = first ? px : std::min(px1, px), px2 = first ? px : std::max(px2, px);
            py1 = first ? py : std::min(py1, py), py2 = first ? py : std::max(py2, py);
            first = false;
        }
    std::int64_t ox = sx16 >> 16, oy = sy16 >> 16;
    std::int32_t x1 = static_cast<std::int32_t>(std::max<std::int64_t>({k.cx1, 0, ox + px1 - 2}));
    std::int32_t x2 = static_cast<std::int32_t>(std::min<std::int64_t>({k.cx2, xdim - 1, ox + px2 + 2}));
    std::int32_t ya = static_cast<std::int32_t>(std::max<std::int64_t>({k.cy1, 0, oy + py1 - 2}));
    std::int32_t yb = static_cast<std::int32_t>(std::min<std::int64_t>({k.cy2, ydim - 1, oy + py2 + 2}));
    const std::uint8_t* shade = engine::shade_table(k.pal, k.shade);
    std::int64_t usize = static_cast<std::int64_t>(tile.xsiz) << 16,
                 vsize = static_cast<std::int64_t>(tile.ysiz) << 16;
    for (std::int32_t x = x1; x <= x2; ++x) {
        std::int32_t y1 = ya, y2 = yb;
        if (!(k.stat & 8)) {
            y1 = std::max<std::int32_t>(y1, startumost[x]);
            y2 = std::min<std::int32_t>(y2, startdmost[x] - 1);
        }
        std::int64_t u = m.u0 + x * m.dudx + y1 * m.dudy, v = m.v0 + x * m.dvdx + y1 * m.dvdy;
        std::uint8_t* d = frameplace + static_cast<std::ptrdiff_t>(y1) * bytesperline + x;
        for (std::int32_t y = y1; y <= y2; ++y, u += m.dudy, v += m.dvdy, d += bytesperline) {
            if (u < 0 || v < 0 || u >= usize || v >= vsize) continue;
            std::uint8_t texel = tile.pixels[(u >> 16) * tile.ysiz + (v >> 16)];
            if (texel == 255 && !(k.stat & 64)) continue;
            std::uint8_t c = shade[texel];
            if (k.stat & 1) c = (k.stat & 32) ? transluc[*d * 256 + c] : transluc[c * 256 + *d];
            *d = c;
        }
    }
}

} // namespace

namespace engine {

void redraw_kept_tiles() {
    for (const KeptTile& k : kept)
        draw_rotated(k);
}

} // namespace engine

void rotatesprite(std::int32_t sx, std::int32_t sy, std::int32_t z, std::int16_t a, std::int16_t picnum,
                  std::int8_t dashade, std::uint8_t dapalnum, std::uint8_t dastat, std::int32_t cx1,
                  std::int32_t cy1, std::int32_t cx2, std::int32_t cy2) {
    engine::ensure_frame();
    KeptTile k{sx, sy, z, a, picnum, dashade, dapalnum, dastat, cx1, cy1, cx2, cy2};
    if ((dastat & 128) && kept.size() < 512) kept.push_back(k);
    draw_rotated(k);
}

void flushperms() {
    kept.clear();
}
