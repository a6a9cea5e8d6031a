/*
 * Drives setup's menus and input boxes with scan codes and checks the globals they change. The
 * keys are queued by TypeScanCodes before the call, because HandleMenu and the input routines read
 * them until Enter or Esc ends the dialog. The menus are globals that keep their cursor between
 * calls, so tests put it in a known state first.
 */
#include "screen.h"

#include "setup/config.h"
#include "setup/menus.h"
#include "setup/mnu_inpt.h"

#include <cstring>

using namespace setup_test;

namespace {

class Menus : public TextScreenTest {
  protected:
    void SetUp() override {
        TextScreenTest::SetUp();
        KB_Startup();
    }
    void TearDown() override {
        KB_Shutdown();
        TextScreenTest::TearDown();
    }
};

// Sets the section and the entries to -1, no position chosen, so a menu used earlier does not open
// where it was left.
void ResetCursor(MENU& menu) {
    menu.cursection = -1;
    for (int i = 0; i < menu.numsections; ++i)
        menu.sections[i]->curentry = -1;
}

} // namespace

TEST_F(Menus, MainMenuShowsTitleFileNameAndEntries) {
    std::strcpy(setupfilename, "QX.CFG");
    ResetCursor(MainMenu);
    // DisplayMenu is called without HandleMenu here, so the test places the cursor itself, on
    // "Sound Setup".
    MainMenu.cursection = 1;
    MainMenu.sections[1]->curentry = 0;
    DisplayMenu(&MainMenu);
    for (const char* text :
         {"Main Menu", "Current Filename ( QX.CFG )", "Sound Setup", "Save and launch Kestrion",
          "Esc Exits  \x18\x19 Move  \x11\xc4\xd9 Selects", "Setup sound and music for Kestrion"})
        EXPECT_TRUE(FindOnScreen(text)) << text;
    int col, row;
    ASSERT_TRUE(FindOnScreen("Sound Setup", &col, &row));
    EXPECT_EQ(AttrAt(col, row), Attr(1, 15)) << "the current entry is inverted";
    ASSERT_TRUE(FindOnScreen("Screen Setup", &col, &row));
    EXPECT_EQ(AttrAt(col, row), Attr(15, 1));
    // DisplayMenu leaves its window open; the test has to close it.
    CloseWindow(MainMenu.window);
}

TEST_F(Menus, QuitDialogDownAndEnterChoosesNo) {
    ResetCursor(QuitMenu);
    // Neither answer stores -1, so the 0 below must come from choosing "No".
    SaveSetup = -1;
    TypeScanCodes({sc_DownArrowE, sc_Return});
    EXPECT_EQ(HandleMenu(&QuitMenu), 0);
    EXPECT_EQ(SaveSetup, 0);
    EXPECT_EQ(WindowsOpen(), 0);
    // No reset in between: the cursor is still on "No" from the first run.
    TypeScanCodes({sc_DownArrowE, sc_Escape}); // wraps back to "Yes"; Esc changes nothing
    EXPECT_EQ(HandleMenu(&QuitMenu), 1);
    EXPECT_EQ(SaveSetup, 0);
    EXPECT_EQ(QuitMenu.sections[1]->curentry, 0);
}

TEST_F(Menus, CursorOpensOnTheMatchingChoice) {
    ResetCursor(ControllerChoiceMenu);
    // The stored value is not the line number: 3 belongs to the entry at index 6.
    ControllerType = 3;
    TypeScanCodes({sc_Escape});
    HandleMenu(&ControllerChoiceMenu);
    EXPECT_EQ(ControllerChoiceMenu.sections[0]->curentry, 6) << "Keyboard and External is the last line";
}

TEST_F(Menus, HexNumberEditorTakesFourDigitsAndEmptyIsDefault) {
    std::int32_t socket = -1;
    TypeScanCodes({0x02, 0x03, 0x04, 0x05, 0x06, sc_Return}); // 1 2 3 4 5: the fifth does not fit
    EXPECT_EQ(MenuInputValue(&socket, "Change Socket Number", 1, 1, 0, 65535), 1);
    EXPECT_EQ(socket, 0x1234);
    // The box opens on the current value, so four backspaces are needed to empty it.
    TypeScanCodes({0x0E, 0x0E, 0x0E, 0x0E, sc_Return});
    EXPECT_EQ(MenuInputValue(&socket, "Change Socket Number", 1, 1, 0, 65535), 1);
    EXPECT_EQ(socket, -1);
    std::int32_t port = 2;
    TypeScanCodes({0x0E, 0x0A, sc_Return, 0x0E, 0x04, sc_Return}); // 9 is above the maximum: asked again
    EXPECT_EQ(MenuInputValue(&port, "Change COM Port", 1, 0, 1, 4), 1);
    EXPECT_EQ(port, 3);
}

TEST_F(Menus, SliderStepsAndEscapeRestores) {
    std::int32_t volume = 250;
    TypeScanCodes({sc_RightArrowE, sc_Return});
    MenuInputSlider(&volume, "Sound FX Volume", 0, 255, 0, 1);
    EXPECT_EQ(volume, 255);
    // Two steps take off 16 together, 255 to 239, so one step is 8; above, 250 + 8 would pass the
    // maximum and stops at 255.
    TypeScanCodes({sc_LeftArrowE, sc_LeftArrowE, sc_Return});
    MenuInputSlider(&volume, "Sound FX Volume", 0, 255, 0, 1);
    EXPECT_EQ(volume, 255 - 16);
    TypeScanCodes({sc_HomeE, sc_Escape});
    MenuInputSlider(&volume, "Sound FX Volume", 0, 255, 0, 1);
    EXPECT_EQ(volume, 255 - 16);
}

TEST_F(Menus, NamingRoutines) {
    // 13 is the last card with a name; numbers past either end give an empty string, not a null
    // pointer.
    EXPECT_STREQ(SoundCardName(13), "None");
    EXPECT_STREQ(SoundCardName(14), "");
    EXPECT_STREQ(SoundCardName(-1), "");
    // A number inside the range can lack a name as well: 5 has none, 6 does.
    EXPECT_STREQ(BlasterTypeName(5), "");
    EXPECT_STREQ(BlasterTypeName(6), "Sound Blaster 16 or AWE32");
    EXPECT_STREQ(ControllerTypeName(3), "Keyboard and External");
}
