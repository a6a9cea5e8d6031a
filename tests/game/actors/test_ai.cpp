// The decision engine on the ninja with fixed draws: the weighted lists, targets that cannot be hit or
// are dead, sleeping and surprised actors, the fist, burning, the duck chance and the empty entry.
#include "game/actors/actors_fixture.h"

#include "game/actors/ai.h"
#include "game/actors/ninja.h"

namespace actors_test {
namespace {

// The seed whose next krand gives the list draw r (0..1023).
std::int32_t SeedForDraw(std::int32_t r) {
    // Runs the generator's step (seed * 21 + 1 in 16 bits) forward and keeps the low 15 bits
    // shifted down by 5, returning the lowest seed that fits. For draw 100, seed 153 gives 3214,
    // and 3214 >> 5 is 100. Only a draw outside 0..1023 ends in -1.
    for (std::int32_t s = 0; s < 65536; ++s)
        if (((((s * 21 + 1) & 0xFFFF) & 0x7fff) >> 5) == r) return s;
    return -1;
}

// The seed whose next krand gives exactly v.
std::int32_t SeedForValue(std::int32_t v) {
    // Needed where a test depends on the whole 16-bit value and not on a list draw. As 21 is odd,
    // the step maps each seed to a different value, so exactly one seed fits any v from 0 to
    // 65535.
    for (std::int32_t s = 0; s < 65536; ++s)
        if (((s * 21 + 1) & 0xFFFF) == v) return s;
    return -1;
}

// Holds tile 4096 at 32 x 64 for each test and restores both sizes afterwards. No room is built
// here: a test makes its own, places the player in it and then adds its ninjas.
class Decisions : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        saved_x_ = tilesizx[4096], saved_ = tilesizy[4096];
        tilesizx[4096] = 32, tilesizy[4096] = 64;
    }
    void TearDown() override {
        tilesizx[4096] = saved_x_, tilesizy[4096] = saved_;
        Actors::TearDown();
    }
    std::int16_t Ninja(std::int16_t sect, std::int32_t x, std::int32_t y, std::int16_t ang) {
        std::int16_t i = add_sprite(sect, x, y, sector[sect].floorz, 4096, 0, 0);
        sprite[i].ang = ang;
        SetupNinja(i);
        // The player must have been placed by now, since his sprite pointer is null until then and
        // would leave the ninja without a target.
        User[i]->tgt_sp = Player[0].SpriteP;
        return i;
    }
    // The player's body with its record, holding a weapon.
    void PlayerBody(std::int16_t sect, std::int32_t x, std::int32_t y, std::int16_t ang, std::int8_t weapon) {
        PlacePlayer(sect, x, y);
        std::int16_t ps = Player[0].PlayerSprite;
        // The player's sprite is reused when a test calls this again for its next case, so the
        // record is made once and only its fields are refreshed.
        if (!User[ps]) SpawnUser(ps, 4096, nullptr);
        User[ps]->PlayerP = &Player[0];
        User[ps]->WeaponNum = weapon;
        User[ps]->Health = 100;
        sprite[ps].ang = ang;
        sprite[ps].picnum = 4096;
        // These two bits make the body block movement and shots, so that a shot traced towards the
        // player can end on him.
        sprite[ps].cstat |= 0x101;
    }
    std::int16_t saved_x_ = 0, saved_ = 0;
};

TEST_F(Decisions, AListGivesEachEntryTheDrawsUpToItsRange) {
    struct Case {
        std::int32_t draw;
        ANIMATOR action;
    };
    // A range includes its own number: draw 499 still belongs to the first entry, 500 to the next.
    for (const Case& c : {Case{0, InitActorMoveCloser}, Case{499, InitActorMoveCloser},
                          Case{500, InitActorAttack}, Case{1023, InitActorAttack}}) {
        randomseed = SeedForDraw(c.draw);
        EXPECT_EQ(ChooseAction(NinjaPersonality.Battle), c.action) << c.draw;
    }
    // The same inclusive edge with plain numbers: 812 picks entry 0 and 813 entry 1. The final
    // 1024 lies above the highest draw, 1023, so the last entry catches whatever is left.
    const std::int16_t percents[] = {812, 1024};
    randomseed = SeedForDraw(812);
    EXPECT_EQ(ChooseActionNumber(percents), 0);
    randomseed = SeedForDraw(813);
    EXPECT_EQ(ChooseActionNumber(percents), 1);
}

TEST_F(Decisions, ATargetOnTheActorsOwnSpotCannotBeHitSoItRepositions) {
    std::int16_t room = add_box(0, 0, 8192, 8192, -32768, 0);
    PlacePlayer(room, 2048, 2048);
    std::int16_t i = Ninja(room, 2048, 2048, 0);
    EXPECT_FALSE(CanHitPlayer(i));
    InitActorAttack(i);
    ANIMATOR a = User[i]->ActorActionFunc;
    // Either outcome is accepted because no seed is fixed here. What matters is that the attack
    // did not start.
    EXPECT_TRUE(a == DoActorReposition || a == DoActorPause);
    PlayerBody(room, 6000, 2048, 0, 2);
    EXPECT_TRUE(CanHitPlayer(i)) << "in the open, further off";
}

// A sleeping ninja before a door, its target in a room it cannot see into.
TEST_F(Decisions, ASleeperOnlyBroadcastsUntilTheFacingTargetIsNearThenOperatesTheDoorAhead) {
    // The top wall is split at 1536 and 2560 so that the middle piece has the same ends as the
    // door's wall. link_walls can then join the two, and it runs after all the rooms exist. The
    // far room shares no wall with either, so there is no line of sight.
    std::int16_t room =
        add_room({{0, 0}, {1536, 0}, {2560, 0}, {4096, 0}, {4096, 4096}, {0, 4096}}, -32768, 0);
    std::int16_t door = add_box(1536, -256, 2560, 0, -32768, 0);
    sector[door].lotag = 206;
    std::int16_t far_room = add_box(9000, 0, 16000, 4096, -32768, 0);
    link_walls();
    struct Case {
        std::int32_t dist;
        bool surprised;
    };
    // Both distances put the player inside the far room, at x 14048 and 11048, facing the ninja.
    // Distance is thus the only difference between staying asleep and being surprised.
    for (const Case& c : {Case{12000, false}, Case{9000, true}}) {
        PlacePlayer(far_room, 2048 + c.dist, 512);
        Player[0].SpriteP->ang = 1024; // facing the ninja
        std::int16_t i = Ninja(room, 2048, 512, 1536);
        USER* u = User[i];
        ASSERT_FALSE(u->Flags & UF_ACTIVE);
        std::int32_t draws = krandcount;
        ANIMATOR a = DoActorActionDecide(i);
        if (!c.surprised) {
            EXPECT_EQ(a, InitActorDecide);
            // krandcount counts draws, so a difference of 1 shows that no action list was
            // consulted.
            EXPECT_EQ(krandcount - draws, 1) << "the broadcast draw only";
            EXPECT_EQ(u->WaitTics, 0);
        } else {
            EXPECT_TRUE(a == InitActorMoveCloser || a == InitActorDecide) << "a Surprised draw";
            EXPECT_EQ(u->WaitTics, 240);
            EXPECT_EQ(u->Rot, &sg_NinjaSit);
            EXPECT_EQ(u->DidAlert, 0) << "unseen: no alert";
        }
        KillSprite(i);
    }
}

// The target is straight ahead in the same room, in contrast to the surprise through a wall above,
// which leaves DidAlert at 0.
TEST_F(Decisions, TheAlertIsGivenOnlyWhenTheSurprisedActorSeesItsTarget) {
    std::int16_t room = add_box(0, 0, 8192, 8192, -32768, 0);
    PlacePlayer(room, 6000, 2048);
    std::int16_t i = Ninja(room, 2048, 2048, 0);
    DoActorActionDecide(i);
    EXPECT_EQ(User[i]->DidAlert, 1);
}

TEST_F(Decisions, APlayerWithTheFistDrawsCloseRangeFromAllButRippersAtAnyDistance) {
    std::int16_t room = add_box(0, 0, 32768, 8192, -32768, 0);
    struct Case {
        std::int8_t weapon;
        std::int16_t id;
        ANIMATOR expected; // a draw of 100: CloseRange attacks, Offense moves closer
    };
    for (const Case& c : {Case{0, 4096, InitActorAttack}, Case{2, 4096, InitActorMoveCloser},
                          Case{0, 1580, InitActorMoveCloser}}) {
        // The player stands 20,000 units from the ninja, so a close-range choice here can come
        // only from the fist and not from nearness.
        PlayerBody(room, 22048, 2048, 0, c.weapon);
        std::int16_t i = Ninja(room, 2048, 2048, 0);
        User[i]->ID = c.id;
        // Already active, so the call goes past the sleeping branch and the fixed draw goes to the
        // action list.
        User[i]->Flags |= UF_ACTIVE;
        randomseed = SeedForDraw(100);
        EXPECT_EQ(DoActorActionDecide(i), c.expected) << int(c.weapon) << " " << c.id;
        KillSprite(i);
    }
}

TEST_F(Decisions, ABurningActorDrawsFromTheFlamingListRunsFasterAndRepositionsShorter) {
    std::int16_t room = add_box(0, 0, 65536, 65536, -32768, 0);
    PlacePlayer(room, 40000, 32768);
    std::int16_t fire = add_sprite(room, 0, 0, 0, 2000, 0, 0);
    tilesizy[2000] = 64;
    struct Case {
        std::int32_t draw;
        ANIMATOR action;
    };
    std::int16_t i = Ninja(room, 32768, 32768, 0);
    std::int32_t dist[2];
    // The unburnt pass must come first: the flame set in the second pass is still there for the
    // list draws after the loop.
    for (bool burning : {false, true}) {
        User[i]->flame = burning ? fire : -1;
        DoActorSetSpeed(i, 1);
        EXPECT_EQ(sprite[i].xvel, burning ? 195 : 130);
        randomseed = 4242;
        InitActorReposition(i);
        // The reposition may already have moved the actor, so the ground covered is added to the
        // distance left. Both passes use seed 4242 and start from the same spot, which makes the
        // totals comparable; burning leaves 3/8 of the distance, within 3 units of rounding.
        dist[burning] = User[i]->Dist + Distance(32768, 32768, sprite[i].x, sprite[i].y);
        sprite[i].x = sprite[i].y = 32768;
        changespritesect(i, room);
    }
    EXPECT_NEAR(dist[1], dist[0] * 3 / 8, 3);
    for (const Case& c :
         {Case{30, InitActorAttack}, Case{512, InitActorRunToward}, Case{513, InitActorRunAway}}) {
        randomseed = SeedForDraw(c.draw);
        EXPECT_EQ(DoActorActionDecide(i), c.action) << c.draw;
    }
    tilesizy[2000] = 0;
}

TEST_F(Decisions, ATargetThatDiedAsTheAttackStartsIsReplacedAndTheActorRepositions) {
    std::int16_t room = add_box(0, 0, 16384, 8192, -32768, 0);
    PlacePlayer(room, 12000, 2048);
    std::int16_t i = Ninja(room, 2048, 2048, 0);
    std::int16_t dead = Ninja(room, 4000, 2048, 1024);
    // Zero health is what marks the target as dead. Its sprite is still in the map, so the actor
    // has to look at the record to notice.
    User[dead]->Health = 0;
    User[i]->tgt_sp = &sprite[dead];
    InitActorAttack(i);
    EXPECT_EQ(User[i]->tgt_sp, Player[0].SpriteP);
    ANIMATOR a = User[i]->ActorActionFunc;
    EXPECT_TRUE(a == DoActorReposition || a == DoActorPause);
}

TEST_F(Decisions, TheDuckChanceIsDrawnOnlyUnderAMissileLock) {
    std::int16_t room = add_box(0, 0, 16384, 8192, -32768, 0);
    struct Case {
        bool lock;
        std::int32_t value; // the first draw
        bool ducks;
        std::int32_t draws;
    };
    // The duck threshold lies at 100 << 8 = 25,600. Under a lock, 25,599 ducks with that one draw,
    // while 25,600 fails and a second draw picks the action. Without a lock the first draw is
    // already the action's.
    for (const Case& c : {Case{false, 100 << 8, false, 1}, Case{true, (100 << 8) - 1, true, 1},
                          Case{true, 100 << 8, false, 2}}) {
        PlayerBody(room, 8000, 2048, 1024, 2);
        std::int16_t i = Ninja(room, 2048, 2048, 0);
        USER* u = User[i];
        u->Flags |= UF_ACTIVE | UF_TARGETED | (c.lock ? UF_MISSILE_LOCK : 0);
        randomseed = SeedForValue(c.value);
        std::int32_t draws = krandcount;
        EXPECT_EQ(DoActorActionDecide(i) == InitActorDuck, c.ducks);
        EXPECT_EQ(krandcount - draws, c.draws);
        // The lock is used up by the decision whether or not the actor ducked, so one missile
        // gives one chance.
        EXPECT_FALSE(u->Flags & UF_MISSILE_LOCK);
        KillSprite(i);
    }
}

TEST_F(Decisions, AnEmptyEntryStartsNothingAndTheActorDecidesAgainNextCall) {
    std::int16_t room = add_box(0, 0, 8192, 8192, -32768, 0);
    PlayerBody(room, 2348, 2048, 1024, 2);
    std::int16_t i = Ninja(room, 2048, 2048, 0);
    sprite[i].cstat |= 0x8000; // invisible: Evasive {400 duck, 1024 empty}
    User[i]->Flags |= UF_ACTIVE;
    STATE* state = User[i]->State;
    // Draw 900 is past the duck entry's 400 and lands on the empty one: nothing starts, the state
    // is untouched and DoActorDecide stays as the action function. The later draw of 100 falls
    // within 400 and ducks.
    randomseed = SeedForDraw(900);
    EXPECT_EQ(DoActorDecide(i), 0);
    EXPECT_EQ(User[i]->ActorActionFunc, DoActorDecide);
    EXPECT_EQ(User[i]->State, state);
    randomseed = SeedForDraw(100);
    DoActorDecide(i);
    EXPECT_EQ(User[i]->ActorActionFunc, DoActorDuck);
}

} // namespace
} // namespace actors_test
