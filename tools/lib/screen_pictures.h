// The pictures of the screens between the levels (the logo, the closing advertisement, the
// statistics and bonus backgrounds and the bonus screen's fighting figure), the four cut-scene
// animations, and the music's timbre bank.
#pragma once

#include "tools/lib/pictures.h"
#include "tools/lib/sample_data.h"

#include <vector>

namespace sample {

std::vector<Tile> make_screen_pictures();
// "qx.anm", "qxend.anm", "sumocinm.anm" and "zfcin.anm", long enough for their sound cues.
Files make_cutscenes();
// 256 instruments of 13 bytes: a plain two-operator voice per instrument.
Bytes make_timbre_bank();

} // namespace sample
