/*
 * Draws on the colour text screen by writing character and attribute bytes into its memory, and
 * uses BIOS video calls for the cursor and console text. StartTextMode reads the screen size,
 * saves the screen and cursor and fills the row offset table; ShutdownTextMode puts screen and
 * cursor back. Cell turns a position into an address from that shared size and table. Characters
 * and boxes are clamped to the screen, while the save and restore pair skips cells outside it.
 * Until StartTextMode has run the size is zero and drawing does nothing.
 */
#include "setup/text_lib.h"

#include "platform/dos/regs.h"
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

std::int32_t maxtextwidth = 0;
std::int32_t maxtextheight = 0;
std::int32_t TextModeStarted = 0;

namespace {

constexpr std::uint32_t TextScreen = 0xB8000;
constexpr std::uint32_t BiosColumns = 0x44A;
constexpr std::uint32_t BiosRows = 0x484;

std::vector<std::int32_t> textylookup;
std::vector<std::uint8_t> dosbackground;
std::int32_t dosx = 0;
std::int32_t dosy = 0;

// Background in the high four bits, foreground in the low four: grey 7 on blue 1 gives 0x17.
std::uint8_t Attribute(std::int32_t fg, std::int32_t bg) {
    return static_cast<std::uint8_t>(((bg & 15) << 4) | (fg & 15));
}

// A column off the screen lands on the nearest edge instead of being dropped. The inner max is
// there because std::clamp needs its bounds in order even while the width is 0.
std::int32_t ClampColumn(std::int32_t col) {
    return std::clamp(col, 0, std::max(maxtextwidth - 1, 0));
}
std::int32_t ClampRow(std::int32_t row) {
    return std::clamp(row, 0, std::max(maxtextheight - 1, 0));
}

// The cell's two bytes, or nullptr when the geometry puts it outside memory.
std::uint8_t* Cell(std::int32_t col, std::int32_t row) {
    if (maxtextwidth <= 0 || maxtextheight <= 0) return nullptr;
    // With 80 columns, column 2 of row 1 is 160 + 4 bytes in. The product serves while the table
    // is empty, outside text mode. Neither coordinate is checked against the screen, so callers
    // clamp or test first.
    std::int32_t offset =
        static_cast<std::size_t>(row) < textylookup.size() ? textylookup[row] : row * maxtextwidth * 2;
    return pc::machine().memory().at(TextScreen + offset + col * 2, 2);
}

void ReadGeometry() {
    std::uint8_t* columns = pc::machine().memory().at(BiosColumns, 2);
    maxtextwidth = columns[0] | (columns[1] << 8);
    // The BIOS keeps the last row's number, so 24 means 25 rows.
    maxtextheight = *pc::machine().memory().at(BiosRows) + 1;
}

void VideoCall(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
    dos::Registers r;
    r.set_ax(ax);
    r.set_bx(bx);
    r.set_cx(cx);
    r.set_dx(dx);
    dos::int386(0x10, r);
}

void SetCursorPosition(std::int32_t col, std::int32_t row) {
    VideoCall(0x0200, 0, 0, static_cast<std::uint16_t>(((row & 0xFF) << 8) | (col & 0xFF)));
}

} // namespace

void StartTextMode() {
    ReadGeometry();
    if (TextModeStarted) return;
    // Set before the line feeds below, so that ConsolePrint does not copy them to standard output.
    TextModeStarted = 1;
    textylookup.resize(maxtextheight);
    for (std::int32_t row = 0; row < maxtextheight; ++row)
        textylookup[row] = row * maxtextwidth * 2;
    dosbackground.resize(static_cast<std::size_t>(maxtextwidth) * maxtextheight * 2);
    // Screen and cursor are saved before the line feeds, one for each row, push the old text off
    // the screen and move the cursor.
    SaveTextBackground(0, 0, maxtextwidth, maxtextheight, dosbackground.data());
    GetCursor(&dosx, &dosy);
    VideoCall(0x0100, 0, 0x2000, 0); // cursor off
    VideoCall(0x1003, 0, 0, 0);      // bit 7 of the attribute selects a bright background
    for (std::int32_t row = 0; row < maxtextheight; ++row)
        ConsolePrint("\n");
    SetCursorPosition(0, 0);
}

void ShutdownTextMode() {
    // A repeated call must stop here: the saved screen is already gone.
    if (!TextModeStarted) return;
    TextModeStarted = 0;
    VideoCall(0x0100, 0, 0x0708, 0);
    RestoreTextBackground(0, 0, maxtextwidth, maxtextheight, dosbackground.data());
    textylookup.clear();
    dosbackground.clear();
    SetCursorPosition(dosx, dosy);
}

void GetCursor(std::int32_t* col, std::int32_t* row) {
    dos::Registers r;
    r.set_ah(0x03);
    r.set_bh(0);
    dos::int386(0x10, r);
    *col = r.dl();
    *row = r.dh();
}

void DrawCharacter(std::int32_t col, std::int32_t row, std::uint8_t ch, std::int32_t fg, std::int32_t bg) {
    if (std::uint8_t* cell = Cell(ClampColumn(col), ClampRow(row))) {
        cell[0] = ch;
        cell[1] = Attribute(fg, bg);
    }
}

// Stops at the right edge without wrapping and returns the characters written: "abc" at column 78
// of 80 gives 2. A line break is drawn as a character, not followed.
std::int32_t DrawString(std::int32_t col, std::int32_t row, const char* string, std::int32_t fg,
                        std::int32_t bg) {
    col = ClampColumn(col);
    row = ClampRow(row);
    std::int32_t written = 0;
    for (; string[written] && col + written < maxtextwidth; ++written)
        DrawCharacter(col + written, row, static_cast<std::uint8_t>(string[written]), fg, bg);
    return written;
}

void DrawBlankLine(std::int32_t col, std::int32_t row, std::int32_t length, std::int32_t fg,
                   std::int32_t bg) {
    TextBox(col, row, col + length, row, ' ', fg, bg);
}

void GetCharacter(std::int32_t col, std::int32_t row, std::uint8_t* ch, std::int32_t* fg, std::int32_t* bg) {
    std::uint8_t* cell = Cell(ClampColumn(col), ClampRow(row));
    *ch = cell ? cell[0] : 0;
    *fg = cell ? cell[1] & 15 : 0;
    *bg = cell ? cell[1] >> 4 : 0;
}

// Both corners are part of the box, and clamping cuts it to the screen.
void TextBox(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2, std::uint8_t ch,
             std::int32_t fg, std::int32_t bg) {
    for (std::int32_t row = ClampRow(row1); row <= ClampRow(row2); ++row)
        for (std::int32_t col = ClampColumn(col1); col <= ClampColumn(col2); ++col)
            DrawCharacter(col, row, ch, fg, bg);
}

void AttributeBox(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2, std::int32_t fg,
                  std::int32_t bg) {
    for (std::int32_t row = ClampRow(row1); row <= ClampRow(row2); ++row)
        for (std::int32_t col = ClampColumn(col1); col <= ClampColumn(col2); ++col)
            if (std::uint8_t* cell = Cell(col, row)) cell[1] = Attribute(fg, bg);
}

void TextFrame(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2, std::int32_t kind,
               std::int32_t fg, std::int32_t bg) {
    struct FrameChars {
        std::uint8_t topleft, topright, bottomleft, bottomright, horizontal, vertical;
    };
    static constexpr FrameChars kinds[] = {
        {0, 0, 0, 0, 0, 0}, {218, 191, 192, 217, 196, 179}, {201, 187, 200, 188, 205, 186}};
    if (kind < 0 || kind > 2) return;
    const FrameChars& f = kinds[kind];
    // The edges stop short of the corners, which are drawn last; kind 0 leaves the corner cells as
    // they were.
    for (std::int32_t col = col1 + 1; col < col2; ++col) {
        DrawCharacter(col, row1, f.horizontal, fg, bg);
        DrawCharacter(col, row2, f.horizontal, fg, bg);
    }
    for (std::int32_t row = row1 + 1; row < row2; ++row) {
        DrawCharacter(col1, row, f.vertical, fg, bg);
        DrawCharacter(col2, row, f.vertical, fg, bg);
    }
    if (kind == 0) return;
    DrawCharacter(col1, row1, f.topleft, fg, bg);
    DrawCharacter(col2, row1, f.topright, fg, bg);
    DrawCharacter(col1, row2, f.bottomleft, fg, bg);
    DrawCharacter(col2, row2, f.bottomright, fg, bg);
}

void SaveTextBackground(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height,
                        std::uint8_t* buffer) {
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* to = buffer + (static_cast<std::size_t>(y) * width + x) * 2;
            // Without this test, column 80 of an 80-column screen would read the next row's first
            // cell. A skipped cell keeps its place in the buffer, and its bytes there are left
            // unchanged.
            bool inside = col + x >= 0 && col + x < maxtextwidth && row + y >= 0 && row + y < maxtextheight;
            if (std::uint8_t* cell = inside ? Cell(col + x, row + y) : nullptr) std::memcpy(to, cell, 2);
        }
}

// Reads the layout SaveTextBackground wrote, so a rectangle must be restored with the width and
// height it was saved with.
void RestoreTextBackground(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height,
                           const std::uint8_t* buffer) {
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* from = buffer + (static_cast<std::size_t>(y) * width + x) * 2;
            bool inside = col + x >= 0 && col + x < maxtextwidth && row + y >= 0 && row + y < maxtextheight;
            if (std::uint8_t* cell = inside ? Cell(col + x, row + y) : nullptr) std::memcpy(cell, from, 2);
        }
}

void ConsolePrint(const char* text) {
    for (const char* p = text; *p; ++p) {
        dos::Registers r;
        if (*p == '\n') {
            // The teletype's line feed only moves down, so a carriage return goes first.
            r.set_ax(0x0E00 | '\r');
            dos::int386(0x10, r);
        }
        r.set_ax(static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(*p)));
        r.set_bx(0);
        dos::int386(0x10, r);
    }
    if (!TextModeStarted) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

void ConsolePrintf(const char* format, ...) {
    char text[512];
    va_list argptr;
    va_start(argptr, format);
    std::vsnprintf(text, sizeof(text), format, argptr);
    va_end(argptr);
    ConsolePrint(text);
}

void printfcentered(const char* format, ...) {
    char line[256];
    va_list argptr;
    va_start(argptr, format);
    std::vsnprintf(line, sizeof(line), format, argptr);
    va_end(argptr);
    // The length counts a trailing line end too: 24 characters on 80 columns give an indent of 28.
    // A line wider than the screen gets no indent.
    std::int32_t indent =
        std::max<std::int32_t>((maxtextwidth - static_cast<std::int32_t>(std::strlen(line))) / 2, 0);
    ConsolePrintf("%*s%s", static_cast<int>(indent), "", line);
}

// Returns 1 when a line break ended the line, so another line follows even if empty; 0 at the end
// of the text.
std::int32_t NextStringInBlock(const char* text, std::int32_t* length) {
    std::int32_t n = 0;
    while (text[n] && text[n] != '\n')
        ++n;
    *length = n;
    return text[n] == '\n';
}

// "ab\nc" gives width 2 and 2 lines; an empty text is one line of width 0, and a final line break
// adds an empty line.
void BlockSize(const char* block, std::int32_t* widest, std::int32_t* lines) {
    *widest = 0;
    *lines = 0;
    if (!block) return;
    for (;;) {
        std::int32_t length;
        std::int32_t more = NextStringInBlock(block, &length);
        *widest = std::max(*widest, length);
        ++*lines;
        if (!more) return;
        block += length + 1;
    }
}
