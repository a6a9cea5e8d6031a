// The ripper. Stand-in until the kind lands: SetupRipper leaves the map sprite as it is.
#include "game/actors/ripper.h"

int SetupRipper(std::int16_t) {
    return 0;
}
