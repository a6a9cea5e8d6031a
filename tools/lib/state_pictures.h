// The pictures the game's animation state tables can show, read from the tables themselves, so the
// sample art and the tables cannot drift apart, and how each is drawn: a figure in the pose of its
// action and rotation, a missile, a blast, debris or a pick-up.
#pragma once

#include "tools/lib/art_style.h"

#include <map>

namespace sample {

std::map<int, Shown> game_state_pictures();
// The picture drawn as the tables show it, w x h; ramp is a figure's colour.
Image state_picture(int number, const Shown& shown, int ramp, int w, int h);

} // namespace sample
