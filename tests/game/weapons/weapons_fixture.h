// A fixture for the weapons' tests: the actors' fixture with one open room, the local player's body
// as a victim with a record, and weapon sprites of a given identity.
#pragma once

#include "game/actors/actors_fixture.h"

#include "game/frame/cheats.h"
#include "game/front/console.h"
#include "game/weapons/weapon.h"

#include <string>
#include <vector>

namespace weapons_test {

using namespace actors_test;

class Weapons : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        room = add_box(-8192, -8192, 8192, 8192, -32768, 0);
        watched.clear();
        weapon_stand_in_watch = [](const char* routine, std::int16_t i) { watched.push_back({routine, i}); };
        GodMode = 0;
        Level = 0;
        saved_tiles = tilesizy[PIC];
        tilesizy[PIC] = 64;
    }
    void TearDown() override {
        weapon_stand_in_watch = nullptr;
        gNet = {};
        GodMode = 0;
        Level = 0;
        screenpeek = 0;
        tilesizy[PIC] = saved_tiles;
        Actors::TearDown();
    }
    // The player's body with a record: health and limit as given, armour 0, facing east.
    PLAYER* Body(std::int16_t health = 100, std::int16_t max_health = 100, std::int32_t x = 0,
                 std::int32_t y = 0) {
        PlacePlayer(room, x, y);
        PLAYER* pp = &Player[0];
        std::int16_t i = pp->PlayerSprite;
        if (!User[i]) SpawnUser(i, 4096, nullptr);
        USER* u = User[i];
        u->PlayerP = pp;
        u->Health = health;
        pp->MaxHealth = max_health;
        pp->Armor = 0;
        sprite[i].extra |= SPRX_PLAYER_OR_ENEMY;
        sprite[i].cstat |= 0x101;
        sprite[i].picnum = PIC;
        return pp;
    }
    // An enemy with a record in list 2.
    std::int16_t Enemy(std::int32_t x, std::int32_t y, std::int16_t id = 4096, std::int16_t health = 1000) {
        std::int16_t i = Actor(room, x, y, STAT_ENEMY);
        User[i]->ID = id;
        User[i]->Health = User[i]->MaxHealth = health;
        sprite[i].extra |= SPRX_PLAYER_OR_ENEMY;
        sprite[i].cstat |= 0x101;
        sprite[i].picnum = PIC;
        return i;
    }
    // A weapon sprite of an identity, with a record, in the missile list.
    std::int16_t Weapon(std::int16_t id, std::int32_t x = 0, std::int32_t y = 0, std::int16_t owner = -1) {
        std::int16_t i = Actor(room, x, y, STAT_MISSILE);
        User[i]->ID = id;
        User[i]->goal = -1;
        sprite[i].owner = owner;
        sprite[i].picnum = PIC;
        return i;
    }
    static bool Removed(std::int16_t i) { return User[i] && (User[i]->Flags & UF_SUICIDE); }
    // The effect sprites of a picture in the missile list: splashes 772, bubbles 716, puffs 1748.
    static int Effects(std::int16_t pic) {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            n += sprite[i].picnum == pic;
        return n;
    }
    static bool Watched(const char* routine) {
        for (const auto& w : watched)
            if (w.first == routine) return true;
        return false;
    }

    static constexpr std::int16_t PIC = 1024;
    std::int16_t room = -1;
    std::int16_t saved_tiles = 0;
    static inline std::vector<std::pair<std::string, std::int16_t>> watched;
};

} // namespace weapons_test
