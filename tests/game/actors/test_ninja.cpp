// The ninja's set-up by palette and picture, the common enemy set-up (kill count, water depth) and the
// Uzi burst abandoned for a duck.
#include "game/actors/actors_fixture.h"

#include "game/actors/ninja.h"

namespace actors_test {
namespace {

class NinjaSetup : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        saved_ = tilesizy[4096];
        // The picture's height is fixed at 64, so a set-up that reads it doesn't depend on which
        // art is loaded. TearDown puts the old height back.
        tilesizy[4096] = 64;
        room_ = add_box(0, 0, 8192, 8192, -32768, 0);
        TotalKillable = 0;
    }
    void TearDown() override {
        tilesizy[4096] = saved_;
        Actors::TearDown();
    }
    std::int16_t Placed(std::int16_t pic, std::uint8_t pal, std::int16_t cstat, std::int32_t z = 0) {
        std::int16_t i = add_sprite(room_, 2048, 2048, z, pic, 0, 0);
        // Palette and cstat have to be in place before SetupNinja, which picks its tables by them
        // and may then change both.
        sprite[i].pal = pal;
        sprite[i].cstat = cstat;
        SetupNinja(i);
        return i;
    }
    std::int16_t room_ = 0, saved_ = 0;
};

TEST_F(NinjaSetup, EachPaletteAndPictureGetsItsTables) {
    struct Case {
        std::int16_t pic;
        std::uint8_t pal;
        std::int16_t cstat;
        ACTOR_ACTION_SET* set;
        PERSONALITY* personality;
        ATTRIBUTE* attrib;
        std::int16_t health;
        std::int8_t weapons;
        bool dark;
        std::uint8_t pal_after;
    };
    // Picture 4162 makes a sniper with palettes 0 and 19, but not with 21 or 24. Palette 21 is
    // dark with either picture, yet 4096 gives the green set with the invisible attributes and 4
    // weapons, while the 4162 row with cstat 0x8 gives the plain set and 2. Palettes 0 and 5 have
    // 40 health and both end as 16.
    const Case cases[] = {
        {4096, 0, 0, &NinjaActionSet, &NinjaPersonality, &NinjaAttrib, 40, 2, false, 16},
        {4096, 5, 0, &NinjaActionSet, &NinjaPersonality, &NinjaAttrib, 40, 2, false, 16},
        {4096, 17, 0, &NinjaGrenadeActionSet, &NinjaPersonality, &NinjaAttrib, 160, 2, false, 17},
        {4096, 19, 0, &NinjaRedActionSet, &NinjaPersonality, &NinjaAttrib, 160, 2, false, 19},
        {4096, 21, 0, &NinjaGreenActionSet, &NinjaPersonality, &InvisibleNinjaAttrib, 160, 4, true, 21},
        {4096, 24, 0, &NinjaSeekerActionSet, &NinjaPersonality, &NinjaAttrib, 160, 2, false, 24},
        {4162, 0, 0, &NinjaSniperActionSet, &NinjaSniperPersonality, &NinjaAttrib, 40, 1, false, 16},
        {4162, 19, 0, &NinjaSniperActionSet, &NinjaSniperPersonality, &NinjaAttrib, 160, 1, false, 19},
        {4162, 21, 0x8, &NinjaActionSet, &NinjaPersonality, &NinjaAttrib, 160, 2, true, 21},
        {4162, 24, 0, &NinjaSeekerActionSet, &NinjaPersonality, &NinjaAttrib, 160, 2, false, 24},
    };
    for (const Case& c : cases) {
        std::int16_t i = Placed(c.pic, c.pal, c.cstat);
        const USER* u = User[i];
        const spritetype& sp = sprite[i];
        SCOPED_TRACE(testing::Message() << "picture " << c.pic << " pal " << int(c.pal));
        EXPECT_EQ(u->ActorActionSet, c.set);
        EXPECT_EQ(u->Personality, c.personality);
        EXPECT_EQ(u->Attrib, c.attrib);
        EXPECT_EQ(u->Health, c.health);
        EXPECT_EQ(u->WeaponNum, c.weapons);
        EXPECT_EQ(sp.pal, c.pal_after);
        // Dark means all three marks together. For the other ninjas this shows only that the three
        // are not all present.
        EXPECT_EQ(sp.hitag == 9998 && sp.shade == 127 && (sp.cstat & 0x2), c.dark);
        EXPECT_EQ(sp.xvel, c.attrib->Speed[1]);
        EXPECT_EQ(u->State, &s_NinjaRun.s[0][0]) << "every ninja starts running";
        EXPECT_EQ(sp.xrepeat, 46);
        EXPECT_EQ(sp.yrepeat, 46);
        EXPECT_EQ(u->Radius, 280);
        EXPECT_EQ(u->zclip, 12288);
        EXPECT_EQ(u->lo_step, 8192);
        EXPECT_EQ(u->floor_dist, 12288 - 8192);
        // A MaxHealth of 160 gives 160 / 16 - 1 = 9. For 40 the division drops the remainder: 2 -
        // 1 = 1.
        EXPECT_EQ(u->PainThreshold, u->MaxHealth / 16 - 1);
        EXPECT_EQ(sp.statnum, STAT_ENEMY);
        // Both bits are wanted, 0x1 to block movement and 0x100 to be hit by shots, so the mask is
        // compared as a whole.
        EXPECT_EQ(sp.cstat & 0x101, 0x101);
        EXPECT_TRUE(u->Flags & UF_ALT_ROTATION);
        KillSprite(i);
    }
}

TEST_F(NinjaSetup, KillableEnemiesAreCountedButNotTheHarmlessKinds) {
    struct Case {
        std::int16_t id;
        std::int16_t counted;
    };
    for (const Case& c :
         {Case{4096, 1}, Case{1095, 1}, Case{4550, 0}, Case{623, 0}, Case{2540, 0}, Case{5023, 0}}) {
        // Cleared for each case, so the count is that of one enemy alone.
        TotalKillable = 0;
        std::int16_t i = add_sprite(room_, 1024, 1024, 0, 4096, 0, 0);
        // The sprite has picture 4096 in each case and only the ID handed over here differs, so it
        // is the record's ID that decides whether the enemy counts.
        SpawnUser(i, c.id, &s_NinjaRun.s[0][0]);
        EnemyDefaults(i, nullptr, nullptr);
        EXPECT_EQ(TotalKillable, c.counted) << c.id;
        KillSprite(i);
    }
}

TEST_F(NinjaSetup, ADepthMarkerSinksAnActorPlacedAtTheFloor) {
    // The last number is the depth, 20, which the set-up turns into 20 * 256 = 5120 z units.
    add_marker(room_, 4000, 4000, 0, 0, 20);
    struct Case {
        std::int32_t z;
        std::int32_t sunk;
    };
    // The floor is at 0. An actor up to 2048 above it sinks by the whole depth, so -2048 becomes
    // 3072; at -2049 it counts as being in the air and stays.
    for (const Case& c : {Case{0, 20 * 256}, Case{-2048, -2048 + 20 * 256}, Case{-2049, -2049}}) {
        std::int16_t i = Placed(4096, 0, 0, c.z);
        EXPECT_EQ(sprite[i].z, c.sunk) << c.z;
        if (c.sunk != c.z) {
            // The lower z limit follows the actor's own new height: for the second case it is
            // 3072, not the 5120 at which the bottom lies.
            EXPECT_EQ(User[i]->loz, c.sunk);
        }
        KillSprite(i);
    }
}

TEST_F(NinjaSetup, AnUziBurstOnAnUnseenTargetBecomesADuckLongerBeyondEightThousand) {
    // The gap from 8192 to 10000 keeps the target out of sight. Both cases still stand inside this
    // box, at x 12001 and 12000.
    std::int16_t far_room = add_box(10000, 0, 20000, 8192, -32768, 0);
    struct Case {
        std::int32_t dist;
        std::int16_t wait; // after the duck's first count of 6
    };
    // The limit is exclusive: at exactly 8000 the short duck is chosen. The full waits are 184 + 6
    // = 190 and 54 + 6 = 60.
    for (const Case& c : {Case{8001, 184}, Case{8000, 54}}) {
        PlacePlayer(far_room, 4000 + c.dist, 2048);
        std::int16_t i = add_sprite(room_, 4000, 2048, 0, 4096, 0, 0);
        SetupNinja(i);
        User[i]->tgt_sp = Player[0].SpriteP;
        // The burst has to be running, with a target set, before CheckFire is called, since the
        // test is about leaving it: action, state group and wait must all be the duck's
        // afterwards.
        NewStateGroup(i, &sg_NinjaUzi);
        CheckFire(i);
        EXPECT_EQ(User[i]->ActorActionFunc, DoActorDuck);
        EXPECT_EQ(User[i]->Rot, &sg_NinjaDuck);
        EXPECT_EQ(User[i]->WaitTics, c.wait) << c.dist;
        KillSprite(i);
    }
}

TEST_F(NinjaSetup, TheDarkNinjaShowsItselfInItsSpecialState) {
    // Palette 21 comes out of the set-up dark, so the call has three marks to remove. Palette 16
    // was never dark: its shade must stay 0 and not become -10.
    for (std::uint8_t pal : {21, 16}) {
        std::int16_t i = Placed(4096, pal, 0);
        DoNinjaSpecial(i);
        bool shown = pal == 21;
        EXPECT_EQ(sprite[i].hitag, 0);
        EXPECT_EQ(sprite[i].shade, shown ? -10 : 0);
        EXPECT_FALSE(sprite[i].cstat & 0x2);
        KillSprite(i);
    }
}

} // namespace
} // namespace actors_test
