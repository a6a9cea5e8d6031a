// The lava monster's flame attack only waits, and the girl ninja shows herself at her death's special
// call when dark.
#include "game/actors/actors_fixture.h"

#include "game/actors/girlninj.h"
#include "game/actors/lava.h"

namespace actors_test {
namespace {

class Kinds : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        room_ = add_box(0, 0, 8192, 8192, -32768, 0);
    }
    std::int16_t room_ = 0;
};

TEST_F(Kinds, TheLavaMonstersFlameAttackOnlyWaits) {
    std::int16_t l = add_sprite(room_, 4096, 4096, 0, 2355, 0, 0);
    SetupLava(l);
    // With the action routine cleared, only the state group started below is in play while the
    // passes run.
    User[l]->ActorActionFunc = nullptr;
    int sprites = 0;
    // A slot in use has a statnum below MAXSTATUS. The same count is taken again at the end, so a
    // launched missile would show as one sprite more.
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        sprites += sprite[i].statnum < MAXSTATUS;
    NewStateGroup(l, &sg_LavaFlame);
    // 36 + 18 + 36, the flame's call, 18 + 18 clock units, then the decision; a pass is 6.
    for (int t = 0; t < 20; ++t) {
        // The waits add up to 126 clock units, and 126 / 6 = 21 passes. The loop therefore covers
        // the 20 passes that must still be waiting, and the call after it is the 21st, where the
        // decision falls.
        StateControl(l);
        EXPECT_EQ(User[l]->State->Animator, NullLava) << "pass " << t;
    }
    StateControl(l);
    EXPECT_NE(User[l]->State->Animator, NullLava) << "decided after the wait";
    int after = 0;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        after += sprite[i].statnum < MAXSTATUS;
    EXPECT_EQ(after, sprites) << "nothing is launched";
}

TEST_F(Kinds, AGirlNinjaIsSetUpWithPal26AndADarkOneShowsAtHerDeathsSpecialCall) {
    std::int16_t g = add_sprite(room_, 4096, 4096, 0, 5162, 0, 0);
    sprite[g].pal = 21;
    SetupGirlNinja(g);
    EXPECT_EQ(User[g]->spal, 26) << "the set-up makes every girl ninja 26";
    EXPECT_EQ(sprite[g].pal, 26);
    EXPECT_FALSE(User[g]->Flags & UF_ALT_ROTATION);
    // The set-up has just forced palette 26, so the dark look is put on by hand: palette 21 with
    // the three marks hitag 9998, shade 127 and cstat bit 0x2.
    User[g]->spal = 21;
    sprite[g].shade = 127;
    sprite[g].hitag = 9998;
    sprite[g].cstat |= 0x2;
    ChangeState(g, &User[g]->StateEnd[0]);
    // The loop ends as soon as the hitag changes. The limit of 400 passes turns a special call
    // that never comes into a failed check instead of an endless loop.
    for (int t = 0; t < 400 && sprite[g].hitag == 9998; ++t)
        StateControl(g);
    EXPECT_EQ(sprite[g].hitag, 0);
    EXPECT_EQ(sprite[g].shade, -10);
    EXPECT_FALSE(sprite[g].cstat & 0x2);
}

} // namespace
} // namespace actors_test
