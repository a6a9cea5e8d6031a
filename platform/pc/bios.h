// The BIOS: its data area and the handlers it leaves on the hardware vectors, which programs chain to.
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>

namespace pc {

// Offsets in the BIOS data area at segment 0x40.
constexpr std::uint32_t bda_base = 0x400;
constexpr std::uint32_t bda_tick_count = 0x46C; // dword, 18.2 Hz ticks since midnight
constexpr std::uint32_t bda_midnight = 0x470;
// The type-ahead buffer: head and tail, and the buffer's bounds, as offsets in segment 0x40.
constexpr std::uint32_t bda_keyboard_head = 0x41A;
constexpr std::uint32_t bda_keyboard_tail = 0x41C;
constexpr std::uint32_t bda_keyboard_buffer_start = 0x480;
constexpr std::uint32_t bda_keyboard_buffer_end = 0x482;

class Bios : public Device {
  public:
    explicit Bios(Machine& m);

    std::uint32_t ticks() const;

    std::uint8_t read_byte(std::uint32_t address);
    std::uint16_t read_word(std::uint32_t address);
    std::uint32_t read_dword(std::uint32_t address);
    void write_byte(std::uint32_t address, std::uint8_t value);
    void write_word(std::uint32_t address, std::uint16_t value);
    void write_dword(std::uint32_t address, std::uint32_t value);

  private:
    Machine& machine_;
};

} // namespace pc
