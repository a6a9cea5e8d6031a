// The ninja. Stand-ins until the kind lands: SetupNinja leaves the map sprite as it is; sg_NinjaGrabThroat
// is an empty group.
#include "game/actors/ninja.h"

#include "game/actors/state.h"

int SetupNinja(std::int16_t) {
    return 0;
}
STATE_GROUP sg_NinjaGrabThroat;
