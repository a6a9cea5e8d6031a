// The console: which typed lines run which command, the help fallback and the range messages, the
// history and its recall, the full table, the argument store, the message buffer and the commands
// a demo cannot carry, and the inspection handlers the table does not carry.
#include "engine/build.h"
#include "game/actors/miscactr.h"
#include "game/actors/user.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/world/jsector.h"
#include "platform/pc/machine.h"

#include "tests/game/single_player.h"
#include "tests/game/world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts the runs of CountingHandler. SetUp zeroes it, so a test reads just the runs it caused
// itself.
int handler_calls;
void CountingHandler() {
    ++handler_calls;
}

// Gives each test a fresh console: the tables are emptied, then CON_InitConsole fills in the
// built-in commands. The console state is global, so whatever a test adds has to be undone in
// SetUp or TearDown, or it would leak into the next test.
class Console : public testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        RestoreSinglePlayer();
        // The record is wiped before InitPanelSpriteList is called on it; the other way round, the
        // wipe would undo the list setup. TearDown later clears that same list.
        Player[0] = PLAYER{};
        InitPanelSpriteList(&Player[0]);
        // The count goes to zero before CON_InitConsole runs, so the built-in commands start at
        // index 0 whatever an earlier test had added.
        numcommands = 0;
        numhistory = curr_history = 0;
        // The text is cleared along with the counts because Run compares command_history[0], and
        // some tests read rows directly.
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
        // The table is rebuilt here as well as in SetUp, so a handler added by a test, such as
        // CountingHandler, does not stay behind for other fixtures.
        numcommands = 0;
        CON_InitConsole();
        CON_ClearConsole();
        // CON_ConsoleClear does not stand in for this: CON_Message writes to user_quote, a
        // separate set of rows from con_quote, so those rows and their times are emptied one by
        // one.
        for (int i = 0; i < MAXUSERQUOTES; ++i)
            user_quote[i][0] = 0, user_quote_time[i] = 0;
    }
    // Runs a line as the message line hands it over; whether a command took it.
    bool Run(const char* line) {
        // The line passes through "%s", so percent signs in it reach the console as typed, and a
        // line longer than the input buffer is cut to fit.
        std::snprintf(MessageInputString, sizeof MessageInputString, "%s", line);
        // A line that a command took is added to the history, and that is the sign looked for.
        // Below twenty lines the count grows; on a full history the count stands still, so the
        // newest text is compared as well. Repeating the newest line on a full history would
        // therefore read as not taken.
        std::int16_t before = numhistory;
        std::string newest = command_history[0];
        CON_ProcessUserCommand();
        return numhistory != before || newest != command_history[0];
    }
};

// Fifteen commands occupy indexes 0 to 14. The order matters because the first matching entry is
// the one that runs. Each # in a name stands for one digit of the typed word, as the qxjump lines
// in the next test show.
TEST_F(Console, TheTableHoldsTheBuiltInCommandsInOrder) {
    EXPECT_EQ(numcommands, 15);
    EXPECT_STREQ(commandlist[0].command, "qxbelt");
    EXPECT_STREQ(commandlist[2].command, "qxjump##");
    EXPECT_STREQ(commandlist[10].command, "sound");
    EXPECT_STREQ(commandlist[14].command, "blhbcr");
}

// Case is ignored and words after the first do not hinder a match, so "QXJUMP34 now" runs. The two
// # places both need a digit: "qxjump1" is too short and "qxjump1a" has a letter. A leading space
// is not skipped, so " qxbelt" fails.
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

// Unlike a line that is run, the word is compared here with its case kept, so "QXBELT" is no
// command. The check also runs nothing and records nothing, which is why the history count is
// still 0 at the end.
TEST_F(Console, IsCommandTakesTheWordAsTyped) {
    EXPECT_TRUE(IsCommand("qxbelt and more"));
    EXPECT_TRUE(IsCommand("qxjump07"));
    EXPECT_FALSE(IsCommand("QXBELT"));
    EXPECT_FALSE(IsCommand("hello there"));
    EXPECT_EQ(numhistory, 0);
}

// Without a number the command falls back to help, and the history then holds the rewritten line
// "help sound" instead of the typed "sound". With a number, the line is kept exactly as typed,
// capitals included.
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
        // Emptying the console for each case makes sure that con_quote[0], the newest row, was
        // printed by this line and not by the one before.
        CON_ClearConsole();
        ASSERT_TRUE(Run(c.line)) << c.line;
        EXPECT_STREQ(con_quote[0], c.message) << c.line;
        EXPECT_STREQ(command_history[0], c.history) << c.line;
    }
}

TEST_F(Console, TheHistoryKeepsTwentyLinesAndRecallsThem) {
    // Some text is put in the input line first, so that the empty string expected next proves the
    // recall cleared it.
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
    // Thirty steps are more than the nineteen rows above the newest, so the position has to stop
    // at index 19. The thirty steps down likewise have to stop at index 0, not run below it.
    for (int i = 0; i < 30; ++i)
        CON_CommandHistory(1);
    EXPECT_STREQ(MessageInputString, "line 2") << "up stops at the oldest";
    for (int i = 0; i < 30; ++i)
        CON_CommandHistory(-1);
    EXPECT_STREQ(MessageInputString, "line 21") << "down comes back to the newest";
}

TEST_F(Console, AFullTableRefusesAndChangesNothing) {
    // A null name and a null handler are both refused while the table still has room, so these
    // refusals do not come from the full table.
    EXPECT_FALSE(CON_AddCommand(nullptr, CountingHandler));
    EXPECT_FALSE(CON_AddCommand("count", nullptr));
    // The same name may be added again and again. The loop ends because each accepted call raises
    // numcommands by one, and the assertion stops the test should a call fail before the limit.
    while (numcommands < MAX_CONSOLE_COMMANDS)
        ASSERT_TRUE(CON_AddCommand("count", CountingHandler));
    EXPECT_FALSE(CON_AddCommand("extra", CountingHandler));
    EXPECT_EQ(numcommands, MAX_CONSOLE_COMMANDS);
    EXPECT_TRUE(Run("count"));
    // Many entries are called "count" by now, yet the search ends at the first match, so the
    // handler runs once and not once per entry.
    EXPECT_EQ(handler_calls, 1) << "the first matching entry runs, once";
    EXPECT_FALSE(Run("extra"));
}

TEST_F(Console, TheHundredAndFirstArgumentIsNotStored) {
    // SetUp does not touch the argument count, so this test zeroes it before use and again at the
    // end; otherwise the stored arguments would still be found by later tests.
    con_argnum = 0;
    char arg[32];
    for (int i = 0; i < MAX_USER_ARGS; ++i) {
        // CON_StoreArg lower-cases the caller's own buffer, so it needs a writable array; a string
        // literal would not do. "-ARG7", for example, comes back as "-arg7".
        std::snprintf(arg, sizeof arg, "-ARG%d", i);
        CON_StoreArg(arg);
        EXPECT_STREQ(arg, ("-arg" + std::to_string(i)).c_str()) << "lower-cased in place";
    }
    // The store already holds entries 0 to 99, so this argument is dropped: the count stays at the
    // limit and a search does not find it, while "-arg99" in the last slot is still there.
    char last[] = "-nocd";
    CON_StoreArg(last);
    EXPECT_EQ(con_argnum, MAX_USER_ARGS);
    EXPECT_FALSE(CON_CheckParm("-nocd"));
    EXPECT_TRUE(CON_CheckParm("-arg99"));
    // The stored text is lower case and the search does not convert what it is given, so callers
    // have to ask in lower case.
    EXPECT_FALSE(CON_CheckParm("-ARG99")) << "the comparison keeps case";
    // A stored argument keeps at most 255 characters and its terminator, so 400 letters are cut to
    // 255 instead of running into the next entry.
    std::string long_arg(400, 'x');
    con_argnum = 0;
    CON_StoreArg(long_arg.data());
    EXPECT_EQ(std::strlen(user_args[0]), 255u);
    con_argnum = 0;
}

TEST_F(Console, MessagesAreCutToTheBufferAndTakeNoFormatFromTheText) {
    std::string longer(200, 'm');
    CON_ConMessage("%s", longer.c_str());
    // A console row holds 79 characters and the terminator; the other 121 of the 200 letters are
    // dropped.
    EXPECT_EQ(std::string(con_quote[0]), std::string(79, 'm'));
    // The file name itself looks like a format. If the finished text were used as one, each %s
    // would read an argument nobody passed and %n would write through one. The message has to show
    // the name unchanged.
    std::snprintf(MessageInputString, sizeof MessageInputString, "%s", "config %s%n%s");
    CON_ProcessUserCommand();
    EXPECT_STREQ(con_quote[0], "CON_LoadSetup: %s%n%s does not exist.");
    std::string path(100, 'p');
    std::snprintf(MessageInputString, sizeof MessageInputString, "config %s", path.c_str());
    CON_ProcessUserCommand();
    // The comparison covers the 15 characters of "CON_LoadSetup: " and three letters of the name.
    // The rest is left open, since a name of 100 letters does not fit in the 79 characters of a
    // row.
    EXPECT_EQ(std::strncmp(con_quote[0], "CON_LoadSetup: ppp", 18), 0)
        << "a name too long for the setup file";
    // CON_Message fills user_quote, the lines shown during play, whereas CON_ConMessage fills
    // con_quote.
    CON_Message("%s", "to the message lines");
    EXPECT_STREQ(user_quote[0], "to the message lines");
}

// In a network game the two commands are refused without a word, while during a demo they are
// refused with a message. Both kinds of refusal leave the player's and the game's flags as they
// were.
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
        // Both flags start at zero in each case, so a nonzero value afterwards can come just from
        // the two commands run next.
        Player[0].BunnyMode = 0;
        Pachinko_Win_Cheat = 0;
        Run("qxhops");
        Run("fortunedrop");
        EXPECT_EQ(Player[0].BunnyMode != 0, c.changes);
        EXPECT_EQ(Pachinko_Win_Cheat != 0, c.changes);
        // Two commands ran, so the answer to the first, "qxhops", has moved from row 0 to row 1.
        // In the network case that row is still empty.
        EXPECT_STREQ(con_quote[1], c.message);
    }
    CommEnabled = DemoRecording = DemoPlaying = 0;
    // The same command switches the mode off when it is already on, so starting from 1 brings the
    // other message.
    Player[0].BunnyMode = 1;
    Run("qxhops");
    EXPECT_STREQ(con_quote[0], "Bunny rockets disabled!");
}

// With the panel closed, the line may be ordinary chat, so nothing is printed. The same word with
// ConPanel set brings the syntax message.
TEST_F(Console, AnUnmatchedLineAnswersOnlyWithThePanelOpen) {
    EXPECT_FALSE(Run("nonsense"));
    EXPECT_STREQ(con_quote[0], "");
    ConPanel = 1;
    Run("nonsense");
    EXPECT_STREQ(con_quote[0], "Syntax Error or Command not enabled!");
    ConPanel = 0;
}

// Valid numbers run from 0 to 4095. The cases take both ends and the first number beyond each; the
// refused number is repeated in the message with its sign.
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

// The handlers the table does not carry, entered under their help keywords, on a one-room map.
class Inspection : public Console {
  protected:
    void SetUp() override {
        // The base setup has to come first, because it resets the command table; handlers added
        // before it would be lost. User records are then freed in all slots, so that no sprite of
        // the new map inherits one.
        Console::SetUp();
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            FreeUser(i);
        world_test::clear_map();
        room = world_test::add_box(0, 0, 1024, 1024, -8192, 0);
        const struct {
            const char* name;
            ConsoleHandler handler;
        } handlers[] = {
            {"xrepeat", CON_ModXrepeat},
            {"yrepeat", CON_ModYrepeat},
            {"translucent", CON_ModTranslucent},
            {"reverb", CON_Reverb},
            {"heap", CON_Heap},
            {"cache", CON_Cache},
            {"spriteinfo", CON_SpriteInfo},
            {"kill", CON_KillSprite},
            {"showsprite", CON_SpriteDetail},
            {"showuser", CON_UserDetail},
            {"quit", CON_Quit},
            {"tweak", CON_Tweak},
            {"showmirror", CON_ShowMirror},
            {"checkheap", CON_CheckHeap},
            {"dumpheap", CON_DumpHeap},
            {"dumpsounds", CON_DumpSoundList},
            {"damage", CON_DamageData},
        };
        // The handlers go in after the built-in ones. A refusal, such as from a full table, is
        // fatal here, and the test body is then not run.
        for (const auto& h : handlers)
            ASSERT_TRUE(CON_AddCommand(h.name, h.handler));
    }
    void TearDown() override {
        // Cleanup goes in the reverse order of the setup: records first, then the map, then the
        // console and its tables.
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            FreeUser(i);
        world_test::clear_map();
        Console::TearDown();
    }
    // An id of -2 means that no user record is made, so the sprite is plain scenery to the
    // handlers. The value -1 would be a poor marker, since the commands read it as "all".
    std::int16_t Thing(std::int16_t picnum, std::int16_t id = -2) {
        std::int16_t i = world_test::add_sprite(room, 64, 64, 0, picnum, 0, 0);
        if (id != -2) SpawnUser(i, id, nullptr);
        return i;
    }
    // The console lines a line printed, oldest first.
    std::vector<std::string> Answer(const std::string& line) {
        // Without this the rows of an earlier line would be returned along with the new ones.
        CON_ClearConsole();
        Run(line.c_str());
        std::vector<std::string> lines;
        // Row 0 is the newest, so the rows are read from the highest index down. Empty rows are
        // skipped, but a row holding a single space is kept, which is why " " appears in some
        // expected answers.
        for (int i = MAXCONQUOTES - 1; i >= 0; --i)
            if (con_quote[i][0]) lines.emplace_back(con_quote[i]);
        return lines;
    }
    std::int16_t room = 0;
};

// Each line lacks at least one word its handler needs. Keywords with a help text answer with their
// usage, and the others with the line that no help was found. "xrepeat 5 -1" has a value and an ID
// but no sprite number.
TEST_F(Inspection, MissingWordsAnswerWithTheHelpOnTheKeyword) {
    const std::string ids = "   [User ID (-1 for all ID's)], [SpriteNum (-1 for all of type ID)]";
    const struct {
        const char* line;
        std::vector<std::string> answer;
    } cases[] = {
        {"xrepeat 5 -1", {"Usage: xrepeat [repeat value 0-255],", ids}},
        {"yrepeat", {"Usage: yrepeat [repeat value 0-255],", ids}},
        {"translucent", {"Usage: translucent [OFF/ON 0-1],", ids}},
        {"kill", {"No help was located on that subject."}},
        {"tweak adjust", {"No help was located on that subject."}},
        {"showmirror x", {"No help was located on that subject."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Answer(c.line), c.answer) << c.line;
}

TEST_F(Inspection, RepeatsChangeTheChosenSprites) {
    std::int16_t a = Thing(800, 7), b = Thing(800, 9), plain = Thing(20);
    // The ID -1 and the sprite number -1 together select all sprites, even the one without a
    // record. The message repeats 300, but the field is one byte, so 300 - 256 = 44 is stored.
    EXPECT_EQ(Answer("xrepeat 300 -1 -1"),
              std::vector<std::string>{"Xrepeat set to 300 for all u->ID's for all sprites."});
    for (std::int16_t i : {a, b, plain})
        EXPECT_EQ(sprite[i].xrepeat, 300 & 255);
    // The ID 7 picks out the first sprite alone; the other two keep the repeat of 64 they were
    // created with.
    EXPECT_EQ(Answer("YREPEAT 20 7 -1"),
              std::vector<std::string>{"Yrepeat set to 20 for u->ID = 7 for all sprites."});
    EXPECT_EQ(sprite[a].yrepeat, 20);
    EXPECT_EQ(sprite[b].yrepeat, 64);
    EXPECT_EQ(sprite[plain].yrepeat, 64) << "a sprite without a record has no ID";
    // When a single sprite is named, the ID word is not used to choose: this sprite has no record,
    // and so no ID, yet it changes.
    EXPECT_EQ(Answer("yrepeat 33 0 " + std::to_string(plain)),
              std::vector<std::string>{"Yrepeat set to 33 for sprite " + std::to_string(plain) + "."});
    EXPECT_EQ(sprite[plain].yrepeat, 33);
    // 4096 is one past the end of the table. 70000 does not fit in 16 bits, where it would become
    // 4464, also out of range. Just the first 14 characters are compared, so the number shown is
    // left open.
    for (const char* line : {"xrepeat 1 0 4096", "xrepeat 1 0 70000"})
        EXPECT_EQ(Answer(line).at(0).substr(0, 14), "ERROR: Sprite ") << line;
}

TEST_F(Inspection, TranslucenceFlipsAndSpriteInfoCycles) {
    std::int16_t i = Thing(20);
    std::string n = std::to_string(i);
    // The command takes a sprite number and flips bit 2 of cstat, so the same line first sets the
    // translucence and then resets it.
    EXPECT_EQ(Answer("translucent " + n), std::vector<std::string>{"Translucence SET for sprite " + n + "."});
    EXPECT_EQ(sprite[i].cstat & 2, 2);
    EXPECT_EQ(Answer("translucent " + n),
              std::vector<std::string>{"Translucence RESET for sprite " + n + "."});
    EXPECT_EQ(sprite[i].cstat & 2, 0);
    const char* levels[] = {"Sprite information is ON (Brief Mode).",
                            "Sprite information is ON (Verbose Mode).", "Sprite information is OFF."};
    // The level starts at 0 so that three runs pass through brief, verbose and off, and end where
    // they began.
    SpriteInfo = 0;
    for (const char* level : levels)
        EXPECT_EQ(Answer("spriteinfo"), std::vector<std::string>{level});
    EXPECT_EQ(SpriteInfo, 0);
}

TEST_F(Inspection, KillSparesPlayersAndFreeSlots) {
    std::int16_t monster = Thing(800, 7), body = Thing(1024, 1), plain = Thing(20);
    // The link to a player is what spares this sprite; without it the general kill would mark it
    // like the monster.
    User[body]->PlayerP = &Player[0];
    EXPECT_EQ(Answer("kill -1"), std::vector<std::string>{"Killed all sprites except Players."});
    // A sprite with a record is not removed at once: it gets the suicide flag and is left for the
    // game to take away later.
    EXPECT_TRUE(User[monster]->Flags & UF_SUICIDE);
    EXPECT_FALSE(User[body]->Flags & UF_SUICIDE);
    EXPECT_EQ(sprite[plain].statnum, 0) << "a sprite without a record stays";
    EXPECT_EQ(Answer("kill " + std::to_string(plain)),
              std::vector<std::string>{"Killed sprite " + std::to_string(plain) + "."});
    // Named by its number, the sprite without a record is deleted on the spot, and MAXSTATUS is
    // the status of a free slot. The general kill above had passed it over.
    EXPECT_EQ(sprite[plain].statnum, MAXSTATUS);
    EXPECT_TRUE(Answer("kill " + std::to_string(plain)).empty()) << "a free slot is left alone";
    EXPECT_EQ(Answer("kill 5000"), std::vector<std::string>{"ERROR: Sprite 5000 is out of range."});
}

TEST_F(Inspection, DetailsShowTheSpriteAndItsRecord) {
    std::int16_t i = Thing(800);
    // The values show how each field is read: shade, xoffset and extra must print with their minus
    // sign, while pal is unsigned and must print 200, not -56.
    sprite[i].shade = -5, sprite[i].xoffset = -3, sprite[i].pal = 200, sprite[i].extra = -1;
    std::string n = std::to_string(i);
    std::vector<std::string> shown = Answer("showsprite " + n);
    // The size is asserted before the rows are indexed, since a shorter answer would make the
    // accesses below read past the end of the vector.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[0], "x = 64, y = 64, z = 0");
    EXPECT_EQ(shown[2], "shade = -5, pal = 200, clipdist = 0");
    EXPECT_EQ(shown[4], "xoffset = -3, yoffset = 0");
    EXPECT_EQ(shown[8], "lotag = 0, hitag = 0, extra = -1");
    EXPECT_TRUE(Answer("showuser " + n).empty()) << "no record, nothing shown";
    SpawnUser(i, 7, nullptr);
    User[i]->Health = 40, User[i]->spal = 3;
    shown = Answer("showuser " + n);
    ASSERT_EQ(shown.size(), 13u);
    EXPECT_EQ(shown[7], "RotNum = 0, ID = 7");
    // The maximum is read from the record, because SpawnUser sets it and this test does not.
    EXPECT_EQ(shown[8], "Health = 40, MaxHealth = " + std::to_string(User[i]->MaxHealth));
    EXPECT_EQ(shown[12], "ret = 0, WaitTics = 0, spal = 3");
}

TEST_F(Inspection, TheCacheReportCountsTilesSpritesAndActors) {
    // The tile sizes are global tables, so both are copied before being zeroed and put back at the
    // end. With the rest at zero, just the pictures sized below add to the totals.
    std::vector<std::int16_t> kept_x(tilesizx, tilesizx + MAXTILES), kept_y(tilesizy, tilesizy + MAXTILES);
    std::memset(tilesizx, 0, sizeof tilesizx);
    std::memset(tilesizy, 0, sizeof tilesizy);
    auto size = [](int first, int last, int w, int h) {
        for (int t = first; t <= last; ++t)
            tilesizx[t] = static_cast<std::int16_t>(w), tilesizy[t] = static_cast<std::int16_t>(h);
    };
    size(10, 10, 4, 4);    // walls and the floor
    size(20, 20, 2, 3);    // a plain sprite, also on the ceiling
    size(960, 1016, 1, 1); // an actor's two ranges
    size(1300, 1314, 2, 1);
    size(1024, 1175, 1, 2); // the hero's
    // The first range has 57 tiles of 1 byte and the second 15 tiles of 2 bytes, 87 together. The
    // ranges are found by their first tile alone, so 961, though inside one, gives 0.
    EXPECT_EQ(TileRangeMem(960), 57 + 30);
    EXPECT_EQ(TileRangeMem(961), 0);
    for (int w = 0; w < numwalls; ++w)
        wall[w].picnum = 10, wall[w].overpicnum = -1;
    sector[room].floorpicnum = 10, sector[room].ceilingpicnum = 20;
    Thing(20);
    Thing(960);
    Thing(1024);
    // At 10000 bytes this picture would stand out in the totals if the report counted the deleted
    // sprite.
    size(5, 5, 100, 100);
    deletesprite(Thing(5)); // a free slot keeps its picture number

    std::vector<std::string> shown = Answer("cache");
    // Tiles are 4 x 4 = 16 for picture 10 and 2 x 3 = 6 for picture 20, so 22. Sprites are that 6
    // again and 2 for tile 1024, so 8. With the 87 for actors this makes 117. The range 1024 to
    // 1175 has 152 tiles of 2 bytes, so 304 more gives 421.
    std::vector<std::string> expected = {
        "/////////////////////////////////////////////",
        "Current Memory Consumption:",
        "Total Tiles        = 22", // the wall and floor picture, and the ceiling's, also a sprite's
        "Total Sprites      = 8",  // that sprite's again, and the hero's first tile alone
        "Total Actors       = 87", // both ranges of the actor
        "Total Memory       = 117",
        "Total with LoKesh  = 421", // and the hero's whole range
        "/////////////////////////////////////////////",
    };
    EXPECT_EQ(shown, expected);
    std::copy(kept_x.begin(), kept_x.end(), tilesizx);
    std::copy(kept_y.begin(), kept_y.end(), tilesizy);
}

TEST_F(Inspection, QuitTweakReverbAndMirrorNumbers) {
    QuitFlag = MultiPlayQuitFlag = 0;
    Run("quit");
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(MultiPlayQuitFlag, 0);
    // With a second player in the game, quitting goes through the multiplayer flag and leaves
    // QuitFlag alone. RestoreSinglePlayer undoes the player count afterwards.
    QuitFlag = 0, CommPlayers = 2;
    Run("quit");
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_EQ(MultiPlayQuitFlag, 1);
    QuitFlag = MultiPlayQuitFlag = 0;
    RestoreSinglePlayer();

    // The name of the value is accepted in either case and the number is signed. The next line
    // stores 70000 whole, so ADJUSTV is wider than 16 bits. An unknown name with a number is
    // passed over in silence.
    EXPECT_EQ(Answer("tweak ADJUST -12"), std::vector<std::string>{"Zvelocity ADJUST set to -12."});
    EXPECT_EQ(ADJUST, -12);
    EXPECT_EQ(Answer("tweak adjustv 70000"), std::vector<std::string>{"Zvelocity ADJUSTV set to 70000."});
    EXPECT_EQ(ADJUSTV, 70000);
    EXPECT_TRUE(Answer("tweak other 5").empty());
    ADJUST = 0, ADJUSTV = 0;

    screenpeek = 0;
    EXPECT_EQ(Answer("reverb 30"), std::vector<std::string>{"Reverb is now set to 30."});
    EXPECT_EQ(Player[0].ReverbLevel, 30);

    // The mirror table has eight records: 8 and 9 lie outside it.
    for (const char* line : {"showmirror -1", "showmirror 8", "showmirror 9"})
        EXPECT_EQ(Answer(line), std::vector<std::string>{"Mirror number is out of range!"}) << line;
    // Index 7 is the last valid record. It is saved, cleared and given a different value in each
    // field, so that two fields printed in each other's place would show.
    MIRROR saved = mirror[7];
    mirror[7] = {};
    mirror[7].mirrorwall = 12, mirror[7].mirrorsector = 3, mirror[7].camera = -1;
    mirror[7].camsprite = 40, mirror[7].campic = 3830, mirror[7].iscamera = 1;
    EXPECT_EQ(Answer("showmirror 7"),
              (std::vector<std::string>{"camera is the ST1 sprite used as the view spot",
                                        "camspite is the SpriteNum of the drawtotile tile in editart",
                                        "camspic is the tile number of the drawtotile in editart",
                                        "iscamera is whether or not this mirror is a camera type", " ",
                                        "mirror[7].mirrorwall = 12", "mirror[7].mirrorsector = 3",
                                        "mirror[7].camera = -1", "mirror[7].camsprite = 40",
                                        "mirror[7].campic = 3830", "mirror[7].iscamera = 1"}));
    mirror[7] = saved;
}

TEST_F(Inspection, TheHeapCheckAndDumpWalkTheGamesBlocks) {
    // The size is chosen for the dump, which prints it as four hexadecimal digits: 0123.
    auto* block = static_cast<char*>(AllocMem(0x123));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Answer("checkheap"), std::vector<std::string>{"OK - heap is good"});
    // The dump goes to standard output and not to the console rows, so it has to be captured;
    // Answer would not see it.
    testing::internal::CaptureStdout();
    Run("dumpheap");
    std::string out = testing::internal::GetCapturedStdout();
    char line[64];
    std::snprintf(line, sizeof line, "  USED block at %p of size 0123\n", static_cast<void*>(block));
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // The closing line is 17 characters long with its newline, so this checks that the walk
    // reached the end of the heap and printed nothing after it.
    EXPECT_EQ(out.substr(out.size() - 17), "OK - end of heap\n");

    // The byte just behind the block belongs to the heap's own bookkeeping. Changing it must be
    // noticed by both commands. It is kept and put back before FreeMem, so that the block is whole
    // again when it is released.
    char kept = block[0x123];
    block[0x123] = 0; // one byte past its end
    EXPECT_EQ(Answer("checkheap"), std::vector<std::string>{"ERROR - heap is damaged"});
    testing::internal::CaptureStdout();
    Run("dumpheap");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(out.size() - 24), "ERROR - heap is damaged\n");
    block[0x123] = kept;
    FreeMem(block);
}

TEST_F(Inspection, TheHeapReportProbesTheReserve) {
    // Both figures are global and are replaced for each case, so they are saved here and restored
    // after the loop.
    std::int32_t total = TotalMemory, actual = ActualHeap;
    const struct {
        std::int32_t actual;
        bool alert;
    } cases[] = {{100000, false}, {40000, true}};
    for (const auto& c : cases) {
        TotalMemory = 1 << 20, ActualHeap = c.actual;
        std::vector<std::string> shown = Answer("heap");
        ASSERT_GE(shown.size(), 8u);
        EXPECT_EQ(shown[0], "Total heap at game startup = 1048576");
        EXPECT_EQ(shown[1], "ActualHeap reserved for non-cache use = " + std::to_string(c.actual));
        EXPECT_EQ(shown[4], "Heap test result (+ or - 1k):");
        // Nothing is taken from the reserve between the cases, so the probe must find all of it
        // free: 100000 gives 100000 remaining and 0 used.
        EXPECT_EQ(shown[6], "Unallocated heap space remaining  = " + std::to_string(c.actual));
        EXPECT_EQ(shown[7], "Unallocated heap space used  = 0");
        // The alert, when given, is the last row. It must appear with 40000 bytes left and be
        // absent with 100000, so the limit lies somewhere between.
        EXPECT_EQ(shown.back() == "ALERT: Memory is critically low!", c.alert);
    }
    TotalMemory = total, ActualHeap = actual;
}

TEST_F(Inspection, TheDamageEditorShowsListsAndSetsRows) {
    using Lines = std::vector<std::string>;
    // Valid rows are 0 to 46. For "show", -1 asks for the list of names, starting at the number
    // that follows; for the setters it is out of range like any other negative number.
    const Lines out_of_range = {"Damage Data index is out of range."};
    const struct {
        const char* line;
        Lines answer;
    } cases[] = {
        {"damage show 0",
         {" ", "Item = WPN_FIST:", "damage_lo = 10, damag_hi = 40", "radius = 0",
          "min_ammo = -1, max_ammo = -1", " "}},
        {"damage show -1 40",
         {"[40] = DMG_LAVA_BOULDER  [41] = DMG_LAVA_SHARD", "[42] = DMG_HORNET_STING  [43] = DMG_EEL_ELECTRO",
          "[44] = DMG_SPEAR_TRAP  [45] = DMG_VOMIT", "[46] = DMG_BLADE  [47] = "}},
        {"damage show -1 47", {}},
        {"damage show -1", {}},
        {"damage show 47", out_of_range},
        {"damage show -2", out_of_range},
        {"damage radius -1 5", out_of_range},
        {"damage", {"No help was located on that subject."}},
        {"damage radius", {"No help was located on that subject."}},
        {"damage radius x 5", {"No help was located on that subject."}},
        {"damage Radius 0 5", {}},
        {"damage radius 0", {}},
        {"damage radius 0 many", {}},
        {"damage radius 0 4294967296", {}},
    };
    // A missing or non-numeric index brings the help line, whereas a bad value after a good index
    // brings no answer. Field names keep their case, so "Radius" is unknown. 4294967296 is 2 to
    // the power 32, one more than 32 bits can hold, and is refused.
    for (const auto& c : cases)
        EXPECT_EQ(Answer(c.line), c.answer) << c.line;
    EXPECT_EQ(DamageData[0].radius, 0u) << "refused values change nothing";
}

TEST_F(Inspection, TheDamageSettersStoreTheFieldsWidth) {
    const DAMAGE_DATA saved = DamageData[2];
    // The value fits the unsigned 32-bit field, but the reply prints it as signed: 3000000000 -
    // 4294967296 = -1294967296. The "show" line prints the stored value unsigned.
    EXPECT_EQ(Answer("damage radius 2 3000000000"),
              std::vector<std::string>{"DamageData[WPN_SHOTGUN].radius = -1294967296"});
    EXPECT_EQ(DamageData[2].radius, 3000000000u);
    EXPECT_EQ(Answer("damage show 2")[3], "radius = 3000000000");
    const struct {
        const char* field;
        // A pointer to member lets one loop check each field by the name typed on the console. All
        // four are 16-bit fields.
        std::int16_t DAMAGE_DATA::*member;
    } fields[] = {{"damage_lo", &DAMAGE_DATA::damage_lo},
                  {"damage_hi", &DAMAGE_DATA::damage_hi},
                  {"max_ammo", &DAMAGE_DATA::max_ammo},
                  {"min_ammo", &DAMAGE_DATA::min_ammo}};
    for (const auto& f : fields) {
        std::string line = std::string("damage ") + f.field + " 2 70000";
        EXPECT_EQ(Answer(line),
                  std::vector<std::string>{std::string("DamageData[WPN_SHOTGUN].") + f.field + " = 70000"});
        // The reply repeats 70000, while the field keeps the low 16 bits: 70000 - 65536 = 4464.
        EXPECT_EQ(DamageData[2].*f.member, 4464) << f.field;
    }
    DamageData[2] = saved;
}

} // namespace
