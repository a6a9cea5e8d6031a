// Generated sound effects, voice and wave files, the remote-ridicule file and MIDI songs.
#pragma once

#include "tools/lib/bytes.h"

#include <string_view>

namespace sample {

constexpr int sound_rate = 11025;

// Unsigned 8-bit mono samples, shaped after the file name (explosions, cries, shots, hums).
Bytes synth_sound(std::string_view name, bool looping);
// A Creative voice file: the 26-byte header (its size at byte 20), one sound block, and for a
// looping sound a repeat-forever block pair around it.
Bytes make_voc(const Bytes& samples, bool looping);
Bytes make_wav(const Bytes& samples);
// The remote-ridicule file: lump 0 a text, lumps 1-10 sounds (odd ones voice files, even ones waves).
Bytes make_rts();
// A type-0 standard MIDI file that loops cleanly, its tune derived from the name.
Bytes make_midi(std::string_view name);

} // namespace sample
