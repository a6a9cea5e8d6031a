// The title demos: recordings made from scripted input, in the game's demo file layout.
#pragma once

#include "tools/lib/bytes.h"

namespace sample {

// The title demos and the list that names them ("demos.run").
Files title_demos();

} // namespace sample
