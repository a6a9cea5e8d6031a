/*
 * Keeps a table of text-mode windows addressed by slot number. Opening saves the screen cells
 * under the window and its shade, then draws shade, frame and interior; closing writes the saved
 * cells back and frees the slot. As each window restores just what it found on opening,
 * overlapping windows must close in reverse order. The drawing calls check the handle first, then
 * offset interior coordinates by the window's corner plus one.
 */
#include "setup/wndo_lib.h"

#include "setup/text_lib.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cstring>

WINDOW Windows[MAXWINDOWS];
std::int32_t MenusStarted = 0;
std::int32_t NumOpenWindows = 0;

namespace {

constexpr std::int32_t MaxWindowWidth = 78;
constexpr std::int32_t MaxWindowHeight = 23;
constexpr std::size_t MaxBlockLine = 80;

// The frame's last column is x+width+2 and must be below maxtextwidth; rows work alike. On an
// 80-column screen a window at x = 0 may be 77 wide at most, since 0+77+2 = 79. The shade is not
// counted and may hang over the edge.
void CheckWindowBounds(std::int32_t handle) {
    const WINDOW& w = Windows[handle];
    if (w.x < 0) Error("Window %ld X value min is out of range = %ld\n", long(handle), long(w.x));
    if (w.x + w.width + 2 >= maxtextwidth)
        Error("Window %ld X value max is out of range = %ld\n", long(handle), long(w.x + w.width + 2));
    if (w.y < 0) Error("Window %ld Y value min is out of range = %ld\n", long(handle), long(w.y));
    if (w.y + w.height + 2 >= maxtextheight)
        Error("Window %ld Y value max is out of range = %ld\n", long(handle), long(w.y + w.height + 2));
}

// The lowest free slot wins, so a handle kept after its window closed can soon name a different
// window.
std::int32_t FreeSlot() {
    for (std::int32_t i = 0; i < MAXWINDOWS; ++i)
        if (!Windows[i].active) return i;
    Error("Too many open windows, cannot allocate new window");
}

} // namespace

void StartWindows() {
    // A repeated call must not wipe the records of windows that are open.
    if (MenusStarted) return;
    MenusStarted = 1;
    for (WINDOW& w : Windows) {
        w.active = 0;
        w.background.clear();
    }
    NumOpenWindows = 0;
}

// Windows still open are forgotten without putting back the cells they covered.
void ShutdownWindows() {
    if (!MenusStarted) return;
    MenusStarted = 0;
    for (WINDOW& w : Windows) {
        w.active = 0;
        w.background = {};
    }
    NumOpenWindows = 0;
}

// The range test comes first because the second test uses the handle as an index.
void CheckWindowHandle(std::int32_t handle) {
    if (handle < 0 || handle >= MAXWINDOWS) Error("Illegal Window handle = %ld\n", long(handle));
    if (!Windows[handle].active) Error("Window is not active Window handle = %ld\n", long(handle));
}

std::int32_t OpenWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        std::int32_t fg, std::int32_t bg) {
    std::int32_t handle = FreeSlot();
    WINDOW& w = Windows[handle];
    w.active = 1;
    w.x = static_cast<std::int16_t>(x);
    w.y = static_cast<std::int16_t>(y);
    w.width = static_cast<std::int16_t>(width);
    w.height = static_cast<std::int16_t>(height);
    w.fg = static_cast<std::int16_t>(fg);
    w.bg = static_cast<std::int16_t>(bg);
    ++NumOpenWindows;
    if (width > MaxWindowWidth) Error("Menu too wide width = %ld\n", long(width));
    if (height > MaxWindowHeight) Error("Menu too tall height = %ld\n", long(height));
    CheckWindowBounds(handle);

    // The frame spans width+3 columns and height+3 rows, and the shade adds two columns and one
    // row. A window 20 wide at x = 10 on 80 columns saves min(25, 70) = 25 columns.
    w.savedwidth = static_cast<std::int16_t>(std::min(width + 5, maxtextwidth - x));
    w.savedheight = static_cast<std::int16_t>(std::min(height + 4, maxtextheight - y));
    // A text cell is two bytes, character and attribute, so 25 by 14 cells need 700. The buffer
    // must have its full size before the save writes into it.
    w.background.assign(static_cast<std::size_t>(w.savedwidth) * w.savedheight * 2, 0);
    SaveTextBackground(x, y, w.savedwidth, w.savedheight, w.background.data());

    // The shade goes first: the frame and interior then cover all of it except two columns on the
    // right and one row at the bottom.
    AttributeBox(x + 2, y + 1, x + width + 4, y + height + 3, TEXT_DARKGREY, TEXT_BLACK);
    TextFrame(x, y, x + width + 2, y + height + 2, 1, fg, bg);
    TextBox(x + 1, y + 1, x + width + 1, y + height + 1, ' ', fg, bg);
    return handle;
}

std::int32_t OpenCenteredWindow(std::int32_t width, std::int32_t height, std::int32_t fg, std::int32_t bg) {
    // With width 20 on 80 columns x is 29 and the frame runs from 29 to 51, leaving 29 cells on
    // the left and 28 on the right.
    return OpenWindow((maxtextwidth - width - 2) / 2, (maxtextheight - height - 2) / 2, width, height, fg,
                      bg);
}

void CloseWindow(std::int32_t handle) {
    CheckWindowHandle(handle);
    WINDOW& w = Windows[handle];
    RestoreTextBackground(w.x, w.y, w.savedwidth, w.savedheight, w.background.data());
    w.background = {};
    w.active = 0;
    --NumOpenWindows;
}

std::int32_t WindowsOpen() {
    return NumOpenWindows;
}

std::int32_t WindowForegroundColor(std::int32_t handle) {
    CheckWindowHandle(handle);
    return Windows[handle].fg;
}

std::int32_t WindowBackgroundColor(std::int32_t handle) {
    CheckWindowHandle(handle);
    return Windows[handle].bg;
}

std::int32_t WindowWidth(std::int32_t handle) {
    CheckWindowHandle(handle);
    return Windows[handle].width;
}

std::int32_t WindowHeight(std::int32_t handle) {
    CheckWindowHandle(handle);
    return Windows[handle].height;
}

void DrawWindowString(std::int32_t handle, std::int32_t col, std::int32_t row, const char* string,
                      std::int32_t fg, std::int32_t bg) {
    CheckWindowHandle(handle);
    if (string) DrawString(Windows[handle].x + 1 + col, Windows[handle].y + 1 + row, string, fg, bg);
}

void DrawWindowCharacter(std::int32_t handle, std::int32_t col, std::int32_t row, std::uint8_t ch,
                         std::int32_t fg, std::int32_t bg) {
    CheckWindowHandle(handle);
    DrawCharacter(Windows[handle].x + 1 + col, Windows[handle].y + 1 + row, ch, fg, bg);
}

void GetWindowCharacter(std::int32_t handle, std::int32_t col, std::int32_t row, std::uint8_t* ch,
                        std::int32_t* fg, std::int32_t* bg) {
    CheckWindowHandle(handle);
    GetCharacter(Windows[handle].x + 1 + col, Windows[handle].y + 1 + row, ch, fg, bg);
}

// Each line is copied out to give it a terminator. The result counts characters without
// separators, so lines AB and CDE return 5; a null block draws nothing and returns 0.
std::int32_t DrawWindowBlock(std::int32_t handle, std::int32_t col, std::int32_t row, const char* block,
                             std::int32_t fg, std::int32_t bg) {
    CheckWindowHandle(handle);
    std::int32_t drawn = 0;
    for (const char* line = block; line;) {
        std::int32_t length;
        std::int32_t more = NextStringInBlock(line, &length);
        // The buffer holds 80 characters and the terminator; the cast turns a negative length into
        // a huge one, which is refused too.
        if (static_cast<std::size_t>(length) > MaxBlockLine) Error("String in block too long\n");
        char text[MaxBlockLine + 1];
        std::memcpy(text, line, length);
        text[length] = '\0';
        DrawWindowString(handle, col, row++, text, fg, bg);
        drawn += length;
        line = more ? line + length + 1 : nullptr;
    }
    return drawn;
}

void DrawWindowCenteredString(std::int32_t handle, std::int32_t row, const char* string, std::int32_t fg,
                              std::int32_t bg) {
    CheckWindowHandle(handle);
    if (!string) return;
    std::int32_t length = static_cast<std::int32_t>(std::strlen(string));
    // The +1 is there because the interior has width+1 columns: width 20 and length 6 give column
    // 7, with 7 cells free before the text and 8 after.
    DrawWindowString(handle, (Windows[handle].width - length + 1) / 2, row, string, fg, bg);
}

void DrawWindowCenteredBlock(std::int32_t handle, std::int32_t row, const char* block, std::int32_t fg,
                             std::int32_t bg) {
    CheckWindowHandle(handle);
    std::int32_t widest, lines;
    BlockSize(block, &widest, &lines);
    // The widest line sets one column for the whole block, so its lines stay left-aligned with
    // each other.
    DrawWindowBlock(handle, (Windows[handle].width - widest) / 2, row, block, fg, bg);
}

void DrawWindowDivider(std::int32_t handle, std::int32_t row) {
    CheckWindowHandle(handle);
    const WINDOW& w = Windows[handle];
    // A row equal to the height is still valid, being the last of height+1 rows.
    if (row > w.height) Error("Attempt to draw divider outside of window\n");
    std::int32_t screenrow = w.y + row + 1;
    for (std::int32_t col = w.x + 1; col <= w.x + w.width + 1; ++col)
        DrawCharacter(col, screenrow, 196, w.fg, w.bg);
    // The tee pieces replace the frame's own side cells, joining the line to the frame.
    DrawCharacter(w.x, screenrow, 195, w.fg, w.bg);
    DrawCharacter(w.x + w.width + 2, screenrow, 180, w.fg, w.bg);
}

void ClearWindowLine(std::int32_t handle, std::int32_t row) {
    CheckWindowHandle(handle);
    const WINDOW& w = Windows[handle];
    DrawBlankLine(w.x + 1, w.y + 1 + row, w.width - 1, w.fg, w.bg);
}
