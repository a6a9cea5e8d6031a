// The lava monster. Stand-in until the kind lands: SetupLava leaves the map sprite as it is.
#include "game/actors/lava.h"

int SetupLava(std::int16_t) {
    return 0;
}
