// A small code-built level with one player, stepped tic by tic through input packets.
#pragma once

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "tests/game/world/map.h"
#include "tests/support/sample_level.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace player_test {

// Gives player tests a map, a running game and a way to advance it. A derived case adds its
// sectors first and then calls Start, which links the walls and sets up the players; after that
// each Tic feeds one input packet per player to domovethings. Body and Health go through the
// player's sprite, so they need Start to have run.
class PlayerLevel : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];
    // Static because the hook is a lambda without captures, which can reach only static data;
    // SetUp empties it so that no case sees another's calls.
    static inline std::vector<std::string> watched;

    void SetUp() override {
        world_test::clear_map();
        std::memset(User, 0, sizeof User);
        SectUserTerminate();
        watched.clear();
        weapon_stand_in_watch = [](const char* routine, std::int16_t) { watched.push_back(routine); };
        gs.Messages = 1;
    }
    void TearDown() override {
        weapon_stand_in_watch = nullptr;
        Terminate3DSounds();
        SectUserTerminate();
    }
    // The map is built; the player stands in sect at (x, y) facing ang.
    void Start(std::int32_t x, std::int32_t y, std::int16_t sect, std::int16_t ang = 0,
               std::int16_t players = 1) {
        world_test::link_walls();
        test_support::NewSinglePlayerGame();
        // Set after NewSinglePlayerGame, so that the requested number of players is the one in
        // force.
        numplayers = players;
        // Chains the players for the connecthead loops: with three, 0 leads to 1, 1 to 2, and 2
        // holds -1 as the end.
        for (std::int16_t p = 0; p < players; ++p)
            connectpoint2[p] = p + 1 < players ? static_cast<std::int16_t>(p + 1) : -1;
        InitNetVars();
        InitTimingVars();
        pp->posx = x, pp->posy = y;
        // z grows downward, so subtracting the height puts the view above the floor.
        pp->posz = sector[sect].floorz - PLAYER_HEIGHT;
        pp->cursectnum = sect;
        pp->pang = ang;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
    }
    void Tic(std::uint32_t bits = 0, std::int16_t vel = 0, std::int16_t svel = 0, std::int8_t angvel = 0) {
        // The ring slot is reused, so every player's packet is blanked first; keys from an earlier
        // lap would otherwise still be held.
        for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
            Player[p].InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = INPUT_PACKET{};
        INPUT_PACKET& in = pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
        in.vel = vel, in.svel = svel, in.angvel = angvel;
        // The bits last for this tic only, so holding a key means passing it again on each call.
        in.bits = bits;
        domovethings();
    }
    USER* Body() const { return User[pp->PlayerSprite]; }
    std::int16_t Health() const { return Body()->Health; }
    static SECT_USER* Record(std::int16_t sect) { return GetSectUser(sect); }
    static bool Watched(const char* routine) {
        for (const std::string& w : watched)
            if (w == routine) return true;
        return false;
    }
    static bool ConsoleSaid(const std::string& text) {
        // The text must match a whole line, but the line may be anywhere in the console, however
        // old.
        for (const auto& line : con_quote)
            if (text == line) return true;
        return false;
    }
    static std::int16_t Marker(std::int16_t sect, std::int32_t x, std::int32_t y, std::int16_t stat) {
        std::int16_t i = world_test::add_sprite(sect, x, y, sector[sect].floorz, 2307, 0, 0);
        changespritestat(i, stat);
        return i;
    }
};

} // namespace player_test
