// The ripper. Stand-ins until the kind lands: SetupRipper leaves the map sprite as it is;
// DoRipperRipHeart tears out nothing.
#include "game/actors/ripper.h"

int SetupRipper(std::int16_t) {
    return 0;
}
int DoRipperRipHeart(std::int16_t) {
    return 0;
}
