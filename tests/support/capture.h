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

} // namespace test_support
