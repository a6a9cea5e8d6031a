// The online service glue: the switch the command line sets.
// Stand-ins until the glue lands: TEN_Setup and tenQxScore do nothing.
#include "game/frame/tenqx.h"

std::uint8_t gTenActivated;

void TEN_Setup() {}
int tenQxScore(int, int) {
    return 0;
}
