// The whole sample data set: what goes in each group and in the game folder.
#pragma once

#include "tools/lib/bytes.h"

namespace sample {

struct SampleData {
    Files main_group;  // "qx.grp"
    Files music_group; // "MIDI.GRP"
    Files folder;      // loose files of the game folder ("QX.RTS", the title-demo lists)
};

SampleData make_sample_data();
// The group file's bytes in the engine's group format.
Bytes make_group(const Files& files);
// Writes qx.grp, MIDI.GRP and the loose files into the folder; false with a message on failure.
bool write_sample_data(const SampleData& data, const std::string& folder);
// Writes each fuzz target's seeds into <folder>/<target>/; false with a message on failure.
bool write_fuzz_seeds(const SampleData& data, const std::string& folder);

} // namespace sample
