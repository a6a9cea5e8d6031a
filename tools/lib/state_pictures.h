// The pictures the game's animation state tables can show, read from the tables themselves, so the
// sample art and the tables cannot drift apart.
#pragma once

#include <set>

namespace sample {

std::set<int> game_state_pictures();

} // namespace sample
