// The overhead map: what the player has seen (the engine's show2dwall and show2dsprite bits) and the
// players, turned with the view so that the view direction points up the screen.
#include "game/frame/game.h"

#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/frame/input.h"
#include "game/front/text.h"
#include "game/player/player.h"

#include <cstdio>

namespace {

constexpr std::uint8_t COL_TWO_SIDED = 152, COL_TWO_SIDED_TEXTURED = 12, COL_ONE_SIDED = 24, COL_SPRITE = 56,
                       COL_BLOCKING = 248, COL_OWN = 31;
constexpr std::int16_t PLAYER_HEAD = 1196, NO_HEAD_PIC = 3123;
constexpr std::uint8_t TEXT_BITS = 2 | 8;

// The local player's head animation frame, by player slot.
std::int32_t head_frame[MAX_QX_PLAYERS];

// Bit 0 is the lowest bit of the first byte: n = 10 reads bit 2 of bits[1].
bool Bit(const std::uint8_t* bits, std::int32_t n) {
    return (bits[n >> 3] >> (n & 7)) & 1;
}

// Rotation, zoom and aspect in one set of factors. xvect and yvect turn and scale, and their "2"
// twins also carry the pixel aspect for the vertical axis. drawoverheadmap must fill the twins
// before Rel or Line is called, or every point lands on the same row.
struct MapTurn {
    std::int32_t cx, cy, xvect, yvect, xvect2, yvect2;
    // A map point relative to the screen centre, in 1/4096 pixels.
    void Rel(std::int32_t px, std::int32_t py, std::int32_t* sx, std::int32_t* sy) const {
        // Taken relative to the map centre first. With the view angle 0 and zoom 1024, a point
        // 1024 units ahead gives sx 0 and sy about -262144, which is 64 pixels up before aspect.
        std::int32_t ox = px - cx, oy = py - cy;
        *sx = mulscale16(ox, xvect) - mulscale16(oy, yvect);
        *sy = mulscale16(oy, xvect2) + mulscale16(ox, yvect2);
    }
    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t col) const {
        std::int32_t a, b, c, d;
        Rel(x1, y1, &a, &b);
        Rel(x2, y2, &c, &d);
        // xdim << 11 is half the screen width in 1/4096 pixels, so this moves the origin from the
        // screen centre to the corner that drawline256 counts from.
        drawline256(a + (xdim << 11), b + (ydim << 11), c + (xdim << 11), d + (ydim << 11), col);
    }
};

void DrawTexts() {
    // A BorderNum of 2 or more lifts the text by 21 rows.
    std::int32_t y = gs.BorderNum < 2 ? 168 : 147;
    if (ScrollMode2D) minigametext(7, y - 7, "Follow Mode", 0, TEXT_BITS);
    // A user map's name wins over the level table, which is consulted only for a Level within its
    // bounds. With neither, the line is drawn empty.
    const char* name = UserMapName[0] ? UserMapName : nullptr;
    if (!name && Level >= 0 && Level < MAX_LEVELS) name = LevelInfo[Level].Description;
    char text[96];
    std::snprintf(text, sizeof text, "%s", name ? name : "");
    minigametext(7, y, text, 0, TEXT_BITS);
}

void DrawTwoSidedWalls(const MapTurn& m) {
    for (std::int16_t i = 0; i < numsectors; ++i) {
        const sectortype& sec = sector[i];
        for (std::int16_t j = sec.wallptr; j < sec.wallptr + sec.wallnum; ++j) {
            const walltype& w = wall[j];
            std::int16_t k = w.nextwall;
            if (k < 0 || k >= numwalls || w.nextsector < 0 || w.nextsector >= numsectors) continue;
            // A two-sided wall exists once per sector, so the pair must yield a single line. With
            // walls 10 and 20 both seen, 10 is skipped and 20 draws; if only 10 was seen, 10
            // draws.
            if (!Bit(show2dwall, j) || (k > j && Bit(show2dwall, k))) continue;
            const sectortype& next = sector[w.nextsector];
            // The masked and one-way bits count from either side, and keep a line that has no
            // height step.
            bool masked = ((w.cstat | wall[k].cstat) & 0x30) != 0;
            if (next.ceilingz == sec.ceilingz && next.floorz == sec.floorz && !masked) continue;
            std::uint8_t col = COL_TWO_SIDED;
            if (dimensionmode == 6) {
                // In mode 6 a line needs a floor step, a closed sector (floor at ceiling height)
                // or a masked wall. The next test then drops it if floor tile or shade differ
                // across it.
                if (sec.floorz != sec.ceilingz && next.floorz != next.ceilingz && !masked &&
                    sec.floorz == next.floorz)
                    continue;
                if (sec.floorpicnum != next.floorpicnum || sec.floorshade != next.floorshade) continue;
                col = COL_TWO_SIDED_TEXTURED;
            }
            m.Line(w.x, w.y, wall[w.point2].x, wall[w.point2].y, col);
        }
    }
}

// Walks the connection list up to its negative end, so the sprite of a player who left the list
// counts as an ordinary one.
bool IsPlayerSprite(std::int16_t j) {
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (Player[p].PlayerSprite == j) return true;
    return false;
}

// picanm packs a signed centring offset per byte, x at shift 8 and y at shift 16. The cast
// restores the sign: 0xFE becomes -2.
std::int32_t TileOffset(std::int16_t pic, int shift) {
    return static_cast<std::int8_t>((picanm[pic] >> shift) & 255);
}

// Mode 5 draws an arrow, other modes a head tile. In deathmatch an opponent shows as neither: he
// fails the arrow test, falls through and is stopped by the last condition of the head test.
void DrawPlayer(const MapTurn& m, std::int16_t j, bool own, std::uint8_t col, std::int32_t czoom,
                std::int16_t cang) {
    const spritetype& sp = sprite[j];
    std::int32_t x1, y1;
    m.Rel(sp.x, sp.y, &x1, &y1);
    bool deathmatch = gNet.MultiGameType == 1;
    if (dimensionmode == 5 && (!deathmatch || own)) {
        // Dividing by 128 leaves a facing vector about 128 map units long, which the same turn as
        // in Rel takes to the screen. Aspect is left out until x3 and y3, because the side points
        // need the unstretched vector.
        std::int32_t ox = sintable[(sp.ang + 512) & 2047] / 128, oy = sintable[sp.ang & 2047] / 128;
        std::int32_t x2 = mulscale16(ox, m.xvect) - mulscale16(oy, m.yvect);
        std::int32_t y2 = mulscale16(oy, m.xvect) + mulscale16(ox, m.yvect);
        // The own arrow points straight up. czoom << 5 is the length the turn gives the others:
        // 128 * 16384 * czoom / 65536 = 32 * czoom.
        if (own) x2 = 0, y2 = -(czoom << 5);
        std::int32_t x3 = mulscale16(x2, yxaspect), y3 = mulscale16(y2, yxaspect);
        std::int32_t cx = xdim << 11, cy = ydim << 11, tx = x1 + x2 + cx, ty = y1 + y3 + cy;
        // The shaft runs from tail to tip, and the next two lines join the points at right angles
        // on either side to the same tip. At zoom 768 the own tip is 6 pixels from the middle.
        drawline256(x1 - x2 + cx, y1 - y3 + cy, tx, ty, col);
        drawline256(x1 - y2 + cx, y1 + x3 + cy, tx, ty, col);
        drawline256(x1 + y2 + cx, y1 - x3 + cy, tx, ty, col);
        return;
    }
    // A head appears only if the renderer has marked the player's sector in gotsector and the zoom
    // is above 192.
    if (!Bit(gotsector, sp.sectnum) || czoom <= 192 || sp.picnum == NO_HEAD_PIC || (deathmatch && !own))
        return;
    std::int32_t sx = own ? 0 : x1, sy = own ? 0 : y1;
    auto ang = static_cast<std::int16_t>(own ? 0 : (sp.ang - cang) & 2047);
    // rotatesprite takes 16.16 positions, hence << 4 from 1/4096 pixels and xdim << 15 for half
    // the width.
    rotatesprite((sx << 4) + (xdim << 15), (sy << 4) + (ydim << 15), mulscale16(czoom * sp.yrepeat, yxaspect),
                 ang, static_cast<std::int16_t>(PLAYER_HEAD + head_frame[myconnectindex]), sp.shade, sp.pal,
                 (sp.cstat & 2) ? 1 : 0, windowx1, windowy1, windowx2, windowy2);
}

void DrawWallSprite(const MapTurn& m, const spritetype& sp, std::uint8_t col) {
    // The offset moves the sprite along its own width, so an x-flipped sprite (cstat 4) needs it
    // negated.
    std::int32_t xo = TileOffset(sp.picnum, 8) + sp.xoffset;
    if (sp.cstat & 4) xo = -xo;
    // A wall sprite's line lies at right angles to its facing angle. Scaled by xrepeat, a tile 32
    // wide at repeat 64 spans about 512 map units.
    std::int32_t dax = sintable[sp.ang & 2047] * sp.xrepeat,
                 day = sintable[(sp.ang + 1536) & 2047] * sp.xrepeat;
    std::int32_t l = tilesizx[sp.picnum], k = l / 2 + xo;
    // k runs from the tile's edge to the sprite's position, so stepping back by k finds one end,
    // and the full width l from there gives the other.
    std::int32_t x1 = sp.x - mulscale16(dax, k), y1 = sp.y - mulscale16(day, k);
    m.Line(x1, y1, x1 + mulscale16(dax, l), y1 + mulscale16(day, l), col);
}

void DrawFloorSprite(const MapTurn& m, const spritetype& sp, std::uint8_t col) {
    std::int32_t xo = TileOffset(sp.picnum, 8) + sp.xoffset, yo = TileOffset(sp.picnum, 16) + sp.yoffset;
    if (sp.cstat & 4) xo = -xo;
    if (sp.cstat & 8) yo = -yo;
    std::int32_t c = sintable[(sp.ang + 512) & 2047], sn = sintable[sp.ang & 2047];
    std::int32_t dax = (tilesizx[sp.picnum] / 2 + xo) * sp.xrepeat,
                 day = (tilesizy[sp.picnum] / 2 + yo) * sp.yrepeat;
    // The first corner is the position moved by the centring distances, turned by the angle. The
    // other three follow from it by the full width (x2, y2) and the full height (x3 and x4), which
    // closes the rectangle in order.
    std::int32_t x1 = sp.x + mulscale16(sn, dax) + mulscale16(c, day);
    std::int32_t y1 = sp.y + mulscale16(sn, day) - mulscale16(c, dax);
    std::int32_t l = tilesizx[sp.picnum] * sp.xrepeat, h = tilesizy[sp.picnum] * sp.yrepeat;
    std::int32_t x2 = x1 - mulscale16(sn, l), y2 = y1 + mulscale16(c, l);
    std::int32_t x3 = x2 - mulscale16(c, h), y3 = y2 - mulscale16(sn, h);
    std::int32_t x4 = x1 - mulscale16(c, h), y4 = y1 - mulscale16(sn, h);
    m.Line(x1, y1, x2, y2, col);
    m.Line(x2, y2, x3, y3, col);
    m.Line(x3, y3, x4, y4, col);
    m.Line(x4, y4, x1, y1, col);
}

void DrawSprites(const MapTurn& m, std::int32_t czoom, std::int16_t cang) {
    // The own sprite is that of the player being viewed, who need not be the local one.
    std::int16_t own = Player[screenpeek].PlayerSprite;
    for (std::int16_t i = 0; i < numsectors; ++i)
        for (std::int16_t j = headspritesect[i]; j >= 0; j = nextspritesect[j]) {
            const spritetype& sp = sprite[j];
            bool player = IsPlayerSprite(j);
            // Gives frame 0 to 3, changing every 16 clock ticks: totalclock 40 gives 2. A standing
            // player leaves the frame as it was.
            if (player && sp.xvel > 16) head_frame[myconnectindex] = (totalclock / 16) & 3;
            // Players pass without a seen bit; other sprites need theirs.
            if (!player && !Bit(show2dsprite, j)) continue;
            // Must precede the drawing, which indexes the tile tables with picnum.
            if (sp.picnum < 0 || sp.picnum >= MAXTILES) continue;
            std::uint8_t col = j == own ? COL_OWN : (sp.cstat & 1) ? COL_BLOCKING : COL_SPRITE;
            // Bits 0x30 hold the alignment. View-facing sprites are drawn only for players, floor
            // sprites only in mode 5.
            switch (sp.cstat & 0x30) {
            case 0:
                if (player) DrawPlayer(m, j, j == own, col, czoom, cang);
                break;
            case 0x10:
                DrawWallSprite(m, sp, col);
                break;
            case 0x20:
                if (dimensionmode == 5) DrawFloorSprite(m, sp, col);
                break;
            default:
                break;
            }
        }
}

void DrawOneSidedWalls(const MapTurn& m) {
    for (std::int16_t i = 0; i < numsectors; ++i) {
        const sectortype& sec = sector[i];
        for (std::int16_t j = sec.wallptr; j < sec.wallptr + sec.wallnum; ++j) {
            const walltype& w = wall[j];
            if (w.nextwall >= 0 || !Bit(show2dwall, j)) continue;
            // A wall whose tile is absent or has no size leaves no line.
            if (w.picnum < 0 || w.picnum >= MAXTILES || !tilesizx[w.picnum] || !tilesizy[w.picnum]) continue;
            m.Line(w.x, w.y, wall[w.point2].x, wall[w.point2].y, COL_ONE_SIDED);
        }
    }
}

} // namespace

void drawoverheadmap(std::int32_t cposx, std::int32_t cposy, std::int32_t czoom, std::int16_t cang) {
    DrawTexts();
    // The sine and negated cosine of the view angle, times zoom. At angle 0 xvect is 0 and yvect
    // negative, which sends points ahead up the screen.
    MapTurn m{cposx, cposy, sintable[(2048 - cang) & 2047] * czoom, sintable[(1536 - cang) & 2047] * czoom,
              0,     0};
    m.xvect2 = mulscale16(m.xvect, yxaspect);
    m.yvect2 = mulscale16(m.yvect, yxaspect);
    DrawTwoSidedWalls(m);
    DrawSprites(m, czoom, cang);
    // Drawn last, so solid walls cover the other lines and sprites where they cross.
    DrawOneSidedWalls(m);
}
