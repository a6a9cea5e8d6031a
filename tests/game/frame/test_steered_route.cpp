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
        std::string cmd = "cd " + dir_.string() +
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
        if (line.find("Got the") == 0 || line == "UZI Clip" || line == "Shurikens") lines.push_back(line);
    return lines;
}

// From the quay's start through the quay door, to the office switch on the warehouse's south wall,
// through the office door it opens, to the red key.
TEST_F(SteeredRoute, TheMenusGameSteeredToTheRedKeyPlaysBackInSync) {
    // The menu's keys a second apart: new game, the episode, the second skill; the program quits soon
    // after the level starts, and its recording's header is the steered recording's.
    std::ofstream(dir_ / "menu.txt")
        << "1000 press x\n1500 press x\n3000 press x\n4000 press enter\n5000 press down\n6000 press enter\n"
           "7000 press up\n8000 press enter\n9500 quit\n";
    ASSERT_EQ(Run("-nodemo -drmenu", "menu.txt"), 0) << read_file(dir_ / "out.txt");
    const std::string menu = read_file(dir_ / "menu.dmo");
    ASSERT_GT(menu.size(), HEAD);

    const std::int16_t sync_bytes = NumSyncBytes, level = Level;
    std::array<std::uint16_t, 256> crc;
    std::copy(std::begin(crctable), std::end(crctable), crc.begin());
    MakeCrcTable();
    StartLevel(menu);
    using namespace steering;
    Steerer steerer({Go(1850, 1024), Use(0), Open(2112, 1024), Go(2500, 1024), Go(3584, 1800), Use(512),
                     Open(2944, -64), Go(2944, 100), Go(2944, -600)});
    const std::vector<INPUT_PACKET> packets = Steer(steerer, 2000, 20);
    const std::uint8_t keys = Player[0].KeyOwned[0];
    // The checksums of each steered tic, for the program's playback to match.
    test_support::EndSampleLevel();
    EXPECT_FALSE(steerer.stuck()) << "step " << steerer.done();
    EXPECT_EQ(steerer.done(), steerer.route_size());
    EXPECT_NE(keys, 0) << "the red key taken";

    std::string steered = menu.substr(0, HEAD);
    steered.append(reinterpret_cast<const char*>(packets.data()), packets.size() * sizeof(INPUT_PACKET));
    steered.append(sizeof(INPUT_PACKET), '\xFF');
    std::ofstream(dir_ / "steered.dmo", std::ios::binary) << steered;
    std::ofstream(dir_ / "play.txt") << "120000 quit\n";
    ASSERT_EQ(Run("-level5 -dpsteered -demosyncrecord", "play.txt"), 0) << read_file(dir_ / "out.txt");
    const std::vector<std::string> taken = Taken(read_file(dir_ / "out.txt"));
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Got the RED key!"), taken.end()) << read_file(dir_ / "out.txt");

    // The steered tics replayed against the playback's checksums.
    const std::string side = read_file(dir_ / "steered.dms");
    ASSERT_EQ(side.size(), packets.size() * SYNC_TEST_MAX) << "the playback played every steered tic";
    StartLevel(menu);
    PLAYER* pp = &Player[0];
    for (std::size_t t = 0; t < packets.size(); ++t) {
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = packets[t];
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
    NumSyncBytes = sync_bytes, Level = level;
    std::copy(crc.begin(), crc.end(), std::begin(crctable));
}

} // namespace
