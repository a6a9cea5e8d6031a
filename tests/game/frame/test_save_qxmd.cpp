// The built game saving through its save page into two slots and loading one back from its load page,
// with screenshots of both pages a person can look at (build/screenshots/save/).
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

TEST(SavedGamesInTheGame, TheSavePageSavesAndTheLoadPageShowsAndLoadsTheSlots) {
    fs::path dir = fs::temp_directory_path() / ("qx_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    fs::path shots = build_dir() / "screenshots" / "save";
    fs::remove_all(shots);
    fs::create_directories(shots);

    std::ostringstream s;
    int at = 3000;
    auto key = [&](const std::string& k, int times = 1) {
        for (int i = 0; i < times; ++i, at += 300)
            s << at << " key " << k << " down\n" << at + 150 << " key " << k << " up\n";
    };
    auto type = [&](const std::string& text) {
        for (char c : text)
            key(std::string(1, c));
    };
    auto shot = [&](const std::string& name) {
        s << at << " screenshot " << name << ".png\n";
        at += 200;
    };
    // Slot 0 at the start, slot 1 after a walk and a turn: two different pictures.
    key("esc"), key("down", 3), key("enter"), shot("01-save-page"), key("enter"), type("start"), key("enter");
    s << at << " key up down\n"
      << at + 1500 << " key up up\n"
      << at + 1600 << " key right down\n"
      << at + 2600 << " key right up\n";
    at += 3000;
    key("esc"), key("down", 3), key("enter"), key("down"), key("enter"), type("walked"), key("enter");
    at += 500;
    key("esc"), key("down", 2), key("enter"), shot("02-load-page-slot1"), key("up"),
        shot("03-load-page-slot0");
    key("enter");
    at += 1500;
    shot("04-loaded");
    s << at + 200 << " quit\n";
    std::ofstream(dir / "input.txt") << s.str();

    std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 " +
                      "QX_INPUT=input.txt QX_SCREENSHOT_DIR=" + shots.string() + " timeout 120 " +
                      (build_dir() / "game" / "qxmd").string() + " -level1 -monst > out.txt 2>&1";
    int status = std::system(cmd.c_str());
    std::string out = read_file(dir / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_TRUE(fs::exists(dir / "0game0.sav")) << out;
    EXPECT_TRUE(fs::exists(dir / "0game1.sav")) << out;
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    std::string slot0 = read_file(shots / "03-load-page-slot0.png"),
                slot1 = read_file(shots / "02-load-page-slot1.png");
    EXPECT_FALSE(slot0.empty());
    EXPECT_NE(slot0, slot1) << "each slot shows its own picture and description";
    EXPECT_FALSE(read_file(shots / "04-loaded.png").empty());
    fs::remove_all(dir);
}

} // namespace
