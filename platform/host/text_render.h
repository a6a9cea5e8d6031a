// The text screen drawn on a terminal: code page 437 as UTF-8, attributes as ANSI colours, and only
// the cells that changed since the last drawing.
#pragma once

#include "platform/host/host.h"

#include <string>
#include <vector>

namespace host {

class TextRenderer {
  public:
    // The escape sequences that bring the terminal from the last drawing to `screen`; everything
    // when `full` (the terminal's content is unknown); nothing when nothing changed.
    std::string update(const TextScreen& screen, bool full);

  private:
    std::vector<std::uint8_t> shown_;
    int columns_ = 0;
    int rows_ = 0;
    bool blink_ = true;
    int cursor_column_ = -1;
    int cursor_row_ = -1;
    bool cursor_visible_ = false;
};

// The Unicode character a code page 437 byte shows, as UTF-8.
std::string cp437_utf8(std::uint8_t ch);

} // namespace host
