/*
 * Runs setup's launch routines inside the test process and compares the "launch.tmp" they leave
 * with the expected text. CommandLine supplies the arguments setup believes it was started with,
 * and EndsWithZero catches the pc::ProgramExit a launch ends in, so that the test can go on to the
 * files in its GameFolder. The last test covers LaunchProgram, which returns to its caller instead
 * and has to put the text screen back.
 */
#include "screen.h"

#include "setup/config.h"
#include "setup/setup.h"
#include "utility/util_lib.h"

#include <cstring>
#include <string>
#include <vector>

using namespace setup_test;

namespace {

// The setup program's own command line for the life of the object.
class CommandLine {
  public:
    explicit CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
        words_.insert(words_.begin(), "SETUP.EXE");
        // The pointers are taken only after "SETUP.EXE" is inserted: an insertion moves the
        // strings, and a short string may keep its characters inside the object itself.
        for (std::string& w : words_)
            pointers_.push_back(w.data());
        pointers_.push_back(nullptr);
        _argc = static_cast<int>(words_.size());
        _argv = pointers_.data();
    }
    ~CommandLine() {
        _argc = 0;
        _argv = nullptr;
    }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

class Launch : public TextScreenTest {
  protected:
    void SetUp() override {
        TextScreenTest::SetUp();
        std::strcpy(setupfilename, "QX.CFG");
        newversion = 0;
        FreeKeyDefList();
        SetDefaults();
    }
    void TearDown() override {
        FreeKeyDefList();
        TextScreenTest::TearDown();
    }
};

// Runs a launch routine, which ends the program with code 0.
void EndsWithZero(void (*launch)(std::int32_t), std::int32_t arg) {
    // Starts at -1 so that a routine which returns without throwing fails the check below.
    int code = -1;
    testing::internal::CaptureStdout();
    try {
        launch(arg);
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
}

TEST_F(Launch, LaunchFileWordsEachFollowedByABlank) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::int32_t controller;
        void (*launch)(std::int32_t);
        const char* expected;
    };
    // Without a settings file on the command line, "-SETUPFILE" and the current file name are
    // added; one already given, as "-SETUPFILE" or "/setupfile", is passed on as typed.
    const Case cases[] = {
        {"single player", {}, 1, LaunchGame, "QX.EXE -SETUPFILE QX.CFG "},
        {"multiplayer", {}, 1, LaunchMultiPlayer, "TALBRO.EXE -SETUPFILE QX.CFG "},
        {"external controller", {}, 3, LaunchGame, "EXTERNAL.EXE -launch QX.EXE -SETUPFILE QX.CFG "},
        {"external multiplayer",
         {},
         3,
         LaunchMultiPlayer,
         "EXTERNAL.EXE -launch TALBRO.EXE -SETUPFILE QX.CFG "},
        {"own file named", {"-SETUPFILE", "MY.CFG"}, 1, LaunchGame, "QX.EXE -SETUPFILE MY.CFG "},
        {"own arguments kept",
         {"/setupfile", "B.CFG", "-nosound"},
         1,
         LaunchGame,
         "QX.EXE /setupfile B.CFG -nosound "},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so a file left by the case before cannot satisfy the checks.
        GameFolder folder;
        CommandLine line(c.args);
        ControllerType = c.controller;
        EndsWithZero(c.launch, 3);
        EXPECT_EQ(folder.Read("launch.tmp"), c.expected) << c.what;
        EXPECT_TRUE(folder.Exists("QX.CFG")) << c.what << ": the settings are saved before the launch";
        EXPECT_EQ(folder.Exists("TALBRO.DAT"), c.launch == LaunchMultiPlayer) << c.what;
    }
}

TEST_F(Launch, AtMostFortyWords) {
    GameFolder folder;
    std::vector<std::string> many;
    for (int i = 0; i < 50; ++i)
        many.push_back("-w" + std::to_string(i));
    CommandLine line(many);
    EndsWithZero(LaunchGame, 0);
    std::string file = folder.Read("launch.tmp");
    std::string expected = "QX.EXE ";
    // The program's name takes one of the forty places, leaving 39 for -w0 to -w38. The
    // "-SETUPFILE" pair is left out too, though this command line has none.
    for (int i = 0; i < 39; ++i)
        expected += "-w" + std::to_string(i) + " ";
    EXPECT_EQ(file, expected);
}

TEST_F(Launch, MissingHelpProgramReportsAndScreenComesBack) {
    GameFolder folder;
    KB_Startup();
    DrawString(3, 4, "before", TEXT_WHITE, TEXT_BLUE);
    std::string during;
    // The first step copies the rows while the error message is waiting; the key after it lets
    // LaunchProgram return.
    Script({[&] { during = RowText(0) + RowText(1) + RowText(2) + RowText(3) + RowText(4); }, 0x39});
    LaunchProgram("QXHELP.EXE", nullptr, 0, 1);
    EXPECT_NE(during.find("launching QXHELP.EXE"), std::string::npos) << during;
    EXPECT_NE(during.find("Spawn Error: No such file or directory"), std::string::npos) << during;
    EXPECT_NE(during.find("< Press a key to continue >"), std::string::npos) << during;
    EXPECT_EQ(RowText(4, 3, 6), "before");
    EXPECT_EQ(AttrAt(3, 4), Attr(TEXT_WHITE, TEXT_BLUE));
    KB_Shutdown();
}

} // namespace
