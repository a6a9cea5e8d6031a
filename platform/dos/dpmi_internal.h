// Shared by the INT 31h handlers of dpmi.cpp and dpmi_real_mode.cpp.
#pragma once

#include "platform/dos/dos.h"
#include "platform/dos/regs.h"

#include <cstdint>

namespace dos::detail {

constexpr std::uint16_t error_unsupported = 0x8001;
constexpr std::uint16_t error_callback_unavailable = 0x8015;
constexpr std::uint16_t error_descriptor_unavailable = 0x8011;
constexpr std::uint16_t error_invalid_value = 0x8021;
constexpr std::uint16_t error_invalid_selector = 0x8022;
constexpr std::uint16_t error_invalid_callback = 0x8024;

inline void fail(Registers& r, std::uint16_t error) {
    r.carry = true;
    r.set_ax(error);
}

inline std::uint32_t join(std::uint16_t high, std::uint16_t low) {
    return (static_cast<std::uint32_t>(high) << 16) | low;
}

// A buffer the caller passes at ES:EDI: linear memory, but never the vector table or BIOS data,
// where a zero or stray pointer would land.
std::uint8_t* caller_buffer(std::uint32_t address, std::uint32_t length);

void real_mode_call(Registers& r);
void far_call(Registers& r);
void allocate_callback(Registers& r);
void free_callback(Registers& r);
void get_real_vector(Registers& r);
void set_real_vector(Registers& r);

} // namespace dos::detail
