// The eel. Stand-in until the kind lands: SetupEel leaves the map sprite as it is.
#include "game/actors/eel.h"

int SetupEel(std::int16_t) {
    return 0;
}
