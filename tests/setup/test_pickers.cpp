/*
 * Drives the list pickers and the phone list with scripted scan codes, then checks the caller's
 * buffers and the text screen. Each test queues its keys with Script before it calls the picker,
 * because the picker itself reads them and returns once they have ended it. Lambdas between the
 * keys look at the screen while the picker is still up. The keyboard is started after the text
 * screen and shut down before it.
 */
#include "screen.h"

#include "setup/config.h"
#include "setup/menus.h"
#include "setup/mnu_inpt.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace setup_test;

namespace {

class Pickers : public TextScreenTest {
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

// A one-field picker over `names` into `dest`.
void Pick(std::vector<FILEENTRY> list, char* dest) {
    // args[0] is the number of fields, args[1] their destination and args[4] the size of that
    // buffer, so dest must have at least 32 bytes.
    ENTRY entry{};
    entry.args[0] = 1;
    entry.args[1] = dest;
    entry.args[4] = 32;
    DoFromList(&entry, list.data(), static_cast<std::int32_t>(list.size()));
}

TEST_F(Pickers, FortyEntriesEndThenPageUp) {
    std::vector<FILEENTRY> list(40);
    for (int i = 0; i < 40; ++i) {
        char name[8];
        std::snprintf(name, sizeof(name), "N%02d", i);
        list[i].field[0] = name;
    }
    std::string atEnd, afterPgUp;
    auto shown = [](std::string* out) {
        // Gives a step that writes first row, last row and the highlighted row, such as
        // "N24-N39*N39". It keeps only the pointer, so the string must outlive the script.
        return [out] {
            int col, first, last;
            if (FindOnScreen("N", &col, &first)) *out = RowText(first, col, 3);
            for (last = first; last < 25 && CharAt(col, last) == 'N'; ++last) {
            }
            *out += "-" + RowText(last - 1, col, 3);
            for (int r = first; r < last; ++r)
                if (AttrAt(col, r) == Attr(TEXT_BLUE, TEXT_CYAN)) *out += "*" + RowText(r, col, 3);
        };
    };
    char dest[32] = "";
    // The window holds 16 rows: End shows N24 to N39 with the cursor on N39. Page Up moves the
    // cursor 16 entries, 39 - 16 = 23, and the window then starts at N15.
    Script({sc_EndE, shown(&atEnd), sc_PgUpE, shown(&afterPgUp), sc_Return});
    Pick(list, dest);
    EXPECT_EQ(atEnd, "N24-N39*N39");
    EXPECT_EQ(afterPgUp, "N15-N30*N23");
    EXPECT_STREQ(dest, "N23");
}

TEST_F(Pickers, LetterMovesThroughItsEntriesAndStaysOnTheLast) {
    char dest[32] = "old";
    // One press more than there are entries with that letter: a cursor that wrapped round would
    // end on another name than the last.
    Script({0x1E, 0x1E, 0x1E, 0x1E, sc_Return}); // a four times
    Pick({{{"alpha"}}, {{"Apple"}}, {{"avocado"}}, {{"beta"}}}, dest);
    EXPECT_STREQ(dest, "avocado");
    Script({0x30, sc_Escape}); // b, then Esc: nothing changes
    Pick({{{"alpha"}}, {{"beta"}}}, dest);
    EXPECT_STREQ(dest, "avocado");
}

TEST_F(Pickers, GameFunctionsSortedWithoutCase) {
    char slot[MAXFUNCTIONLENGTH] = "Fire";
    ENTRY entry{};
    entry.data = slot;
    Script({sc_Escape});
    DoFromFunctions(&entry);
    EXPECT_STREQ(slot, "Fire");
    // Enter at once takes the first function of the list, so the cursor doesn't start on the
    // slot's current "Fire".
    Script({sc_Return});
    DoFromFunctions(&entry);
    EXPECT_STREQ(slot, "Aim_Down");
    Script({sc_EndE, sc_Return});
    DoFromFunctions(&entry);
    EXPECT_STREQ(slot, "Weapon_9");
}

TEST_F(Pickers, ModemFileRecordsOfThreeLines) {
    GameFolder folder;
    char name[50] = "", init[50] = "", hangup[50] = "";
    ENTRY entry{};
    entry.data = "MODEM.PCK";
    // Three lines make a record, and they go to args[1] to args[3], buffers of 50 bytes each.
    entry.args[0] = 3;
    entry.args[1] = name;
    entry.args[2] = init;
    entry.args[3] = hangup;
    entry.args[4] = 50;
    bool missing = false;
    Script({[&] { missing = FindOnScreen("MODEM.PCK does not exist, cannot continue."); }, 0x39});
    DoFromFile(&entry);
    EXPECT_TRUE(missing);
    // Seven lines, a comment and a blank line: two whole records, the seventh line left over.
    folder.Write("MODEM.PCK",
                 "; modems\r\nZeta 28.8\r\nATZ\r\nATH0\r\n\r\nAlpha 14.4\r\nAT&F\r\nATH\r\nLeft over\r\n");
    int records = 0;
    Script({[&] {
                for (int r = 0; r < 25; ++r)
                    records += RowText(r).find("Zeta 28.8") != std::string::npos ||
                               RowText(r).find("Alpha 14.4") != std::string::npos;
                // Adding 100 for the left-over line makes it show in the sum: 2 if it is absent,
                // 102 if it is listed.
                records += FindOnScreen("Left over") ? 100 : 0;
            },
            sc_DownArrowE, sc_Return});
    DoFromFile(&entry);
    EXPECT_EQ(records, 2);
    // In file order, not sorted: the second record.
    EXPECT_STREQ(name, "Alpha 14.4");
    EXPECT_STREQ(init, "AT&F");
    EXPECT_STREQ(hangup, "ATH");
}

TEST_F(Pickers, WildcardWithoutMatchesAndNamesTooLongForTheSlot) {
    GameFolder folder;
    char rts[15] = "OLD.RTS";
    ENTRY entry{};
    entry.data = rts;
    entry.args[0] = ".";
    entry.args[1] = "*.RTS";
    entry.args[4] = static_cast<std::int32_t>(sizeof(rts));
    bool none = false;
    Script({[&] { none = FindOnScreen("No files matching *.RTS found."); }, 0x39});
    DoChooseFile(&entry);
    EXPECT_TRUE(none);
    // The name has 17 characters and the slot holds 14 and the terminator.
    folder.Write("AVERYLONGNAME.RTS", "");
    folder.Write("SHORT.RTS", "");
    Script({sc_EndE, sc_Return});
    DoChooseFile(&entry);
    EXPECT_STREQ(rts, "SHORT.RTS");
}

TEST_F(Pickers, PhoneListEnterTakesTheNumberAndEEditsBoth) {
    std::strcpy(PhoneNames[0], "Home");
    std::strcpy(PhoneNumbers[0], "5551234");
    PhoneNumber[0] = '\0';
    // The menu is a global that remembers its cursor; -1 clears the place an earlier test may have
    // left.
    PhoneNumberMenu.cursection = -1;
    PhoneNumberMenu.sections[0]->curentry = -1;
    Script({sc_Return});
    HandleMenu(&PhoneNumberMenu);
    EXPECT_STREQ(PhoneNumber, "5551234");
    // E, then the name editor (Backspace x4, "Work", Enter) and the number editor (one more digit).
    Script({0x12, 0x0E, 0x0E, 0x0E, 0x0E, 0x11, 0x18, 0x13, 0x25, sc_Return, 0x0A, sc_Return, sc_Escape});
    HandleMenu(&PhoneNumberMenu);
    // The scan codes come without Shift, hence the small w. 0x0A is the 9 key, which lengthens
    // 5551234 to 55512349. The chosen number stays as it was, since Esc ends this visit.
    EXPECT_STREQ(PhoneNames[0], "work");
    EXPECT_STREQ(PhoneNumbers[0], "55512349");
    EXPECT_STREQ(PhoneNumber, "5551234");
}

} // namespace
