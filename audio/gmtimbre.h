// The FM synthesizer's default instrument bank: General MIDI programs 0-127, then the drum sounds of
// keys 0-127 as records 128-255.
#pragma once

#include <cstdint>

// One OPL instrument; the first operator is the modulator, the second the carrier.
struct TIMBRE {
    std::uint8_t SAVEK[2]; // tremolo, vibrato, sustain, key-scale rate, multiplier (20h)
    std::uint8_t Level[2]; // key-scale level and attenuation (40h)
    std::uint8_t Env1[2];  // attack and decay (60h)
    std::uint8_t Env2[2];  // sustain level and release (80h)
    std::uint8_t Wave[2];  // wave select (E0h)
    std::uint8_t Feedback; // feedback and connection (C0h)
    std::int8_t Transpose; // semitones; the note a drum record plays
    std::int8_t Velocity;  // added to every note's velocity
};
static_assert(sizeof(TIMBRE) == 13);

extern TIMBRE ADLIB_TimbreBank[256];
