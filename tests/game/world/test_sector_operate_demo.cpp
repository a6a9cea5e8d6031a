// A recorded run through the mechanisms level: the game program records it headless from a scripted
// input stream and plays it back in sync; its packets, replayed here tic by tic, open the door, ride
// the lift, open the swinging and the sliding door, cross the trip trigger and find the secret.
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
#include "game/frame/config.h"
#include "game/frame/qxconfig.h"
#include "game/front/sounds.h"
#include "audio/fx_man.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "tests/game/single_player.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// The plan in tics after the level's start (which comes about 1,175 ms into the program's run): each
// use comes a second after the player has stopped against what it opens, so a slower start still
// finds him there. Forward is held throughout but while the swinging door turns past him.
constexpr int LEVEL_START_MS = 1175, USE_DOOR = 60, USE_LIFT = 160, USE_SWING = 240, USE_SLIDE = 350,
              USE_VAULT = 465, END = 505;

std::string Script() {
    auto ms = [](int tic) { return std::to_string(LEVEL_START_MS + tic * 25); };
    std::ostringstream s;
    s << "500 key up down\n"
      << ms(USE_DOOR) << " press space\n"
      << ms(USE_LIFT) << " press space\n"
      << ms(USE_SWING - 5) << " key up up\n"
      << ms(USE_SWING) << " press space\n"
      << ms(USE_SWING + 35) << " key up down\n"
      << ms(USE_SLIDE) << " press space\n"
      << ms(USE_VAULT) << " press space\n"
      << ms(END) << " quit\n";
    return s.str();
}

class HarborDemo : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_harbor_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        std::ofstream(dir_ / "record.txt") << Script();
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    }
    void TearDown() override {
        uninitgroupfile();
        RestoreSinglePlayer();
        fs::remove_all(dir_);
    }
    // The game in its own folder as drive C:, whatever an earlier replay in this process set.
    int Run(const std::string& args, const char* script, std::string* out = nullptr) {
        std::string cmd =
            "cd " + dir_.string() +
            " && env -u QX_DRIVE_C QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
            " timeout 120 " + (build_dir() / "game" / "qxmd").string() + " " + args + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        if (out) *out = read_file(dir_ / "out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The recorded packets up to the end record.
    std::vector<INPUT_PACKET> Packets() {
        std::string d = read_file(dir_ / "demo.dmo");
        std::vector<INPUT_PACKET> v;
        for (std::size_t off = 75; off + 10 <= d.size(); off += 10) {
            if (d.compare(off, 10, std::string(10, '\xFF')) == 0) break;
            INPUT_PACKET p;
            std::memcpy(&p, d.data() + off, 10);
            if (p.bits == 0xFFFFFFFFu) break;
            v.push_back(p);
        }
        return v;
    }
    // The level as the level start sets it up, for the replay.
    void LoadLevel() {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$harbor.map"));
    }
    fs::path dir_;
};

std::int16_t SectorAt(std::int32_t x, std::int32_t y) {
    std::int16_t s = 0;
    updatesector(x, y, &s);
    return s;
}

// Started voices of the sound in the sound layer's positional list.
int Started(std::int32_t num) {
    int n = 0;
    for (SOUND3D* p = voc3dstart; p; p = p->next)
        n += p->num == num && p->handle > 0;
    return n;
}

// The loudest sample of a 16-bit stereo capture between two times after its start.
int Peak(const std::string& wav, pc::Nanos from, pc::Nanos to) {
    auto frame = [](pc::Nanos t) {
        return static_cast<std::size_t>(std::max<pc::Nanos>(t, 0) * 44100 / pc::nanos_per_second);
    };
    int peak = 0;
    for (std::size_t i = 44 + frame(from) * 4; i + 1 < wav.size() && i < 44 + frame(to) * 4; i += 2)
        peak =
            std::max(peak, std::abs(static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[i]) |
                                                              static_cast<std::uint8_t>(wav[i + 1]) << 8)));
    return peak;
}

TEST_F(HarborDemo, TheRunPlaysBackInSyncThroughEveryMechanism) {
    std::string out;
    ASSERT_EQ(Run("-level3 -dr", "record.txt", &out), 0);
    // Until the console lands its messages are the program's output, a line each.
    EXPECT_NE(out.find("\nYou found a secret area!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nYou need a RED key for this door.\n"), std::string::npos) << out;
    ASSERT_EQ(Run("-level3 -dp -demosyncrecord", "play.txt"), 0);
    EXPECT_EQ(Run("-level3 -dp -demosynctest", "play.txt", &out), 0) << out;
    EXPECT_EQ(out.find("out of sync"), std::string::npos) << out;

    std::vector<INPUT_PACKET> packets = Packets();
    ASSERT_GT(packets.size(), 450u);
    LoadLevel();
    auto at = SectorAt;
    const std::int16_t door = at(2100, 512), lift = at(4600, 512), swing = at(8208, 512),
                       slide = at(10300, 900);
    const std::int16_t trip = at(11100, 512), gate = at(12480, 512), cache = at(13000, 512),
                       vault = at(13632, 512);
    bool door_open = false, lift_up = false, swung = false, slid = false, tripped = false, gate_open = false;
    PLAYER* pp = &Player[0];
    for (const INPUT_PACKET& p : packets) {
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        door_open = door_open || sector[door].ceilingz == -32768;
        lift_up = lift_up || (pp->cursectnum == lift && pp->posz < -PLAYER_HEIGHT - 2048);
        swung = swung || wall[sector[swing].wallptr + 2].x == 8208 + 992;
        slid = slid || wall[sector[slide].wallptr].y == 776;
        tripped = tripped || pp->cursectnum == trip;
        gate_open = gate_open || sector[gate].ceilingz == -40960;
    }
    EXPECT_TRUE(door_open);
    EXPECT_TRUE(lift_up) << "it carried him up until he could step off";
    EXPECT_TRUE(swung);
    EXPECT_TRUE(slid);
    EXPECT_TRUE(tripped);
    EXPECT_TRUE(gate_open) << "the trip trigger's match";
    EXPECT_EQ(pp->cursectnum, cache) << "standing at the key-locked vault";
    EXPECT_EQ(Player[0].secrets_found, 1);
    EXPECT_EQ(sector[vault].ceilingz, -8192) << "which the use did not open";
}

// The same run with the sound on: at the tic each mechanism starts, the sound its sound spot names
// is started, and the capture of the machine's output is loud there.
TEST_F(HarborDemo, EachMechanismSoundsAsItStarts) {
    ASSERT_EQ(Run("-level3 -dr", "record.txt"), 0);
    std::vector<INPUT_PACKET> packets = Packets();
    ASSERT_GT(packets.size(), 450u);
    std::string capture = (dir_ / "capture.wav").string();
    setenv("QX_AUDIO_CAPTURE", capture.c_str(), 1);
    setenv("BLASTER", "A220 I5 D1 H5 T6", 1);
    unsetenv("QX_CARDS");
    LoadLevel();
    gs.FxOn = 1;
    FXDevice = SoundBlaster;
    ASSERT_EQ(FX_GetBlasterSettings(&BlasterConfig), FX_Ok);
    NumVoices = 8, NumChannels = 2, NumBits = 16, MixRate = 22050, FXVolume = 255;
    const pc::Nanos start = pc::machine().clock().now(); // the capture starts as the card opens
    InitFX();
    ASSERT_EQ(FxInitialized, 1);

    struct Mechanism {
        const char* name;
        std::int32_t sound; // the first sound of its sound spot
        std::function<std::int32_t()> state;
        std::int32_t first = 0; // its state at the level's start
        int moved_at = -1;      // the tic it first changed
        std::vector<int> sound_tics;
    };
    const std::int16_t door = SectorAt(2100, 512), lift = SectorAt(4600, 512), swing = SectorAt(8208, 512),
                       slide = SectorAt(10300, 900), trip = SectorAt(11100, 512);
    PLAYER* pp = &Player[0];
    std::vector<Mechanism> mechanisms = {
        {"door", 160, [=] { return sector[door].ceilingz; }, 0, -1, {}},
        {"lift and its switch", 206, [=] { return sector[lift].floorz; }, 0, -1, {}},
        {"swinging door", 160, [=] { return wall[sector[swing].wallptr + 2].x; }, 0, -1, {}},
        {"sliding door", 160, [=] { return wall[sector[slide].wallptr].y; }, 0, -1, {}},
        {"trip trigger", 190, [=] { return pp->cursectnum == trip ? 1 : 0; }, 0, -1, {}},
    };
    for (Mechanism& m : mechanisms)
        m.first = m.state();
    std::vector<pc::Nanos> tic_time;
    for (const INPUT_PACKET& p : packets) {
        int tic = static_cast<int>(tic_time.size());
        tic_time.push_back(pc::machine().clock().now() - start);
        std::map<std::int32_t, int> before;
        for (const Mechanism& m : mechanisms)
            before[m.sound] = Started(m.sound);
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        pc::wait_for(pc::nanos_per_second * 3 / 120); // a tic of machine time: the card plays
        for (Mechanism& m : mechanisms) {
            if (Started(m.sound) > before[m.sound]) m.sound_tics.push_back(tic);
            if (m.moved_at < 0 && m.state() != m.first) m.moved_at = tic;
        }
    }
    Terminate3DSounds();
    UnInitSound();
    pc::reset_machine(); // closes the capture
    unsetenv("QX_AUDIO_CAPTURE");
    std::string wav = read_file(capture);
    for (const Mechanism& m : mechanisms) {
        ASSERT_GE(m.moved_at, 1) << m.name;
        // A mover's sound starts with it, the tic before its first step; a trip's, the tic after the
        // player steps in.
        bool sounded = false;
        for (int t : m.sound_tics)
            sounded = sounded || (t >= m.moved_at - 1 && t <= m.moved_at + 1);
        EXPECT_TRUE(sounded) << m.name << " moved at tic " << m.moved_at;
        pc::Nanos at = tic_time[static_cast<std::size_t>(m.moved_at)];
        EXPECT_GT(Peak(wav, at - 50'000'000, at + 300'000'000), 2000) << m.name << ": heard";
    }
}

} // namespace
