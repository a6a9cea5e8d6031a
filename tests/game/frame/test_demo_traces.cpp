// Expected traces: every tic's nine sync checksums of each sample title demo, of a recorded run on
// each sample level and of the runs that try one thing on a level (the player's guns on the cliff
// road, the canal's route to its wharf on the second skill and, among more enemies, on the hardest, the
// canal played whole to its exit on the second skill, the lagoon's vehicles of
// tests/game/scripted_runs.h, the beasts' level fought with every weapon of
// tests/game/traces/cellar_weapons.in, the ridge's items and every weapon), played back by the game
// program, against the files in tests/game/traces/. A change of the simulation shows as the first tic
// and checksum that differ. When a change is meant:
//   QX_UPDATE_TRACES=1 build/tests/game_tests --gtest_filter='Traces/*'
#include "game/frame/game.h"
#include "game/frame/sync.h"
#include "tests/game/arsenal_script.h"
#include "tests/game/scripted_runs.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Walking, turning, using, strafing and jumping for about six seconds.
constexpr const char* RecordScript = "500 key up down\n1300 key right down\n1700 key right up\n"
                                     "2000 press space\n2600 key up up\n2700 key lalt down\n"
                                     "3100 key lalt up\n3300 press a\n3600 key up down\n4000 press space\n"
                                     "5000 key up up\n6500 quit\n";

struct TraceRun {
    std::string name;                  // of the trace file
    std::string level;                 // -level#
    std::string demo;                  // a title demo of the group; empty: a run recorded on the level first
    std::string script = RecordScript; // what the recorded run plays
    std::string record_args = "";      // more arguments of the recording
    std::string poll = "QX_POLL_STEP_NS=100000";
    std::vector<std::string> said = {}; // what the recording's player is told, in order
};

void PrintTo(const TraceRun& run, std::ostream* out) {
    *out << run.name;
}

// On the cliff road, with the guns lying where the player starts: the sword swung at the ninja as
// he comes up the road to the ford and the fist after it; the uzi and the riot gun fired down the
// road and over the cliff's edge; a strafe north and the uzi at the north switch, which opens the
// store; a strafe back, a burst aimed down into the ford that goes on in the flooded room; a strafe
// south and the riot gun at the south switch, which fires the traps.
constexpr const char* GunsScript = "6000 key 1 down\n"
                                   "6300 key 1 up\n"
                                   "7300 key up down\n"
                                   "7400 key lctrl down\n"
                                   "7900 key up up\n"
                                   "8400 key lctrl up\n"
                                   "8500 key 1 down\n"
                                   "8800 key 1 up\n"
                                   "9000 key lctrl down\n"
                                   "10000 key lctrl up\n"
                                   "10100 key down down\n"
                                   "10370 key down up\n"
                                   "10800 key 4 down\n"
                                   "11100 key 4 up\n"
                                   "11300 key lctrl down\n"
                                   "11600 key lctrl up\n"
                                   "11900 key 3 down\n"
                                   "12200 key 3 up\n"
                                   "12600 key lctrl down\n"
                                   "13000 key lctrl up\n"
                                   "13100 key 0x33 down\n"
                                   "13600 key 0x33 up\n"
                                   "13700 key 4 down\n"
                                   "14000 key 4 up\n"
                                   "14200 key lctrl down\n"
                                   "14500 key lctrl up\n"
                                   "14700 key lalt down\n"
                                   "14710 key right down\n"
                                   "14960 key right up\n"
                                   "14970 key lalt up\n"
                                   "15100 key 0x14F down\n"
                                   "15380 key 0x14F up\n"
                                   "15500 key lctrl down\n"
                                   "15800 key lctrl up\n"
                                   "16100 key 0x147 down\n"
                                   "16380 key 0x147 up\n"
                                   "17100 key 3 down\n"
                                   "17400 key 3 up\n"
                                   "17500 key lalt down\n"
                                   "17510 key right down\n"
                                   "18010 key right up\n"
                                   "18020 key lalt up\n"
                                   "18500 key lctrl down\n"
                                   "19000 key lctrl up\n"
                                   "20500 quit\n";

fs::path TracesDir() {
    return fs::path(QX_SOURCE_DIR) / "tests" / "game" / "traces";
}

std::vector<TraceRun> Runs() {
    std::vector<TraceRun> runs = {{"title1", "1", "title1.dmo"}, {"title2", "2", "title2.dmo"}};
    for (int level = 1; level < MAX_LEVELS; ++level) {
        std::string map = LevelInfo[level].LevelName ? LevelInfo[level].LevelName : "";
        if (map.size() < 6 || map[0] != '$') continue;
        runs.push_back({"level_" + map.substr(1, map.size() - 5), std::to_string(level), ""});
        if (map == "$cliff.map") runs.push_back({"guns_cliff", std::to_string(level), "", GunsScript});
    }
    runs.push_back({"route_canal",
                    "5",
                    "",
                    scripted_runs::CanalRoute,
                    " -s2",
                    "",
                    {"Got the RED key!", "Missile Launcher"}});
    runs.push_back({"route_canal_hardest", "5", "", scripted_runs::CanalRoute, " -s4", ""});
    runs.push_back({"canal_whole",
                    "5",
                    "",
                    scripted_runs::CanalWhole(),
                    " -s2",
                    "",
                    {"Got the RED key!", "Missile Launcher", "Fortune Cookie +50 BOOST", "MedKit +20"}});
    runs.push_back({"ridge_arsenal", "13", "", arsenal::ArsenalScript, "", "QX_POLL_STEP_NS=100000",
                    arsenal::ArsenalShown});
    for (const scripted_runs::ScriptedRun& run : scripted_runs::Runs())
        runs.push_back({run.name, run.level, "", scripted_runs::Script(run)});
    // The beasts' level: every weapon taken and fired at the beasts until every kind is dead.
    runs.push_back({"cellar_weapons",
                    "14",
                    "",
                    test_support::read_file(TracesDir() / "cellar_weapons.in"),
                    "",
                    "QX_POLL_STEP_NS=100000",
                    {"Shurikens", "UZI Submachine Gun", "Riot Gun", "Missile Launcher", "Grenade Launcher",
                     "Sticky Bombs", "Rail Gun", "Guardian Head", "Ripper Heart"}});
    return runs;
}

fs::path TraceFile(const std::string& name) {
    return TracesDir() / (name + ".txt");
}

// One line a tic: the tic, then the nine checksums' low bytes in the order of SyncNames.
std::string TraceText(const std::string& side_file) {
    std::ostringstream text;
    text << "# tic";
    for (const char* name : SyncNames)
        text << ' ' << name;
    text << '\n';
    for (std::size_t tic = 0; (tic + 1) * SYNC_TEST_MAX <= side_file.size(); ++tic) {
        text << tic;
        for (int b = 0; b < SYNC_TEST_MAX; ++b) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x",
                          static_cast<std::uint8_t>(side_file[tic * SYNC_TEST_MAX + b]));
            text << hex;
        }
        text << '\n';
    }
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first difference: its tic and the checksum's name, with both values; empty when none.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::vector<std::string> want = Lines(expected), got = Lines(actual);
    for (std::size_t i = 1; i < want.size() || i < got.size(); ++i) {
        if (i >= got.size()) return "the run ends before tic " + std::to_string(i - 1) + " of the trace";
        if (i >= want.size())
            return "the run goes on past the trace's last tic, to tic " + std::to_string(i - 1);
        if (want[i] == got[i]) continue;
        std::istringstream w(want[i]), g(got[i]);
        std::string tic, a, b;
        w >> tic;
        g >> tic;
        for (const char* name : SyncNames) {
            w >> a;
            g >> b;
            if (a != b) return "tic " + tic + ", " + name + ": expected " + a + ", got " + b;
        }
        return "tic " + tic + ": expected \"" + want[i] + "\", got \"" + got[i] + "\"";
    }
    return "";
}

class Traces : public testing::TestWithParam<TraceRun> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_trace_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        std::ofstream(dir_ / "record.txt") << GetParam().script;
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(const std::string& args, const char* script) {
        std::string cmd = "cd " + dir_.string() + " && QX_HOST=headless QX_CARDS=none " + GetParam().poll +
                          " QX_INPUT=" + script + " timeout 90 " +
                          (test_support::build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() { return test_support::read_file(dir_ / "out.txt"); }

    fs::path dir_;
};

TEST_P(Traces, PlaybackMatchesTheExpectedTrace) {
    const TraceRun& run = GetParam();
    std::string side;
    if (run.demo.empty()) {
        ASSERT_EQ(Run("-level" + run.level + run.record_args + " -dr", "record.txt"), 0) << Output();
        std::string out = Output();
        std::size_t at = 0;
        for (const std::string& line : run.said) {
            at = out.find(line, at);
            ASSERT_NE(at, std::string::npos) << "\"" << line << "\" in order in:\n" << out;
        }
        ASSERT_EQ(Run("-level" + run.level + " -dp -demosyncrecord", "play.txt"), 0) << Output();
        side = test_support::read_file(dir_ / "demo.dms");
    } else {
        ASSERT_EQ(Run("-level" + run.level + " -dp" + run.demo + " -demosyncrecord", "play.txt"), 0)
            << Output();
        side = test_support::read_file(dir_ / (run.demo.substr(0, run.demo.find('.')) + ".dms"));
    }
    ASSERT_GT(side.size(), 40u * SYNC_TEST_MAX) << "a playback of at least a second";
    std::string trace = TraceText(side);
    if (std::getenv("QX_UPDATE_TRACES")) {
        fs::create_directories(TraceFile(run.name).parent_path());
        std::ofstream(TraceFile(run.name), std::ios::binary) << trace;
        return;
    }
    ASSERT_TRUE(fs::exists(TraceFile(run.name)))
        << TraceFile(run.name) << " is missing; QX_UPDATE_TRACES=1 writes it (see tests/README.md)";
    std::string difference = FirstDifference(test_support::read_file(TraceFile(run.name)), trace);
    EXPECT_EQ(difference, "") << run.name << ": the simulation differs from " << TraceFile(run.name)
                              << "; when the change is meant, QX_UPDATE_TRACES=1 rewrites it";
}

INSTANTIATE_TEST_SUITE_P(Traces, Traces, testing::ValuesIn(Runs()),
                         [](const testing::TestParamInfo<TraceRun>& info) { return info.param.name; });

} // namespace
