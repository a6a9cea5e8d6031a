// Input sampling: the local player's packet for one tic. Until the control sampling lands the
// packet is empty, so the player stands still.
#include "game/frame/game.h"

void getinput(INPUT_PACKET* loc) { *loc = {}; }
