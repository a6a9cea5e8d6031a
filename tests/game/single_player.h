// Tests that set up a network game put the single-player state back, so a later case's fatal path
// does not wait for peers that never were.
#pragma once

#include "engine/build.h"
#include "game/frame/net.h"

inline void RestoreSinglePlayer() {
    CommEnabled = 0;
    CommPlayers = 1;
    numplayers = 1;
    myconnectindex = 0;
    connecthead = 0;
    connectpoint2[0] = -1;
}
