// Reading back what the headless host captured (QX_AUDIO_CAPTURE: 16-bit stereo WAV, 44,100 Hz).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The left channel of a captured WAV file.
std::vector<std::int16_t> read_capture_left(const std::string& path);

// Sign changes of a signal between samples `from` and `to` (cut at its end).
int zero_crossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to);

// How the energy of samples `from` to `to` (44,100 Hz) spreads over the semitones C2 to C7, as a unit
// vector: two stretches of one song agree (dot product near 1) where two songs differ.
std::vector<double> note_profile(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to);

// The dot product of two profiles.
double profile_match(const std::vector<double>& a, const std::vector<double>& b);

} // namespace test_support
