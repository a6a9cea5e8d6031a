// The big ripper. Stand-ins until the kind lands: SetupRipper2 leaves the map sprite as it is;
// DoRipper2RipHeart tears out nothing; Ripper2Hatch hatches none.
#include "game/actors/ripper2.h"

int SetupRipper2(std::int16_t) {
    return 0;
}
int DoRipper2RipHeart(std::int16_t) {
    return 0;
}
int Ripper2Hatch(std::int16_t) {
    return 0;
}
