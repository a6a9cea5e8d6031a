// The bunnies. Stand-ins until the kind lands: SetupBunny leaves the map sprite as it is; DoBunnyRipHeart
// tears out nothing; Bunny_Count counts nothing else.
#include "game/actors/bunny.h"

int SetupBunny(std::int16_t) {
    return 0;
}
std::int16_t Bunny_Count;
int DoBunnyRipHeart(std::int16_t) {
    return 0;
}
