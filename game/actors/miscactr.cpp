// Civilians, the trash can and the pachinko machines: for now only the pay-out switch the console
// turns.
#include "game/actors/miscactr.h"

std::int32_t Pachinko_Win_Cheat;
