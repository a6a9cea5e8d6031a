// SDL's key positions as scan code set 1 make codes (0x100 | code for the 0xE0 keys, 0 for none).
#pragma once

#include <SDL.h>

namespace host {

int set1_code(SDL_Scancode scancode);

} // namespace host
