// The canal's route steered in closed loop from the game the menu starts: the level started in the test
// process as the program starts it is stepped with the steerer's input toward each waypoint, and the
// packets so chosen, behind the header of the program's own recording from the menu, are played back
// by the program, which takes what the route takes and whose every tic's checksums the steered tics
// match.
#include "game/frame/demo.h"
#include "game/frame/sync.h"
#include "tests/game/frame/steering.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

constexpr std::size_t HEAD = DEMO_HEADER_SIZE + DEMO_START_PT_SIZE + DEMO_SKILL_SIZE + DEMO_NET_SIZE;

class SteeredRoute : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_steered_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(const std::string& args, const char* script) {
        std::string cmd =
            "cd " + dir_.string() +
            " && env -u QX_DRIVE_C -u QX_CARDS QX_HOST=headless QX_CARDS=none QX_INPUT=" + script +
            " timeout 120 " + (test_support::build_dir() / "game" / "qxmd").string() + " " + args +
            " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The level the recording names, started in the test process as the program starts it.
    static void StartLevel(const std::string& demo) {
        DEMO_HEADER header;
        DEMO_START_POS starts[MAX_QX_PLAYERS];
        std::int16_t skill = 0;
        DEMO_NET net;
        ASSERT_TRUE(DemoParseHeader(reinterpret_cast<const std::uint8_t*>(demo.data()), demo.size(), &header,
                                    starts, &skill, &net));
        ASSERT_TRUE(test_support::OpenSampleData());
        Skill = skill;
        Level = header.Episode;
        NumSyncBytes = 8;
        ASSERT_EQ(loadpics("tiles000.art"), 0);
        ASSERT_TRUE(test_support::LoadSampleLevel(header.map_name));
    }

    fs::path dir_;
};

// The checksums' table, as the packet layer makes it when the program starts.
void MakeCrcTable() {
    for (int i = 0; i < 256; ++i) {
        std::uint32_t crc = static_cast<std::uint32_t>(i) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
        crctable[i] = static_cast<std::uint16_t>(crc);
    }
}

// The lines a run printed that tell what its player took, in order.
std::vector<std::string> Taken(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("Got the") == 0 || line == "UZI Clip" || line == "Shurikens" ||
            line == "Missile Launcher" || line == "Missiles")
            lines.push_back(line);
    return lines;
}

// The packets a route steered from the menu's start plays; the level's state once steered.
struct Steered {
    std::vector<INPUT_PACKET> packets;
    bool done = false;
    std::uint8_t red_key = 0;
};

class SteeredFromTheMenu : public SteeredRoute {
  protected:
    // The menu's keys a second apart: new game, the episode, the second skill; the program quits soon
    // after the level starts, and its recording's header is the steered recording's.
    void SetUp() override {
        SteeredRoute::SetUp();
        std::ofstream(dir_ / "menu.txt") << "1000 press x\n1500 press x\n3000 press x\n4000 press "
                                            "enter\n5000 press down\n6000 press enter\n"
                                            "7000 press up\n8000 press enter\n9500 quit\n";
        ASSERT_EQ(Run("-nodemo -drmenu", "menu.txt"), 0) << read_file(dir_ / "out.txt");
        menu_ = read_file(dir_ / "menu.dmo");
        ASSERT_GT(menu_.size(), HEAD);
        std::copy(std::begin(crctable), std::end(crctable), crc_.begin());
        MakeCrcTable();
    }
    void TearDown() override {
        NumSyncBytes = sync_bytes_, Level = level_;
        std::copy(crc_.begin(), crc_.end(), std::begin(crctable));
        SteeredRoute::TearDown();
    }

    Steered Steer(std::vector<steering::Step> route, int limit, int after) {
        StartLevel(menu_);
        steering::Steerer steerer(std::move(route));
        Steered run;
        run.packets = steering::Steer(steerer, limit, after);
        run.done = !steerer.stuck() && steerer.done() == steerer.route_size();
        run.red_key = Player[0].KeyOwned[0];
        test_support::EndSampleLevel();
        EXPECT_TRUE(run.done) << "stopped at step " << steerer.done();
        return run;
    }

    // The program's playback of the steered packets behind the menu recording's header: what it printed;
    // the steered tics replayed against its checksums.
    std::string PlayBack(const Steered& run) {
        std::string steered = menu_.substr(0, HEAD);
        steered.append(reinterpret_cast<const char*>(run.packets.data()),
                       run.packets.size() * sizeof(INPUT_PACKET));
        steered.append(sizeof(INPUT_PACKET), '\xFF');
        std::ofstream(dir_ / "steered.dmo", std::ios::binary) << steered;
        std::ofstream(dir_ / "play.txt") << "600000 quit\n";
        EXPECT_EQ(Run("-level5 -dpsteered -demosyncrecord", "play.txt"), 0) << read_file(dir_ / "out.txt");
        const std::string out = read_file(dir_ / "out.txt");
        const std::string side = read_file(dir_ / "steered.dms");
        EXPECT_EQ(side.size(), run.packets.size() * SYNC_TEST_MAX) << "the playback played every steered tic";
        StartLevel(menu_);
        PLAYER* pp = &Player[0];
        for (std::size_t t = 0; t < run.packets.size() && (t + 1) * SYNC_TEST_MAX <= side.size(); ++t) {
            pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = run.packets[t];
            domovethings();
            bool same = true;
            for (int b = 0; b < SYNC_TEST_MAX; ++b)
                same = same && static_cast<std::uint8_t>(SyncFunc[b]()) ==
                                   static_cast<std::uint8_t>(side[t * SYNC_TEST_MAX + b]);
            if (!same) {
                ADD_FAILURE() << "tic " << t << " differs from the program's playback";
                break;
            }
        }
        test_support::EndSampleLevel();
        return out;
    }

    std::string menu_;
    const std::int16_t sync_bytes_ = NumSyncBytes, level_ = Level;
    std::array<std::uint16_t, 256> crc_;
};

using namespace steering;

// From the quay's start through the quay door, to the office switch on the warehouse's south wall,
// through the office door it opens, to the red key.
const std::vector<Step> ToTheRedKey = {Go(1850, 1024),  Use(0),         Open(2112, 1024),
                                       Go(2500, 1024),  Go(3584, 1800), Use(512),
                                       Open(2944, -64), Go(2944, 100),  Go(2944, -600)};

TEST_F(SteeredFromTheMenu, TheRouteToTheRedKeyPlaysBackInSync) {
    const Steered run = Steer(ToTheRedKey, 2000, 20);
    EXPECT_NE(run.red_key, 0);
    const std::vector<std::string> taken = Taken(PlayBack(run));
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Got the RED key!"), taken.end());
}

// On from the red key: the lift ridden up to the bank, the launcher and missiles on the way to the red
// lock, and the red door it unlocks opened.
const std::vector<Step> ToTheRedDoor = [] {
    std::vector<Step> route = ToTheRedKey;
    for (const Step& s :
         {Go(2944, 500), Go(4608, 200), Use(1536), Rise(4608, 512, -8192 + 256), Go(5400, 420), Go(6100, 700),
          Go(6500, 1100), Go(6950, 1792), Use(0), Go(6700, 1500), Go(6950, 1024), Use(0), Open(7232, 1024)})
        route.push_back(s);
    return route;
}();

TEST_F(SteeredFromTheMenu, TheRouteOnThroughTheLiftToTheRedDoorPlaysBackInSync) {
    const Steered run = Steer(ToTheRedDoor, 4000, 10);
    const std::string out = PlayBack(run);
    const std::vector<std::string> taken = Taken(out);
    for (const char* item : {"Got the RED key!", "Missile Launcher"})
        EXPECT_NE(std::find(taken.begin(), taken.end(), item), taken.end()) << item << "\n" << out;
}

} // namespace
