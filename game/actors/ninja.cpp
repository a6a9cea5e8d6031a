// The ninja. Stand-in until the kind lands: SetupNinja leaves the map sprite as it is.
#include "game/actors/ninja.h"

int SetupNinja(std::int16_t) {
    return 0;
}
