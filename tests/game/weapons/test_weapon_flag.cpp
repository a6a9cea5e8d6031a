// The carried flag: taking the other side's flag, the capture and its score, broadcast and reward, the
// timed flag's countdown and explosion, and the plain flag's way home.
#include "tests/game/weapons/weapons_fixture.h"

#include "game/actors/items.h"
#include "game/actors/user.h"

namespace weapons_test {
namespace {

// Each test drops a flag item at the player's feet, touches it through Take, then calls
// DoCarryFlag or DoCarryFlagNoDet by hand, one call per run, and checks what changed. Take has to
// come first, since the touch makes the sprite those two functions act on. The player wears colour
// 16, and zones and score plates are matched on the same numbers, so 17 stands for the other side.
// The flag keeps its item's index in aux_value, which is how a capture or a death reaches back to
// the item's WaitTics.
constexpr std::uint8_t OURS = 16, THEIRS = 17;

class CarriedFlag : public Weapons {
  protected:
    void SetUp() override {
        Weapons::SetUp();
        // With 1 a taken item stays in the world, only hidden, so the tests may read User[item]
        // after the touch. With 0 it is removed, which the test of the missing item uses.
        gNet.MultiGameType = 1;
        pp = Body();
        sprite[pp->PlayerSprite].pal = OURS;
        User[pp->PlayerSprite]->Radius = 400;
    }
    // A flag item of a side at the player's feet: plain (hitag 1003) or timed.
    std::int16_t FlagItem(std::uint8_t pal, bool plain) {
        std::int16_t i = add_sprite(room, 0, 0, 0, 2520, 0, 0);
        SpawnUser(i, 2520, IconState(2520));
        IconDefault(i);
        sprite[i].pal = pal;
        sprite[i].hitag = plain ? 1003 : 0;
        return i;
    }
    // The carried flag the touch of the item made, or -1.
    std::int16_t Take(std::int16_t item) {
        DoGet(item);
        // The item lies in the same list, so it is skipped by index. The first sprite attached to
        // the player is returned, so a flag from an earlier take must be gone before the next one.
        for (std::int16_t i = headspritestat[STAT_ITEM]; i >= 0; i = nextspritestat[i])
            if (i != item && User[i] && User[i]->attach == pp->PlayerSprite) return i;
        return -1;
    }
    // The player's sector becomes a capture zone of a colour.
    void Zone(std::int16_t colour) {
        sector[room].hitag = 9000;
        sector[room].lotag = colour;
    }
    // A plate shows its count through its picture: each point for its colour adds one to picnum,
    // and 1999 goes back to 1900.
    std::int16_t ScorePlate(std::uint8_t pal, std::int16_t pic = 1900) {
        std::int16_t i = add_sprite(room, 100, 100, 0, pic, 0, 0);
        sprite[i].pal = pal;
        return i;
    }
    // A spot that puts a medkit down on a broadcast of match.
    void Spot(std::int16_t match) {
        std::int16_t i = add_sprite(room, 4000, 4000, 0, 2307, 0, 0);
        changespritestat(i, STAT_ITEM_SPOT);
        sprite[i].lotag = match;
        sprite[i].clipdist = 59;
        sprite[i].extra = 0x40;
    }
    static int Medkits() {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_ITEM]; i >= 0; i = nextspritestat[i])
            n += User[i] && User[i]->ID == 1802;
        return n;
    }
    PLAYER* pp = nullptr;
};

TEST_F(CarriedFlag, OnlyTheOtherSidesFlagIsTakenAndItsKindFollowsTheItem) {
    EXPECT_EQ(Take(FlagItem(OURS, true)), -1) << "one's own flag stays";
    std::int16_t item = FlagItem(THEIRS, true);
    std::int16_t flag = Take(item);
    ASSERT_GE(flag, 0);
    EXPECT_EQ(User[flag]->State, s_CarryFlagNoDet);
    EXPECT_EQ(sprite[flag].pal, THEIRS);
    EXPECT_EQ(User[flag]->spal, THEIRS);
    EXPECT_EQ(sprite[flag].owner, pp->PlayerSprite);
    EXPECT_EQ(User[flag]->aux_value, item);
    EXPECT_EQ(sprite[flag].cstat & 0x111, 0x10) << "a wall sprite that does not block";
    EXPECT_TRUE(sprite[item].cstat & 0x8000) << "the item hides until it comes back";
    // The old flag is still attached to the player and would otherwise be a candidate for the next
    // Take.
    KillSprite(flag);
    flag = Take(FlagItem(THEIRS, false));
    ASSERT_GE(flag, 0);
    EXPECT_EQ(User[flag]->State, s_CarryFlag);
}

TEST_F(CarriedFlag, ACaptureScoresForTheCarriersSideAndSendsThePlainFlagHome) {
    std::int16_t ours = ScorePlate(OURS), theirs = ScorePlate(THEIRS), full = ScorePlate(OURS, 1999);
    std::int16_t item = FlagItem(THEIRS, true);
    std::int16_t flag = Take(item);
    ASSERT_GE(flag, 0);
    Zone(THEIRS);
    // The zone's lotag is 17 here and the carrier's colour 16, so this run must neither score nor
    // end the flag. It only renews the item's wait.
    DoCarryFlagNoDet(flag);
    EXPECT_FALSE(Removed(flag)) << "the other side's zone";
    EXPECT_EQ(User[item]->WaitTics, 3600) << "held home while carried";
    Zone(OURS);
    DoCarryFlagNoDet(flag);
    EXPECT_TRUE(Removed(flag));
    EXPECT_EQ(sprite[ours].picnum, 1901);
    EXPECT_EQ(sprite[full].picnum, 1900) << "1999 wraps";
    EXPECT_EQ(sprite[theirs].picnum, 1900);
    EXPECT_EQ(User[item]->WaitTics, 0) << "the item comes back at once";
}

TEST_F(CarriedFlag, OnesOwnFlagInOnesZoneDoesNotScore) {
    std::int16_t plate = ScorePlate(OURS);
    std::int16_t flag = Take(FlagItem(THEIRS, true));
    ASSERT_GE(flag, 0);
    // Take refuses an item of the player's own colour, so the flag is taken as the other side's
    // and recoloured afterwards to reach this case.
    sprite[flag].pal = OURS; // as if it were his own side's
    Zone(OURS);
    DoCarryFlagNoDet(flag);
    EXPECT_FALSE(Removed(flag));
    EXPECT_EQ(sprite[plate].picnum, 1900);
}

TEST_F(CarriedFlag, TheHomeFlagsBroadcastAndRewardAndAFlagThatDoesNotScore) {
    std::int16_t plate = ScorePlate(OURS);
    std::int16_t item = FlagItem(THEIRS, true);
    // The item carries the capture's settings: lotag 30 is broadcast on each capture, and yvel 31
    // is broadcast as the reward once xvel (3) captures have been made.
    sprite[item].lotag = 30;
    sprite[item].xvel = 3;
    sprite[item].yvel = 31;
    Spot(30);
    Spot(31);
    Zone(OURS);
    for (int capture = 1; capture <= 4; ++capture) {
        // Taking the item hid it through this bit. Clearing it by hand readies the item for the
        // next round without running its return.
        sprite[item].cstat &= ~static_cast<std::int16_t>(0x8000);
        std::int16_t flag = Take(item);
        ASSERT_GE(flag, 0) << capture;
        DoCarryFlagNoDet(flag);
        KillSprite(flag);
        // Each capture fires spot 30, and the third also fires spot 31, so the medkits number 1,
        // 2, 4 and 5 after the four rounds.
        EXPECT_EQ(Medkits(), capture + (capture >= 3)) << "the reward on the third capture";
    }
    EXPECT_EQ(sprite[plate].picnum, 1904);
    // This bit on the item turns off the point and the capture count but not the lotag broadcast,
    // so the medkits go from 5 to 6 while the plate stays at 1904.
    sprite[item].extra = 0x40;
    sprite[item].cstat &= ~static_cast<std::int16_t>(0x8000);
    std::int16_t flag = Take(item);
    ASSERT_GE(flag, 0);
    DoCarryFlagNoDet(flag);
    EXPECT_TRUE(Removed(flag));
    EXPECT_EQ(Medkits(), 6) << "the broadcast still goes";
    EXPECT_EQ(sprite[plate].picnum, 1904) << "no point";
    // The count started again after the reward on the third capture, so the fourth left it at 1.
    // Had the last flag been counted, it would read 2.
    EXPECT_EQ(sprite[item].filler, 1) << "and no capture counted";
}

TEST_F(CarriedFlag, TheTimedFlagBeepsDownAndExplodes) {
    std::int16_t flag = Take(FlagItem(THEIRS, false));
    ASSERT_GE(flag, 0);
    USER* u = User[flag];
    std::vector<int> beeps; // the time left at each stage passed
    int runs = 0, before = 0;
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        ++before;
    // The limit of 400 runs keeps a flag that never goes off from hanging the test; 283 are
    // expected.
    while (!Removed(flag) && runs < 400) {
        std::int16_t stage = u->Counter2;
        DoCarryFlag(flag);
        ++runs;
        // Counter2 moves on when a stage is passed, so comparing it across one run records
        // WaitTics just at those moments.
        if (u->Counter2 != stage) beeps.push_back(u->WaitTics);
    }
    // The stages close up as time runs out: the readings lie 1200, 1200, 600, 120, 120, 120 and
    // 180 apart.
    EXPECT_EQ(beeps, (std::vector<int>{3588, 2388, 1188, 588, 468, 348, 228, 48}));
    EXPECT_EQ(runs, 283) << "1,200 tics of list 10 and the last two runs";
    int missiles = 0;
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        missiles += i != flag;
    EXPECT_GT(missiles, before) << "the explosion";
}

TEST_F(CarriedFlag, ATimedFlagIsCapturedOnlyOnEverySecondRun) {
    std::int16_t plate = ScorePlate(OURS);
    std::int16_t flag = Take(FlagItem(THEIRS, false));
    ASSERT_GE(flag, 0);
    Zone(OURS);
    // The first run inside the zone must leave the flag alone and the second must capture it, so a
    // test of the timed flag needs two calls where the plain one needs one.
    DoCarryFlag(flag);
    EXPECT_FALSE(Removed(flag));
    DoCarryFlag(flag);
    EXPECT_TRUE(Removed(flag));
    EXPECT_EQ(sprite[plate].picnum, 1901);
}

TEST_F(CarriedFlag, ACarriersDeathEndsEitherFlag) {
    std::int16_t item = FlagItem(THEIRS, true);
    std::int16_t plain = Take(item);
    ASSERT_GE(plain, 0);
    DoCarryFlagNoDet(plain);
    EXPECT_EQ(User[item]->WaitTics, 3600);
    User[pp->PlayerSprite]->Health = 0;
    DoCarryFlagNoDet(plain);
    EXPECT_TRUE(Removed(plain));
    EXPECT_EQ(User[item]->WaitTics, 0) << "the item comes back at once";
    // The player is brought back to life, so that the timed flag starts with a living carrier and
    // its end can be put down to the second death.
    User[pp->PlayerSprite]->Health = 100;
    std::int16_t timed = Take(FlagItem(THEIRS, false));
    ASSERT_GE(timed, 0);
    DoCarryFlag(timed);
    DoCarryFlag(timed);
    User[pp->PlayerSprite]->Health = 0;
    int runs = 0;
    while (!Removed(timed) && runs < 10) {
        DoCarryFlag(timed);
        ++runs;
    }
    EXPECT_EQ(runs, 3) << "a last beep and the explosion";
}

TEST_F(CarriedFlag, AFlagWhoseItemIsGoneWritesNothingThere) {
    gNet.MultiGameType = 0; // the taken item is removed
    std::int16_t item = FlagItem(THEIRS, true);
    std::int16_t flag = Take(item);
    ASSERT_GE(flag, 0);
    // The flag's aux_value still names this item, whose User is now null. A capture that wrote
    // WaitTics through it unchecked would crash here.
    ASSERT_EQ(User[item], nullptr);
    Zone(OURS);
    DoCarryFlagNoDet(flag);
    EXPECT_TRUE(Removed(flag));
}

TEST_F(CarriedFlag, TheFlagFollowsItsCarrier) {
    std::int16_t flag = Take(FlagItem(THEIRS, true));
    ASSERT_GE(flag, 0);
    spritetype& body = sprite[pp->PlayerSprite];
    body.x = 300, body.y = -200, body.ang = 512;
    DoCarryFlagNoDet(flag);
    EXPECT_EQ(sprite[flag].x, 300);
    EXPECT_EQ(sprite[flag].y, -200);
    // The body faces 512, a quarter of the 2048-unit circle, and the flag is turned back by that
    // quarter, to 0.
    EXPECT_EQ(sprite[flag].ang, 0);
    // Build's z grows downward, so up is a subtraction: 64 * 256 / 2 = 8192 units above the body's
    // z.
    EXPECT_EQ(sprite[flag].z, body.z - 64 * 256 / 2) << "half the carrier's height up";
}

} // namespace
} // namespace weapons_test
