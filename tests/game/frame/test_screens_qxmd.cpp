// The built game program's opening, driven by timed keys with screenshots a person can look at: the
// logo stays five seconds or until a key, then the opening animation holds its first frame three
// seconds unless a key cuts it short, and the menu level follows.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// Runs the program with no level named, the script's screenshots kept under build/screenshots/<name>.
std::map<int, std::string> RunOpening(const std::string& name, const std::string& keys,
                                      const int (&shots)[4]) {
    fs::path dir = fs::temp_directory_path() / ("qx_opening_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    EXPECT_TRUE(test_support::make_game_folder(dir));
    fs::path out = build_dir() / "screenshots" / ("opening-" + name);
    fs::remove_all(out);
    fs::create_directories(out);
    // The script's lines go in time order.
    std::multimap<int, std::string> lines;
    std::istringstream key_lines(keys);
    for (std::string line; std::getline(key_lines, line);)
        lines.emplace(std::stoi(line), line);
    for (int ms : shots)
        lines.emplace(ms, std::to_string(ms) + " screenshot " + std::to_string(ms) + ".png");
    lines.emplace(shots[3] + 500, std::to_string(shots[3] + 500) + " quit");
    std::ofstream script(dir / "input.txt");
    for (const auto& [ms, line] : lines)
        script << line << "\n";
    script.close();
    std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=none QX_INPUT=input.txt " +
                      "QX_SCREENSHOT_DIR=" + out.string() + " timeout 120 " +
                      (build_dir() / "game" / "qxmd").string() + " > out.txt 2>&1";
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

TEST(Opening, TheLogoAndTheAnimationsFirstFrameLastTheirTimeOrEndAtAKey) {
    const int plain_shots[4] = {2000, 4500, 7000, 13000};
    std::map<int, std::string> plain = RunOpening("plain", "", plain_shots);
    EXPECT_TRUE(plain[2000] == plain[4500]) << "the logo stays five seconds";
    EXPECT_TRUE(plain[4500] != plain[7000]) << "then the animation's first frame";
    EXPECT_TRUE(plain[7000] != plain[13000]) << "then the menu level";

    const int keyed_shots[4] = {1000, 3000, 3500, 5000};
    std::map<int, std::string> keyed = RunOpening("keys", "2000 press x\n4000 press x\n", keyed_shots);
    EXPECT_TRUE(keyed[1000] == plain[2000]) << "the logo";
    EXPECT_TRUE(keyed[3000] == plain[7000]) << "a key ends the logo: the first frame follows at once";
    EXPECT_TRUE(keyed[3500] == plain[7000]);
    EXPECT_TRUE(keyed[5000] != plain[7000]) << "a key during the first frame ends the animation";
    EXPECT_TRUE(keyed[5000] != plain[2000]);
}

} // namespace
