// The text layer: takes over the colour text screen (keeping what DOS showed) and writes character
// cells, strings, boxes and frames straight into its memory.
#pragma once

#include <cstdint>

extern std::int32_t maxtextwidth;
extern std::int32_t maxtextheight;
extern std::int32_t TextModeStarted;

// Colours of the 16-colour text palette the screens use by number.
enum {
    TEXT_BLACK = 0,
    TEXT_BLUE = 1,
    TEXT_RED = 4,
    TEXT_GREY = 7,
    TEXT_DARKGREY = 8,
    TEXT_GREEN = 10,
    TEXT_CYAN = 11,
    TEXT_YELLOW = 14,
    TEXT_WHITE = 15
};

void StartTextMode();
void ShutdownTextMode();
void GetCursor(std::int32_t* col, std::int32_t* row);

void DrawCharacter(std::int32_t col, std::int32_t row, std::uint8_t ch, std::int32_t fg, std::int32_t bg);
std::int32_t DrawString(std::int32_t col, std::int32_t row, const char* string, std::int32_t fg,
                        std::int32_t bg);
void DrawBlankLine(std::int32_t col, std::int32_t row, std::int32_t length, std::int32_t fg, std::int32_t bg);
void GetCharacter(std::int32_t col, std::int32_t row, std::uint8_t* ch, std::int32_t* fg, std::int32_t* bg);

void TextBox(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2, std::uint8_t ch,
             std::int32_t fg, std::int32_t bg);
void AttributeBox(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2, std::int32_t fg,
                  std::int32_t bg);
// kind 0 erases the edges with code 0, 1 is a single-line frame, 2 a double-line frame.
void TextFrame(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2, std::int32_t kind,
               std::int32_t fg, std::int32_t bg);

// Copy a rectangle of cells (two bytes each: character, attribute) row by row to and from a buffer
// of width x height cells. Cells outside the screen are skipped.
void SaveTextBackground(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height,
                        std::uint8_t* buffer);
void RestoreTextBackground(std::int32_t col, std::int32_t row, std::int32_t width, std::int32_t height,
                           const std::uint8_t* buffer);

// Console output as a DOS program's: at the cursor through the BIOS teletype (a line end is CR LF),
// and also on standard output while the text layer is not started (its screen is the terminal's).
void ConsolePrint(const char* text);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printfcentered(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A block is lines separated by "\n"; a null block has no lines.
void BlockSize(const char* block, std::int32_t* widest, std::int32_t* lines);
std::int32_t NextStringInBlock(const char* text, std::int32_t* length);
