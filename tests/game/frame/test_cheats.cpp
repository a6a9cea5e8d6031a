// Cheats: the code matcher, the refusals (skill, network, demos) and each cheat's effect and message.
#include "game/actors/actors_fixture.h"

#include "game/actors/user.h"
#include "game/frame/cheats.h"
#include "game/frame/config.h"
#include "game/frame/qxconfig.h"
#include "game/frame/demo.h"
#include "game/frame/input.h"
#include "game/front/console.h"
#include "game/front/draw.h"
#include "game/front/text.h"
#include "game/player/inv.h"
#include "game/weapons/panel.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace actors_test;

// Each case starts with one player who has a sprite and a panel list, standing in a single open
// room. The cheat switches are process-wide globals, so they are set to known values before a case
// and cleared again after it.
class Cheats : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        room = add_box(-4096, -4096, 4096, 4096, -32768, 0);
        PlacePlayer(room, 0, 0);
        SpawnUser(Player[0].PlayerSprite, 0, nullptr);
        InitPanelSpriteList(&Player[0]);
        // Level 1 and Skill 2 are the baseline the cases compare with: a warp has to move Level
        // off 1, and Skill 3 is where the codes are refused.
        GodMode = 0, EveryCheat = 0, ExitLevel = 0, Level = 1, Skill = 2;
        LocationInfo = 0, FAF_DebugView = 0, ResCheat = 0, automapping = 1;
        DemoRecording = DemoPlaying = 0;
        CommEnabled = 0;
        gs.Messages = 1;
        ClearQuotes();
    }
    void TearDown() override {
        pClearSpriteList(&Player[0]);
        GodMode = 0, EveryCheat = 0, ExitLevel = 0, Level = 0, LocationInfo = 0, FAF_DebugView = 0;
        ResCheat = 0;
        DemoRecording = DemoPlaying = 0;
        ClearQuotes();
        Actors::TearDown();
    }
    static void ClearQuotes() {
        for (auto& q : con_quote)
            q[0] = 0;
    }
    // Types a line as the console hands it over; the messages it printed, oldest first.
    std::vector<std::string> Type(const char* line) {
        // Old messages go first, so the result holds just what this one line printed, and an empty
        // result means silence.
        ClearQuotes();
        // CheatInput takes no argument and reads the line from this global buffer, so the copy has
        // to come before the call.
        std::snprintf(MessageInputString, sizeof MessageInputString, "%s", line);
        CheatInput();
        std::vector<std::string> lines;
        // The newest message sits at index 0, so counting down gives the oldest first. Unused
        // slots are empty strings and are skipped.
        for (int i = MAXCONQUOTES - 1; i >= 0; --i)
            if (con_quote[i][0]) lines.emplace_back(con_quote[i]);
        return lines;
    }
    std::int16_t room = 0;
};

using Lines = std::vector<std::string>;

// A '#' on either side stands for a digit, and only the first `length` characters count. So
// "qxbel" equals "qxbelt" over 5, and "qxjump0" passes over 7 because the second '#' is never
// reached.
TEST(CheatCompare, DigitsMatchTheHashInEitherPlace) {
    const struct {
        const char* typed;
        const char* code;
        int length;
        int result;
    } cases[] = {
        {"qxjump07", "qxjump##", 8, 0}, {"qxjump##", "qxjump07", 8, 0}, {"qxjumpa7", "qxjump##", 8, -1},
        {"qxbel", "qxbelt", 5, 0},      {"qxbelx", "qxbelt", 6, -1},    {"qxjump0", "qxjump##", 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cheatcmp(c.typed, c.code, c.length), c.result) << c.typed << " " << c.code;
}

// The warp needs exactly two digits: "qxjump7" is too short and "qxjump007" too long. Levels 00
// and 29 are well formed but refused, without a message. Letter case does not matter.
TEST_F(Cheats, TheWarpTakesTwoDigitsOfALevelThatExists) {
    const struct {
        const char* line;
        std::int16_t level;
        Lines answer;
    } cases[] = {
        {"qxjump07", 7, {"ENTERING 7"}},
        {"QXJUMP12", 12, {"ENTERING 12"}},
        {"qxjump29", 1, {}},
        {"qxjump00", 1, {}},
        {"qxjump7", 1, {}},
        {"qxjump007", 1, {}},
    };
    for (const auto& c : cases) {
        // An accepted warp changes both globals, so they are put back before each row.
        Level = 1, ExitLevel = 0;
        EXPECT_EQ(Type(c.line), c.answer) << c.line;
        EXPECT_EQ(Level, c.level) << c.line;
        // The comparison yields the expected flag: level 7 differs from the starting 1, so
        // ExitLevel must be 1, while a refused line leaves it 0.
        EXPECT_EQ(ExitLevel, c.level != 1) << c.line;
    }
}

// CheatInputMode stays on while the line could still grow into a code, as "qxbe" can into
// "qxbelt". A line that begins no code switches it off, and so does a completed code.
TEST_F(Cheats, APrefixKeepsTypingAndAnUnknownLineEndsIt) {
    CheatInputMode = 1;
    Type("qxbe");
    EXPECT_EQ(CheatInputMode, 1) << "a code's beginning";
    Type("qxzzz");
    EXPECT_EQ(CheatInputMode, 0);
    CheatInputMode = 1;
    Type("qxbelt");
    EXPECT_EQ(CheatInputMode, 0);
}

// Skill 3 refuses even the codes that only change a view, such as qxpos, which a demo lets
// through.
TEST_F(Cheats, AtTheHighestSkillOnlyTheMapSaveAnswers) {
    Skill = 3;
    for (const char* line : {"qxbelt", "qxplumb", "qxjump05", "qxmound", "qxfaint", "qxfresh", "qxlow",
                             "qxpos", "qxatl", "qxhall"})
        EXPECT_EQ(Type(line), Lines{"You're too skillful to cheat"}) << line;
    // The state is checked as well as the message, since a refusal must come before the effect.
    EXPECT_EQ(GodMode, 0);
    EXPECT_EQ(ExitLevel, 0);
}

TEST_F(Cheats, ANetworkGameIgnoresThemSilently) {
    CommEnabled = 1;
    EXPECT_TRUE(Type("qxbelt").empty());
    EXPECT_EQ(GodMode, 0);
    // TearDown does not reset CommEnabled, so the case clears it itself.
    CommEnabled = 0;
}

TEST_F(Cheats, ADemoRefusesWhatChangesTheGameButNotTheViews) {
    // One flag is raised at a time, which shows that recording alone and playing alone each refuse
    // the codes.
    for (auto* flag : {&DemoRecording, &DemoPlaying}) {
        *flag = 1;
        for (const char* line : {"qxbelt", "qxplumb", "qxjump05", "qxmound", "qxfaint", "qxfresh"})
            EXPECT_EQ(Type(line), Lines{"Not while a demo is recorded or played."}) << line;
        EXPECT_EQ(GodMode, 0);
        EXPECT_EQ(ExitLevel, 0);
        Type("qxpos");
        Type("qxhall");
        *flag = 0;
    }
    // LocationInfo moves one step per pass of the loop: 0 to 1 while recording, then 1 to 2 while
    // playing.
    EXPECT_EQ(LocationInfo, 2);
    EXPECT_EQ(FAF_DebugView, 0) << "toggled twice";
}

// Each code is typed twice, so a row ends in the state it began with. Automapping starts on in
// SetUp, which is why its first answer is OFF.
TEST_F(Cheats, TogglesAnswerOnAndOff) {
    const struct {
        const char* line;
        Lines first, second;
    } cases[] = {
        {"qxbelt", {"GOD MODE ON"}, {"GOD MODE OFF"}},
        {"qxfaint", {"NO CLIP MODE ON"}, {"NO CLIP MODE OFF"}},
        {"qxatl", {"AUTOMAPPING OFF"}, {"AUTOMAPPING ON"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Type(c.line), c.first) << c.line;
        EXPECT_EQ(Type(c.line), c.second) << c.line;
    }
    EXPECT_EQ(Player[0].Flags & PLF_NO_CLIP, 0u);
    Type("qxfaint");
    EXPECT_NE(Player[0].Flags & PLF_NO_CLIP, 0u);
    // The whole map shows while automapping is off.
    Type("qxatl");
    EXPECT_EQ(automapping, 0);
    // A byte of show2dwall holds the bits of eight walls, so 0xFF means the first eight are all
    // shown. Switching automapping on again clears them.
    EXPECT_EQ(show2dwall[0], 0xFF);
    Type("qxatl");
    EXPECT_EQ(show2dwall[0], 0);
}

TEST_F(Cheats, ViewsStepAndToggle) {
    // The view has three states, and the fourth entry proves that it wraps from 2 through 0 back
    // to 1.
    const std::uint8_t steps[] = {1, 2, 0, 1};
    for (std::uint8_t expected : steps) {
        Type("qxpos");
        EXPECT_EQ(LocationInfo, expected);
    }
    Type("qxlow");
    EXPECT_EQ(ResCheat, 1);
    Type("qxhall");
    EXPECT_EQ(FAF_DebugView, 1);
    Type("qxfresh");
    EXPECT_EQ(ExitLevel, 1);
    EXPECT_EQ(Level, 1) << "the same level again";
}

TEST_F(Cheats, ItemsGiveKeysArmourInventoryWeaponsAndOpenKeyDoors) {
    std::int16_t locked = add_box(5000, 0, 6000, 1000, -32768, 0);
    // The number must be nonzero before the cheat runs, or the final check for 0 would pass
    // without the door having been touched.
    GetSectUser(locked)->stag = 29, GetSectUser(locked)->number = 3;
    EXPECT_EQ(Type("qxplumb"), Lines{"ITEMS"});
    const PLAYER& pp = Player[0];
    for (std::uint8_t key : pp.KeyOwned)
        EXPECT_EQ(key, 1);
    EXPECT_EQ(pp.Armor, 100);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(pp.InvPercent[i], 100);
        EXPECT_EQ(pp.InvAmount[i], InventoryData[i].max_count);
    }
    EXPECT_EQ(pp.WpnFlags, 0xFFFFFFFFu);
    // Ammo is compared with each weapon's own maximum in DamageData, so a change to that table
    // needs no change here.
    for (int w = 0; w < 14; ++w)
        EXPECT_EQ(pp.WpnAmmo[w], DamageData[w].max_ammo) << w;
    EXPECT_EQ(SectUser[locked]->number, 0);
}

TEST_F(Cheats, EveryCheatTogglesGodModeAndGivesEachTime) {
    // One line runs three steps, and their messages must appear in this order.
    EXPECT_EQ(Type("qxmound"), (Lines{"GOD MODE ON", "ITEMS", "EVERY CHEAT ON"}));
    // With the armour emptied, the 100 found afterwards can only come from the second use, so
    // items are given on the OFF turn too.
    Player[0].Armor = 0;
    EXPECT_EQ(Type("qxmound"), (Lines{"GOD MODE OFF", "ITEMS", "EVERY CHEAT OFF"}));
    EXPECT_EQ(Player[0].Armor, 100);
    EXPECT_EQ(GodMode, 0);
}

} // namespace
