// The civilians' reactions, the sailor girls' drops, the machines' single pay-out and the use key's
// talk and play.
#include "game/actors/actors_fixture.h"

#include "game/actors/miscactr.h"
#include "game/frame/player.h"
#include "game/world/sector.h"

namespace actors_test {
namespace {

class Civilians : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        room_ = add_box(0, 0, 8192, 8192, -32768, 0);
        PlacePlayer(room_, 6000, 4096);
        // The cheat is a global that one of the tests switches on. It is kept here and put back in
        // TearDown so that later tests start with the value they would have had.
        saved_cheat_ = Pachinko_Win_Cheat;
    }
    void TearDown() override {
        Pachinko_Win_Cheat = saved_cheat_;
        Actors::TearDown();
    }
    // The set-up runs on the sprite at once, so the test gets an actor with its record filled. The
    // default x leaves 6000 - 2048 = 3952 units to the player in the same room.
    std::int16_t Placed(std::int16_t pic, int (*setup)(std::int16_t), std::int32_t x = 2048) {
        std::int16_t i = add_sprite(room_, x, 4096, 0, pic, 0, 0);
        setup(i);
        return i;
    }
    std::int16_t room_ = 0;
    std::int32_t saved_cheat_ = 0;
};

TEST_F(Civilians, AHurtCivilianWaitsUntilSheSeesHerTargetThenReactsAndStandsStill) {
    // This box starts at x 20000, the room ends at 8192 and nothing joins them, so a player
    // standing here can't be seen from the room.
    std::int16_t far = add_box(20000, 0, 28000, 8192, -32768, 0);
    PlacePlayer(far, 24000, 4096);
    // The player's sprite is put in the same sector as the player, here and again when he comes
    // back, so both agree on where the target is.
    changespritesect(Player[0].PlayerSprite, far);
    std::int16_t g = Placed(5023, SetupToiletGirl);
    USER* u = User[g];
    u->aux_value = 1;
    u->WaitTics = 6;
    for (int n = 0; n < 3; ++n) {
        // The speed is set anew before each call; a zero afterwards then proves that this very
        // call stopped her, not an earlier one.
        sprite[g].xvel = 300;
        DoToiletGirl(g);
        EXPECT_EQ(sprite[g].xvel, 0) << "she keeps standing";
    }
    EXPECT_EQ(u->aux_value, 1) << "out of sight she waits";
    EXPECT_EQ(u->State, &s_ToiletGirlStand.s[0][0]);
    PlacePlayer(room_, 6000, 4096);
    changespritesect(Player[0].PlayerSprite, room_);
    DoToiletGirl(g);
    EXPECT_EQ(u->aux_value, 0) << "the first call in sight";
    EXPECT_EQ(u->State, &s_ToiletGirlUzi.s[0][0]);
    // The new wait is checked as a range, 120 to 360 clock units, because its exact length isn't
    // fixed by the test.
    EXPECT_GE(u->WaitTics, 120);
    EXPECT_LE(u->WaitTics, 360);
    // Or-ing the three speeds gives zero only if each of them is zero, negative values included.
    EXPECT_EQ(sprite[g].xvel | sprite[g].yvel | sprite[g].zvel, 0);
}

TEST_F(Civilians, SailorGirlsDropAtMostThreeItemsBetweenSetUps) {
    std::int16_t g = Placed(4600, SetupSailorGirl);
    for (int n = 0; n < 200; ++n) {
        // Each pass puts her back to the moment of a reaction: flag set, wait run out, standing
        // state. Without this the later calls would not start from the same point as the first.
        User[g]->aux_value = 1;
        User[g]->WaitTics = 0;
        ChangeState(g, &s_SailorGirlStand.s[0][0]);
        DoSailorGirl(g);
        // Checked inside the loop so that a count that passes 3 for a moment is caught too. The
        // check after the loop shows that the limit is really reached.
        EXPECT_LE(alreadythrew, 3);
    }
    EXPECT_EQ(alreadythrew, 3);
    // The counter is shared by the sailor girls, not kept in the record: setting up a second one
    // clears the count the first one ran up.
    Placed(4600, SetupSailorGirl, 3000);
    EXPECT_EQ(alreadythrew, 0);
}

TEST_F(Civilians, AMachinePaysOutOnceAlsoWithTheCheat) {
    Pachinko_Win_Cheat = 1;
    std::int16_t m = Placed(4768, SetupPachinko1);
    // The machine carries its link number in xvel and the lamp carries it in hitag. Both are 7,
    // which is how the win finds the lamp to light.
    sprite[m].xvel = 7;
    std::int16_t lamp = Placed(623, SetupPachinkoLight, 1000);
    sprite[lamp].hitag = 7;
    PachinkoCheckWin(m);
    EXPECT_TRUE(sprite[m].extra & 0x40);
    EXPECT_EQ(sprite[lamp].shade, -90);
    EXPECT_EQ(User[lamp]->State, &s_PachinkoLightOperate.s[0][0]);
    // The lamp is put back to its unlit shade and state by hand, so a second pay-out would be
    // visible. Bit 0x40 of the machine's extra stays set from the first win.
    sprite[lamp].shade = -2;
    ChangeState(lamp, &s_PachinkoLight.s[0][0]);
    PachinkoCheckWin(m);
    EXPECT_EQ(sprite[lamp].shade, -2) << "no second pay-out";
    EXPECT_EQ(User[lamp]->State, &s_PachinkoLight.s[0][0]);
}

TEST_F(Civilians, UseMakesACivilianTalkAndStartsAMachinesPlay) {
    std::int16_t g = Placed(5032, SetupWashGirl);
    EXPECT_EQ(OperateSprite(g, false), 1);
    EXPECT_EQ(User[g]->aux_value, 1);
    EXPECT_EQ(User[g]->WaitTics, 480);
    std::int16_t m = Placed(4792, SetupPachinko2, 3000);
    // The expected wait is drawn first and the seed then put back, so the machine draws the same
    // number when it starts. A draw of 4, for example, gives 4 * 120 + 360 = 840.
    std::int32_t seed = randomseed;
    std::int32_t wait = RandomRange(10) * 120 + 360;
    randomseed = seed;
    EXPECT_EQ(OperateSprite(m, false), 1);
    EXPECT_EQ(User[m]->WaitTics, wait);
    EXPECT_EQ(User[m]->State, &s_Pachinko2Operate.s[0][0]);
    EXPECT_EQ(User[m]->play_pnum, -1) << "no player started it";
    randomseed = seed;
    EXPECT_EQ(OperateSprite(m, false), 1);
    EXPECT_EQ(User[m]->WaitTics, wait) << "a play runs: nothing new";
}

} // namespace
} // namespace actors_test
