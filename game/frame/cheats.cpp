// Cheats. Stand-in until the cheats land: GodMode is never set.
#include "game/frame/cheats.h"

std::int32_t GodMode;
