// The ninja. Stand-ins until the kind lands: SetupNinja leaves the map sprite as it is;
// NinjaJumpActionFunc does nothing.
#include "game/actors/ninja.h"

int SetupNinja(std::int16_t) {
    return 0;
}

int NinjaJumpActionFunc(std::int16_t) {
    return 0;
}
