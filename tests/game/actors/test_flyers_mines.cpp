// The mines' hops and leaps and where they explode, their payloads, the swarm's hive search, the
// hornet's fall and the eel's touch.
#include "game/actors/actors_fixture.h"

#include "game/actors/eel.h"
#include "game/actors/hornet.h"
#include "game/actors/skull.h"

#include <algorithm>
#include <vector>

namespace actors_test {
namespace {

// Runs mines, hornets and an eel in one big room and checks their movement, the payloads mines
// release and whom they turn on. Mine() makes a mine with its payload tags already in place, and
// CallsToExplode() then plays its states until it marks itself a suicide. Targets are given by
// setting tgt_sp by hand, mostly to the player that PlacePlayer() puts at a chosen distance. The
// height of tile 820 is a global and is restored afterwards.
class Flyers : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        room_ = add_box(0, 0, 16384, 16384, -65536, 0);
        saved_ = tilesizy[820];
        tilesizy[820] = 32;
    }
    void TearDown() override {
        tilesizy[820] = saved_;
        Actors::TearDown();
    }
    std::int16_t Mine(std::int32_t x, std::int32_t z, std::int16_t hitag = 0, std::int16_t lotag = 0) {
        std::int16_t i = add_sprite(room_, x, 8192, z, 820, 0, 0);
        sprite[i].hitag = hitag;
        sprite[i].lotag = lotag;
        SetupSkull(i);
        return i;
    }
    // Animator calls until the mine explodes (its record marks it a suicide); -1 when it never does.
    int CallsToExplode(std::int16_t m, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            USER* u = User[m];
            // The state is read anew on each turn because an animator may change it; calling the
            // first state's animator throughout would miss the jump and the fall.
            u->State->Animator(m);
            if (User[m]->Flags & UF_SUICIDE) return n;
        }
        return -1;
    }
    std::vector<std::int16_t> Angles(std::int16_t pic) {
        std::vector<std::int16_t> a;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == pic) a.push_back(sprite[i].ang);
        // Sorted because slot order need not be the order of spawning, so the expected lists are
        // in rising order too.
        std::sort(a.begin(), a.end());
        return a;
    }
    std::int16_t room_ = 0, saved_ = 0;
};

TEST_F(Flyers, ARestingMineHopsStraightUpAndExplodesOnTheWayDown) {
    PlacePlayer(room_, 4096 + 3000, 8192);
    std::int16_t m = Mine(4096, 0);
    ASSERT_GT(sprite[m].z, User[m]->loz) << "it rests in the floor";
    User[m]->tgt_sp = Player[0].SpriteP;
    DoSkullWait(m);
    EXPECT_EQ(User[m]->Rot, &sg_SkullJump);
    EXPECT_EQ(sprite[m].xvel, 0);
    std::int32_t x = sprite[m].x, y = sprite[m].y;
    EXPECT_GT(CallsToExplode(m), 0);
    EXPECT_EQ(sprite[m].x, x);
    EXPECT_EQ(sprite[m].y, y);
    // A positive jump_speed is downward, so the mine is either well into its fall or has already
    // left both the jump and the fall.
    EXPECT_TRUE(User[m]->jump_speed > 200 || !(User[m]->Flags & (UF_JUMPING | UF_FALLING)));
}

TEST_F(Flyers, AFloatingMineThatMissesExplodesHighAboveTheFloor) {
    PlacePlayer(room_, 4096 + 7000, 8192);
    std::int16_t m = Mine(4096, -20000);
    User[m]->tgt_sp = Player[0].SpriteP;
    DoSkullWait(m);
    ASSERT_EQ(User[m]->Rot, &sg_SkullJump);
    EXPECT_GE(sprite[m].xvel, 128);
    // The target steps aside: the leap misses.
    Player[0].SpriteP->y = Player[0].posy = 16000;
    EXPECT_GT(CallsToExplode(m), 0);
    EXPECT_EQ(sprite[m].z, User[m]->loz - 9216);
}

TEST_F(Flyers, PayloadAnglesAccumulateAndCountsAreCut) {
    struct Case {
        std::int16_t hitag, lotag, pic;
        std::vector<std::int16_t> angles; // from ang 100
    };
    // The angles fit additions of 0, 1, 2 and so on times a step, each made to the last angle.
    // With a step of 1024 they go 100, 1124, then 3172, which is 1124 again in a turn of 2048.
    // Four with a step of 512 go 100, 612, 1636, 1124, and sort as listed. For hitag 1 a lotag of
    // 9 is cut to 3, and -2 releases nothing.
    const Case cases[] = {
        {1, 3, 3038, {100, 1124, 1124}},
        {1, 9, 3038, {100, 1124, 1124}},
        {1, -2, 3038, {}},
        {4, 4, 2110, {100, 612, 1124, 1636}},
    };
    for (const Case& c : cases) {
        std::int16_t m = Mine(4096, -20000, c.hitag, c.lotag);
        sprite[m].ang = 100;
        DoSkullBeginDeath(m);
        EXPECT_EQ(Angles(c.pic), c.angles) << c.hitag << "/" << c.lotag;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == c.pic) KillSprite(i);
        KillSprite(m);
    }
}

TEST_F(Flyers, TheSwarmSearchRunsSevenTicsInEightAndTakesAHiveNearerThanThePlayer) {
    PlacePlayer(room_, 12000, 8192);
    std::int16_t h = add_sprite(room_, 4096, 8192, -20000, 800, 0, 0);
    SetupHornet(h);
    sprite[h].hitag = 1008, sprite[h].lotag = 1;
    std::int16_t hive = add_sprite(room_, 2048, 8192, -20000, 800, 0, 0);
    SetupHornet(hive);
    sprite[hive].hitag = 1008, sprite[hive].lotag = 2;
    spritetype* other = &sprite[hive];
    // A target sprite that is no player's: no hive is taken.
    SpawnUser(Player[0].PlayerSprite, 0, nullptr);
    // On a tic of 1 the search does run, so the refusal comes from the target and not from the
    // skipped tic.
    MoveSkip8 = 1;
    EXPECT_EQ(DoCheckSwarm(h), 0);
    EXPECT_NE(User[h]->tgt_sp, other);
    User[Player[0].PlayerSprite]->PlayerP = &Player[0];
    for (std::int16_t skip = 0; skip < 8; ++skip) {
        MoveSkip8 = skip;
        // The pass before may have left the hive as target, so the player is set again. The hive
        // is 2048 away and the player 7904, which makes the hive the nearer one.
        User[h]->tgt_sp = Player[0].SpriteP;
        EXPECT_EQ(DoCheckSwarm(h), skip != 0) << skip;
        EXPECT_EQ(User[h]->tgt_sp, skip ? other : Player[0].SpriteP) << skip;
    }
}

TEST_F(Flyers, ADeadHornetFallsToTheFloorAndLiesThere) {
    std::int16_t h = add_sprite(room_, 4096, 8192, -20000, 800, 0, 0);
    SetupHornet(h);
    NewStateGroup(h, &sg_HornetDie);
    int calls = 0;
    // The bound of 500 stops the loop should the hornet never land. Until it lies dead it must be
    // strictly above loz, that is at a smaller z.
    while (User[h]->Rot != &sg_HornetDead && calls < 500) {
        DoHornetDeath(h);
        ++calls;
        if (User[h]->Rot != &sg_HornetDead) {
            EXPECT_LT(sprite[h].z, User[h]->loz);
        }
    }
    EXPECT_LT(calls, 500);
    EXPECT_GE(sprite[h].z, User[h]->loz);
}

TEST_F(Flyers, AnEelTouchingItsTargetAttacksAtOnce) {
    PlacePlayer(room_, 4096, 8192);
    SpawnUser(Player[0].PlayerSprite, 0, nullptr)->Radius = 400;
    std::int16_t e = add_sprite(room_, 4096 + 4000, 8192, -4096, 3780, 0, 0);
    SetupEel(e);
    User[e]->tgt_sp = Player[0].SpriteP;
    User[e]->ActorActionFunc = nullptr;
    DoEelMove(e);
    EXPECT_EQ(User[e]->Rot, &sg_EelRun) << "out of reach";
    // y is the same already, so the eel is now 10 units from the player at equal height, well
    // inside the player's Radius of 400.
    sprite[e].x = 4096 + 10;
    sprite[e].z = Player[0].SpriteP->z;
    DoEelMove(e);
    EXPECT_EQ(User[e]->Rot, &sg_EelAttack);
}

} // namespace
} // namespace actors_test
