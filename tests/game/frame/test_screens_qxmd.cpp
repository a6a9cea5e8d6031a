// The built game program's opening, driven by timed keys with screenshots a person can look at: the
// logo stays five seconds or until a key, then the opening animation holds its first frame three
// seconds unless a key cuts it short, and the menu level follows; and the sample episode's pages,
// levels, a pick-up, the screens between levels and at the episode's end, and its bosses
// (build/screenshots/episode-*); and every weapon in the hands (build/screenshots/episode-hands).
#include "tests/game/scripted_runs.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// Runs the program with the arguments given, the script's screenshots kept under
// build/screenshots/<name>.
std::map<int, std::string> RunShots(const std::string& name, const std::string& args, const std::string& keys,
                                    const std::vector<int>& shots) {
    fs::path dir = fs::temp_directory_path() / ("qx_shots_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    EXPECT_TRUE(test_support::make_game_folder(dir));
    fs::path out = build_dir() / "screenshots" / name;
    fs::remove_all(out);
    fs::create_directories(out);
    // The script's lines go in time order.
    std::multimap<int, std::string> lines;
    std::istringstream key_lines(keys);
    for (std::string line; std::getline(key_lines, line);)
        lines.emplace(std::stoi(line), line);
    for (int ms : shots)
        lines.emplace(ms, std::to_string(ms) + " screenshot " + std::to_string(ms) + ".png");
    lines.emplace(shots.back() + 500, std::to_string(shots.back() + 500) + " quit");
    std::ofstream script(dir / "input.txt");
    for (const auto& [ms, line] : lines)
        script << line << "\n";
    script.close();
    std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=none QX_INPUT=input.txt " +
                      "QX_SCREENSHOT_DIR=" + out.string() + " timeout 120 " +
                      (build_dir() / "game" / "qxmd").string() + " " + args + " > out.txt 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir / "out.txt");
    std::map<int, std::string> pictures;
    for (int ms : shots) {
        pictures[ms] = read_file(out / (std::to_string(ms) + ".png"));
        EXPECT_FALSE(pictures[ms].empty()) << name << " at " << ms << " ms";
    }
    fs::remove_all(dir);
    return pictures;
}

// Runs the program with no level named.
std::map<int, std::string> RunOpening(const std::string& name, const std::string& keys,
                                      const std::vector<int>& shots) {
    return RunShots("opening-" + name, "", keys, shots);
}

TEST(Opening, TheLogoAndTheAnimationsFirstFrameLastTheirTimeOrEndAtAKey) {
    const std::vector<int> plain_shots = {2000, 4500, 7000, 13000};
    std::map<int, std::string> plain = RunOpening("plain", "", plain_shots);
    EXPECT_TRUE(plain[2000] == plain[4500]) << "the logo stays five seconds";
    EXPECT_TRUE(plain[4500] != plain[7000]) << "then the animation's first frame";
    EXPECT_TRUE(plain[7000] != plain[13000]) << "then the menu level";

    const std::vector<int> keyed_shots = {1000, 3000, 3500, 5000};
    std::map<int, std::string> keyed = RunOpening("keys", "2000 press x\n4000 press x\n", keyed_shots);
    EXPECT_TRUE(keyed[1000] == plain[2000]) << "the logo";
    EXPECT_TRUE(keyed[3000] == plain[7000]) << "a key ends the logo: the first frame follows at once";
    EXPECT_TRUE(keyed[3500] == plain[7000]);
    EXPECT_TRUE(keyed[5000] != plain[7000]) << "a key during the first frame ends the animation";
    EXPECT_TRUE(keyed[5000] != plain[2000]);
}

// The sample episode for a person to look at (build/screenshots/episode-*): from the menu, the episode
// page, the skill page with the second skill chosen, the first level's start and a moment of its play;
// then each level's start on the second skill, and a moment later, firing. Each picture differs from the
// others.
TEST(EpisodeScreens, FromTheMenuToTheFirstLevelAndEachLevelsStartAndFirstFight) {
    // Menu keys a second apart: a page takes a moment to open.
    std::map<int, std::string> menu =
        RunShots("episode-menu", "",
                 "1000 press x\n1500 press x\n3000 press x\n4000 press enter\n"
                 "5000 press down\n6000 press enter\n7000 press up\n8000 press enter\n",
                 {5500, 7500, 8200, 9500});
    EXPECT_TRUE(menu[5500] != menu[7500]) << "the episode page, then the skill page";
    EXPECT_TRUE(menu[8200] != menu[9500]) << "the first level starts, then is played";
    std::vector<std::string> seen = {menu[5500], menu[7500], menu[8200], menu[9500]};
    for (int level : {5, 10, 11, 20}) {
        std::string name = "episode-level" + std::to_string(level);
        std::map<int, std::string> shots =
            RunShots(name, "-level" + std::to_string(level) + " -s2", "2300 key lctrl down\n", {2200, 3500});
        for (const auto& [ms, picture] : shots) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), picture), 0) << name << " at " << ms << " ms";
            seen.push_back(picture);
        }
    }
}

// The script's lines that type each cheat code on the message line from *ms on: the message key, the
// code's letters and enter; *ms moves on to half a second after the last enter.
std::string TypeCodes(int* ms, std::initializer_list<const char*> codes) {
    std::string lines;
    auto line = [&lines](int at, const std::string& event) {
        lines += std::to_string(at) + " " + event + "\n";
    };
    for (const char* code : codes) {
        line(*ms, "press t");
        *ms += 150;
        for (const char* c = code; *c; ++c, *ms += 100)
            line(*ms, std::string("press ") + *c);
        line(*ms, "press enter");
        *ms += 600;
    }
    return lines;
}

// A key held from one time to another.
std::string Hold(const char* key, int from_ms, int to_ms) {
    return std::to_string(from_ms) + " key " + key + " down\n" + std::to_string(to_ms) + " key " + key +
           " up\n";
}

// The canal's route picks up the red key in the office: its message and the pick-up's flash, which
// the moment before and a while after do not show.
TEST(EpisodeScreens, APickUpShowsItsMessageAndFlash) {
    std::map<int, std::string> shots =
        RunShots("episode-pickup", "-level5 -s2", scripted_runs::CanalRoute, {7200, 7300, 8000});
    EXPECT_TRUE(shots[7300] != shots[7200]) << "the key picked up";
    EXPECT_TRUE(shots[7300] != shots[8000]) << "the flash fades";
}

// Invulnerable and passing through walls (the cheat codes), the player walks from the counting
// house's start east over the well, drops into the vault below and turns to its exit switch: the
// level's statistics follow with the fighter at rest, space plays one of his moves and the next level
// starts.
TEST(EpisodeScreens, TheScreenBetweenLevelsFollowsTheExit) {
    int walk = 1000;
    std::string keys = TypeCodes(&walk, {"qxbelt", "qxfaint"});
    keys += Hold("up", walk, walk + 950) + Hold("right", walk + 1550, walk + 2170) +
            Hold("up", walk + 2270, walk + 2770);
    keys += std::to_string(walk + 2370) + " press space\n" + std::to_string(walk + 4770) + " press space\n";
    const int before = walk + 2200, rest = walk + 3200, move = walk + 5700, next = walk + 7200;
    std::map<int, std::string> shots =
        RunShots("episode-between", "-level10 -s2", keys, {before, rest, rest + 500, move, next});
    EXPECT_TRUE(shots[rest] != shots[before]) << "the statistics after the exit switch";
    EXPECT_TRUE(shots[move] != shots[rest + 500]) << "space plays one of the fighter's moves";
    EXPECT_TRUE(shots[next] != shots[move]) << "then the next level";
}

// Each boss of the episode in view with the health bar its level shows, the player invulnerable and
// passing through walls: the canal's serpent on the wharf, the bridge's come from the ledge onto the
// bridge, and in the temple the sumo at its door before the serpent and the zilla, then the zilla.
TEST(EpisodeScreens, EachBossInViewWithItsHealthBar) {
    int walk = 1000;
    const std::string codes = TypeCodes(&walk, {"qxbelt", "qxfaint"});
    struct Run {
        const char* level;
        std::string keys;
        std::vector<int> shots;
    };
    const Run runs[] = {
        {"5", codes + Hold("up", walk, walk + 2500), {walk + 2200}},
        {"11", codes + Hold("up", walk, walk + 2000), {walk + 1000}},
        {"20",
         codes + Hold("up", walk, walk + 2150) + Hold("left", walk + 2250, walk + 2870) +
             Hold("up", walk + 2970, walk + 4070) + Hold("right", walk + 5570, walk + 6020),
         {walk + 4270, walk + 6270}},
    };
    std::vector<std::string> seen;
    for (const Run& run : runs)
        for (const auto& [ms, picture] :
             RunShots(std::string("episode-boss") + run.level, std::string("-level") + run.level + " -s2",
                      run.keys, run.shots))
            seen.push_back(picture);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(std::count(seen.begin(), seen.end(), seen[i]), 1) << "picture " << i;
}

// The episode's end: in the temple, on the first skill, with every weapon (the cheat codes), the
// player turns to the zilla and fires the rail gun, missiles, the riot gun and the uzi at it; its death
// plays the end's cut-scene, then come the level's statistics, the fighter's move on space, the
// credits and, on escape, the menu.
TEST(EpisodeScreens, TheEpisodesEndFollowsTheZillasDeath) {
    int walk = 1000;
    std::string keys = TypeCodes(&walk, {"qxbelt", "qxfaint", "qxplumb"});
    keys += Hold("up", walk, walk + 2150) + Hold("left", walk + 2250, walk + 2870) +
            Hold("up", walk + 2970, walk + 4070) + Hold("right", walk + 4200, walk + 4650);
    int ms = walk + 4800;
    const std::pair<const char*, int> weapons[] = {{"8", 6000}, {"5", 10000}, {"3", 6000}, {"4", 8000}};
    for (const auto& [weapon, fire_ms] : weapons) {
        keys += std::to_string(ms) + " press " + weapon + "\n" + Hold("lctrl", ms + 600, ms + fire_ms);
        ms += fire_ms + 300;
    }
    keys += "50000 press space\n56000 press esc\n";
    // The cut-scene, the statistics, the fighter's move, the credits, the menu.
    const std::vector<int> shots = {35050, 48050, 51000, 55000, 59000};
    std::map<int, std::string> pictures = RunShots("episode-end", "-level20 -s1", keys, shots);
    for (std::size_t i = 1; i < shots.size(); ++i)
        EXPECT_TRUE(pictures[shots[i]] != pictures[shots[i - 1]]) << shots[i] << " ms";
}

// Every weapon in the hands (the cheat codes give them all), on the full screen, each key pressed in
// turn and the weapon given time to rise; the sword, the shotgun and the rail gun caught in use. No two
// look the same.
TEST(EpisodeScreens, EachWeaponInTheHands) {
    int ms = 1000;
    std::string keys = TypeCodes(&ms, {"qxbelt", "qxplumb"});
    keys += std::to_string(ms) + " press equals\n" + std::to_string(ms + 200) + " press equals\n";
    ms += 400;
    std::vector<int> shots;
    // The key, and for a weapon caught in use, how long after fire is pressed the picture is taken.
    const std::pair<const char*, int> weapons[] = {{"1", 0}, {"1", 150}, {"2", 0}, {"3", 60},
                                                   {"4", 0}, {"4", 0},   {"5", 0}, {"6", 0},
                                                   {"7", 0}, {"8", 150}, {"9", 0}, {"0", 0}};
    for (const auto& [key, used_ms] : weapons) {
        keys += std::to_string(ms) + " press " + key + "\n";
        if (used_ms) keys += Hold("lctrl", ms + 3000, ms + 3300);
        shots.push_back(ms + (used_ms ? 3000 + used_ms : 3500));
        ms += 3700;
    }
    std::map<int, std::string> pictures = RunShots("episode-hands", "-level1 -s1", keys, shots);
    for (std::size_t i = 0; i < shots.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(pictures[shots[i]] != pictures[shots[j]]) << shots[j] << " and " << shots[i] << " ms";
}

} // namespace
