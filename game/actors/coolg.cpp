// The coolie ghost. Stand-in until the kind lands: SetupCoolg leaves the map sprite as it is.
#include "game/actors/coolg.h"

int SetupCoolg(std::int16_t) {
    return 0;
}
