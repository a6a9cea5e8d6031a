// A fixture for the actors' tests: a fresh machine, an empty map built in code, no records, one
// local player standing where a test puts him.
#pragma once

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"
#include "platform/pc/machine.h"
#include "tests/game/world/map.h"

#include <gtest/gtest.h>

namespace actors_test {

using namespace world_test;

class Actors : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            FreeUser(i);
        SectUserTerminate();
        clear_map();
        for (PLAYER& p : Player)
            p = PLAYER{};
        numplayers = 1;
        myconnectindex = connecthead = 0;
        connectpoint2[0] = -1;
        gNet = {};
        Skill = 2;
        wait_active_check_offset = 0;
        MoveSkip2 = 0, MoveSkip4 = 1, MoveSkip8 = 2;
    }
    void TearDown() override {
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            FreeUser(i);
        SectUserTerminate();
    }
    // The player's body stands at (x, y) on the sector's floor.
    void PlacePlayer(std::int16_t sect, std::int32_t x, std::int32_t y) {
        PLAYER& pp = Player[0];
        pp.posx = x, pp.posy = y, pp.posz = sector[sect].floorz - 0x3a00;
        pp.cursectnum = sect;
        if (!pp.SpriteP) {
            pp.PlayerSprite = add_sprite(sect, x, y, sector[sect].floorz, 0, 0, 0);
            changespritestat(pp.PlayerSprite, STAT_PLAYER0);
            pp.SpriteP = &sprite[pp.PlayerSprite];
        }
        pp.SpriteP->x = x, pp.SpriteP->y = y;
    }
    // One game tic of the sprite pass, with the tic phases stepped as the tic step does.
    void Tic(int n = 1) {
        for (int k = 0; k < n; ++k) {
            MoveSkipSavePos();
            SpriteControl();
        }
    }
    // The next RandomRange(range) draws d: the seed is set to the one before the first random value
    // that draws it (the generator steps seed * 21 + 1 through every 16-bit value).
    static void NextDraw(std::int32_t d, std::int32_t range) {
        const std::uint32_t value = 1073725440u / static_cast<std::uint32_t>(range);
        std::uint32_t r = (static_cast<std::uint32_t>(d) * value + 16383) >> 14;
        randomseed = static_cast<std::int32_t>(((r - 1) * 53053u) & 0xFFFF);
    }
    // A sprite with a record in a list.
    std::int16_t Actor(std::int16_t sect, std::int32_t x, std::int32_t y, std::int16_t stat,
                       STATE* state = nullptr) {
        std::int16_t i = add_sprite(sect, x, y, sector[sect].floorz, 0, 0, 0);
        SpawnUser(i, 0, state);
        change_sprite_stat(i, stat);
        return i;
    }
};

} // namespace actors_test
