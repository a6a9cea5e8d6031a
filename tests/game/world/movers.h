// A fixture for the movers' tests: a level set up from a small map, stepped tic by tic through the
// sprite controller, with a player record standing where a test puts him.
#pragma once

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"
#include "game/world/sector.h"
#include "platform/pc/machine.h"
#include "tests/game/world/map.h"

#include <gtest/gtest.h>

#include <cstring>

namespace world_test {

class Movers : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        clear_map();
        std::memset(User, 0, sizeof User);
        std::memset(SectUser, 0, sizeof SectUser);
        for (PLAYER& p : Player)
            p = PLAYER{};
        numplayers = 1;
        myconnectindex = connecthead = 0;
        connectpoint2[0] = -1;
        gNet = {};
    }
    void LevelSetup() {
        link_walls();
        SpriteSetup();
        SectorSetup();
    }
    void Tic(int n = 1) {
        for (int k = 0; k < n; ++k)
            SpriteControl();
    }
    // The player stands on the sector's floor, or none when -1.
    void PlayerOn(std::int16_t sectnum) { Player[0].lo_sectp = sectnum >= 0 ? &sector[sectnum] : nullptr; }
};

} // namespace world_test
