// The screen-size steps. Border and bevel pieces are box panel sprites of the local player drawn
// before the view into every page once; the status bar and frag bar are kept pictures as well.
#include "game/front/border.h"
#include "game/frame/symutil.h"

#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/weapons/weapon.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"

#include <algorithm>

// The last value grows by 16 design units a step: Step(3) gives 16 and Step(14) gives 192.
constexpr BORDER_INFO Step(int n) {
    return {0, 48, static_cast<std::int16_t>(16 * (n - 2))};
}

// Rows 0 and 1 leave the whole screen to the view, row 2 gives up 48 lines to the status bar, and
// from row 3 on a border is added as well.
const BORDER_INFO BorderInfoValues[MAX_BORDER_STEPS] = {
    {0, 0, 0}, {0, 0, 0}, {0, 48, 0}, Step(3),  Step(4),  Step(5),  Step(6),  Step(7),
    Step(8),   Step(9),   Step(10),   Step(11), Step(12), Step(13), Step(14),
};
BORDER_INFO BorderInfo;

// Picture numbers chosen by gs.BorderTile. BorderPicture checks against a literal 40, so a change
// in length has to be made there too.
const std::int16_t BorderTest[40] = {51,   53,   127,  128,  140,  145,  152,  197,  198,  201,
                                     205,  206,  213,  218,  242,  243,  245,  246,  247,  257,
                                     2560, 2561, 2562, 2570, 2571, 2572, 2573, 2576, 2578, 2579,
                                     2580, 2581, 2582, 2583, 2584, 2585, 2593, 2594, 2604, 2606};

std::uint8_t RedrawScreen, BorderAdjust = 1;
// All four are 16.16 fixed point. The starting values suit 320 by 200, where both multipliers are
// 65536, or 1.0; SetupAspectRatio must run again whenever xdim or ydim changes.
std::int32_t f_xdim = 320 << 16, f_ydim = 200 << 16, x_aspect_mul = (320 << 16) / 320,
             y_aspect_mul = (200 << 16) / 200;
std::int32_t CrosshairX, CrosshairY;

namespace {

constexpr std::int16_t BORDER_ID_BEVEL = 5;
constexpr std::uint32_t BOX_SPRITE_FLAGS =
    PANF_BEFORE_VIEW | PANF_NOT_VIEW_CLIPPED | PANF_SCREEN_COORDS | PANF_KILL_AFTER_SHOW;

// The border belongs to the screen of this machine, so calls for other players do nothing, and
// neither do calls while BorderAdjust is 0.
bool Local(const PLAYER* pp) {
    return pp == &Player[myconnectindex] && BorderAdjust;
}

// A step from the options read as a table row; a hand-edited value outside 0..14 reads as the nearest.
int StepOf(int step) {
    return std::clamp(step, 0, MAX_BORDER_STEPS - 1);
}

// A picture number outside the table (from a hand-edited configuration) tiles with the first one.
std::int16_t BorderPicture() {
    int n = gs.BorderTile;
    return BorderTest[n >= 0 && n < 40 ? n : 0];
}

// Turns lines of the 200-line design into screen rows, truncated: 48 lines at 480 rows are 48 *
// 157286 >> 16 = 115.
std::int32_t StatusRows(std::int32_t lines) {
    return (lines * y_aspect_mul) >> 16;
}

struct Box {
    std::int32_t x1, y1, x2, y2;
};

// Box corners are inclusive. A tile that ends just before the box also passes, which costs a
// sprite but shows nothing, as each sprite is clipped to its box.
bool Touches(std::int32_t x, std::int32_t y, std::int32_t tw, std::int32_t th, const Box& b) {
    return x + tw >= b.x1 && x <= b.x2 && y <= b.y2 && y + th >= b.y1;
}

// Every tile of the grid over the screen that touches a box gets a box sprite clipped to it. A
// border picture the art lacks draws no border (a zero-sized tile would make a sprite per pixel).
void TileBoxes(PLAYER* pp, const Box* boxes, const std::int16_t* ids, const std::int16_t* shades, int count,
               std::int16_t priority) {
    std::int16_t t = BorderPicture();
    std::int32_t tw = tilesizx[t], th = tilesizy[t];
    if (tw <= 0 || th <= 0) return;
    // The grid starts at the screen's corner and not at each box, so the pattern runs on unbroken
    // from one box to the next and under the bevel.
    for (std::int32_t x = 0; x < xdim; x += tw)
        for (std::int32_t y = 0; y < ydim; y += th)
            for (int i = 0; i < count; ++i) {
                const Box& b = boxes[i];
                if (!Touches(x, y, tw, th, b)) continue;
                PANEL_SPRITE* psp = pSpawnFullScreenSpriteBox(
                    pp, ids[i], t, priority, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::int16_t>(b.x1), static_cast<std::int16_t>(b.y1),
                    static_cast<std::int16_t>(b.x2), static_cast<std::int16_t>(b.y2));
                // Has to follow the spawn, which sets the shade to 0.
                psp->shade = shades[i];
            }
}

} // namespace

PANEL_SPRITE* pSpawnFullScreenSpriteBox(PLAYER* pp, std::int16_t id, std::int16_t tile, std::int16_t priority,
                                        std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1,
                                        std::int16_t x2, std::int16_t y2) {
    PANEL_SPRITE* psp = pSpawnSprite(pp, nullptr, static_cast<std::uint8_t>(priority), x, y);
    psp->id = id;
    psp->pic = tile;
    psp->clip_x1 = x1;
    psp->clip_y1 = y1;
    psp->clip_x2 = x2;
    psp->clip_y2 = y2;
    // One showing for each video page. With the kill-after-show flag the sprite then goes away,
    // leaving its picture in every page.
    psp->pages_left = static_cast<std::int16_t>(numpages);
    psp->shade = 0;
    psp->state_pic = -1;
    psp->flags |= BOX_SPRITE_FLAGS;
    return psp;
}

// Edges are inclusive, so rectangles that share an edge overlap: 0 to 10 meets 10 to 20 but not 11
// to 20. Each pair of corners must be given in ascending order.
bool RectOverlap(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
                 std::int16_t y3, std::int16_t x4, std::int16_t y4) {
    return !(x2 < x3 || x4 < x1 || y4 < y1 || y2 < y3);
}

void SetupAspectRatio() {
    f_xdim = xdim << 16;
    f_ydim = ydim << 16;
    // At 640 by 480 the multipliers are 131072, exactly 2.0, and 157286, just under 2.4. That
    // truncation can cost a row in later products.
    x_aspect_mul = f_xdim / 320;
    y_aspect_mul = f_ydim / 200;
}

// Integer forms of the design-grid scale: cx / (xdim / 320) and cy / (ydim / 200), truncated.
void SetCrosshair() {
    // Reads the window edges, so it must run after setview. For a window of 0 to 639 on a 640-wide
    // screen cx is 319, which gives column 159 of the 320 grid.
    std::int32_t cx = windowx1 + (windowx2 - windowx1) / 2;
    std::int32_t cy = windowy1 + (windowy2 - windowy1) / 2;
    CrosshairX = (xdim > 0 ? cx * 320 / xdim : 0) << 16;
    CrosshairY = (ydim > 0 ? cy * 200 / ydim : 0) << 16;
}

// Opens the view's column limits to the full height: nothing cut off at the top, and ydim as the
// bottom.
void ClearStartMost() {
    std::fill(std::begin(startumost), std::end(startumost), std::int16_t{0});
    for (std::int32_t x = 0; x < xdim && x < MAXXDIM; ++x)
        startdmost[x] = static_cast<std::int16_t>(ydim);
}

void SetConsoleDmost() {
    std::int32_t row = (f_ydim - 48 * y_aspect_mul) >> 16;
    // At 480 rows the truncated product gives 364, while the bar's 115 rows start at 365; the
    // extra row closes that gap.
    if (ydim == 480) row++;
    for (std::int32_t x = 0; x < xdim && x < MAXXDIM; ++x)
        startdmost[x] = static_cast<std::int16_t>(row);
}

// Computes the area above the status bar and centres a view of the same proportions in it. At 320
// by 200 and step 4 the area is 320 by 152 and the view 288 wide, so u = 288 * 152 / 320 = 136 and
// the window runs from 16, 8 to 303, 143.
void BorderSetView(PLAYER*, std::int32_t* width, std::int32_t* height, std::int32_t* view_width) {
    BorderInfo = BorderInfoValues[StepOf(gs.BorderNum)];
    std::int32_t w = (f_xdim - BorderInfo.WidthCut * x_aspect_mul) >> 16;
    std::int32_t h = (f_ydim - BorderInfo.StatusHeight * y_aspect_mul) >> 16;
    std::int32_t v = (f_xdim - BorderInfo.BorderSize * x_aspect_mul) >> 16;
    *width = w, *height = h, *view_width = v;
    // Guards the division below. The three results are already written by then, but the window
    // stays as it was.
    if (w <= 0) return;
    std::int32_t u = v * h / w;
    std::int32_t x1 = w / 2 - v / 2, y1 = h / 2 - u / 2;
    std::int32_t x2 = x1 + v - 1, y2 = y1 + u - 1;
    // Here y2 would be 363, while SetConsoleDmost puts the bar's top at row 365. The two extra
    // rows let the view reach the bar.
    if (ydim == 480 && gs.BorderNum == 2) y2 += 2;
    setview(x1, y1, x2, y2);
    SetCrosshair();
}

void DrawBorder(PLAYER* pp, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    // The side boxes take the full height and the top and bottom ones just the window's width, so
    // no corner is covered twice. The window edges must already be set by BorderSetView.
    const Box boxes[4] = {{x1, y1, windowx1 - 1, y2},
                          {windowx2 + 1, y1, x2, y2},
                          {windowx1, y1, windowx2, windowy1 - 1},
                          {windowx1, windowy2 + 1, windowx2, y2}};
    const std::int16_t ids[4] = {1, 2, 3, 4}, shades[4] = {0, 0, 0, 0};
    TileBoxes(pp, boxes, ids, shades, 4, 64);
}

// Top and left strips are 7 shade steps darker than bottom and right; outer rings are lighter.
void DrawBorderShade(PLAYER* pp, std::int16_t k, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2) {
    const Box strips[4] = {{x1 - 1, y1 - 1, x2 + 1, y1},
                           {x1 - 1, y2, x2 + 1, y2 + 1},
                           {x1 - 1, y1 - 1, x1, y2 + 1},
                           {x2, y1 - 1, x2 + 1, y2 + 1}};
    // Higher shades are darker. Ring 0, next to the view, uses 27 and 20, and ring 3 uses 9 and 2.
    auto dark = static_cast<std::int16_t>(27 - 6 * k), light = static_cast<std::int16_t>(20 - 6 * k);
    const std::int16_t ids[4] = {BORDER_ID_BEVEL, BORDER_ID_BEVEL, BORDER_ID_BEVEL, BORDER_ID_BEVEL};
    const std::int16_t shades[4] = {dark, light, dark, light};
    TileBoxes(pp, strips, ids, shades, 4, 65);
}

void BorderShade(PLAYER* pp, bool) {
    // Keeps the rings off the status bar. At 200 rows this is 150, and since DrawBorderShade
    // reaches one row further, the lowest row touched is 151, right above the bar at 152.
    std::int32_t bottom = ydim - StatusRows(48) - 2;
    for (std::int16_t k = 0; k < 4; ++k) {
        // Each ring lies one pixel further out than the last, held inside the screen so that a
        // view near the edge doesn't push it off.
        std::int32_t x1 = std::max(windowx1 - 1 - k, 0), y1 = std::max(windowy1 - 1 - k, 0);
        std::int32_t x2 = std::min(windowx2 + 1 + k, xdim - 1), y2 = std::min(windowy2 + 1 + k, bottom);
        DrawBorderShade(pp, k, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                        static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
    }
}

void BorderRefresh(PLAYER* pp) {
    if (!Local(pp)) return;
    BorderInfo = BorderInfoValues[StepOf(gs.BorderNum)];
    DrawBorder(pp, 0, 0, static_cast<std::int16_t>(xdim - 1),
               static_cast<std::int16_t>(ydim - 1 - StatusRows(BorderInfo.StatusHeight)));
    // Bevel pieces of an earlier call may still have pages left to show, and would be drawn along
    // with the new ones at the old window's place.
    pKillScreenSpiteIDs(pp, BORDER_ID_BEVEL);
    BorderShade(pp, true);
}

void SetFragBar(PLAYER* pp) {
    if (numplayers <= 1 || gNet.MultiGameType == 3 || pp->PlayerSprite < 0) return;
    // Four players share a row, so 4 players need one and 5 need two. Rows overlap by 2 lines:
    // with a picture 10 high, two rows take 18 design lines, or 43 pixels at 480 rows.
    std::int32_t n = (OrigCommPlayers - 1) / 4 + 1, h = tilesizy[FRAG_BAR];
    // ydim x 0.005 x (rows of the bar), truncated.
    std::int32_t b = ydim * (n * h - (2 * n - 2)) / 200;
    // Lowers the view's top limit to the bar's bottom edge, but just where the window begins above
    // that edge.
    for (std::int32_t x = windowx1; x <= windowx2 && x < MAXXDIM; ++x)
        if (windowy1 < b) startumost[x] = static_cast<std::int16_t>(b);
    for (std::int32_t i = 0; i < n; ++i)
        pSpawnFullScreenSprite(pp, FRAG_BAR, 128, 0, i * (h - 2));
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        PlayerUpdateKills(&Player[p], 0);
        DisplayFragNames(&Player[p]);
    }
}

// Steps 0 and 1 also open the column clips: a step from the status bar up to the full screen
// would otherwise leave the bar's last top row as the view's bottom limit.
void SetBorder(PLAYER* pp, int step) {
    if (!Local(pp)) return;
    // A negative step keeps the current size and redraws it. The cap comes before the cast,
    // because 300 would wrap to 44 in 8 bits and pass as a smaller step.
    if (step >= 0) gs.BorderNum = static_cast<std::int8_t>(std::min(step, 127));
    if (gs.BorderNum < 0) gs.BorderNum = 0;
    // A step beyond the last is held at the last, and nothing is redrawn.
    if (gs.BorderNum > MAX_BORDER_STEPS - 1) {
        gs.BorderNum = MAX_BORDER_STEPS - 1;
        return;
    }
    std::int32_t w, h, v;
    // Must come first, because BorderRefresh and SetFragBar lay their pieces around the window it
    // sets.
    BorderSetView(pp, &w, &h, &v);
    if (gs.BorderNum > 2) BorderRefresh(pp);
    if (gs.BorderNum < 2) ClearStartMost();
    if (gs.BorderNum >= 2) {
        if (gs.BorderNum == 2) SetConsoleDmost();
        pSpawnFullScreenSprite(pp, STATUS_BAR, 192, 0, 200 - tilesizy[STATUS_BAR]);
        PlayerUpdatePanelInfo(&Player[screenpeek]);
    }
    // Comes last because ClearStartMost zeroes the top limits, which would wipe out the room made
    // for the frag bar.
    SetFragBar(pp);
}

// Draws nothing itself: it brings BorderInfo up to date and raises RedrawScreen for the drawing
// code to act on.
void SetRedrawScreen(PLAYER* pp) {
    if (!Local(pp)) return;
    if (gs.BorderNum < 0) gs.BorderNum = 0;
    BorderInfo = BorderInfoValues[StepOf(gs.BorderNum)];
    RedrawScreen = 1;
}

SYM_CODE(BorderRefresh, SetFragBar, SetRedrawScreen);
