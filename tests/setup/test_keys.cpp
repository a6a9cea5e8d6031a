#include "screen.h"

#include "setup/config.h"
#include "setup/keys.h"

#include <string>

using namespace setup_test;

namespace {

constexpr int key_W = 0x11, key_F = 0x21, key_Space = 0x39, key_F12 = 0x58;

class KeyScreen : public TextScreenTest {
  protected:
    void SetUp() override {
        TextScreenTest::SetUp();
        KB_Startup();
        FreeKeyDefList();
        SetDefaultKeyDefinitions();
    }
    void TearDown() override {
        FreeKeyDefList();
        KB_Shutdown();
        TextScreenTest::TearDown();
    }

    static KEYDEF* Node(const char* function) {
        for (KEYDEF* node = keydefs.next; node != &keydefs; node = node->next)
            if (node->function == function) return node;
        return nullptr;
    }

    // Runs the screen over the steps and leaves it with Esc.
    static void Run(std::vector<Step> steps) {
        steps.push_back(sc_Escape);
        Script(steps);
        DoKeyDefs(0);
        EXPECT_EQ(WindowsOpen(), 0);
    }

    // A look that records whether the text is on the screen at that moment.
    static Step Sees(const std::string& text, bool* seen) {
        return [text, seen] { *seen = FindOnScreen(text); };
    }
};

TEST_F(KeyScreen, ShowsFunctionsWithBothKeysInTheirFields) {
    Node("Move_Backward")->key1 = "AVeryLongKeyNameFromAFile";
    bool title = false, first = false;
    int col = 0, row = 0;
    std::string keys, next;
    std::uint8_t attrs[4] = {};
    Run({[&] {
        title = FindOnScreen("Choose a key definition to modify") &&
                FindOnScreen("Esc Exits  F1 Set All Key Defaults");
        first = FindOnScreen("Move_Forward", &col, &row);
        // The longest name (Toggle_Crosshair) is 16 long: key 1 at 16 + 4, key 2 at 16 + 11; names at 2.
        keys = RowText(row, col + 18, 13);
        next = RowText(row + 1, col + 18, 13);
        attrs[0] = AttrAt(col, row);
        attrs[1] = AttrAt(col + 18, row);
        attrs[2] = AttrAt(col + 20, row);
        attrs[3] = AttrAt(col + 30, row);
    }});
    EXPECT_TRUE(title);
    ASSERT_TRUE(first);
    EXPECT_EQ(keys, "Up.... Kpad8.");
    EXPECT_EQ(next, "AVeryL Kpad2.") << "a long key name is cut to its field";
    EXPECT_EQ(attrs[0], Attr(TEXT_BLUE, TEXT_CYAN)) << "the current row is inverted";
    EXPECT_EQ(attrs[1], Attr(TEXT_BLUE, TEXT_CYAN)) << "the selected key is inverted";
    EXPECT_EQ(attrs[2], Attr(TEXT_GREY, TEXT_BLUE)) << "the selected field's dots";
    EXPECT_EQ(attrs[3], Attr(TEXT_DARKGREY, TEXT_BLUE));
}

TEST_F(KeyScreen, SameFunctionTwiceIsRefusedAndAskedAgain) {
    bool refused = false;
    // Key 2 of Move_Forward: Up is its key 1, so refused; W then goes in.
    Run({sc_RightArrowE, sc_Return, sc_UpArrowE,
         Sees("ERROR: Up cannot be assigned to Move_Forward twice.", &refused), key_Space, key_W});
    EXPECT_TRUE(refused);
    EXPECT_EQ(Node("Move_Forward")->key1, "Up");
    EXPECT_EQ(Node("Move_Forward")->key2, "W");
    Run({sc_Return, sc_UpArrowE}); // the key it already holds, into the same column: silent
    EXPECT_EQ(Node("Move_Forward")->key1, "Up");
}

TEST_F(KeyScreen, DoubleInOneFunctionIsRefusedEvenWhenAnEarlierFunctionHoldsTheKey) {
    bool refused = false;
    // Map_Follow_Mode (row 43) has F as key 1, and Flash_Bomb, listed earlier, has it too.
    Run({sc_EndE, sc_UpArrowE, sc_UpArrowE, sc_UpArrowE, sc_UpArrowE, sc_UpArrowE, sc_RightArrowE, sc_Return,
         key_F, Sees("ERROR: F cannot be assigned to Map_Follow_Mode twice.", &refused), key_Space, key_F12});
    EXPECT_TRUE(refused);
    EXPECT_EQ(Node("Map_Follow_Mode")->key2, "F12");
}

TEST_F(KeyScreen, KeyOfAnotherFunctionWarnsAndBothKeepIt) {
    bool warned = false;
    // Caltrops is row 35: two pages of 16 and three rows down.
    Run({sc_PgDnE, sc_PgDnE, sc_DownArrowE, sc_DownArrowE, sc_DownArrowE, sc_Return, key_F,
         Sees("WARNING: F has already been assigned to Flash_Bomb", &warned), key_Space});
    EXPECT_TRUE(warned);
    EXPECT_EQ(Node("Caltrops")->key1, "F");
    EXPECT_EQ(Node("Flash_Bomb")->key1, "F");
}

TEST_F(KeyScreen, DeleteClearsTheCellAndF1RestoresEveryDefault) {
    Run({sc_DeleteE, sc_DownArrowE, sc_RightArrowE, sc_DeleteE});
    EXPECT_EQ(Node("Move_Forward")->key1, "");
    EXPECT_EQ(Node("Move_Backward")->key2, "");
    Run({0x3B});
    EXPECT_EQ(Node("Move_Forward")->key1, "Up");
    EXPECT_EQ(Node("Move_Backward")->key2, "Kpad2");
}

TEST_F(KeyScreen, NewKeyIgnoresPauseAndTakesEscape) {
    bool asked = false;
    Script({[&] { asked = FindOnScreen("Press a Key"); }, sc_Pause, sc_Escape});
    EXPECT_STREQ(GetNewKey(), "Escape");
    EXPECT_TRUE(asked);
    EXPECT_EQ(WindowsOpen(), 0);
    EXPECT_FALSE(KB_KeyWaiting());
}

} // namespace
