// The sample level of the movers, switches and triggers, walked from west to east by input packets:
// the heights, wall points and pictures read back tic by tic.
#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/player/player.h"
#include "game/world/light.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "platform/pc/machine.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::int16_t FORWARD = 1120; // the walking speed of the forward key, facing east

class Harbor : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];
    int tic = 0;

    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$harbor.map"));
    }
    void TearDown() override { test_support::EndSampleLevel(); }
    void Tic(std::uint32_t bits, std::int16_t vel) {
        test_support::PlayTic(pp, bits, vel);
        ++tic;
    }
    // Walks east until the player has stood against what blocks him for a few tics.
    void WalkUntilBlocked() {
        for (int still = 0; still < 4 && tic < 2000;) {
            std::int32_t last = pp->posx;
            Tic(0, FORWARD);
            still = pp->posx == last ? still + 1 : 0;
        }
    }
    void Use() {
        Tic(SK_OPERATE, 0);
        Tic(0, 0);
    }
    std::int16_t SectorAt(std::int32_t x, std::int32_t y) {
        std::int16_t s = 0;
        updatesector(x, y, &s);
        return s;
    }
    std::int16_t SpriteAt(std::int32_t x, std::int32_t y, std::int16_t stat) {
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            if (sprite[i].x == x && sprite[i].y == y) return i;
        return -1;
    }
    // A vator's plane, tic by tic: the speed grows by 3 x xvel each step, 3 x speed per tic.
    void ExpectVatorRun(std::int32_t* plane, std::int32_t goal, std::int32_t speed, std::int32_t step,
                        std::int32_t* rider = nullptr) {
        for (int n = 0; *plane != goal && n < 200; ++n) {
            std::int32_t h = *plane, want = h < goal ? h + 3 * speed : h - 3 * speed;
            want = h < goal ? std::min(want, goal) : std::max(want, goal);
            speed += 3 * step;
            std::int32_t rider_z = rider ? *rider : 0;
            Tic(0, 0);
            ASSERT_EQ(*plane, want) << "tic " << tic;
            if (rider) {
                EXPECT_EQ(*rider - rider_z, want - h) << "the rider moves with the plane, tic " << tic;
            }
        }
        EXPECT_EQ(*plane, goal);
    }
};

TEST_F(Harbor, TheWalkThroughEveryMechanism) {
    const std::int16_t door = SectorAt(2100, 512), lift = SectorAt(4600, 512), swing = SectorAt(8208, 512);
    const std::int16_t slide = SectorAt(10300, 900), gate = SectorAt(12480, 512),
                       cache = SectorAt(13000, 512);
    const std::int16_t vault = SectorAt(13632, 512), dock = SectorAt(12000, 512), hold = SectorAt(14000, 512);
    const std::int16_t lift_switch = SpriteAt(5114, 512, 0);
    ASSERT_GE(lift_switch, 0);
    EXPECT_EQ(sector[door].lotag, 206) << "a vator sector without tags operates by use";
    EXPECT_EQ(sector[swing].lotag, 218);
    EXPECT_EQ(sector[swing].hitag, 40);
    EXPECT_EQ(sector[slide].lotag, 220);
    EXPECT_EQ(wall[sector[slide].wallptr].y, 8) << "closed at set-up onto its marker";

    // The door opens by use: its ceiling rises to the marker's height.
    WalkUntilBlocked();
    EXPECT_EQ(pp->posx, 2048 - 256);
    Tic(SK_OPERATE, 0);
    EXPECT_EQ(sector[door].ceilingz, 0) << "the movers ran before the player used the door";
    ExpectVatorRun(&sector[door].ceilingz, -32768, 256, 8);

    // The lift's switch flips to its on picture and the floor carries the player up.
    WalkUntilBlocked();
    ASSERT_EQ(pp->cursectnum, lift);
    EXPECT_EQ(sprite[lift_switch].picnum, 2470);
    Tic(SK_OPERATE, 0);
    EXPECT_EQ(sprite[lift_switch].picnum, 2471);
    ExpectVatorRun(&sector[lift].floorz, -8192, 128, 4, &sprite[lift_switch].z);
    Tic(0, 0);
    EXPECT_EQ(pp->posz, -8192 - PLAYER_HEIGHT);

    // The swinging door turns its walls about the pivot, 16 + 18 + ... per tic, to -512.
    WalkUntilBlocked();
    ROTATOR* r = User[SpriteAt(8208, 512, STAT_ROTATOR)]->rotator;
    Tic(SK_OPERATE, 0);
    Tic(0, 0);
    for (std::int32_t pos = -16, speed = 18; r->position != -512;
         pos = std::max(pos - speed, -512), speed += 2) {
        ASSERT_EQ(r->position, pos) << "tic " << tic;
        for (int j = 0; j < r->wall_count; ++j) {
            std::int32_t x, y;
            rotatepoint(8208, 24, r->start_x[j], r->start_y[j], static_cast<std::int16_t>(pos), &x, &y);
            ASSERT_EQ(wall[sector[swing].wallptr + j].x, x);
            ASSERT_EQ(wall[sector[swing].wallptr + j].y, y);
        }
        Tic(0, 0);
    }
    EXPECT_EQ(wall[sector[swing].wallptr + 2].x, 8208 + 992) << "open along the north wall";

    // The sliding door's tagged wall moves toward +y, and the walls joined to it with it.
    WalkUntilBlocked();
    EXPECT_EQ(pp->posx, 10240 - 256);
    Tic(SK_OPERATE, 0);
    Tic(0, 0);
    for (std::int32_t y = 8 + 16, speed = 18; wall[sector[slide].wallptr].y != 776; speed += 2) {
        ASSERT_EQ(wall[sector[slide].wallptr].y, y) << "tic " << tic;
        ASSERT_EQ(wall[wall[sector[slide].wallptr].nextwall].y, wall[sector[slide].wallptr + 1].y);
        Tic(0, 0);
        y = std::min(y + speed, 776);
    }

    // The trip trigger's match opens the gate, pushes the dock's corner out, changes its floor and
    // copies the model room onto the hold.
    EXPECT_EQ(sector[gate].ceilingz, -8192);
    while (pp->cursectnum != SectorAt(11100, 512) && tic < 2000)
        Tic(0, FORWARD);
    Tic(0, 0); // the trigger fires at the next tic's operating, the gate moves in the tic after
    EXPECT_EQ(sector[gate].ceilingz, -8192);
    Tic(0, 0);
    EXPECT_EQ(sector[gate].ceilingz, -8192 - 3 * 256);
    EXPECT_EQ(sector[dock].floorpicnum, 10);
    bool moved = false;
    for (int w = sector[dock].wallptr; w < sector[dock].wallptr + sector[dock].wallnum; ++w)
        moved = moved || (wall[w].x == 11800 && wall[w].y == 1024 + 256);
    EXPECT_TRUE(moved) << "the wall corner moved 256 toward +y";
    EXPECT_EQ(SpriteAt(11800, 1024, 78), -1) << "a one-move marker is used up";
    EXPECT_EQ(sector[hold].floorpicnum, 11);
    EXPECT_EQ(wall[sector[hold].wallptr].picnum, 3);
    std::int16_t moved_in = SpriteAt(20512 - (20512 - (13696 + 15000) / 2), 256, 0);
    ASSERT_GE(moved_in, 0) << "the model's sprite keeps its place relative to the room's middle";
    EXPECT_EQ(sprite[moved_in].sectnum, hold);

    // Through the gate into the secret; the key-locked vault stays shut.
    EXPECT_EQ(pp->secrets_found, 0);
    WalkUntilBlocked();
    ASSERT_EQ(pp->cursectnum, cache);
    EXPECT_EQ(Player[0].secrets_found, 1);
    EXPECT_EQ(sector[cache].lotag, 0) << "a secret counts once";
    Use();
    for (int n = 0; n < 40; ++n)
        Tic(0, 0);
    EXPECT_EQ(sector[vault].ceilingz, -8192);
    EXPECT_EQ(SectUser[vault]->number, 1) << "still locked";
}

// A door closing on the player: without bit 0x100 it comes down on him and he is crushed; with it,
// his standing under it sends it back up.
TEST_F(Harbor, ADoorClosingOnThePlayerCrushesHimOrReverses) {
    for (bool reverses : {false, true}) {
        SetUp();
        const std::int16_t door = SectorAt(2100, 512);
        const std::int16_t marker = SpriteAt(2112, 512, STAT_VATOR);
        if (reverses) sprite[marker].extra |= 0x100;
        WalkUntilBlocked();
        Use();
        for (int n = 0; n < 40; ++n)
            Tic(0, 0);
        while (pp->posx < 2112 && tic < 2000)
            Tic(0, 200);
        ASSERT_EQ(pp->cursectnum, door);
        Use(); // the door closes
        std::int32_t lowest = sector[door].ceilingz;
        for (int n = 0; n < 60; ++n) {
            Tic(0, 0);
            lowest = std::max(lowest, sector[door].ceilingz);
        }
        EXPECT_EQ((pp->Flags & PLF_DEAD) != 0, !reverses) << reverses;
        EXPECT_EQ(sector[door].ceilingz, reverses ? -32768 : 0) << reverses;
        if (reverses) {
            EXPECT_LT(lowest, -30000) << "sent back at once";
        }
        TearDown();
    }
}

// The spike tilts its floor through the marker's point, back and forth, waiting at each end.
TEST_F(Harbor, TheSpikeTiltsItsFloorByItself) {
    const std::int16_t ramp = SectorAt(15500, 512);
    std::int16_t heinum = sector[ramp].floorheinum;
    int changes = 0;
    for (int n = 0; n < 400; ++n) {
        Tic(0, 0);
        changes += sector[ramp].floorheinum != heinum;
        heinum = sector[ramp].floorheinum;
        std::int32_t z = getflorzofslope(ramp, 15900, 512);
        EXPECT_NEAR(z, User[SpriteAt(15900, 512, STAT_SPIKE)]->zclip, 64) << "tic " << tic;
    }
    EXPECT_GT(changes, 20);
}

} // namespace
