// The skeleton priest. Stand-in until the kind lands: SetupSkel leaves the map sprite as it is.
#include "game/actors/skel.h"

int SetupSkel(std::int16_t) {
    return 0;
}
