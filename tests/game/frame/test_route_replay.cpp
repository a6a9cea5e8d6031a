// The canal played whole (tests/game/scripted_runs.h: its route, the serpent's fight, the exit)
// replayed in the test process from the program's recording, with the level started as the program
// starts it: every tic's checksums match the program's own playback, and the replay finds the tics
// where the player fires, a door starts to move, an item is taken, the serpent dies and the level
// ends; captures of the playback on the virtual cards, with the music and without it, hold the music
// throughout and an effect at each of them.
#include "tests/game/frame/replayed_run.h"
#include "tests/game/scripted_runs.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using namespace replayed;

class CanalRouteReplay : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("qx_route_replay_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ok_ = test_support::make_game_folder(dir_);
        std::ofstream(dir_ / "record.txt") << scripted_runs::CanalWhole();
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
        ok_ = ok_ && Run("QX_CARDS=none", "-level5 -s2 -dr", "record.txt") == 0 &&
              Run("QX_CARDS=none", "-level5 -dp -demosyncrecord", "play.txt") == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static int Run(const std::string& env, const std::string& args, const char* script) {
        return test_support::run_game(dir_, env, args, script);
    }

    // The recording replayed against the program's playback of it (see replayed::Replay).
    static std::vector<Event> Replay(const std::string& name = "demo", Ending* ending = nullptr) {
        return replayed::Replay(read_file(dir_ / (name + ".dmo")), read_file(dir_ / (name + ".dms")), ending);
    }

    static fs::path dir_;
    static bool ok_;
};

fs::path CanalRouteReplay::dir_;
bool CanalRouteReplay::ok_;

TEST_F(CanalRouteReplay, TheLevelStartedInTheTestProcessPlaysTheProgramsRecordingInSync) {
    ASSERT_TRUE(ok_) << read_file(dir_ / "out.txt");
    Ending ending;
    std::vector<Event> events = Replay("demo", &ending);
    auto count = [&](const char* what) { return Count(events, what); };
    EXPECT_GE(count("a shot"), 1);
    EXPECT_EQ(count("a pick-up"), 14) << "the clip, the red key, the shurikens, the launcher, the missiles, "
                                         "the wharf's armour and health (what one tic takes counts once)";
    EXPECT_GE(count("a door or lift"), 5)
        << "the quay door, the office door, the lift, the red door, the exit door";
    ASSERT_EQ(count("the serpent's death"), 1);
    const auto death = std::find_if(events.begin(), events.end(),
                                    [](const Event& e) { return e.what == "the serpent's death"; });
    EXPECT_GT(ending.tic, death->tic) << "the exit is used after the serpent's death";
    EXPECT_EQ(ending.next, 10) << "the exit switch goes on to the counting house";
    EXPECT_GE(ending.tic + 2, static_cast<int>(test_support::demo_tics(read_file(dir_ / "demo.dmo"), 1)))
        << "the recording ends with the level";
}

TEST_F(CanalRouteReplay, EachShotDoorAndPickUpIsHeardOverTheMusic) {
    ASSERT_TRUE(ok_) << read_file(dir_ / "out.txt");
    ExpectMusicAndEveryEventHeard(dir_, "-level5 -dp", Replay());
}

// The program started with no level opens the menu at a key and starts the episode on the second
// skill (no title demos: a recording names one level and starts with it). The game so started and
// recorded is the game -level5 plays back: the playback takes what the recording took, and the level
// started in the test process replays it in step with the playback.
TEST_F(CanalRouteReplay, TheGameStartedFromTheMenuIsTheLevelOptionsGame) {
    ASSERT_TRUE(ok_) << read_file(dir_ / "out.txt");
    // The menu's keys a second apart (a page takes a moment to open); the level starts some 500 ms
    // after the last, and the route's times follow from there.
    std::ostringstream script;
    script
        << "1000 press x\n1500 press x\n3000 press x\n4000 press enter\n5000 press down\n6000 press enter\n"
           "7000 press up\n8000 press enter\n";
    std::istringstream route(scripted_runs::CanalRoute);
    for (std::string line; std::getline(route, line);) {
        const std::size_t space = line.find(' ');
        script << std::stoi(line.substr(0, space)) - scripted_runs::LEVEL_START_MS + 8500
               << line.substr(space) << '\n';
    }
    std::ofstream(dir_ / "menu.txt") << script.str();
    ASSERT_EQ(Run("QX_CARDS=none", "-nodemo -drmenu", "menu.txt"), 0) << read_file(dir_ / "out.txt");
    const std::vector<std::string> recorded = test_support::taken_lines(read_file(dir_ / "out.txt"));
    ASSERT_EQ(Run("QX_CARDS=none", "-level5 -dpmenu -demosyncrecord", "play.txt"), 0)
        << read_file(dir_ / "out.txt");
    EXPECT_EQ(test_support::taken_lines(read_file(dir_ / "out.txt")), recorded);
    ASSERT_GE(recorded.size(), 4u) << read_file(dir_ / "out.txt");
    EXPECT_EQ(recorded[1], "Got the RED key!");
    const std::string demo = read_file(dir_ / "menu.dmo");
    test_support::RecordingHead head;
    ASSERT_TRUE(test_support::ReadRecordingHead(demo, &head));
    EXPECT_STREQ(head.header.map_name, "$canal.map");
    EXPECT_EQ(head.header.Episode, 5);
    EXPECT_EQ(head.skill, 1) << "the second skill";
    Replay("menu");
}

} // namespace
