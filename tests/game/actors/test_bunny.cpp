// The bunnies: births capped at 20, the white one's fixed ways, fights and matings for fixed draws,
// mating unseen and unheard under the parental lock, the hatch's angle and the young's growth.
#include "game/actors/actors_fixture.h"

#include "game/actors/actor.h"
#include "game/actors/bunny.h"
#include "game/actors/ninja.h"
#include "game/frame/qxconfig.h"

#include <map>

namespace actors_test {
namespace {

// Drives the bunny routines directly on one large sector, so each behaviour can be checked call by
// call. A test makes bunnies with Bunny(), sets the record fields that lead to the case in
// question, fixes the random draw where chance matters, then calls a routine and reads the records
// back. Bunny_Count, gs.Kiwi and the tile height are globals shared with the game code, so SetUp()
// saves or resets them and TearDown() puts back the saved ones. Meeting adds a male and a partner,
// renewed for each draw.
class Bunnies : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        saved_ = tilesizy[4550];
        tilesizy[4550] = 32;
        lawn_ = add_box(0, 0, 8192, 8192, -32768, 0);
        sector[lawn_].floorpicnum = 153;
        Bunny_Count = 0;
        kiwi_ = gs.Kiwi;
    }
    void TearDown() override {
        gs.Kiwi = kiwi_;
        tilesizy[4550] = saved_;
        Actors::TearDown();
    }
    std::int16_t Bunny(std::uint8_t pal, std::int32_t x = 4096, std::int32_t y = 4096) {
        std::int16_t i = add_sprite(lawn_, x, y, 0, 4550, 0, 0);
        // The palette goes in before SetupBunny so that the setup sees it: in these tests 16 is
        // the female, 17 the white bunny and 24 the male.
        sprite[i].pal = pal;
        SetupBunny(i);
        User[i]->ActorActionFunc = nullptr;
        return i;
    }
    static int Count() {
        int n = 0;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && User[i]->ID == 4550) ++n;
        return n;
    }
    std::int16_t saved_ = 0, lawn_ = 0;
    std::uint8_t kiwi_ = 0;
};

TEST_F(Bunnies, APregnantFemaleBearsNoneWith20Alive) {
    struct Case {
        std::int16_t alive;
        int born;
    };
    for (const Case& c : {Case{20, 0}, Case{19, 1}}) {
        std::int16_t f = Bunny(16);
        User[f]->action_tics = 1;
        User[f]->grow_tics = 6;
        // The limit is judged by Bunny_Count, so setting it by hand after the spawn stands in for
        // 19 or 20 live bunnies. Count() looks at the records instead, and only the difference is
        // compared because the first case's bunny is still there in the second.
        Bunny_Count = c.alive;
        int before = Count();
        DoBunnyGrowUp(f);
        EXPECT_EQ(Count() - before, c.born) << c.alive;
        EXPECT_EQ(User[f]->action_tics, 0) << "no longer pregnant";
    }
}

TEST_F(Bunnies, AWhiteBunnyNeverGrowsMatesOrEats) {
    std::int16_t w = Bunny(17);
    std::int16_t m = Bunny(24, 4200, 4096);
    sprite[w].xrepeat = sprite[w].yrepeat = 64;
    // The same link that Meet() sets up, so the white bunny has a partner at hand and refuses it
    // in every one of the 1000 calls.
    User[w]->lo_sp = &sprite[m];
    for (int k = 0; k < 1000; ++k) {
        DoBunnyGrowUp(w);
        EXPECT_EQ(DoBunnyQuickJump(w), 0);
        DoBunnyMove(w);
        ASSERT_NE(User[w]->Rot, &sg_BunnyStand) << "call " << k;
    }
    EXPECT_EQ(sprite[w].xrepeat, 64);
}

// One check of a male meeting a full-grown partner.
class Meeting : public Bunnies {
  protected:
    void Meet(std::uint8_t partner_pal) {
        // Without this the bunnies of earlier rounds would pile up in the sprite table over 1000
        // rounds.
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && User[i]->ID == 4550) KillSprite(i);
        male_ = Bunny(24);
        partner_ = Bunny(partner_pal, 4300, 4096);
        User[male_]->lo_sp = &sprite[partner_];
    }
    std::int16_t male_ = -1, partner_ = -1;
};

TEST_F(Meeting, TwoAdultMalesFight4TimesIn1000) {
    int fights = 0;
    for (int d = 0; d < 1000; ++d) {
        Meet(24);
        User[partner_]->grow_tics = 1; // not to be chosen as a partner
        NextDraw(d, 1000);
        // A nonzero return alone could also be a mating; the partner's health of 0 tells a fight
        // apart.
        if (DoBunnyQuickJump(male_) && User[partner_]->Health == 0) ++fights;
    }
    EXPECT_EQ(fights, 4);
}

TEST_F(Meeting, AMaleMatesWithAMale5TimesIn1000) {
    int matings = 0, checks = 0;
    for (int d = 0; d < 1000; ++d) {
        Meet(24);
        // The fight's draw comes first: start one step earlier and skip the draws that fight.
        NextDraw(d, 1000);
        std::int32_t second = randomseed;
        // Undoes one step of the generator: 53053 is the inverse of 21 modulo 65536, since 21 *
        // 53053 = 17 * 65536 + 1. A second of 22 gives 1, and 1 * 21 + 1 is 22 again. The unsigned
        // factor keeps the product free of signed overflow.
        randomseed = static_cast<std::int32_t>(((second - 1) * 53053u) & 0xFFFF);
        std::int32_t keep = randomseed;
        // Draws 996 to 999 are the four that fight. The test draw moves the seed on, so it is put
        // back from keep before the real call.
        if (RandomRange(1000) > 995) continue;
        randomseed = keep;
        ++checks;
        if (DoBunnyQuickJump(male_) && User[partner_]->Rot == &sg_BunnyScrew) ++matings;
    }
    EXPECT_GE(checks, 990);
    EXPECT_EQ(matings, 5);
}

TEST_F(Meeting, UnderTheParentalLockMatingBunniesAreUnseenUntilTheyRunAgain) {
    gs.Kiwi = 1;
    Meet(16);
    NextDraw(100, 1000);
    ASSERT_EQ(DoBunnyQuickJump(male_), 1);
    EXPECT_TRUE(sprite[male_].cstat & 0x8000);
    EXPECT_TRUE(sprite[partner_].cstat & 0x8000);
    // The mating lasts 200 calls: after 199 the male must still be hidden, and the next call ends
    // it for both.
    for (int k = 0; k < 199; ++k) {
        DoBunnyScrew(male_);
        DoBunnyScrew(partner_);
    }
    EXPECT_TRUE(sprite[male_].cstat & 0x8000);
    DoBunnyScrew(male_);
    DoBunnyScrew(partner_);
    EXPECT_FALSE(sprite[male_].cstat & 0x8000) << "the mating is over";
    EXPECT_EQ(User[male_]->Rot, &sg_BunnyRun);
    EXPECT_EQ(User[partner_]->action_tics, 1) << "the female carries";
    // The end of the mating has already cleared the bit, so it is set again by hand to show that
    // DoBunnyMove clears it on its own.
    sprite[partner_].cstat |= 0x8000;
    DoBunnyMove(partner_);
    EXPECT_FALSE(sprite[partner_].cstat & 0x8000) << "seen again when it runs";
}

TEST_F(Bunnies, AHatchedBunnysAngleStaysInATurn) {
    std::int16_t spot = add_marker(lawn_, 4096, 4096, 0, 149, 0);
    sprite[spot].extra = 0x100;
    for (int d = 0; d < 1000; d += 7) {
        NextDraw(d, 1000);
        std::int16_t b = BunnyHatch2(spot);
        EXPECT_GE(sprite[b].ang, 0);
        EXPECT_LE(sprite[b].ang, 2047);
        EXPECT_EQ(sprite[b].xrepeat, 64) << "burst out grown";
        KillSprite(b);
    }
}

TEST_F(Bunnies, TheYoungGrowAStepEvery60UnitsUpTo64) {
    std::int16_t f = Bunny(16);
    sprite[f].xrepeat = 62;
    sprite[f].yrepeat = 24;
    User[f]->Counter = 60;
    // A Counter of 60 lasts ten calls, 6 units each, so nine leave the size alone and the tenth
    // adds one to both repeats.
    for (int k = 0; k < 9; ++k)
        DoBunnyGrowUp(f);
    EXPECT_EQ(sprite[f].xrepeat, 62);
    DoBunnyGrowUp(f);
    EXPECT_EQ(sprite[f].xrepeat, 63);
    EXPECT_EQ(sprite[f].yrepeat, 25);
    // Another 100 calls are ten steps. The width stops at 64 after the first, while the height
    // takes all ten, 25 to 35: each repeat has its own limit.
    for (int k = 0; k < 100; ++k)
        DoBunnyGrowUp(f);
    EXPECT_EQ(sprite[f].xrepeat, 64);
    EXPECT_EQ(sprite[f].yrepeat, 35);
}

// A bunny's death clears its identity; its body still vanishes at its dead state's call, a ninja's stays.
TEST_F(Bunnies, AKilledBunnysBodyVanishesWhereANinjasStays) {
    for (bool bunny : {true, false}) {
        std::int16_t i = Bunny(24);
        // Attrib is the only thing that differs between the two runs. The death clears ID, so the
        // debris call has to tell the kinds apart by what is left in the record.
        if (!bunny) User[i]->Attrib = &NinjaAttrib;
        std::int16_t killer = Actor(lawn_, 1000, 1000, STAT_MISSILE);
        User[killer]->ID = 2018;
        User[i]->Health = 0;
        DoActorDie(i, killer);
        ASSERT_EQ(User[i]->ID, 0);
        DoActorDebris(i);
        EXPECT_EQ(sprite[i].statnum == MAXSTATUS, bunny) << bunny;
        EXPECT_EQ(User[i] == nullptr, bunny);
        if (!bunny) KillSprite(i);
        KillSprite(killer);
    }
}

} // namespace
} // namespace actors_test
