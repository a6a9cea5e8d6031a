// The screen-size steps: the view window of each step, the tiled border and its bevel, the status
// bar and frag bar pictures, the column clips kept clear of them, and the screen scale values.
#pragma once

#include <cstdint>

struct PLAYER;
struct PANEL_SPRITE;

struct BORDER_INFO {
    std::int16_t WidthCut;     // columns of the 320-column grid taken off the screen width
    std::int16_t StatusHeight; // status-bar lines of the 200-line grid
    std::int16_t BorderSize;   // columns of the 320-column grid taken off the view width
};

constexpr int MAX_BORDER_STEPS = 15;
constexpr std::int16_t STATUS_BAR = 2434, FRAG_BAR = 2920;

extern const BORDER_INFO BorderInfoValues[MAX_BORDER_STEPS];
extern BORDER_INFO BorderInfo;
extern const std::int16_t BorderTest[40];
extern std::uint8_t RedrawScreen, BorderAdjust;
extern std::int32_t f_xdim, f_ydim, x_aspect_mul, y_aspect_mul;
extern std::int32_t CrosshairX, CrosshairY;

void SetBorder(PLAYER* pp, int step);
void SetRedrawScreen(PLAYER* pp);
void SetupAspectRatio();
void SetCrosshair();
void SetConsoleDmost();
void ClearStartMost();
void SetFragBar(PLAYER* pp);
void DrawBorder(PLAYER* pp, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void BorderShade(PLAYER* pp, bool flag);
void DrawBorderShade(PLAYER* pp, std::int16_t ring, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2);
void BorderSetView(PLAYER* pp, std::int32_t* width, std::int32_t* height, std::int32_t* view_width);
void BorderRefresh(PLAYER* pp);
PANEL_SPRITE* pSpawnFullScreenSpriteBox(PLAYER* pp, std::int16_t id, std::int16_t tile, std::int16_t priority,
                                        std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1,
                                        std::int16_t x2, std::int16_t y2);
bool RectOverlap(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
                 std::int16_t y3, std::int16_t x4, std::int16_t y4);
