// The big ripper. Stand-in until the kind lands: SetupRipper2 leaves the map sprite as it is.
#include "game/actors/ripper2.h"

int SetupRipper2(std::int16_t) {
    return 0;
}
