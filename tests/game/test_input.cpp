// Input sampling: key movement turned into the map's axes, the slow start of key turning, the
// two opposite keys, and the weapon keys.
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/player/player.h"
#include "platform/pc/machine.h"
#include "utility/control.h"
#include "utility/keyboard.h"

#include <gtest/gtest.h>

namespace {

// Each case holds keys down by writing 1 into KB_KeyDown at the codes mapped here, takes a packet
// through Sample and checks its fields. SetUp rebuilds the globals that getinput works from, so
// cases share the fixture but not held keys or player state.
constexpr std::uint8_t kForward = 0x48, kBack = 0x50, kRun = 0x2a, kLeft = 0x4b, kWeapon3 = 0x04, kWeapon5 = 0x06;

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
        // The key table is global, so a key held by an earlier case would otherwise still be down.
        for (auto& key : KB_KeyDown)
            key = 0;
        // One player: the list starts at index 0 and -1 ends it.
        myconnectindex = connecthead = 0;
        connectpoint2[0] = -1;
        numplayers = 1;
        Player[0] = PLAYER{};
        PlayerNet[0] = PLAYER_NET{};
        ControllerType = 0;
        turn_scale = move_scale = 256;
    }
    INPUT_PACKET Sample() {
        // Zeroed for each sample, so no bit or speed carries over from the last packet.
        INPUT_PACKET p{};
        getinput(&p);
        return p;
    }
};

TEST_F(Sampler, RunningForwardIsRotatedIntoTheMapAxes) {
    KB_KeyDown[kForward] = 1;
    KB_KeyDown[kRun] = 1;
    // Angles run 2048 to the circle: a quarter turn, 512, moves the whole 2240 from vel to svel,
    // and a half turn, 1024, gives vel -2240.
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
    // The key stays down across six samples in a row; the fifth jumps from -3 to -18, so an extra
    // Sample before the loop would shift the expected values.
    for (std::int8_t& s : seen)
        s = Sample().angvel;
    const std::int8_t want[6] = {-3, -3, -3, -3, -18, -18};
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(seen[k], want[k]) << k;
}

TEST_F(Sampler, TheFirstWeaponKeyWins) {
    KB_KeyDown[kWeapon3] = 1;
    KB_KeyDown[kWeapon5] = 1;
    // The low four bits hold the weapon number; merging both keys would give 3 | 5 = 7.
    EXPECT_EQ(Sample().bits & 15u, 3u);
}

TEST_F(Sampler, QuitFlagTravelsAsBit23) {
    MultiPlayQuitFlag = 1;
    EXPECT_TRUE(Sample().bits & SK_QUIT);
    // SetUp does not clear this global, so it is put back here for later cases.
    MultiPlayQuitFlag = 0;
}

} // namespace
