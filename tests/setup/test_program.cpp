/*
 * Runs the whole setup program inside the test process on a reset virtual PC, and judges it by its
 * exit code, printed text, screen and the settings file it leaves behind. Each test makes a
 * GameFolder, queues timed keys and screen looks, and only then calls Run, which comes back when
 * the program has ended. Menus, arguments and settings are globals, so the fixture puts them back
 * before a run and clears them after it.
 */
#include "screen.h"

#include "setup/config.h"
#include "setup/menus.h"
#include "setup/setup.h"
#include "utility/util_lib.h"

#include <cstring>
#include <string>

using namespace setup_test;

namespace {

constexpr int key_a = 0x1E, key_b = 0x30, key_W = 0x11;
constexpr pc::Nanos AfterStart = 1'000'000'000; // past the chooser's short pause

// Puts the menu and each of its sections back to no remembered cursor. The scripts count arrow
// presses from the starting entry, so a place left by an earlier run would send them to the wrong
// item.
void ResetCursors(MENU& menu) {
    menu.cursection = -1;
    for (int i = 0; i < menu.numsections; ++i)
        menu.sections[i]->curentry = -1;
}

class Program : public testing::Test {
  protected:
    void SetUp() override {
        // Windows and text mode are closed before the machine they draw on is replaced.
        ShutdownWindows();
        ShutdownTextMode();
        pc::reset_machine();
        SetTextGeometry(80, 25);
        for (MENU* m : {&MainMenu, &QuitMenu, &ControlMenu})
            ResetCursors(*m);
        newversion = 0;
        _argc = 1;
        _argv = argv_;
    }
    void TearDown() override {
        ShutDown();
        // Drops the hook a run may have registered, so that it can't be called during a later
        // test.
        RegisterShutdownFunction(nullptr);
        _argc = 0;
        // _argv points into the fixture, which is about to be destroyed.
        _argv = nullptr;
    }

    // Runs the whole program; returns its exit code, `out` gets what it printed.
    int Run(std::string* out) {
        testing::internal::CaptureStdout();
        // The program ends either by returning from SetupMain or by throwing pc::ProgramExit from
        // further down. Both ways give a code and go on to end the output capture, which must be
        // closed before the next one starts.
        int code;
        try {
            code = SetupMain(_argc, _argv);
        } catch (const pc::ProgramExit& e) {
            code = e.code;
        }
        *out = testing::internal::GetCapturedStdout();
        return code;
    }

    // Arrays rather than literals, because argv takes writable strings; the list ends in a null
    // pointer as main's does.
    char name_[10] = "SETUP.EXE";
    char* argv_[2] = {name_, nullptr};
};

TEST_F(Program, KeyReassignedAndSavedThroughTheMenus) {
    GameFolder folder;
    bool menu = false;
    // Controller Setup, Setup Keyboard, Enter on Move_Forward's first key, W; out with Esc; Yes.
    Script({[&] { menu = FindOnScreen("Main Menu") && FindOnScreen("Current Filename ( QX.CFG )"); },
            sc_DownArrowE, sc_DownArrowE, sc_Return, sc_DownArrowE, sc_Return, sc_Return, key_W, sc_Escape,
            sc_Escape, sc_Escape, sc_Return},
           AfterStart);
    std::string out;
    EXPECT_EQ(Run(&out), 0);
    EXPECT_TRUE(menu);
    EXPECT_NE(out.find("\nType QX to play Kestrion\n"), std::string::npos) << out;
    std::string file = folder.Read("QX.CFG");
    EXPECT_NE(file.find("Move_Forward = \"W\" \"Kpad8\"\r\n"), std::string::npos) << file;
    // Read back as the next run would.
    FreeKeyDefList();
    ReadSetup();
    // keydefs is the head of the list, so the first definition is the one after it. The quotes of
    // the file are gone from key1.
    EXPECT_EQ(keydefs.next->key1, "W");
    FreeKeyDefList();
}

TEST_F(Program, EscapeInTheQuitDialogReturnsAndNoSavesNothing) {
    GameFolder folder;
    // The two start with different values, so the comparison at the end fails if neither look
    // finds the item.
    int row = -1, back = -2;
    // Down twice reaches Controller Setup, Esc opens the quit dialog and the second Esc closes it.
    // The last three keys open it again, move to No and take it.
    Script({sc_DownArrowE, sc_DownArrowE, sc_Escape, sc_Escape,
            [&] { FindOnScreen("Controller Setup", nullptr, &row); }, sc_Escape, sc_DownArrowE, sc_Return},
           AfterStart);
    // The main menu comes back with its cursor on Controller Setup, drawn inverted.
    Script({[&] {
               int col, r;
               if (FindOnScreen("Controller Setup", &col, &r) && AttrAt(col, r) == Attr(1, 15)) back = r;
           }},
           AfterStart + 80'000'000);
    std::string out;
    EXPECT_EQ(Run(&out), 0);
    EXPECT_EQ(back, row);
    EXPECT_FALSE(folder.Exists("QX.CFG"));
}

TEST_F(Program, ChooserTakesALowerCaseLetterOrFallsBackAfterTenSeconds) {
    struct Case {
        std::vector<Step> keys;
        const char* chosen;
    };
    const Case cases[] = {
        {{sc_HomeE, key_b}, "B.CFG"}, // a grey key brings a scan code that is no letter
        {{}, "QX.CFG"},               // nothing typed
    };
    for (const Case& c : cases) {
        // SetUp runs once for the test, so each case repeats its resets to start from a fresh
        // clock and cursor.
        pc::reset_machine();
        SetTextGeometry(80, 25);
        ResetCursors(MainMenu);
        ResetCursors(QuitMenu);
        GameFolder folder;
        // Two settings files bring up the chooser. Neither is QX.CFG, so the fallback name can't
        // be mistaken for a choice.
        for (const char* name : {"A.CFG", "B.CFG"})
            folder.Write(name, "[Setup]\r\nSetupVersion = \"1.2\"\r\n");
        bool listed = false;
        std::vector<Step> steps = {[&] {
            listed = FindOnScreen("Multiple Configuration Files Encountered") && FindOnScreen("a. A.CFG") &&
                     FindOnScreen("b. B.CFG") &&
                     FindOnScreen("(QX.CFG will be used if no selection is made within 10 seconds.)");
        }};
        steps.insert(steps.end(), c.keys.begin(), c.keys.end());
        // The quitting keys are queued for 11 seconds, past the chooser's limit of 10. Without a
        // typed letter they therefore reach the main menu and not the chooser.
        Script(steps, 100'000'000);
        // Main menu and quit dialog: No.
        Script({sc_Escape, sc_DownArrowE, sc_Return}, 11 * pc::nanos_per_second);
        std::string out;
        EXPECT_EQ(Run(&out), 0);
        EXPECT_TRUE(listed);
        EXPECT_STREQ(setupfilename, c.chosen);
    }
}

TEST_F(Program, HelpOptionShowsTheParametersAndReadsNothing) {
    GameFolder folder;
    char option[] = "/?";
    char* argv[] = {name_, option, nullptr};
    _argc = 2;
    _argv = argv;
    bool shown = false;
    Script({[&] {
                // \xb3 is the vertical line of code page 437, so those texts match only right
                // behind the box's left border.
                shown = FindOnScreen("Kestrion 3D - Alpha v.9") &&
                        FindOnScreen("\xb3  Command Line Paramaters") &&
                        FindOnScreen("\xb3     SETUPFILE - <filename> specify setup file to use") &&
                        FindOnScreen("press any key to continue");
            },
            sc_Return});
    std::string out;
    EXPECT_EQ(Run(&out), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(out.find("Type QX"), std::string::npos);
    EXPECT_FALSE(folder.Exists("QX.CFG"));
}

} // namespace
