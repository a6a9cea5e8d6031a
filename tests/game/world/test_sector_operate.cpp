// Operating: switches and their pictures, combinations, trip triggers, key locks, the use action and
// sector damage.
#include "game/frame/player.h"
#include "game/weapons/weapon.h"
#include "game/world/tags.h"
#include "game/world/vator.h"
#include "tests/game/world/movers.h"

using namespace world_test;

namespace {

// The tests share one order: build the sectors and sprites, run LevelSetup so that the movers get
// their records, then stand the player in the level and operate something. The three indices stay
// -1 until RoomAndDoor or the test itself fills them.
class Operate : public Movers {
  protected:
    std::int16_t room = -1, door = -1, marker = -1;

    // A room, and a door sector whose ceiling vator carries match 5.
    void RoomAndDoor(std::int16_t door_extra = 0) {
        // The boxes meet at x = 2048. The door's ceiling and floor are both 0, so it starts shut,
        // and its marker's z of -16384 is the height of the room's ceiling.
        room = add_box(0, 0, 2048, 2048, -16384, 0);
        door = add_box(2048, 0, 2176, 2048, 0, 0);
        marker = add_marker(door, 2112, 1024, -16384, MOVER_VATOR, 5);
        sprite[marker].cstat = 0x8;
        sprite[marker].ang = 64;
        sprite[marker].clipdist = 0;
        sprite[marker].extra = door_extra;
    }
    // The player stands in the room facing east, his body sprite with its record.
    PLAYER* Stand(std::int32_t x, std::int32_t y) {
        // The room must exist before this runs, since its index becomes both the player's sector
        // and his body's. A test that wants him elsewhere changes cursectnum afterwards.
        PLAYER* pp = &Player[0];
        QueueReset(); // no stars stuck in walls, as at a level start
        pp->posx = x, pp->posy = y, pp->posz = -0x3a00;
        pp->cursectnum = pp->lastcursectnum = room;
        pp->pang = 0;
        pp->PlayerSprite = add_sprite(room, x, y, 0, 0, 0, 0);
        pp->SpriteP = &sprite[pp->PlayerSprite];
        SpawnUser(pp->PlayerSprite, 0, nullptr);
        GlobPlayerP = pp;
        return pp;
    }
    std::int16_t Switch(std::int16_t sect, std::int32_t x, std::int32_t y, std::int16_t pic,
                        std::int16_t lotag, std::int16_t hitag) {
        // add_sprite takes the hitag before the lotag, the reverse of this helper's own order.
        std::int16_t s = add_sprite(sect, x, y, -0x2000, pic, hitag, lotag);
        return s;
    }
};

TEST_F(Operate, AnimateSwitchAsksSetsAndToggles) {
    room = add_box(0, 0, 512, 512, -16384, 0);
    std::int16_t s = add_sprite(room, 1, 1, 0, 551, 0, 0);
    // A state of 999 only asks, 0 and 1 set, and -1 toggles. The result is the state afterwards:
    // 552 with -1 gives 0 and picture 551. Picture 5 is no switch, so it answers 0 and stays as it
    // is.
    struct Case {
        std::int16_t pic, state, result, pic_after;
    } cases[] = {
        {551, 999, 0, 551}, {552, 999, 1, 552}, {551, 0, 0, 551},  {551, 1, 1, 552},    {551, -1, 1, 552},
        {552, 1, 1, 552},   {552, 0, 0, 551},   {552, -1, 0, 551}, {2470, -1, 1, 2471}, {5, -1, 0, 5},
    };
    for (const Case& c : cases) {
        sprite[s].picnum = c.pic;
        EXPECT_EQ(AnimateSwitch(&sprite[s], c.state), c.result) << c.pic << " " << c.state;
        EXPECT_EQ(sprite[s].picnum, c.pic_after) << c.pic << " " << c.state;
    }
}

// A shot at a shootable switch operates it without a player and leaves it broken.
TEST_F(Operate, AShotOperatesShootableSwitches) {
    RoomAndDoor();
    std::int16_t target = add_sprite(room, 100, 100, 0, 558, 5, 206);
    sprite[target].cstat = 0x101;
    // This one carries the same tags as the target, so the refusal below comes from the sprite
    // itself and not from its match.
    std::int16_t other = add_sprite(room, 200, 200, 0, 551, 5, 206);
    LevelSetup();
    EXPECT_EQ(ShootableSwitch(other), 0);
    EXPECT_FALSE(TestVatorMatchActive(5));
    EXPECT_EQ(ShootableSwitch(target), 1);
    EXPECT_EQ(sprite[target].picnum, 560);
    EXPECT_EQ(sprite[target].cstat & 0x101, 0);
    EXPECT_TRUE(TestVatorMatchActive(5));
}

TEST_F(Operate, ACombinationNeedsEverySwitchOfItsKindInItsWantedState) {
    room = add_box(0, 0, 512, 512, -16384, 0);
    // Each switch's clipdist holds the state it must be in. Here b already shows 552, which is on,
    // while a shows 551, so the combination fails until a is switched on too.
    std::int16_t a = add_sprite(room, 1, 1, 0, 551, 9, 213), b = add_sprite(room, 2, 2, 0, 552, 9, 213);
    std::int16_t other = add_sprite(room, 3, 3, 0, 551, 9, 214);
    sprite[a].clipdist = 1, sprite[b].clipdist = 1, sprite[other].clipdist = 1;
    EXPECT_FALSE(ComboSwitchTest(213, 9));
    AnimateSwitch(&sprite[a], 1);
    EXPECT_TRUE(ComboSwitchTest(213, 9)) << "the 214 switch is no part of it";
    EXPECT_FALSE(ComboSwitchTest(214, 9));
}

TEST_F(Operate, TripTriggersBroadcastAndOneShotsClearTheirTags) {
    struct Case {
        std::int16_t lotag;
        bool starts, tags_kept;
    } cases[] = {{211, true, true},  {212, true, false}, {44, true, true}, {216, true, false},
                 {215, true, false}, {206, true, true},  {3, false, true}};
    for (const Case& c : cases) {
        // The set-up runs again for each case, because a trip can leave the vator moving and the
        // trigger's tag cleared.
        SetUp();
        RoomAndDoor();
        std::int16_t trigger = add_box(0, 2048, 2048, 4096, -16384, 0);
        sector[trigger].lotag = c.lotag;
        sector[trigger].hitag = 5;
        LevelSetup();
        PLAYER* pp = Stand(1024, 3000);
        pp->cursectnum = trigger;
        OperateTripTrigger(pp);
        EXPECT_EQ(TestVatorMatchActive(5), c.starts) << c.lotag;
        EXPECT_EQ(sector[trigger].lotag == c.lotag, c.tags_kept) << c.lotag;
    }
}

// A mover sector without a match (a door walked through) starts none of the level's unmatched doors.
TEST_F(Operate, AMoverTriggerWithoutAMatchStartsNothing) {
    RoomAndDoor();
    // With the marker's match at 0 and the trigger's hitag never set, the two would pair up if 0
    // counted as a match number.
    sprite[marker].lotag = 0;
    std::int16_t trigger = add_box(0, 2048, 2048, 4096, -16384, 0);
    sector[trigger].lotag = 206;
    LevelSetup();
    PLAYER* pp = Stand(1024, 3000);
    pp->cursectnum = trigger;
    OperateTripTrigger(pp);
    EXPECT_FALSE(User[marker]->Flags & UF_ACTIVE);
}

TEST_F(Operate, ASecretCountsIntoTheFirstPlayerOnce) {
    room = add_box(0, 0, 512, 512, -16384, 0);
    sector[room].lotag = TAG_SECRET_AREA;
    LevelSetup();
    EXPECT_EQ(LevelSecrets, 1);
    Player[1].cursectnum = room;
    // Player 1 finds the secret but player 0 gets the credit. The first call clears the sector's
    // lotag, so the second finds nothing left to count.
    OperateTripTrigger(&Player[1]);
    OperateTripTrigger(&Player[1]);
    EXPECT_EQ(Player[0].secrets_found, 1);
    EXPECT_EQ(Player[1].secrets_found, 0);
    EXPECT_EQ(sector[room].lotag, 0);
}

TEST_F(Operate, ActorsAreRefusedPlayerOnlyMoversAndKeyLocks) {
    // The value 0x10 in the vator marker's extra is what keeps actors from working this door; the
    // other tests leave it at 0.
    RoomAndDoor(0x10);
    LevelSetup();
    EXPECT_EQ(OperateSector(door, false), 0) << "an actor";
    EXPECT_FALSE(TestVatorMatchActive(5));
    Stand(1024, 1024);
    EXPECT_EQ(OperateSector(door, true), 1) << "a player";
    EXPECT_TRUE(TestVatorMatchActive(5));
}

TEST_F(Operate, AKeyLockOpensForThePlayerHoldingItsKey) {
    RoomAndDoor();
    LevelSetup();
    SECT_USER* su = GetSectUser(door);
    su->stag = SECT_LOCK_DOOR;
    su->number = 3;
    // The lock sprite has lotag 29, and its hitag 3 is the same number that the door's sector
    // record holds.
    std::int16_t lock = Switch(room, 1900, 1024, 5, 29, 3);
    EXPECT_EQ(OperateSprite(lock, false), 1) << "an actor: nothing, but handled";
    EXPECT_EQ(su->number, 3);
    PLAYER* pp = Stand(1024, 1024);
    EXPECT_EQ(OperateSprite(lock, true), 1);
    EXPECT_EQ(su->number, 3) << "without the key";
    // Lock numbers count from 1 and key slots from 0, so lock 3 looks in KeyOwned[2].
    pp->KeyOwned[2] = 1;
    OperateSprite(lock, true);
    // Using the lock only sets the number to 0, which unlocks the door. Moving it takes the
    // separate call below.
    EXPECT_EQ(su->number, 0);
    EXPECT_EQ(DoVatorMatch(pp, 5), marker) << "the door moves now";
}

// The use latch: holding the key operates a switch once; releasing and pressing again operates it
// again. A door in front opens by use.
TEST_F(Operate, TheUseKeyOperatesOncePerPress) {
    RoomAndDoor();
    // Its match, 77, is not the door's 5, so the vator found active at the end can't have been
    // started by this switch.
    std::int16_t sw = Switch(room, 1500, 1024, 551, 211, 77);
    LevelSetup();
    tilesizy[551] = tilesizy[552] = 32; // 8192 high, around the player's eyes
    PLAYER* pp = Stand(1024, 1024);
    // The latch starts armed, so the first press counts. In the steps below, press turns the
    // switch on, hold changes nothing, release arms the latch again, and the next press turns it
    // off.
    pp->KeyPressFlags = SK_OPERATE;
    std::int16_t pics[] = {552, 552, 552, 551};
    std::uint32_t bits[] = {SK_OPERATE, SK_OPERATE, 0, SK_OPERATE};
    for (int k = 0; k < 4; ++k) {
        pp->input.bits = bits[k];
        PlayerOperateEnv(pp);
        EXPECT_EQ(sprite[sw].picnum, pics[k]) << k;
    }
    sprite[sw].lotag = 0; // the door alone now
    pp->posx = 1900;
    // A step with the key up comes first, because the last press above used up the latch.
    pp->input.bits = 0;
    PlayerOperateEnv(pp);
    pp->input.bits = SK_OPERATE;
    PlayerOperateEnv(pp);
    EXPECT_TRUE(TestVatorMatchActive(5)) << "the door sector just ahead";
    // The tile sizes are global and would otherwise carry over into later tests.
    tilesizy[551] = tilesizy[552] = 0;
}

TEST_F(Operate, SectorDamageEveryHundredTwentyClockUnitsOnTheFloor) {
    room = add_box(0, 0, 512, 512, -16384, 0);
    LevelSetup();
    GetSectUser(room)->damage = 10;
    PLAYER* pp = Stand(256, 256);
    User[pp->PlayerSprite]->Health = 100;
    pp->MaxHealth = 100;
    int hits = 0;
    // The hits fall on tics 0, 41 and 82: at 3 clock units a tic, 40 tics use up the 120 and the
    // next one hurts. That makes 83 tics the shortest run with three hits.
    for (int tic = 0; tic < 83; ++tic) {
        std::int16_t before = User[pp->PlayerSprite]->Health;
        PlayerOperateEnv(pp);
        hits += User[pp->PlayerSprite]->Health == before - 10;
    }
    EXPECT_EQ(hits, 3) << "at the first tic, then every 41st";
    sprite[pp->PlayerSprite].z = -1000;
    std::int16_t off_floor = User[pp->PlayerSprite]->Health;
    for (int tic = 0; tic < 100; ++tic)
        PlayerOperateEnv(pp);
    EXPECT_EQ(User[pp->PlayerSprite]->Health, off_floor) << "above the floor nothing hurts";
}

} // namespace
