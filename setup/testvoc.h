// The built-in test sound: a Creative Voice File image of one block of 8-bit unsigned mono
// samples at time constant 166 (about 11,111 Hz).
#pragma once

#include <cstdint>

extern const std::uint8_t* const testvoc;
extern const std::uint32_t testvoclength;
