/*
 * Implements BIOS-style text output directly on emulated memory. Characters and attributes live in
 * the screen's cells, while the width, cursor position and cursor shape live in the BIOS data area
 * and are read back from there on each use. start must set up that area before anything is drawn.
 * teletype builds on scroll and set_cursor, and scroll on blank.
 */
#include "platform/pc/text_screen.h"

#include <algorithm>
#include <cstdlib>

namespace pc {

namespace {

constexpr int text_rows = 25;
constexpr std::uint16_t default_cursor_shape = 0x0607; // lines 6 to 7 of the cell

} // namespace

TextScreens::TextScreens(Machine& m) : machine_(m) {}

std::uint16_t TextScreens::word(std::uint32_t address) const {
    const std::uint8_t* p = machine_.memory().at(address, 2);
    // Assembled byte by byte so the guest's little-endian order holds on any host and the address
    // need not be aligned.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void TextScreens::put_word(std::uint32_t address, std::uint16_t value) {
    std::uint8_t* p = machine_.memory().at(address, 2);
    p[0] = value & 0xFF;
    p[1] = value >> 8;
}

void TextScreens::start(bool monochrome, int columns, bool keep) {
    active_ = true;
    monochrome_ = monochrome;
    put_word(bda_columns, static_cast<std::uint16_t>(columns));
    put_word(bda_page_size, static_cast<std::uint16_t>(columns * text_rows * 2));
    byte(bda_rows) = text_rows - 1;
    put_word(bda_char_height, 16);
    put_word(bda_crtc_port, monochrome ? 0x3B4 : 0x3D4);
    byte(bda_active_page) = 0;
    for (int page = 0; page < 8; ++page)
        put_word(bda_cursor + 2 * page, 0);
    put_word(bda_cursor_shape, default_cursor_shape);
    // Must follow the write of the column count, because blank and cells size the screen from it.
    if (!keep) blank(0, 0, columns * text_rows, blank_attribute);
}

int TextScreens::columns() const {
    // Programs can overwrite this word, so the clamp bounds the width, and with it the cell area,
    // to 80 * 25 * 2 = 4000 bytes.
    return std::clamp<int>(word(bda_columns), 1, 80);
}
int TextScreens::rows() const {
    return text_rows;
}

int TextScreens::cursor_column() const {
    return word(bda_cursor) & 0xFF;
}
int TextScreens::cursor_row() const {
    return word(bda_cursor) >> 8;
}

void TextScreens::set_cursor(int column, int row) {
    column = std::clamp(column, 0, columns() - 1);
    row = std::clamp(row, 0, rows() - 1);
    // Row in the high byte, column in the low: column 10 of row 5 is stored as 0x050A.
    put_word(bda_cursor, static_cast<std::uint16_t>((row << 8) | column));
}

// The BIOS area holds the shape as the CRTC takes it: end line in the low byte, start in the high.
std::uint16_t TextScreens::cursor_shape() const {
    return word(bda_cursor_shape);
}
void TextScreens::set_cursor_shape(std::uint16_t start_end) {
    put_word(bda_cursor_shape, start_end);
}

bool TextScreens::cursor_visible() const {
    std::uint16_t shape = cursor_shape();
    // A start line below the end line hides the cursor as well: 0x0607 shows it, 0x0706 does not,
    // and 0x2607 is hidden by its bit.
    return !(shape & cursor_hidden_bit) && ((shape >> 8) & 0x1F) <= (shape & 0x1F);
}

// Cells are consecutive, so a count beyond the row's end runs on into the next rows, which is how
// start clears the whole screen in one call. Nothing is clipped here; callers pass ranges that
// fit.
void TextScreens::blank(int row, int column, int count, std::uint8_t attribute) {
    std::uint8_t* cell = cells() + 2 * (row * columns() + column);
    for (int i = 0; i < count; ++i) {
        cell[2 * i] = ' ';
        cell[2 * i + 1] = attribute;
    }
}

void TextScreens::write_at_cursor(std::uint8_t ch, std::uint8_t attribute, int count, bool keep_attribute) {
    int at = cursor_row() * columns() + cursor_column();
    int cells_left = columns() * rows() - at;
    std::uint8_t* cell = cells() + 2 * at;
    // A long run wraps onto the following rows but stops at the end of the screen. The cursor does
    // not move.
    for (int i = 0; i < std::min(count, cells_left); ++i) {
        cell[2 * i] = ch;
        if (!keep_attribute) cell[2 * i + 1] = attribute;
    }
}

void TextScreens::scroll(int lines, int top, int left, int bottom, int right, std::uint8_t attribute) {
    top = std::clamp(top, 0, rows() - 1);
    bottom = std::clamp(bottom, top, rows() - 1);
    left = std::clamp(left, 0, columns() - 1);
    right = std::clamp(right, left, columns() - 1);
    int height = bottom - top + 1;
    int width = right - left + 1;
    // A shift of the full height leaves the copy loops nothing to do, so the whole window is
    // blanked. Scrolling rows 5 to 10 up by 3 copies rows 8-10 to 5-7 and blanks 8-10.
    int shift = lines == 0 || std::abs(lines) >= height ? height : std::abs(lines);
    std::uint8_t* base = cells();
    auto row_at = [&](int row) { return base + 2 * (row * columns() + left); };
    if (lines >= 0) {
        // Goes from the top down so each source row is read before it is overwritten; scrolling
        // down needs the opposite order.
        for (int row = top; row + shift <= bottom; ++row)
            std::copy_n(row_at(row + shift), 2 * width, row_at(row));
        for (int row = bottom - shift + 1; row <= bottom; ++row)
            blank(row, left, width, attribute);
    } else {
        for (int row = bottom; row - shift >= top; --row)
            std::copy_n(row_at(row - shift), 2 * width, row_at(row));
        for (int row = top; row < top + shift; ++row)
            blank(row, left, width, attribute);
    }
}

void TextScreens::teletype(std::uint8_t ch) {
    int column = cursor_column();
    int row = cursor_row();
    switch (ch) {
    case '\r':
        column = 0;
        break;
    case '\n':
        ++row;
        break;
    case '\b':
        column = std::max(column - 1, 0);
        break;
    case 7:
        break; // bell
    default:
        // Only the character is stored, so the cell keeps its colour.
        cells()[2 * (row * columns() + column)] = ch;
        if (++column == columns()) {
            column = 0;
            ++row;
        }
    }
    if (row == rows()) {
        // The new bottom line takes its attribute from the first cell of the old one, read before
        // the scroll moves it.
        std::uint8_t attribute = cells()[2 * ((rows() - 1) * columns()) + 1];
        scroll(1, 0, 0, rows() - 1, columns() - 1, attribute);
        row = rows() - 1;
    }
    set_cursor(column, row);
}

} // namespace pc
