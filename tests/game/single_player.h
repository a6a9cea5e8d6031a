// Tests that set up a network game put the single-player state back, so a later case's fatal path
// does not wait for peers that never were.
#pragma once

#include "engine/build.h"
#include "game/frame/net.h"

#include <algorithm>
#include <iterator>

inline void RestoreSinglePlayer() {
    CommEnabled = 0;
    CommPlayers = 1;
    numplayers = 1;
    myconnectindex = 0;
    connecthead = 0;
    std::fill(std::begin(connectpoint2), std::end(connectpoint2), std::int16_t{-1});
}
