// The text screens: the colour one at 0xB8000 and the monochrome one at 0xB0000, cells of a character
// and an attribute byte, row after row. The BIOS keeps the cursor of page 0 in its data area (position
// at 0x450, shape at 0x460), where programs may read it; this class is the one that writes it.
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>

namespace pc {

constexpr std::uint32_t colour_text_base = 0xB8000;
constexpr std::uint32_t mono_text_base = 0xB0000;
constexpr std::uint32_t bda_video_mode = 0x449;
constexpr std::uint32_t bda_columns = 0x44A;      // word
constexpr std::uint32_t bda_page_size = 0x44C;    // word, bytes
constexpr std::uint32_t bda_cursor = 0x450;       // word per page: column, row
constexpr std::uint32_t bda_cursor_shape = 0x460; // word: end line, start line
constexpr std::uint32_t bda_active_page = 0x462;
constexpr std::uint32_t bda_crtc_port = 0x463;   // word: 0x3D4 colour, 0x3B4 monochrome
constexpr std::uint32_t bda_rows = 0x484;        // rows less one
constexpr std::uint32_t bda_char_height = 0x485; // word

constexpr std::uint8_t blank_attribute = 0x07;
constexpr std::uint16_t cursor_hidden_bit = 0x2000; // bit 5 of the start line

class TextScreens {
  public:
    explicit TextScreens(Machine& m);

    // Enters a text mode: the BIOS data bytes, the cursor home and, unless `keep`, a blank screen.
    void start(bool monochrome, int columns, bool keep);
    // Leaves text: a graphics mode owns the screen now (the data bytes say so).
    void stop() { active_ = false; }

    bool active() const { return active_; }
    bool monochrome() const { return monochrome_; }
    int columns() const;
    int rows() const;
    std::uint32_t base() const { return monochrome_ ? mono_text_base : colour_text_base; }
    std::uint8_t* cells() { return machine_.memory().at(base(), 2 * columns() * rows()); }

    int cursor_column() const;
    int cursor_row() const;
    void set_cursor(int column, int row); // clamped to the screen
    std::uint16_t cursor_shape() const;
    void set_cursor_shape(std::uint16_t start_end);
    bool cursor_visible() const;
    bool blink() const { return blink_; }
    void set_blink(bool on) { blink_ = on; }

    // BIOS output: the character at the cursor (count times), and the teletype with its controls.
    void write_at_cursor(std::uint8_t ch, std::uint8_t attribute, int count, bool keep_attribute);
    void teletype(std::uint8_t ch);
    // Scrolls the window [top,left]-[bottom,right] up (lines > 0) or down; 0 lines blanks it.
    void scroll(int lines, int top, int left, int bottom, int right, std::uint8_t attribute);

  private:
    std::uint8_t& byte(std::uint32_t address) { return *machine_.memory().at(address); }
    std::uint16_t word(std::uint32_t address) const;
    void put_word(std::uint32_t address, std::uint16_t value);
    void blank(int row, int column, int count, std::uint8_t attribute);

    Machine& machine_;
    bool active_ = false;
    bool monochrome_ = false;
    bool blink_ = true;
};

} // namespace pc
