// The console: which typed lines run which command, the help fallback and the range messages, the
// history and its recall, the full table, the argument store, the message buffer and the commands
// a demo cannot carry.
#include "engine/build.h"
#include "game/actors/miscactr.h"
#include "game/frame/demo.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "platform/pc/machine.h"

#include "tests/game/single_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int handler_calls;
void CountingHandler() {
    ++handler_calls;
}

class Console : public testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        RestoreSinglePlayer();
        Player[0] = PLAYER{};
        InitPanelSpriteList(&Player[0]);
        numcommands = 0;
        numhistory = curr_history = 0;
        std::memset(command_history, 0, sizeof command_history);
        CON_ClearConsole();
        CON_InitConsole();
        DemoRecording = DemoPlaying = 0;
        ConPanel = 0;
        gs.Messages = 1;
        handler_calls = 0;
    }
    void TearDown() override {
        pClearSpriteList(&Player[0]);
        numcommands = 0;
        CON_InitConsole();
    }
    // Runs a line as the message line hands it over; whether a command took it.
    bool Run(const char* line) {
        std::snprintf(MessageInputString, sizeof MessageInputString, "%s", line);
        std::int16_t before = numhistory;
        std::string newest = command_history[0];
        CON_ProcessUserCommand();
        return numhistory != before || newest != command_history[0];
    }
};

TEST_F(Console, TheTableHoldsTheBuiltInCommandsInOrder) {
    EXPECT_EQ(numcommands, 15);
    EXPECT_STREQ(commandlist[0].command, "qxbelt");
    EXPECT_STREQ(commandlist[2].command, "qxjump##");
    EXPECT_STREQ(commandlist[10].command, "sound");
    EXPECT_STREQ(commandlist[14].command, "blhbcr");
}

TEST_F(Console, TheWholeFirstWordMustMatch) {
    const struct {
        const char* line;
        bool runs;
    } cases[] = {
        {"qxjump12", true},  {"QXJUMP34 now", true}, {"qxjump1", false}, {"qxjump1a", false},
        {"qxjumpab", false}, {"qxbelt", true},       {"sound5", false},  {"soundx 5", false},
        {"", false},         {"   ", false},         {" qxbelt", false}, {"blhbcr", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.line), c.runs) << '"' << c.line << '"';
}

TEST_F(Console, IsCommandTakesTheWordAsTyped) {
    EXPECT_TRUE(IsCommand("qxbelt and more"));
    EXPECT_TRUE(IsCommand("qxjump07"));
    EXPECT_FALSE(IsCommand("QXBELT"));
    EXPECT_FALSE(IsCommand("hello there"));
    EXPECT_EQ(numhistory, 0);
}

TEST_F(Console, SoundAnswersWithHelpOrTheRange) {
    const struct {
        const char* line;
        const char* message;
        const char* history;
    } cases[] = {
        {"sound", "No help was located on that subject.", "help sound"},
        {"SOUND 626", "Sound number out of range.", "SOUND 626"},
        {"sound -1", "Sound number out of range.", "sound -1"},
        // Sound 0 is the table's empty row: the try to play it is what shows.
        {"sound 0", "Could not open sound NULL.VOC, num 0, priority 0", "sound 0"},
    };
    for (const auto& c : cases) {
        CON_ClearConsole();
        ASSERT_TRUE(Run(c.line)) << c.line;
        EXPECT_STREQ(con_quote[0], c.message) << c.line;
        EXPECT_STREQ(command_history[0], c.history) << c.line;
    }
}

TEST_F(Console, TheHistoryKeepsTwentyLinesAndRecallsThem) {
    char empty_recall[] = "being typed";
    std::snprintf(MessageInputString, sizeof MessageInputString, "%s", empty_recall);
    CON_CommandHistory(1);
    EXPECT_STREQ(MessageInputString, "") << "an empty history empties the line";
    CON_CommandHistory(-1);
    EXPECT_STREQ(MessageInputString, "");
    for (int i = 1; i <= 21; ++i)
        CON_AddHistory(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(numhistory, 20);
    EXPECT_STREQ(command_history[0], "line 21");
    EXPECT_STREQ(command_history[19], "line 2") << "the 21st dropped the oldest";
    curr_history = 0;
    CON_CommandHistory(1);
    EXPECT_STREQ(MessageInputString, "line 20");
    for (int i = 0; i < 30; ++i)
        CON_CommandHistory(1);
    EXPECT_STREQ(MessageInputString, "line 2") << "up stops at the oldest";
    for (int i = 0; i < 30; ++i)
        CON_CommandHistory(-1);
    EXPECT_STREQ(MessageInputString, "line 21") << "down comes back to the newest";
}

TEST_F(Console, AFullTableRefusesAndChangesNothing) {
    EXPECT_FALSE(CON_AddCommand(nullptr, CountingHandler));
    EXPECT_FALSE(CON_AddCommand("count", nullptr));
    while (numcommands < MAX_CONSOLE_COMMANDS)
        ASSERT_TRUE(CON_AddCommand("count", CountingHandler));
    EXPECT_FALSE(CON_AddCommand("extra", CountingHandler));
    EXPECT_EQ(numcommands, MAX_CONSOLE_COMMANDS);
    EXPECT_TRUE(Run("count"));
    EXPECT_EQ(handler_calls, 1) << "the first matching entry runs, once";
    EXPECT_FALSE(Run("extra"));
}

TEST_F(Console, TheHundredAndFirstArgumentIsNotStored) {
    con_argnum = 0;
    char arg[32];
    for (int i = 0; i < MAX_USER_ARGS; ++i) {
        std::snprintf(arg, sizeof arg, "-ARG%d", i);
        CON_StoreArg(arg);
        EXPECT_STREQ(arg, ("-arg" + std::to_string(i)).c_str()) << "lower-cased in place";
    }
    char last[] = "-nocd";
    CON_StoreArg(last);
    EXPECT_EQ(con_argnum, MAX_USER_ARGS);
    EXPECT_FALSE(CON_CheckParm("-nocd"));
    EXPECT_TRUE(CON_CheckParm("-arg99"));
    EXPECT_FALSE(CON_CheckParm("-ARG99")) << "the comparison keeps case";
    std::string long_arg(400, 'x');
    con_argnum = 0;
    CON_StoreArg(long_arg.data());
    EXPECT_EQ(std::strlen(user_args[0]), 255u);
    con_argnum = 0;
}

TEST_F(Console, MessagesAreCutToTheBufferAndTakeNoFormatFromTheText) {
    std::string longer(200, 'm');
    CON_ConMessage("%s", longer.c_str());
    EXPECT_EQ(std::string(con_quote[0]), std::string(79, 'm'));
    std::snprintf(MessageInputString, sizeof MessageInputString, "%s", "config %s%n%s");
    CON_ProcessUserCommand();
    EXPECT_STREQ(con_quote[0], "CON_LoadSetup: %s%n%s does not exist.");
    std::string path(100, 'p');
    std::snprintf(MessageInputString, sizeof MessageInputString, "config %s", path.c_str());
    CON_ProcessUserCommand();
    EXPECT_EQ(std::strncmp(con_quote[0], "CON_LoadSetup: ppp", 18), 0)
        << "a name too long for the setup file";
    CON_Message("%s", "to the message lines");
    EXPECT_STREQ(user_quote[0], "to the message lines");
}

TEST_F(Console, GameChangingCommandsStayOutOfNetworkGamesAndDemos) {
    const struct {
        std::uint8_t comm, recording, playing;
        bool changes;
        const char* message;
    } cases[] = {
        {0, 0, 0, true, "Bunny rockets enabled!"},
        {1, 0, 0, false, ""},
        {0, 1, 0, false, "Not while a demo is recorded or played."},
        {0, 0, 1, false, "Not while a demo is recorded or played."},
    };
    for (const auto& c : cases) {
        CON_ClearConsole();
        CommEnabled = c.comm, DemoRecording = c.recording, DemoPlaying = c.playing;
        Player[0].BunnyMode = 0;
        Pachinko_Win_Cheat = 0;
        Run("qxhops");
        Run("fortunedrop");
        EXPECT_EQ(Player[0].BunnyMode != 0, c.changes);
        EXPECT_EQ(Pachinko_Win_Cheat != 0, c.changes);
        EXPECT_STREQ(con_quote[1], c.message);
    }
    CommEnabled = DemoRecording = DemoPlaying = 0;
    Player[0].BunnyMode = 1;
    Run("qxhops");
    EXPECT_STREQ(con_quote[0], "Bunny rockets disabled!");
}

TEST_F(Console, AnUnmatchedLineAnswersOnlyWithThePanelOpen) {
    EXPECT_FALSE(Run("nonsense"));
    EXPECT_STREQ(con_quote[0], "");
    ConPanel = 1;
    Run("nonsense");
    EXPECT_STREQ(con_quote[0], "Syntax Error or Command not enabled!");
    ConPanel = 0;
}

TEST_F(Console, ASpriteNumberOutsideTheTableIsRefused) {
    const struct {
        std::int16_t n;
        bool valid;
    } cases[] = {{0, true}, {4095, true}, {4096, false}, {-1, false}};
    for (const auto& c : cases) {
        CON_ClearConsole();
        EXPECT_EQ(CheckValidSprite(c.n), c.valid) << c.n;
        if (!c.valid) {
            EXPECT_EQ(std::string(con_quote[0]),
                      "ERROR: Sprite " + std::to_string(c.n) + " is out of range.");
        }
    }
}

} // namespace
