// The state machine and the per-tic sprite pass: state advance, quick calls, jumps to groups, tic
// adjustment, the lists' rates, the enemies' sleep and wake-up, and the movers' countdown.
#include "game/actors/actors_fixture.h"

#include "game/actors/actor.h"
#include "game/actors/state.h"
#include "game/world/tags.h"

#include <vector>

namespace actors_test {
namespace {

// Animators that log which state ran them.
std::vector<char> calls;
// The animators write one letter each into the shared log, so a test can compare both which ones
// ran and in what order. The fixture empties the log before each test.
int AnimA(std::int16_t) {
    calls.push_back('A');
    return 0;
}
int AnimB(std::int16_t) {
    calls.push_back('B');
    return 0;
}
int AnimC(std::int16_t) {
    calls.push_back('C');
    return 0;
}
int AnimZ(std::int16_t) {
    calls.push_back('Z');
    return 0;
}
int KillSelf(std::int16_t SpriteNum) {
    // The letter is logged before the kill, so the call leaves a trace although the sprite is
    // gone.
    calls.push_back('K');
    KillSprite(SpriteNum);
    return 0;
}

// A state lists its picture, tics, animator, next state and group to jump to. This one lasts 100
// tics and leads back to itself, so a sprite that enters it stays there for the rest of a short
// test.
STATE s_Hold[] = {{101, 100, AnimC, s_Hold, nullptr}};
// Enters the hold state at once when an animator switches to it.
int SwitchToHold(std::int16_t SpriteNum) {
    calls.push_back('S');
    ChangeState(SpriteNum, s_Hold);
    return 0;
}

// Each test gets a closed room with a player in it and drives either one sprite through
// StateControl or whole lists through Tic.
class StateMachine : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        calls.clear();
        sect = add_box(0, 0, 8192, 8192, -16384, 0);
        PlacePlayer(sect, 4096, 4096);
    }
    std::int16_t sect = 0;
};

TEST_F(StateMachine, StatesAdvanceByTheirTicsAndRunTheirAnimators) {
    // 6 tics, then 0 tics (passed without its animator), then a quick-call chain into a hold.
    static STATE s[] = {{100, 6, AnimA, &s[1], nullptr},
                        {102, 0, AnimZ, &s[2], nullptr},
                        {103, SF_QUICK_CALL, AnimA, &s[3], nullptr},
                        {104, SF_QUICK_CALL, AnimB, s_Hold, nullptr}};
    std::int16_t i = Actor(sect, 100, 100, STAT_MISC, s);
    // One call adds 6 tics, which uses up the first state at once, so its animator does not run.
    // The A in the log comes from the third state, a quick call, and the C from the hold state
    // reached in the same call.
    StateControl(i);
    EXPECT_EQ(User[i]->State, s_Hold);
    EXPECT_EQ(calls, (std::vector<char>{'A', 'B', 'C'})) << "the 0-tic state's animator never ran";
    EXPECT_EQ(sprite[i].picnum, 101);
    EXPECT_EQ(User[i]->Tics, 0);
}

TEST_F(StateMachine, AQuickCallThatLeavesTheChainEndsIt) {
    static STATE s[] = {{100, 6, nullptr, &s[1], nullptr},
                        {102, SF_QUICK_CALL, SwitchToHold, &s[2], nullptr},
                        {103, SF_QUICK_CALL, AnimB, &s[0], nullptr}};
    std::int16_t i = Actor(sect, 100, 100, STAT_MISC, s);
    // SwitchToHold replaces the current state in the middle of the chain. Going on with the old
    // chain would run AnimB and lose the new state; instead the hold state's own animator runs.
    StateControl(i);
    EXPECT_EQ(User[i]->State, s_Hold);
    EXPECT_EQ(calls, (std::vector<char>{'S', 'C'}));
}

TEST_F(StateMachine, AQuickCallThatKillsItsSpriteEndsItsStepAndTheListGoesOn) {
    static STATE dying[] = {{100, 6, nullptr, &dying[1], nullptr},
                            {102, SF_QUICK_CALL, KillSelf, &dying[0], nullptr}};
    std::int16_t other = Actor(sect, 200, 100, STAT_MISC, s_Hold);
    std::int16_t self = Actor(sect, 100, 100, STAT_MISC, dying); // first in the list
    ASSERT_EQ(headspritestat[STAT_MISC], self);
    // The dying sprite runs first and leaves its list during the pass. The C after the K comes
    // from the other sprite, so the walk survived losing the entry it was on.
    Tic();
    EXPECT_EQ(User[self], nullptr);
    EXPECT_EQ(sprite[self].statnum, MAXSTATUS);
    EXPECT_EQ(calls, (std::vector<char>{'K', 'C'}));
    EXPECT_NE(User[other], nullptr);
}

TEST_F(StateMachine, AJumpStartsItsGroupAndAZeroTicFirstStateIsLeftInTheSameStep) {
    static STATE first[] = {{105, 0, AnimA, s_Hold, nullptr}};
    static STATE_GROUP sg_First = {{first}};
    // The second state has no picture, tics or next state, only a group to jump to.
    static STATE s[] = {{100, 6, nullptr, &s[1], nullptr}, {0, 0, nullptr, nullptr, &sg_First}};
    std::int16_t i = Actor(sect, 100, 100, STAT_MISC, s);
    StateControl(i);
    EXPECT_EQ(User[i]->Rot, &sg_First);
    // StateStart stays at the group's first state although the sprite has already moved on to the
    // hold state. AnimA is skipped as the first state has 0 tics.
    EXPECT_EQ(User[i]->StateStart, first);
    EXPECT_EQ(User[i]->State, s_Hold);
    EXPECT_EQ(calls, (std::vector<char>{'C'}));
    // A missing group, or a record whose state shows no picture, leaves the record as it is.
    NewStateGroup(i, nullptr);
    EXPECT_EQ(User[i]->Rot, &sg_First);
    EXPECT_EQ(User[i]->State, s_Hold);
}

TEST_F(StateMachine, TicAdjustmentBySpeed) {
    // The speed picks an entry of the second list: speed 1 takes -4. The adjustment does not
    // shorten the wait, as the count must still reach the full 10; it only lowers what is taken
    // off when the state is left.
    static ATTRIBUTE attrib = {{}, {0, -4, 3, 0}, {}};
    static STATE s[] = {{100, 10 | SF_TIC_ADJUST, nullptr, &s[1], nullptr},
                        {102, 1000, nullptr, &s[1], nullptr}};
    std::int16_t i = Actor(sect, 100, 100, STAT_MISC, s);
    User[i]->Attrib = &attrib;
    User[i]->speed = 1;
    StateControl(i); // 6 of 10: stays
    EXPECT_EQ(User[i]->State, s);
    StateControl(i); // 12: leaves with 12 - (10 - 4)
    EXPECT_EQ(User[i]->State, &s[1]);
    EXPECT_EQ(User[i]->Tics, 6);
}

TEST_F(StateMachine, AZeroTicCycleDoesNotHoldTheTic) {
    static STATE s[] = {{100, 0, nullptr, &s[1], nullptr}, {102, SF_QUICK_CALL, AnimA, &s[0], nullptr}};
    std::int16_t i = Actor(sect, 100, 100, STAT_MISC, s);
    // No state in this ring has tics to wait for, so following it to its end would never return.
    // The step must give up by itself, and how often it goes round first is left open.
    StateControl(i);
    EXPECT_NE(User[i], nullptr);
    EXPECT_GT(calls.size(), 0u);
}

TEST_F(StateMachine, ListsRunAtTheirRates) {
    // A 12-tic state changes every 2nd tic in list 1, every 4th in list 2 and list 6.
    static STATE s[] = {{100, 12, nullptr, &s[1], nullptr}, {102, 12, nullptr, &s[0], nullptr}};
    struct Case {
        std::int16_t stat;
        int tics_per_change;
    };
    for (Case c : {Case{STAT_MISC, 2}, Case{STAT_ENEMY, 4}, Case{STAT_SKIP4, 4}}) {
        // A step adds 6 tics, so a state of 12 takes two steps. The enemy list steps every second
        // tic, which makes four tics for a change.
        std::int16_t i = Actor(sect, 4000, 4000, c.stat, s);
        MoveSkip2 = 1, MoveSkip4 = 3; // the next tic runs every list
        std::vector<int> changes;
        STATE* last = User[i]->State;
        for (int tic = 1; tic <= 12; ++tic) {
            Tic();
            if (User[i]->State != last) changes.push_back(tic);
            last = User[i]->State;
        }
        // Twelve tics hold 6 changes at the faster rate and 3 at the slower.
        ASSERT_EQ(changes.size(), 12u / c.tics_per_change) << "list " << c.stat;
        for (std::size_t k = 1; k < changes.size(); ++k)
            EXPECT_EQ(changes[k] - changes[k - 1], c.tics_per_change) << "list " << c.stat;
        KillSprite(i);
    }
}

TEST_F(StateMachine, AFarEnemySleepsUntilSeenThenRunsToItsWideRange) {
    static STATE s[] = {{100, 1000, AnimA, &s[0], nullptr}};
    std::int16_t big = add_box(-100000, -100000, 100000, 100000, -16384, 0);
    // The player is beyond the enemy's first range of 20000 but in plain view, so only the sight
    // test can wake it.
    PlacePlayer(big, 30000, 0);
    Player[0].SpriteP->sectnum = big;
    changespritesect(Player[0].PlayerSprite, big);
    std::int16_t e = Actor(big, 0, 0, STAT_ENEMY, s);
    USER* u = User[e];
    u->wait_active_check = 0;
    // The enemy's animator runs once for each step it takes, so the size of the log counts the
    // steps.
    auto runs = [&](int tics) {
        calls.clear();
        Tic(tics);
        return calls.size();
    };
    // Enemies are passed every second tic, so 100 tics make 50 passes, ten short of the sight
    // test.
    EXPECT_EQ(runs(100), 0u) << "asleep, before its sight test";
    EXPECT_FALSE(u->Flags & UF_ACTIVE);
    EXPECT_EQ(runs(20), 1u) << "seen at the 60th pass, and run in it";
    EXPECT_TRUE(u->Flags & UF_ACTIVE);
    EXPECT_EQ(u->active_range, 75000);
    // 74000 is inside the wide range of 75000 and 76000 is outside it; two tics are enough for one
    // pass at each.
    PlacePlayer(big, 74000, 0);
    EXPECT_EQ(runs(2), 1u);
    PlacePlayer(big, 76000, 0);
    EXPECT_EQ(runs(2), 0u);
    // Inactive again, it keeps its range for 480 units (80 passes), then falls back.
    PlacePlayer(big, 21000, 0);
    SetEnemyInactive(e);
    u->wait_active_check = -30000; // no sight test wakes it in this phase
    EXPECT_EQ(runs(160), 80u);
    EXPECT_EQ(u->active_range, 75000);
    EXPECT_EQ(runs(2), 0u);
    EXPECT_EQ(u->active_range, 20000);
}

TEST_F(StateMachine, AWaitingMoverWakesOnTheThirdTic) {
    std::int16_t door = add_box(0, 9000, 512, 9512, -16384, 0);
    add_marker(door, 256, 9256, -8192, 92, 1);
    link_walls();
    SpriteSetup();
    std::int16_t m = headspritestat[STAT_VATOR];
    ASSERT_GE(m, 0);
    USER* u = User[m];
    // Three units go each tic: 7, 4, 1, -2. The count never equals 0, so waking has to happen on
    // passing it.
    u->Tics = 7;
    std::vector<std::int32_t> seen;
    for (int tic = 0; tic < 3; ++tic) {
        Tic();
        seen.push_back(u->Tics);
    }
    EXPECT_EQ(seen[0], 4);
    EXPECT_EQ(seen[1], 1);
    EXPECT_TRUE(u->Flags & UF_ACTIVE) << "woken at -2";
}

} // namespace
} // namespace actors_test
