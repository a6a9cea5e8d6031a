// The menus driven by keys as the move loop drives them: the page stack, the cursor, the input timing,
// the text fields, the buttons and sliders with their options, the game starts and the dialogs.
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/menus.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "platform/pc/machine.h"
#include "utility/keyboard.h"

#include "tests/game/single_player.h"
#include "tests/support/process_state.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the menus from outside by setting key states, moving the clock and calling
// MNU_CheckForMenus, then reads the page stack, the cursor and the options. Open raises a page
// with Escape, Press delivers a key and Type fills the character queue, which the text fields read
// apart from the key states. Sliders, buttons and game starts are also called directly, with the
// cursor or slider position set beforehand. Nearly all the state is global, so SetUp brings it to
// a known start and TearDown restores what later cases could trip over.
constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4b, kRight = 0x4d, kY = 0x15, kN = 0x31;

class Menus : public testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        initengine();
        // Copied afresh for each case, so the case that deletes one of them to make saving fail
        // does not disturb the others.
        for (const char* name : {"qxdata.sym", "qxcode.sym"}) // what a save names its pointers by
            std::filesystem::copy_file(test_support::sample_copy() / name, name);
        saved_ = gs;
        // The end pointer is one past '~', so the 94 widths from '!' to '~' are kept.
        saved_font_.assign(tilesizx + 4575 + '!', tilesizx + 4575 + '~' + 1);
        saved_dimensionmode_ = dimensionmode, saved_controller_ = ControllerType;
        saved_paused_ = GamePaused;
        RestoreSinglePlayer();
        Player[0] = PLAYER{};
        // Must follow the wipe of the player, which would overwrite the list's links.
        InitPanelSpriteList(&Player[0]);
        for (auto& key : KB_KeyDown)
            key = 0;
        KB_FlushKeyboardQueue();
        // One width for every visible character makes the text field limits predictable whatever
        // the font pictures measure. Space lies below '!' and keeps its own width.
        for (int c = '!'; c <= '~'; ++c)
            tilesizx[4575 + c] = 6;
        UsingMenus = MenuInputMode = SavePrompt = passwordvalid = 0;
        cust_callback = nullptr;
        ControlPanelType = ct_mainmenu;
        dimensionmode = 3;
        QuitFlag = MultiPlayQuitFlag = ExitLevel = 0;
        // The save and load cases set this to 0 for themselves.
        InMenuLevel = 1;
        BorderAdjust = 0;
        ControllerType = 0;
        totalclock = 1000;
    }
    void TearDown() override {
        pClearSpriteList(&Player[0]);
        ParentalPasswordSet("");
        gs = saved_;
        UsingMenus = MenuInputMode = 0;
        cust_callback = nullptr;
        // Puts back the real letter widths, including those one case narrows further.
        std::copy(saved_font_.begin(), saved_font_.end(), tilesizx + 4575 + '!');
        dimensionmode = saved_dimensionmode_, ControllerType = saved_controller_;
        GamePaused = saved_paused_; // opening the menus pauses the game
        QuitFlag = MultiPlayQuitFlag = ExitLevel = 0;
        InMenuLevel = 0;
        BorderAdjust = 1;
        RestoreSinglePlayer();
    }

    // One menu frame every 3 clock units, as the move loop runs them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            totalclock = totalclock + 3;
            MNU_CheckForMenus();
        }
    }
    // Down for three frames, up for three: one delivered direction or button.
    void Press(std::uint8_t key) {
        // The release matters as much as the press: select acts only when let go, and the three
        // frames up last 9 clock units, longer than the 8 the menu needs between two directions.
        KB_KeyDown[key] = 1;
        Frames(3);
        KB_KeyDown[key] = 0;
        Frames(3);
    }
    // Only queues the characters. A field takes them in when a frame runs or MNU_InputString is
    // called, so callers follow with one of these.
    void Type(const char* text) {
        for (const char* p = text; *p; ++p)
            KB_Addch(*p);
    }
    // The page to open is chosen by ControlPanelType before Escape is pressed. The menus must be
    // closed at that point, since Escape in an open menu goes back a page instead. A failed ASSERT
    // here leaves only this helper, and the case goes on.
    void Open(std::int16_t page = ct_mainmenu) {
        ControlPanelType = page;
        Press(sc_Escape);
        ASSERT_TRUE(UsingMenus);
    }
    MENU_ITEM* Item(MENU_GROUP* page, int i) { return &page->items[i]; }
    MENU_GROUP* Page(std::int16_t root) { return ControlPanelPages[root]; }
    MENU_GROUP* Child(std::int16_t root, int i) { return Page(root)->items[i].child; }

    test_support::ScopedFolder folder_{"menus"}; // drive C: for the saved games a case writes
    GAME_OPTIONS saved_;
    std::vector<std::int16_t> saved_font_;
    // The unary plus turns the global into a plain value, so decltype gives a type without
    // volatile or a reference that can hold the saved copy.
    decltype(+dimensionmode) saved_dimensionmode_ = 0;
    decltype(+ControllerType) saved_controller_ = 0;
    decltype(+GamePaused) saved_paused_ = 0;
};

TEST_F(Menus, EscapeOpensTheMainPageAndCancelOnTheRootClosesIt) {
    Open();
    EXPECT_EQ(currentmenu, Page(ct_mainmenu));
    EXPECT_EQ(currentmenu->cursor, 0);
    Press(sc_Return);
    EXPECT_EQ(currentmenu, Child(ct_mainmenu, 0)) << "New Game enters the episode page";
    // menuarrayptr is the index of the top page, with the root at 0, so 1 means two pages are
    // stacked.
    EXPECT_EQ(menuarrayptr, 1);
    Press(sc_Escape);
    EXPECT_EQ(currentmenu, Page(ct_mainmenu));
    Press(sc_Escape);
    EXPECT_FALSE(UsingMenus);
}

TEST_F(Menus, TheCursorWrapsAndPassesOverTextAndDisabledItems) {
    Open(ct_optionmenu);
    MENU_GROUP* options = currentmenu;
    ASSERT_TRUE(options->items[1].flags & MF_DISABLED) << "the mouse page needs the mouse";
    // Item 1 is disabled, so Down from 0 lands on 2 and Up from 2 on 0. Item 11 is the last, and
    // the two rows with it wrap around the ends.
    const struct {
        std::uint8_t key;
        int from, to;
    } cases[] = {{kDown, 0, 2}, {kUp, 2, 0}, {kUp, 0, 11}, {kDown, 11, 0}};
    for (const auto& c : cases) {
        // Placing the cursor anew makes each row independent of where the last one ended.
        MNU_SelectItem(options, static_cast<std::int16_t>(c.from), false);
        Press(c.key);
        EXPECT_EQ(options->cursor, c.to) << c.from;
        EXPECT_TRUE(options->items[c.to].flags & MF_SELECTED);
    }
    MENU_GROUP* screen = options->items[0].child;
    MNU_DownLevel(screen);
    MNU_SelectItem(screen, 4, false);
    Press(kDown);
    EXPECT_EQ(screen->cursor, 0) << "the slider bars are text items";
}

TEST_F(Menus, AHeldSelectActsOnceWhenLetGo) {
    Open();
    KB_KeyDown[sc_Return] = 1;
    Frames(30);
    EXPECT_EQ(currentmenu, Page(ct_mainmenu)) << "nothing while held";
    KB_KeyDown[sc_Return] = 0;
    Frames(3);
    EXPECT_EQ(currentmenu, Child(ct_mainmenu, 0));
    // A select repeated on the episode page would enter the skill page and raise the index to 2.
    Frames(30);
    EXPECT_EQ(menuarrayptr, 1) << "and only once";
}

TEST_F(Menus, DirectionsComeAtMostEveryEightClockUnits) {
    Open(ct_optionmenu);
    MNU_SelectItem(currentmenu, 2, false);
    int moves = 0;
    std::int16_t last = currentmenu->cursor;
    // The key's repeats come faster than the menu takes them.
    for (int unit = 0; unit < 48; ++unit) {
        KB_KeyDown[kDown] = 1;
        totalclock = totalclock + 1;
        MNU_CheckForMenus();
        // Counts changes of the cursor; neighbouring stops always differ, so no move is missed.
        if (currentmenu->cursor != last) ++moves, last = currentmenu->cursor;
    }
    KB_KeyDown[kDown] = 0;
    // 48 units at one move per 8 give at most 6. Five are accepted because the first move may have
    // to wait for the interval still running.
    EXPECT_GE(moves, 5);
    EXPECT_LE(moves, 6) << "48 units held";
}

TEST_F(Menus, AFullStackOfTenIgnoresMorePages) {
    Open();
    MENU_GROUP* sound = Page(ct_soundmenu);
    // The root is at index 0, the eight sound pages fill 1 to 8 and the first options page takes
    // 9, the last place. The remaining three calls must change nothing, and the sound page still
    // at index 8 shows that the stack was not shifted.
    for (int i = 0; i < 12; ++i)
        MNU_DownLevel(i < 8 ? sound : Page(ct_optionmenu));
    EXPECT_EQ(menuarrayptr, MAX_MENU_STACK - 1);
    EXPECT_EQ(currentmenu, Page(ct_optionmenu));
    EXPECT_EQ(menuarray[8], sound);
}

TEST_F(Menus, AFieldStopsAtItsWidthLimit) {
    char field[256] = "";
    Type("abcdefgh");
    // The result is 1 while the field is still open, 0 when the text is accepted and -1 when it is
    // cancelled. Four characters take 24 pixels and a fifth would make 30, so the rest of the
    // typed text is dropped.
    EXPECT_EQ(MNU_InputString(field, 30), 1);
    EXPECT_STREQ(field, "abcd") << "a fifth 6-pixel character would reach the limit";
    // Two backspaces cut "abcd" to "ab" before the z is added, which also shows that the dropped
    // characters do not turn up later.
    Type("\b\bz\r");
    EXPECT_EQ(MNU_InputString(field, 30), 0);
    EXPECT_STREQ(field, "abz");
    Type("q\x1b");
    EXPECT_EQ(MNU_InputString(field, 30), -1);
    // A zero announces a key code in the next entry; without it 0x68 would be the letter h.
    KB_Addch(0);
    KB_Addch(0x68);
    EXPECT_EQ(MNU_InputString(field, 300), 0) << "keypad Enter";
    char big[256] = "";
    for (int i = 0; i < 300; ++i)
        KB_Addch('w');
    // The 300 characters need 1800 pixels, far below this limit, so only the buffer size can stop
    // them: 255 characters and the closing zero.
    MNU_InputString(big, 32767);
    EXPECT_EQ(std::strlen(big), 255u) << "a field holds 255 characters";
}

TEST_F(Menus, ADisabledLabelIsShadedTwenty) {
    MENU_ITEM item{};
    EXPECT_EQ(MNU_LabelShade(&item), 0);
    item.flags = MF_DISABLED;
    EXPECT_EQ(MNU_LabelShade(&item), 20);
}

TEST_F(Menus, SlidersSetTheirOptions) {
    // The menus must be set up while two players are counted, or the first entry would lead to the
    // episodes. The page pointer is kept and the count put back at once.
    numplayers = 2; // the first entry leads to the network page
    MNU_InitMenus();
    MENU_GROUP* net = Item(Page(ct_mainmenu), 0)->child;
    numplayers = 1;
    MENU_GROUP* screen = Child(ct_optionmenu, 0);
    MENU_GROUP* mouse = Child(ct_optionmenu, 1);
    MENU_GROUP* sound = Page(ct_soundmenu);
    MENU_GROUP* netopts = net->items[11].child;
    // Rows either move one position or push against an end. Volume goes in steps of 16, so
    // position 15 gives 240 and a further step stays there; mouse position 5 gives 5 * 3276 =
    // 16380. The view size runs the other way, from 5 to 4 on a step right.
    const struct {
        MENU_GROUP* page;
        int index;
        std::int32_t from;
        std::int16_t step;
        // A function, because the options differ in type and must be read after the slider has
        // moved.
        std::function<std::int32_t()> option;
        std::int32_t expected;
    } cases[] = {
        {mouse, 0, 4, 1, [] { return gs.MouseSensitivity; }, 5 * 3276},
        {sound, 4, 14, 1, [] { return gs.SoundVolume; }, 240},
        {sound, 4, 15, 1, [] { return gs.SoundVolume; }, 240},
        {sound, 1, 1, -1, [] { return gs.MusicVolume; }, 0},
        {sound, 1, 0, -1, [] { return gs.MusicVolume; }, 0},
        {screen, 0, 5, 1, [] { return gs.BorderNum; }, 4}, // right makes the view bigger
        {screen, 0, 0, 1, [] { return gs.BorderNum; }, 0},
        {screen, 4, 3, 1, [] { return gs.Brightness; }, 4},
        {screen, 2, 19, 1, [] { return gs.BorderTile; }, 19},
        {net, 0, 1, 1, [] { return gs.NetGameType; }, 2},
        {net, 2, 26, 1, [] { return gs.NetLevel; }, 27},
        {net, 5, 4, 1, [] { return gs.NetKillLimit; }, 5},
        {net, 7, 7, 1, [] { return gs.NetTimeLimit; }, 8},
        {net, 9, 7, 1, [] { return gs.NetColor; }, 7},
        {netopts, 0, 0, -1, [] { return gs.NetMonsters; }, 0},
    };
    for (const auto& c : cases) {
        MENU_ITEM* item = Item(c.page, c.index);
        ASSERT_EQ(item->type, mt_slider) << item->text;
        // Clears any disabled mark so that it cannot decide whether the slider moves.
        item->flags = 0;
        currentmenu = c.page;
        slidersettings[item->slider] = c.from;
        MNU_DoSlider(c.step, item, false);
        EXPECT_EQ(c.option(), c.expected) << item->text << " from " << c.from;
    }
}

TEST_F(Menus, SlidersOpenAtTheOptionsAndAFullVolumeAtTheLastPosition) {
    gs.SoundVolume = gs.MusicVolume = 255;
    gs.MouseSensitivity = 3276 * 7 + 100;
    gs.BorderNum = 9;
    gs.NetKillLimit = 200; // from a damaged file: held to the last position
    MNU_InitMenus();
    // A volume of 255 has no exact position, as position 15 stands for 240, so it opens at the
    // last one.
    EXPECT_EQ(slidersettings[2], 15);
    EXPECT_EQ(slidersettings[3], 15);
    // 3276 * 7 + 100 lies between positions 7 and 8 and opens at the lower.
    EXPECT_EQ(slidersettings[1], 7);
    EXPECT_EQ(slidersettings[4], 9);
    EXPECT_EQ(slidersettings[10], 10);
}

TEST_F(Menus, ButtonsToggleTheirOptions) {
    InMenuLevel = 1;
    MENU_GROUP* options = Page(ct_optionmenu);
    const struct {
        int index;
        std::uint8_t* option;
        std::uint8_t* raised;
    } cases[] = {
        {4, &gs.Messages, nullptr},
        {5, &gs.Shadows, nullptr},
        {6, &gs.AutoRun, &MenuButtonAutoRun},
        {7, &gs.Crosshair, nullptr},
        {8, &gs.AutoAim, &MenuButtonAutoAim},
        {9, &gs.Voxels, nullptr},
        {10, &gs.Darts, nullptr},
        {11, &gs.Stats, nullptr},
    };
    MNU_InitMenus();
    for (const auto& c : cases) {
        std::uint8_t before = *c.option;
        // Lowered first, so a 1 afterwards comes from this push.
        if (c.raised) *c.raised = 0;
        MNU_PushItem(Item(options, c.index), false);
        EXPECT_EQ(*c.option, !before) << Item(options, c.index)->text;
        if (c.raised) {
            EXPECT_EQ(*c.raised, 1) << "sent with the next input";
        }
        // The second push brings the option back to its value before the row.
        MNU_PushItem(Item(options, c.index), false);
        EXPECT_EQ(*c.option, before);
    }
}

TEST_F(Menus, EachSkillStartsItsGame) {
    Open();
    Press(sc_Return); // New Game
    Press(kDown);     // the second episode
    Press(sc_Return);
    EXPECT_EQ(currentmenu->cursor, 2) << "the skill page opens on its third entry";
    Press(sc_Return);
    EXPECT_EQ(Skill, 2);
    // The first episode starts at level 1 and the second at level 5.
    EXPECT_EQ(Level, 5);
    EXPECT_TRUE(ExitLevel && NewGame);
    EXPECT_FALSE(UsingMenus);
    MENU_GROUP* episode = Child(ct_mainmenu, 0);
    // One skill page serves both episodes, so the episode has to be remembered from the choice
    // made before it.
    MENU_GROUP* skill = episode->items[0].child;
    for (std::int16_t e = 0; e < 2; ++e)
        for (std::int16_t s = 0; s < 4; ++s) {
            // The callbacks take no arguments: the chosen row reaches them through the page's
            // cursor, and the skill callback also needs its page to be current. The episode must
            // be chosen before the skill, since together they give the level.
            episode->cursor = e;
            episode->items[e].custom();
            currentmenu = skill;
            skill->cursor = s;
            // Cleared each round, or the value set by the round before would satisfy the check
            // below.
            ExitLevel = 0;
            UsingMenus = 1;
            ASSERT_TRUE(skill->items[s].custom());
            EXPECT_EQ(Skill, s);
            EXPECT_EQ(Level, e == 0 ? 1 : 5);
            EXPECT_EQ(ExitLevel, 1);
            EXPECT_EQ(DemoMode, 0);
        }
}

TEST_F(Menus, TheNetworkStartSetsTheRules) {
    const struct {
        std::uint8_t monsters, type, kills, time, short_game;
        std::int16_t skill, multi;
        std::uint8_t norespawn;
        // The skill is the monster position less one, so 0 gives -1. Types 0 and 1 both play as
        // game 1 and differ in NoRespawn, while type 2 plays as game 3. Kill position 5 gives 50,
        // time position 6 gives 30 * 7200, and the short game cuts these to a tenth and a half.
        std::int32_t kill_limit, time_limit;
    } cases[] = {
        {0, 0, 0, 0, 0, -1, 1, 0, 0, 0},
        {2, 1, 3, 2, 0, 1, 1, 1, 30, 5 * 7200},
        {4, 2, 5, 6, 0, 3, 3, 0, 50, 30 * 7200},
        {1, 0, 5, 6, 1, 0, 1, 0, 5, 15 * 7200},
    };
    for (const auto& c : cases) {
        gs.NetMonsters = c.monsters, gs.NetGameType = c.type, gs.NetKillLimit = c.kills;
        gs.NetTimeLimit = c.time, gs.NetLevel = 3;
        ShortGameMode = c.short_game;
        UsingMenus = 1;
        EXPECT_TRUE(MNU_StartNetGame());
        EXPECT_EQ(Skill, c.skill);
        // NetLevel counts from 0 and Level from 1, so 3 becomes 4.
        EXPECT_EQ(Level, 4);
        EXPECT_EQ(gNet.MultiGameType, c.multi);
        EXPECT_EQ(gNet.NoRespawn, c.norespawn);
        EXPECT_EQ(gNet.KillLimit, c.kill_limit);
        EXPECT_EQ(gNet.TimeLimit, c.time_limit);
        EXPECT_FALSE(UsingMenus);
    }
    // TearDown does not reset this, so the case does.
    ShortGameMode = 0;
}

TEST_F(Menus, QuitDialogFightsOnWithNAndQuitsWithY) {
    Open(ct_quitmenu);
    // This entry runs as a dialog through a callback, which is what reads the Y and N keys.
    ASSERT_EQ(cust_callback, MNU_QuitCustom);
    EXPECT_STREQ(dialog[0], "PRESS (Y) TO QUIT, (N) TO FIGHT ON.");
    Frames(5);
    EXPECT_TRUE(UsingMenus) << "no answer yet";
    Press(kN);
    EXPECT_FALSE(UsingMenus);
    EXPECT_FALSE(QuitFlag);
    Open(ct_quitmenu);
    Press(kY);
    EXPECT_FALSE(UsingMenus);
    EXPECT_TRUE(QuitFlag);
}

TEST_F(Menus, SavingOverAUsedSlotAsksAndNKeepsTheOldDescription) {
    InMenuLevel = 0;
    LastSaveNum = -1;
    std::strcpy(SaveGameDescr[3], "old game");
    SaveGameDescr[4][0] = 0;
    Open(ct_savemenu);
    MNU_SelectItem(currentmenu, 3, false);
    Press(sc_Return);
    ASSERT_TRUE(MenuInputMode);
    // The field opens holding the old description, so the mark is added to its end and Enter
    // accepts it, both within the one frame below.
    Type("!\r");
    Frames(1);
    EXPECT_TRUE(SavePrompt);
    // The new text already stands in the slot while the question is open, so answering N has to
    // bring the old one back.
    EXPECT_STREQ(SaveGameDescr[3], "old game!");
    Press(kN);
    EXPECT_FALSE(SavePrompt);
    EXPECT_FALSE(MenuInputMode);
    EXPECT_STREQ(SaveGameDescr[3], "old game");

    Press(sc_Return);
    Type(" typed");
    // Lets the field take the text in before Esc arrives, so there is a change to undo.
    Frames(1);
    KB_Addch(27);
    Frames(1);
    EXPECT_FALSE(MenuInputMode);
    EXPECT_STREQ(SaveGameDescr[3], "old game") << "Esc restores it";

    MNU_SelectItem(currentmenu, 4, false);
    Frames(1);
    Press(sc_Return);
    Type("new\r");
    Frames(1);
    EXPECT_FALSE(SavePrompt) << "an empty slot saves at once";
    EXPECT_FALSE(MenuInputMode);
    EXPECT_FALSE(UsingMenus) << "a save closes the menus";
}

TEST_F(Menus, ARefusedSaveOrLoadSaysSoAndTheSlotKeepsItsGame) {
    std::filesystem::remove("qxcode.sym"); // every save and load is refused
    InMenuLevel = 0;
    LastSaveNum = -1;
    std::strcpy(SaveGameDescr[3], "old game");
    SaveGameDescr[4][0] = 0;
    Open(ct_savemenu);
    MNU_SelectItem(currentmenu, 4, false);
    Frames(1);
    Press(sc_Return);
    Type("new\r");
    Frames(1);
    EXPECT_TRUE(UsingMenus) << "the page stays";
    EXPECT_FALSE(MenuInputMode);
    EXPECT_STREQ(SaveGameDescr[4], "") << "the slot keeps its old (empty) description";
    EXPECT_STREQ(SaveGameInfo2, "Could not save the game");
    // Slot 4 would be saved under this name; a refused save must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists("0game4.sav"));
    MNU_SelectItem(currentmenu, 3, false);
    Frames(1);
    EXPECT_STREQ(SaveGameInfo2, "") << "the note goes when the cursor moves";

    // Closed first, because the Escape in Open would otherwise only leave the save page.
    MNU_CloseMenus();
    Open(ct_loadmenu);
    MNU_SelectItem(currentmenu, 3, false);
    Frames(1);
    Press(sc_Return);
    EXPECT_TRUE(UsingMenus);
    EXPECT_STREQ(SaveGameInfo2, "Could not load the game");

    MNU_CloseMenus(); // the quick load closes the menus: its note goes to the game's message line
    // Turned on so that the note is let through to the message line.
    gs.Messages = 1;
    QuickLoadNum = 3;
    Open(ct_quickloadmenu);
    Press(kY);
    EXPECT_FALSE(UsingMenus);
    // Searches all the lines, so the check does not depend on where the message was put.
    EXPECT_TRUE(std::any_of(std::begin(con_quote), std::end(con_quote), [](const char* line) {
        return std::strcmp(line, "Could not load the game") == 0;
    }));
    // TearDown leaves this alone, and a later case should not find slot 3 as its quick load.
    QuickLoadNum = -1;
}

TEST_F(Menus, TheLockOffNeedsThePasswordOnceThenWorksDirectly) {
    ParentalPasswordSet("Secret");
    gs.Kiwi = 1;
    Open(ct_optionmenu);
    MNU_DownLevel(currentmenu->items[3].child); // Kid Mode
    MENU_GROUP* kid = currentmenu;
    MNU_SelectItem(kid, 0, false);
    Press(sc_Return);
    EXPECT_EQ(gs.Kiwi, 1) << "the field opens instead";
    ASSERT_TRUE(MenuInputMode);
    Type("wrong\r");
    Frames(1);
    // A wrong entry closes the field and leaves the lock on, so Return has to open it again for
    // the next try.
    EXPECT_EQ(gs.Kiwi, 1);
    EXPECT_FALSE(passwordvalid);
    Press(sc_Return);
    Type("SECRET\r");
    Frames(1);
    EXPECT_EQ(gs.Kiwi, 0) << "the password matches in any case";
    EXPECT_TRUE(passwordvalid);
    EXPECT_EQ(gs.Rooster[0], 0) << "the options record never holds it";
    // From here passwordvalid stays set, and Return switches the lock on and off without opening
    // the field.
    Press(sc_Return);
    EXPECT_EQ(gs.Kiwi, 1);
    Press(sc_Return);
    EXPECT_EQ(gs.Kiwi, 0) << "directly, once entered";
    EXPECT_FALSE(MenuInputMode);
}

TEST_F(Menus, ANewPasswordOverNineteenCharactersIsRefused) {
    Open(ct_optionmenu);
    MNU_DownLevel(currentmenu->items[3].child);
    MENU_GROUP* kid = currentmenu;
    MNU_SelectItem(kid, 1, false);
    // At 6 pixels each, the field could fill up before the twentieth letter, and the length rule
    // would never be reached.
    for (int c = 'a'; c <= 'z'; ++c)
        tilesizx[4575 + c] = 3; // narrow enough that the field takes more than 19
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"abcdefghijklmnopqrst", false}, {"abcdefghijklmnopqrs", true}};
    for (const auto& c : cases) {
        ParentalPasswordSet("");
        Press(sc_Return); // Change Password
        ASSERT_TRUE(MenuInputMode);
        Type(c.typed);
        KB_Addch('\r');
        Frames(1);
        EXPECT_EQ(!ParentalPasswordEmpty(), c.taken) << c.typed;
        // A refused text must not have been stored in a shortened form either, so it may not
        // match.
        EXPECT_EQ(ParentalPasswordMatches(c.typed), c.taken) << c.typed;
    }
}

} // namespace
