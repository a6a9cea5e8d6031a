// The bunnies. Stand-in until the kind lands: SetupBunny leaves the map sprite as it is.
#include "game/actors/bunny.h"

int SetupBunny(std::int16_t) {
    return 0;
}
