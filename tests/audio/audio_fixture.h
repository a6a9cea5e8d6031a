// A fresh machine with the given cards and BLASTER variable, and DPMI memory services for the library.
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>
#include <vector>

namespace audio_test {

void start_machine(const char* cards, const char* blaster);

// The next pages the mixer prepares, as bytes, mixed with interrupts off so the card does not interfere.
std::vector<std::uint8_t> mix_pages(int pages);

std::vector<std::int16_t> as16(const std::vector<std::uint8_t>& bytes);

} // namespace audio_test
