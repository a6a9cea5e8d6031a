// The coolie and its ghost: the blast by distance alone, the ghost's kill count, its chance to rise,
// its drips only while seen and its height under a low ceiling.
#include "game/actors/actors_fixture.h"

#include "game/actors/coolg.h"
#include "game/actors/coolie.h"

#include <map>

namespace actors_test {
namespace {

// Checks the coolie and its ghost in two neighbouring rooms parted by a solid wall, calling their
// routines directly and reading the sprites and records back. Coolie() puts its sprite in the west
// room and Ghost() in the east one, high above the floor. Tests that repeat a case kill what they
// spawned, so counts by ID start afresh. The tile heights and TotalKillable are globals: the
// heights are kept in saved_ and restored, and the kill count starts at 0 for each test.
class Coolies : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        for (int pic : {1400, 4277, 4268, 1720}) {
            saved_[pic] = tilesizy[pic];
            tilesizy[pic] = 64;
        }
        // Two rooms with a solid wall between them.
        west_ = add_box(0, 0, 2048, 4096, -32768, 0);
        east_ = add_box(2048, 0, 8192, 4096, -32768, 0);
        TotalKillable = 0;
    }
    void TearDown() override {
        for (auto [pic, size] : saved_)
            tilesizy[pic] = size;
        Actors::TearDown();
    }
    std::int16_t Coolie(std::int32_t x) {
        std::int16_t i = add_sprite(west_, x, 2048, 0, 1400, 0, 0);
        SetupCoolie(i);
        return i;
    }
    std::int16_t Ghost() {
        std::int16_t i = add_sprite(east_, 4096, 2048, -16384, 4277, 0, 0);
        SetupCoolg(i);
        User[i]->ActorActionFunc = nullptr;
        return i;
    }
    static int Count(std::int16_t id) {
        int n = 0;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && User[i]->ID == id) ++n;
        return n;
    }
    std::map<int, std::int16_t> saved_;
    std::int16_t west_ = 0, east_ = 0;
};

TEST_F(Coolies, ACoolieBlowsUpWithin1200OfItsTargetThroughAWall) {
    struct Case {
        std::int32_t dist;
        bool blows;
    };
    for (const Case& c : {Case{1199, true}, Case{1200, false}}) {
        std::int16_t k = Coolie(2000);
        // The coolie stands at x 2000 and the wall at 2048, so the player at 3199 or 3200 is in
        // the other room. One unit decides: 1199 blows up, 1200 does not.
        PlacePlayer(east_, 2000 + c.dist, 2048);
        User[k]->tgt_sp = Player[0].SpriteP;
        User[k]->ActorActionFunc = nullptr;
        DoCoolieMove(k);
        EXPECT_EQ(sprite[k].statnum == STAT_DEAD_ACTOR, c.blows) << c.dist;
        EXPECT_EQ(User[k]->State == &s_CoolieDie.s[0][0], c.blows) << c.dist;
        KillSprite(k);
    }
}

TEST_F(Coolies, AGhostBornOfACoolieCountsOnceAsKillable) {
    std::int16_t k = Coolie(1000);
    ASSERT_EQ(TotalKillable, 1);
    NewCoolg(k);
    EXPECT_EQ(TotalKillable, 2) << "counted at its spawn";
    std::int16_t g = -1;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (User[i] && User[i]->ID == 4277) g = i;
    ASSERT_GE(g, 0);
    DoCoolgBirth(g);
    EXPECT_EQ(TotalKillable, 2) << "the birth's defaults count it again and the birth takes it back";
    EXPECT_TRUE(User[g]->Flags & UF_FLYING);
    EXPECT_EQ(User[g]->Health, 65);
}

TEST_F(Coolies, NoGhostRisesFor299Of1000Draws) {
    std::int16_t k = Coolie(1000);
    int none = 0;
    for (int d = 0; d < 1000; ++d) {
        int before = Count(4277);
        NextDraw(d, 1000);
        SpawnCoolg(k);
        if (Count(4277) == before) ++none;
        // Draws 0 to 700 raise a ghost and 701 to 999 do not, which makes the 299 of the total
        // below.
        EXPECT_EQ(Count(4277) == before, d > 700) << d;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && User[i]->ID == 4277) KillSprite(i);
    }
    EXPECT_EQ(none, 299);
}

TEST_F(Coolies, AGhostDripsOnlyWhileVisible) {
    for (bool invisible : {false, true}) {
        std::int16_t g = Ghost();
        User[g]->aux_value = 3; // fully visible, no change of look
        // A wait far longer than 300 calls can use up, so the ghost's look stays as set for the
        // whole run.
        User[g]->action_tics = 1000000;
        if (invisible) sprite[g].cstat |= 0x8000;
        int drips = 0;
        for (int k = 0; k < 300; ++k) {
            int before = Count(1720);
            DoCoolgMove(g);
            drips += Count(1720) - before;
        }
        EXPECT_EQ(drips > 0, !invisible);
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && User[i]->ID == 1720) KillSprite(i);
        KillSprite(g);
    }
}

TEST_F(Coolies, UnderALowCeilingAGhostStays4096BelowItPlusItsClearance) {
    std::int16_t g = Ghost();
    USER* u = User[g];
    // z grows downwards, so this ceiling is 2000 above the ghost, nearer than the 4096 it must
    // keep. The ghost has to end 2096 plus ceiling_dist lower than it began, and the floor 40000
    // below leaves room for that.
    u->hiz = sprite[g].z - 2000;
    u->loz = sprite[g].z + 40000;
    u->sz = sprite[g].z;
    u->Counter = 1536 - 48; // the bob at its highest
    DoCoolgMatchPlayerZ(g);
    EXPECT_EQ(sprite[g].z, u->hiz + u->ceiling_dist + 4096);
    // sz is a field of its own and began equal to the sprite's z, so it has to be brought down
    // along with it.
    EXPECT_EQ(u->sz, sprite[g].z);
}

} // namespace
} // namespace actors_test
