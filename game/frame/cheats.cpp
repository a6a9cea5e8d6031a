// Cheats. Stand-ins until the cheats land: GodMode is never set; CheatInput ignores the line.
#include "game/frame/cheats.h"

std::int32_t GodMode;

void CheatInput() {}
