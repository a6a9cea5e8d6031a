// The built-in test song: a Standard MIDI File image (format 1, 144 ticks per quarter note) of a
// tempo track and three voices, a few bars long, played once by the music test.
#pragma once

#include <cstdint>

// The player only reads the image; the pointer is not const because the song calls take none.
extern std::uint8_t* const theme;
extern const std::uint32_t themelength;
