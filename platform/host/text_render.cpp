/*
 * Turns a text screen of character and attribute byte pairs into the escape sequences that draw it
 * on an ANSI terminal. The renderer keeps a copy of the cells it last sent; update compares the
 * new screen with that copy, emits the cells that differ and stores them back. The result
 * therefore holds only if each returned string reaches the terminal, in order. A caller that
 * cannot be sure of this passes full, which clears the terminal and sends the whole screen again.
 */
#include "platform/host/text_render.h"

#include <array>
#include <cstdio>

namespace host {

namespace {

// Code page 437: the symbols of 00h-1Fh and 7Fh-FFh (the rest is ASCII).
constexpr std::array<char16_t, 32> low_symbols = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// Entry 0 belongs to 7Fh, so the index is the byte minus 7Fh and FFh takes the last entry, 128.
constexpr std::array<char16_t, 129> high_symbols = {
    u'\u2302', u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5', u'\u00C9',
    u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9', u'\u00FF', u'\u00D6',
    u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192', u'\u00E1', u'\u00ED', u'\u00F3',
    u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA', u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD',
    u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB', u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524',
    u'\u2561', u'\u2562', u'\u2556', u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C',
    u'\u255B', u'\u2510', u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E',
    u'\u255F', u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B', u'\u256A',
    u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580', u'\u03B1', u'\u00DF',
    u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4', u'\u03A6', u'\u0398', u'\u03A9',
    u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229', u'\u2261', u'\u00B1', u'\u2265', u'\u2264',
    u'\u2320', u'\u2321', u'\u00F7', u'\u2248', u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F',
    u'\u00B2', u'\u25A0', u'\u00A0',
};

// The text colours in ANSI order: black, blue, green, cyan, red, magenta, brown, grey.
constexpr std::array<int, 8> ansi_of = {0, 4, 2, 6, 1, 5, 3, 7};

// The leading 0 clears what the previous attribute set, so blinking does not carry over to the
// next cell. Attribute 1Eh gives 0;93;44: foreground 14 is 90 plus ansi_of[6] = 3, background 1 is
// 40 plus ansi_of[1] = 4.
std::string sgr(std::uint8_t attribute, bool blink) {
    int fg = attribute & 0x0F;
    // With blink on, bit 7 means blinking and leaves eight backgrounds; with it off, the same bit
    // picks a bright background. 9Eh is thus 0;93;44;5 or 0;93;104.
    int bg = (attribute >> 4) & (blink ? 0x07 : 0x0F);
    char text[40];
    std::snprintf(text, sizeof text, "\x1b[0;%d;%d%sm", (fg & 8 ? 90 : 30) + ansi_of[fg & 7],
                  (bg & 8 ? 100 : 40) + ansi_of[bg & 7], blink && (attribute & 0x80) ? ";5" : "");
    return text;
}

// The terminal counts from 1 and takes the row first; the arguments count from 0.
std::string move_to(int column, int row) {
    char text[32];
    std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
    return text;
}

} // namespace

std::string cp437_utf8(std::uint8_t ch) {
    // Control codes go through the table too, so a cell holding 1Bh draws a left arrow and cannot
    // start an escape sequence.
    char32_t cp = ch < 0x20 ? low_symbols[ch] : ch < 0x7F ? ch : high_symbols[ch - 0x7F];
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough because the table entries are 16 bits wide. C9h becomes U+2554
        // and is sent as E2 95 94.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string TextRenderer::update(const TextScreen& screen, bool full) {
    std::size_t size = static_cast<std::size_t>(screen.columns) * screen.rows * 2;
    // A new size moves the cells to other offsets and a new blink mode changes what attribute bit
    // 7 means, so neither can be drawn as a difference.
    if (full || columns_ != screen.columns || rows_ != screen.rows || blink_ != screen.blink) {
        shown_.assign(size, 0);
        full = true;
    }
    columns_ = screen.columns;
    rows_ = screen.rows;
    blink_ = screen.blink;
    std::string out = full ? "\x1b[0m\x1b[2J" : "";
    bool changed = full;
    // -1 equals no attribute byte and no position, so the first cell sent brings its own colour
    // and cursor move.
    int attribute = -1;
    int next_column = -1;
    int next_row = -1;
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            std::size_t at = 2 * (static_cast<std::size_t>(row) * columns_ + column);
            if (!full && screen.cells[at] == shown_[at] && screen.cells[at + 1] == shown_[at + 1]) continue;
            changed = true;
            // The terminal's cursor advances by itself after a character, so a move is needed only
            // after skipped cells or on a new row.
            if (row != next_row || column != next_column) out += move_to(column, row);
            if (screen.cells[at + 1] != attribute) {
                attribute = screen.cells[at + 1];
                out += sgr(static_cast<std::uint8_t>(attribute), blink_);
            }
            out += cp437_utf8(screen.cells[at]);
            shown_[at] = screen.cells[at];
            shown_[at + 1] = screen.cells[at + 1];
            next_column = column + 1;
            next_row = row;
        }
    }
    // A full redraw sets changed, so out is still empty when this returns.
    if (!changed && screen.cursor_column == cursor_column_ && screen.cursor_row == cursor_row_ &&
        screen.cursor_visible == cursor_visible_)
        return out;
    cursor_column_ = screen.cursor_column;
    cursor_row_ = screen.cursor_row;
    cursor_visible_ = screen.cursor_visible;
    // Drawing leaves the terminal's cursor behind the last cell sent, so it is put back even if
    // the screen's cursor has not moved.
    out += "\x1b[0m" + move_to(screen.cursor_column, screen.cursor_row);
    out += screen.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
    return out;
}

} // namespace host
