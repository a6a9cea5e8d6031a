// drawmapview: the overhead map with textured floors of the sectors marked in show2dsector, and
// their floor sprites, turned so that the view angle points up the screen.
#include "engine/render.h"

#include <algorithm>
#include <vector>

namespace {

// Screen position (x 4096) of map point and its inverse, as the game's own map lines use.
struct MapTransform {
    // Map point (cx, cy) lands on the middle of the screen. The factors a and b are sines times
    // the zoom, a2 and b2 the same corrected for pixel aspect, and det is a * a2 + b * b2, which
    // must not be 0 when world16 runs.
    std::int64_t cx, cy, a, b, a2, b2, det;
    std::int64_t sx(std::int64_t x, std::int64_t y) const {
        // Half the width in 4096ths of a pixel is xdim * 2048: for 320 that is 655360, or 160 *
        // 4096.
        return (((x - cx) * a) >> 16) - (((y - cy) * b) >> 16) + xdim * 2048LL;
    }
    std::int64_t sy(std::int64_t x, std::int64_t y) const {
        return (((y - cy) * a2) >> 16) + (((x - cx) * b2) >> 16) + ydim * 2048LL;
    }
    // Map position x 65536 under the centre of a pixel.
    void world16(std::int32_t px, std::int32_t py, std::int64_t* x16, std::int64_t* y16) const {
        // The added 2048 is half a pixel. The products need 128 bits because they are scaled by
        // 2^32 before the division: 2^16 undoes the shift in sx and sy, and 2^16 gives the result
        // its fraction.
        __int128 X = static_cast<__int128>(px) * 4096 + 2048 - xdim * 2048LL,
                 Y = static_cast<__int128>(py) * 4096 + 2048 - ydim * 2048LL;
        *x16 = (cx << 16) + static_cast<std::int64_t>((a2 * X + b * Y) * (std::int64_t{1} << 32) / det);
        *y16 = (cy << 16) + static_cast<std::int64_t>((a * Y - b2 * X) * (std::int64_t{1} << 32) / det);
    }
};

// Fills by the even-odd rule. ex and ey hold edges as pairs of end points, in any order or
// direction, so inner loops of a sector come out as holes without special care. texel gets the
// screen byte and the map position under it.
template <class Texel>
void fill_polygon(const MapTransform& m, const std::vector<std::int64_t>& ex,
                  const std::vector<std::int64_t>& ey, Texel texel) {
    std::vector<std::int64_t> xs;
    for (std::int32_t y = windowy1; y <= windowy2; ++y) {
        std::int64_t yc = static_cast<std::int64_t>(y) * 4096 + 2048;
        xs.clear();
        for (std::size_t i = 0; i + 1 < ex.size(); i += 2) {
            std::int64_t x1 = ex[i], y1 = ey[i], x2 = ex[i + 1], y2 = ey[i + 1];
            // Counting an end point on one side only keeps a corner shared by two edges from
            // adding a stray crossing. It also skips level edges, so y2 - y1 below is never 0.
            if ((y1 <= yc) == (y2 <= yc)) continue;
            xs.push_back(x1 + (x2 - x1) * (yc - y1) / (y2 - y1));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Rounds up to the first pixel whose centre is at or right of the crossing: 10240 (2.5
            // pixels) gives 2, 10241 gives 3.
            std::int32_t xa =
                static_cast<std::int32_t>(std::max<std::int64_t>((xs[i] - 2048 + 4095) >> 12, windowx1));
            // The same rounding less one, so a centre exactly on the right crossing is left to
            // whatever lies beyond it.
            std::int32_t xb = static_cast<std::int32_t>(
                std::min<std::int64_t>(((xs[i + 1] - 2048 + 4095) >> 12) - 1, windowx2));
            for (std::int32_t x = xa; x <= xb; ++x) {
                std::int64_t wx, wy;
                m.world16(x, y, &wx, &wy);
                texel(frameplace + static_cast<std::ptrdiff_t>(y) * bytesperline + x, wx, wy);
            }
        }
    }
}

void draw_sector_floor(const MapTransform& m, std::int16_t sectnum) {
    const sectortype& s = sector[sectnum];
    engine::TileRef tile = engine::use_tile(s.floorpicnum);
    if (tile.pixels == nullptr) return;
    std::vector<std::int64_t> ex, ey;
    // Each wall gives one edge, to its point2; indices outside the wall table are passed over
    // instead of read.
    for (std::int32_t w = s.wallptr; w < s.wallptr + s.wallnum && w < numwalls; ++w) {
        const walltype& a = wall[w];
        if (a.point2 < 0 || a.point2 >= numwalls) continue;
        const walltype& b = wall[a.point2];
        ex.insert(ex.end(), {m.sx(a.x, a.y), m.sx(b.x, b.y)});
        ey.insert(ey.end(), {m.sy(a.x, a.y), m.sy(b.x, b.y)});
    }
    const std::uint8_t* shade = engine::shade_table(s.floorpal, s.floorshade);
    // wx has 16 fraction bits, so a shift of 20 makes a texel 16 map units wide and 19 makes it 8.
    int shift = (s.floorstat & 8) ? 19 : 20;
    // Panning counts 256ths of the tile: 64 on a tile 128 wide moves it 32 texels.
    std::int64_t upan = static_cast<std::int64_t>(s.floorxpanning) * tile.xsiz / 256;
    std::int64_t vpan = static_cast<std::int64_t>(s.floorypanning) * tile.ysiz / 256;
    fill_polygon(m, ex, ey, [&](std::uint8_t* d, std::int64_t wx, std::int64_t wy) {
        // The remainder of a negative number is negative, so it is lifted by one tile size: -3 on
        // a 64-wide tile becomes 61. Pixels are stored column by column, hence u * ysiz + v.
        std::int64_t u = ((wx >> shift) + upan) % tile.xsiz, v = ((wy >> shift) + vpan) % tile.ysiz;
        *d = shade[tile.pixels[(u < 0 ? u + tile.xsiz : u) * tile.ysiz + (v < 0 ? v + tile.ysiz : v)]];
    });
}

void draw_map_floor_sprite(const MapTransform& m, const spritetype& t) {
    engine::TileRef tile = engine::use_tile(t.picnum);
    // The zero repeats must go here, as the texel lookup below divides by both.
    if (tile.pixels == nullptr || t.xrepeat == 0 || t.yrepeat == 0) return;
    std::int32_t rx[4], ry[4];
    std::int64_t c = sintable[(t.ang + 512) & 2047], sn = sintable[t.ang & 2047];
    // Bits 8 to 15 and 16 to 23 of picanm are signed offsets of the tile's centre, added to the
    // sprite's own.
    std::int64_t xo = static_cast<std::int8_t>((picanm[tile.picnum] >> 8) & 255) + t.xoffset;
    std::int64_t yo = static_cast<std::int8_t>((picanm[tile.picnum] >> 16) & 255) + t.yoffset;
    std::int64_t dax = (tile.xsiz / 2 + xo) * t.xrepeat, day = (tile.ysiz / 2 + yo) * t.yrepeat;
    std::int64_t l = static_cast<std::int64_t>(tile.xsiz) * t.xrepeat,
                 h = static_cast<std::int64_t>(tile.ysiz) * t.yrepeat;
    // Corner 0 is where u and v are 0; 0 to 1 runs along u and 1 to 2 along v. Sines peak at 2^14
    // and the shift is 16, so a texel spans repeat / 4 map units: 64 texels at repeat 64 make
    // 1024.
    rx[0] = static_cast<std::int32_t>(t.x + ((sn * dax) >> 16) + ((c * day) >> 16));
    ry[0] = static_cast<std::int32_t>(t.y + ((sn * day) >> 16) - ((c * dax) >> 16));
    rx[1] = static_cast<std::int32_t>(rx[0] - ((sn * l) >> 16));
    ry[1] = static_cast<std::int32_t>(ry[0] + ((c * l) >> 16));
    rx[2] = static_cast<std::int32_t>(rx[1] - ((c * h) >> 16));
    ry[2] = static_cast<std::int32_t>(ry[1] - ((sn * h) >> 16));
    rx[3] = static_cast<std::int32_t>(rx[0] - ((c * h) >> 16));
    ry[3] = static_cast<std::int32_t>(ry[0] - ((sn * h) >> 16));
    std::vector<std::int64_t> ex, ey;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) & 3;
        ex.insert(ex.end(), {m.sx(rx[i], ry[i]), m.sx(rx[j], ry[j])});
        ey.insert(ey.end(), {m.sy(rx[i], ry[i]), m.sy(rx[j], ry[j])});
    }
    const std::uint8_t* shade = engine::shade_table(t.pal, t.shade);
    fill_polygon(m, ex, ey, [&](std::uint8_t* d, std::int64_t wx, std::int64_t wy) {
        std::int64_t dx = wx - (static_cast<std::int64_t>(rx[0]) << 16),
                     dy = wy - (static_cast<std::int64_t>(ry[0]) << 16);
        // Projects the offset from corner 0 back onto the u side. The squared sines add up to
        // about 2^28, which the 4096 and the shift by 16 cancel. Rounding can put an edge pixel
        // just outside the tile, hence the clamp.
        std::int64_t u =
            std::clamp<std::int64_t>((-dx * sn + dy * c) / (t.xrepeat * 4096LL) >> 16, 0, tile.xsiz - 1);
        std::int64_t v =
            std::clamp<std::int64_t>((-dx * c - dy * sn) / (t.yrepeat * 4096LL) >> 16, 0, tile.ysiz - 1);
        if (t.cstat & 4) u = tile.xsiz - 1 - u;
        if (t.cstat & 8) v = tile.ysiz - 1 - v;
        std::uint8_t texel = tile.pixels[u * tile.ysiz + v];
        // Texel 255 leaves the screen as it is. The translucent case mixes with the byte already
        // there, so the floor has to be drawn first.
        if (texel != 255) *d = (t.cstat & 2) ? transluc[shade[texel] * 256 + *d] : shade[texel];
    });
}

} // namespace

void drawmapview(std::int32_t dax, std::int32_t day, std::int32_t zoome, std::int16_t ang) {
    engine::ensure_frame();
    MapTransform m{dax, day, 0, 0, 0, 0, 0};
    // With ang 0, a is 0 and b is -16384 * zoome, so a larger map x gives a smaller screen y and
    // the view direction points up.
    m.a = static_cast<std::int64_t>(sintable[(2048 - ang) & 2047]) * zoome;
    m.b = static_cast<std::int64_t>(sintable[(1536 - ang) & 2047]) * zoome;
    m.a2 = (m.a * yxaspect) >> 16;
    m.b2 = (m.b * yxaspect) >> 16;
    m.det = m.a * m.a2 + m.b * m.b2;
    // A zoom of 0 ends here, before world16 would divide by det.
    if (m.det == 0) return;
    for (std::int16_t s = 0; s < numsectors; ++s) {
        if (!(show2dsector[s >> 3] & (1 << (s & 7)))) continue;
        draw_sector_floor(m, s);
        // The sector's sprites follow its floor; only those whose 0x30 bits equal 0x20 and whose
        // 0x8000 bit is clear are drawn.
        for (std::int16_t i = headspritesect[s]; i >= 0; i = nextspritesect[i])
            if ((sprite[i].cstat & 0x30) == 0x20 && !(sprite[i].cstat & 0x8000))
                draw_map_floor_sprite(m, sprite[i]);
    }
}
