// Scripted input for the keyboard and control tests: bytes at port 0x60 with IRQ 1, an INT 33h mouse
// driver, and a game port whose axes read 1 for a set number of polls.
#pragma once

#include "platform/pc/ports.h"

#include <cstdint>
#include <initializer_list>

namespace utility_test {

class ScanFeed {
  public:
    ScanFeed();
    // Delivers each byte through port 0x60 and IRQ 1, as the keyboard controller does.
    void send(std::initializer_list<std::uint8_t> bytes);
    void press(std::uint8_t code) { send({code}); }
    void release(std::uint8_t code) { send({static_cast<std::uint8_t>(code | 0x80)}); }

  private:
    std::uint8_t byte_ = 0;
    pc::PortClaim claim_;
};

struct MouseState {
    bool present = true;
    std::int16_t dx = 0, dy = 0;
    std::uint16_t buttons = 0;
    int resets = 0;
};
// Installs the INT 33h service over this state (fresh each call).
MouseState& install_mouse();

class GamePortDouble {
  public:
    GamePortDouble();
    std::int32_t axis[4] = {}; // polls for which each axis bit reads 1
    std::uint8_t buttons = 0;  // bit n: button n pressed

  private:
    std::int32_t polls_ = 0;
    pc::PortClaim claim_;
};

} // namespace utility_test
