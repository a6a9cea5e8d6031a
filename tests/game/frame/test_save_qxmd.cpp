// The built game saving through its save page into two slots and loading one back from its load page,
// and refusing both without its symbol files, with screenshots of the pages a person can look at
// (build/screenshots/save/ and save_refused/).
#include "engine/build.h"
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

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// An input script of taps 300 apart from the third second on, with screenshots between them.
struct KeyScript {
    std::ostringstream s;
    int at = 3000;
    void key(const std::string& k, int times = 1) {
        for (int i = 0; i < times; ++i, at += 300)
            s << at << " key " << k << " down\n" << at + 150 << " key " << k << " up\n";
    }
    void type(const std::string& text) {
        for (char c : text)
            key(std::string(1, c));
    }
    void shot(const std::string& name) {
        s << at << " screenshot " << name << ".png\n";
        at += 200;
    }
};

TEST(SavedGamesInTheGame, TheSavePageSavesAndTheLoadPageShowsAndLoadsTheSlots) {
    fs::path dir = fs::temp_directory_path() / ("qx_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    fs::path shots = build_dir() / "screenshots" / "save";
    fs::remove_all(shots);
    fs::create_directories(shots);

    KeyScript script;
    // Slot 0 at the start, slot 1 after a walk and a turn: two different pictures.
    script.key("esc"), script.key("down", 3), script.key("enter"), script.shot("01-save-page"),
        script.key("enter"), script.type("start"), script.key("enter");
    script.s << script.at << " key up down\n"
             << script.at + 1500 << " key up up\n"
             << script.at + 1600 << " key right down\n"
             << script.at + 2600 << " key right up\n";
    script.at += 3000;
    script.key("esc"), script.key("down", 3), script.key("enter"), script.key("down"), script.key("enter"),
        script.type("walked"), script.key("enter");
    script.at += 500;
    script.key("esc"), script.key("down", 2), script.key("enter"), script.shot("02-load-page-slot1"),
        script.key("up"), script.shot("03-load-page-slot0");
    script.key("enter");
    script.at += 1500;
    script.shot("04-loaded");
    script.s << script.at + 200 << " quit\n";
    std::ofstream(dir / "input.txt") << script.s.str();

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

// Without the code symbol file the game can neither save nor load: both pages say so and stay, the
// reasons go to the standard error, and no slot file is written.
TEST(SavedGamesInTheGame, ARefusedSaveAndARefusedLoadShowANoteOnTheirPages) {
    fs::path dir = fs::temp_directory_path() / ("qx_save_refused_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    fs::remove(dir / "qxcode.sym");
    fs::path shots = build_dir() / "screenshots" / "save_refused";
    fs::remove_all(shots);
    fs::create_directories(shots);
    // Slot 1 lists a game, whose description the load page reads without the symbol files.
    {
        std::FILE* f = std::fopen((dir / "0game1.sav").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        char descr[80] = "listed";
        dfwrite(descr, sizeof descr, 1, f);
        std::fclose(f);
    }

    KeyScript script;
    script.key("esc"), script.key("down", 3), script.key("enter"), script.shot("01-save-page");
    script.key("enter"), script.key("n"), script.key("o"), script.key("enter"),
        script.shot("02-save-refused");
    script.key("esc"), script.key("up"), script.key("enter"), script.key("down"), script.shot("03-load-page");
    script.key("enter"), script.shot("04-load-refused");
    script.s << script.at + 200 << " quit\n";
    std::ofstream(dir / "input.txt") << script.s.str();

    std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 " +
                      "QX_INPUT=input.txt QX_SCREENSHOT_DIR=" + shots.string() + " timeout 120 " +
                      (build_dir() / "game" / "qxmd").string() + " -level1 -monst > out.txt 2>&1";
    int status = std::system(cmd.c_str());
    std::string out = read_file(dir / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("Game not saved in slot 0: the symbol files"), std::string::npos) << out;
    EXPECT_NE(out.find("Saved game 1 refused: the symbol files"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "0game0.sav"));
    for (const char* page : {"01-save-page", "03-load-page"})
        EXPECT_FALSE(read_file(shots / (std::string(page) + ".png")).empty()) << page;
    EXPECT_NE(read_file(shots / "02-save-refused.png"), read_file(shots / "01-save-page.png"))
        << "the refused save adds its note to the page";
    EXPECT_NE(read_file(shots / "04-load-refused.png"), read_file(shots / "03-load-page.png"))
        << "the refused load adds its note to the page";
    fs::remove_all(dir);
}

} // namespace
