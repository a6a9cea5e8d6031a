// The window layer: up to ten overlapping framed windows with a shade along their right and bottom
// sides, each putting back what it covered when it closes.
#pragma once

#include <cstdint>
#include <vector>

constexpr int MAXWINDOWS = 10;

struct WINDOW {
    std::int32_t active;
    std::int16_t x, y;          // the frame's top left corner
    std::int16_t width, height; // the interior spans width+1 columns and height+1 rows
    std::int16_t fg, bg;
    std::vector<std::uint8_t> background; // the cells under the window and its shade
    std::int16_t savedwidth, savedheight; // the saved rectangle, cut at the screen's edges
};

extern WINDOW Windows[MAXWINDOWS];
extern std::int32_t MenusStarted;
extern std::int32_t NumOpenWindows;

void StartWindows();
void ShutdownWindows();
void CheckWindowHandle(std::int32_t handle);

std::int32_t OpenWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        std::int32_t fg, std::int32_t bg);
std::int32_t OpenCenteredWindow(std::int32_t width, std::int32_t height, std::int32_t fg, std::int32_t bg);
void CloseWindow(std::int32_t handle);
std::int32_t WindowsOpen();

std::int32_t WindowForegroundColor(std::int32_t handle);
std::int32_t WindowBackgroundColor(std::int32_t handle);
std::int32_t WindowWidth(std::int32_t handle);
std::int32_t WindowHeight(std::int32_t handle);

// Interior coordinates: (col, row) is screen cell (x+1+col, y+1+row).
void DrawWindowString(std::int32_t handle, std::int32_t col, std::int32_t row, const char* string,
                      std::int32_t fg, std::int32_t bg);
void DrawWindowCharacter(std::int32_t handle, std::int32_t col, std::int32_t row, std::uint8_t ch,
                         std::int32_t fg, std::int32_t bg);
void GetWindowCharacter(std::int32_t handle, std::int32_t col, std::int32_t row, std::uint8_t* ch,
                        std::int32_t* fg, std::int32_t* bg);
std::int32_t DrawWindowBlock(std::int32_t handle, std::int32_t col, std::int32_t row, const char* block,
                             std::int32_t fg, std::int32_t bg);
void DrawWindowCenteredString(std::int32_t handle, std::int32_t row, const char* string, std::int32_t fg,
                              std::int32_t bg);
void DrawWindowCenteredBlock(std::int32_t handle, std::int32_t row, const char* block, std::int32_t fg,
                             std::int32_t bg);
void DrawWindowDivider(std::int32_t handle, std::int32_t row);
void ClearWindowLine(std::int32_t handle, std::int32_t row);
