// Input sampling: key movement turned into the map's axes, the slow start of key turning, the
// two opposite keys, the weapon keys and the free-scrolling map.
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/cheats.h"
#include "game/player/player.h"
#include "game/world/sector.h"
#include "platform/pc/machine.h"
#include "utility/control.h"
#include "utility/keyboard.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint8_t kForward = 0x48, kBack = 0x50, kRun = 0x2a, kLeft = 0x4b, kWeapon3 = 0x04,
                       kWeapon5 = 0x06;

class Sampler : public testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        initengine();
        CONTROL_ClearAssignments();
        for (int f = 0; f < NUMGAMEFUNCTIONS; f++)
            CONTROL_DefineFlag(f, 0);
        CONTROL_MapKey(gamefunc_Move_Forward, kForward, KEYUNDEFINED);
        CONTROL_MapKey(gamefunc_Move_Backward, kBack, KEYUNDEFINED);
        CONTROL_MapKey(gamefunc_Run, kRun, KEYUNDEFINED);
        CONTROL_MapKey(gamefunc_Turn_Left, kLeft, KEYUNDEFINED);
        CONTROL_MapKey(gamefunc_Weapon_3, kWeapon3, KEYUNDEFINED);
        CONTROL_MapKey(gamefunc_Weapon_5, kWeapon5, KEYUNDEFINED);
        for (auto& key : KB_KeyDown)
            key = 0;
        myconnectindex = connecthead = 0;
        connectpoint2[0] = -1;
        numplayers = 1;
        Player[0] = PLAYER{};
        ControllerType = 0;
        turn_scale = move_scale = 256;
    }
    INPUT_PACKET Sample() {
        INPUT_PACKET p{};
        getinput(&p);
        return p;
    }
};

TEST_F(Sampler, RunningForwardIsRotatedIntoTheMapAxes) {
    KB_KeyDown[kForward] = 1;
    KB_KeyDown[kRun] = 1;
    struct Case {
        std::int16_t angle, vel, svel;
    } cases[] = {{0, 2240, 0}, {512, 0, 2240}, {1024, -2240, 0}};
    for (const Case& c : cases) {
        Player[0].pang = c.angle;
        INPUT_PACKET p = Sample();
        EXPECT_EQ(p.vel, c.vel) << c.angle;
        EXPECT_EQ(p.svel, c.svel) << c.angle;
        EXPECT_TRUE(p.bits & (1u << 16));
    }
}

TEST_F(Sampler, OppositeKeysCancel) {
    KB_KeyDown[kForward] = 1;
    KB_KeyDown[kBack] = 1;
    INPUT_PACKET p = Sample();
    EXPECT_EQ(p.vel, 0);
    EXPECT_EQ(p.svel, 0);
}

TEST_F(Sampler, KeyTurningStartsSlowly) {
    KB_KeyDown[kLeft] = 1;
    std::int8_t seen[6];
    for (std::int8_t& s : seen)
        s = Sample().angvel;
    const std::int8_t want[6] = {-3, -3, -3, -3, -18, -18};
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(seen[k], want[k]) << k;
}

TEST_F(Sampler, TheFirstWeaponKeyWins) {
    KB_KeyDown[kWeapon3] = 1;
    KB_KeyDown[kWeapon5] = 1;
    EXPECT_EQ(Sample().bits & 15u, 3u);
}

TEST_F(Sampler, QuitFlagTravelsAsBit23) {
    MultiPlayQuitFlag = 1;
    EXPECT_TRUE(Sample().bits & SK_QUIT);
    MultiPlayQuitFlag = 0;
}

// While the overhead map scrolls freely the movement keys move its centre (running or not), within
// the map's extent, and the packet carries no movement.
TEST_F(Sampler, TheFreeScrollingMapMovesItsCentreNotThePlayer) {
    ScrollMode2D = 1;
    dimensionmode = 5;
    x_min_bound = y_min_bound = 0;
    x_max_bound = y_max_bound = 3000;
    Follow_posx = Follow_posy = 1000;
    KB_KeyDown[kForward] = 1;
    KB_KeyDown[kRun] = 1;
    INPUT_PACKET p = Sample();
    EXPECT_EQ(p.vel, 0);
    EXPECT_EQ(Follow_posx, 1000 + 1120);
    EXPECT_EQ(Follow_posy, 1000);
    Sample();
    EXPECT_EQ(Follow_posx, 3000);
    ScrollMode2D = 0;
    dimensionmode = 3;
}

// The fly key reaches the tic as bit 28 under god mode alone, and is marked up so a held key
// toggles flying once; the tic's PlayerFlyKey reads that bit, never the keyboard.
TEST_F(Sampler, TheFlyKeyBecomesBit28UnderGodModeOnce) {
    constexpr std::uint8_t kJ = 0x24;
    struct Case {
        std::int32_t god;
        std::uint8_t text_line;
        bool flies;
    };
    for (Case c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        GodMode = c.god;
        InputMode = c.text_line;
        KB_KeyDown[kJ] = 1;
        PLAYER* pp = &Player[0];
        pp->KeyPressFlags = 0xFFFFFFFF;
        pp->input = Sample();
        EXPECT_EQ((pp->input.bits & SK_FLY) != 0, c.flies)
            << "god " << c.god << ", text line " << +c.text_line;
        EXPECT_EQ(PlayerFlyKey(pp), c.flies);
        EXPECT_EQ(KB_KeyDown[kJ] == 0, c.flies) << "the key is marked up only when it was read";
        pp->input = Sample();
        EXPECT_FALSE(pp->input.bits & SK_FLY);
        EXPECT_FALSE(PlayerFlyKey(pp)) << "one press, one toggle";
    }
    GodMode = 0;
    InputMode = 0;
}

} // namespace
