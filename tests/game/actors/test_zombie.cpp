// The zombie: where it may not rise, and its life of 400 animator calls, in pain too.
#include "game/actors/actors_fixture.h"

#include "game/actors/user.h"
#include "game/actors/zombie.h"
#include "game/weapons/weapon.h"

namespace actors_test {
namespace {

// Puts a worm into a room, has SpawnZombie2 raise a zombie from it, and checks whether one rises
// and how long it lasts. A negative result means none rose and must not be used as an index. The
// two rooms cover the same ground, one's floor at the other's ceiling, so that a case can change
// what lies beneath.
class Zombies : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        // The tile table is global, so the old height is kept for TearDown to put back.
        saved_ = tilesizy[1094];
        tilesizy[1094] = 64;
        room_ = add_box(0, 0, 4096, 4096, -32768, 0);
        below_ = add_box(0, 0, 4096, 4096, 0, 32768);
        PlacePlayer(room_, 1024, 1024);
    }
    void TearDown() override {
        tilesizy[1094] = saved_;
        Actors::TearDown();
    }
    // A blood worm of the player's at the room's middle, just above its floor.
    std::int16_t Worm() {
        std::int16_t w = add_sprite(room_, 2048, 2048, -1024, 2106, 0, 0);
        SpawnUser(w, 2106, nullptr);
        sprite[w].owner = Player[0].PlayerSprite;
        return w;
    }
    std::int16_t saved_ = 0, room_ = 0, below_ = 0;
};

TEST_F(Zombies, NoZombieRisesInLiquidUnderWaterOrOverAnUnderwaterRoom) {
    struct Case {
        const char* where;
        std::int16_t extra, floorpic, below_extra;
        bool sect_user, rises;
    };
    const Case cases[] = {
        {"dry floor", 0, 0, 0, false, true},
        {"liquid", 0x0400, 0, 0, true, false},
        {"liquid without a sector record", 0x0400, 0, 0, false, true},
        {"other liquid", 0x0800, 0, 0, true, false},
        {"under water", 0x0100, 0, 0, false, false},
        {"under water too", 0x0200, 0, 0, false, false},
        {"over an underwater room", 0, 2356, 0x0100, false, false},
        {"over a dry room", 0, 2356, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        sector[room_].extra = c.extra;
        sector[room_].floorpicnum = c.floorpic;
        sector[below_].extra = c.below_extra;
        // With a sector record the 0x0400 floor keeps the zombie down; without one the same floor
        // lets it rise.
        if (c.sect_user) GetSectUser(room_);
        std::int16_t w = Worm();
        std::int16_t z = SpawnZombie2(w);
        EXPECT_EQ(z >= 0, c.rises);
        if (z >= 0) {
            EXPECT_EQ(User[z]->ID, 1095);
            EXPECT_TRUE(User[z]->Flags2 & UF2_FRIEND);
            EXPECT_EQ(sprite[z].owner, Player[0].PlayerSprite);
            KillSprite(z);
        }
        KillSprite(w);
        // Without this the record made for the liquid row would last into the row that needs the
        // sector to have none.
        SectUserTerminate();
    }
}

TEST_F(Zombies, ItsLifeEndsAfter400AnimatorCallsInPainToo) {
    // A fresh zombie for each animator, so that calls counted for one do not shorten the next
    // one's life.
    for (int (*animator)(std::int16_t) : {DoZombieMove, DoZombiePain, NullZombie}) {
        std::int16_t z = SpawnZombie2(Worm());
        ASSERT_GE(z, 0);
        User[z]->ActorActionFunc = nullptr;
        User[z]->WaitTics = 30000; // the pain would decide otherwise
        // The 400th call must still leave it alive and the 401st end it, which pins the limit from
        // both sides.
        for (int k = 0; k < 400; ++k)
            animator(z);
        EXPECT_FALSE(User[z]->Flags & UF_SUICIDE);
        animator(z);
        EXPECT_TRUE(User[z]->Flags & UF_SUICIDE);
        EXPECT_EQ(User[z]->State, s_Suicide) << "nothing more after the burst";
        KillSprite(z);
    }
}

} // namespace
} // namespace actors_test
