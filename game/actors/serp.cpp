// The serpent. Stand-in until the kind lands: SetupSerp leaves the map sprite as it is.
#include "game/actors/serp.h"

int SetupSerp(std::int16_t) {
    return 0;
}
