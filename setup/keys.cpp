/*
 * Edits the two key names of each game function on one full-screen list. DoKeyDefs copies the key
 * list's node pointers into a KeyScreen and opens the window, then alternates DrawKeyDefs and
 * KeyDefsKey until Escape. Changes go straight into the list's own nodes, so Escape closes the
 * screen but undoes nothing. AssignKey gets its key from GetNewKey, which watches the keyboard's
 * last scan code because keys that give no character must be assignable too.
 */
#include "setup/keys.h"

#include "setup/menu_lib.h"
#include "setup/mnu_inpt.h"
#include "setup/text_lib.h"
#include "setup/wndo_lib.h"
#include "utility/keyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* KeyTitle = "Choose a key definition to modify";
constexpr const char* KeyFooter1 = "Esc Exits  F1 Set All Key Defaults";
constexpr const char* KeyFooter2 = "\x18\x19\x1a\x1b Move  Del Deletes  \x11\xc4\xd9 Selects";
constexpr const char* PressTitle = "Press a Key";
// The 16 rows fill window rows 2 to 17, between the dividers on rows 1 and 18. KeyField must stay
// equal to the number of dots DrawKeyCell draws.
constexpr std::int32_t KeyRows = 16;
constexpr std::int32_t FirstKeyRow = 2;
constexpr std::int32_t KeyField = 6;
constexpr std::int32_t BarCells = 14;

constexpr std::int32_t Extended(std::uint8_t scancode) {
    return key_Extended | scancode;
}

std::int32_t Length(const char* text) {
    return static_cast<std::int32_t>(std::strlen(text));
}

// The screen's state: the nodes in list order, the cursor and the window.
struct KeyScreen {
    // Borrowed pointers into the key list. F1 goes on using them after resetting the definitions,
    // so a reset must keep the nodes in place while the screen is open.
    std::vector<KEYDEF*> nodes;
    std::int32_t current = 0;
    std::int32_t column = 0;
    std::int32_t window = -1;
    std::int32_t longest = 0;
};

std::vector<KEYDEF*> KeyNodes() {
    std::vector<KEYDEF*> nodes;
    for (KEYDEF* node = keydefs.next; node != &keydefs; node = node->next)
        nodes.push_back(node);
    return nodes;
}

// Gives a reference, so the same call serves to compare, assign and clear a cell.
std::string& Column(KEYDEF* node, std::int32_t column) {
    return column == 0 ? node->key1 : node->key2;
}

void OpenKeyDefinitionWindow(KeyScreen& s) {
    for (KEYDEF* node : s.nodes)
        s.longest = std::max(s.longest, static_cast<std::int32_t>(node->function.size()));
    // Sizes are the numbers of the last column and row, hence the text lengths less one and the
    // height 20 for a footer on row 20. A longest name of 20 gives 39, with the cells at columns
    // 24 to 29 and 31 to 36; short names leave the second footer's 35 characters to set 34.
    std::int32_t width =
        std::max({s.longest + 15 + 4, Length(KeyTitle) - 1, Length(KeyFooter1) - 1, Length(KeyFooter2) - 1});
    s.window = OpenCenteredWindow(width, 20, TEXT_CYAN, TEXT_BLUE);
    DrawWindowCenteredString(s.window, 0, KeyTitle, TEXT_CYAN, TEXT_BLUE);
    DrawWindowDivider(s.window, 1);
    DrawWindowDivider(s.window, 18);
    DrawWindowCenteredString(s.window, 19, KeyFooter1, TEXT_CYAN, TEXT_BLUE);
    DrawWindowCenteredString(s.window, 20, KeyFooter2, TEXT_CYAN, TEXT_BLUE);
}

// One key cell: a field of dots with the key's name over it, cut to the field.
void DrawKeyCell(const KeyScreen& s, std::int32_t col, std::int32_t row, const std::string& key,
                 bool selected) {
    std::int32_t fg = WindowForegroundColor(s.window), bg = WindowBackgroundColor(s.window);
    // The dots come first so that they show behind a short name. An empty cell has nothing to
    // invert, so only its lighter dots mark it as selected.
    DrawWindowString(s.window, col, row, "......", selected ? TEXT_GREY : TEXT_DARKGREY, bg);
    std::string shown = key.substr(0, KeyField);
    if (!shown.empty())
        DrawWindowString(s.window, col, row, shown.c_str(), selected ? bg : fg, selected ? fg : bg);
}

void DrawKeyDefs(const KeyScreen& s) {
    std::int32_t fg = WindowForegroundColor(s.window), bg = WindowBackgroundColor(s.window);
    std::int32_t count = static_cast<std::int32_t>(s.nodes.size());
    for (std::int32_t row = FirstKeyRow; row < FirstKeyRow + KeyRows; ++row)
        ClearWindowLine(s.window, row);
    // Keeps the cursor near the middle, then pulls the view back from the end. With 49 functions
    // and the cursor on 45, first is 37, but 37 + 16 passes 49, so it becomes 33 and the cursor
    // lands on row 14.
    std::int32_t first = std::max(s.current - KeyRows / 2, 0);
    if (first + KeyRows > count) first = std::max(count - KeyRows, 0);
    for (std::int32_t i = first; i < std::min(first + KeyRows, count); ++i) {
        std::int32_t row = FirstKeyRow + i - first;
        bool current = i == s.current;
        DrawKeyCell(s, s.longest + 4, row, s.nodes[i]->key1, current && s.column == 0);
        DrawKeyCell(s, s.longest + 11, row, s.nodes[i]->key2, current && s.column == 1);
        DrawWindowString(s.window, 2, row, s.nodes[i]->function.c_str(), current ? bg : fg,
                         current ? fg : bg);
    }
    // With 49 functions entry 24 gives 24 * 14 / 48 = 7. The last entry would give 14, one past
    // the bar, hence the limit; a single entry would divide by zero.
    std::int32_t knob = count > 1 ? std::min(s.current * BarCells / (count - 1), BarCells - 1) : 0;
    DrawSlider(s.window, WindowWidth(s.window), FirstKeyRow, knob, BarCells, 1);
}

// Asks for keys until one may go into the selected cell, then puts it there. The function's other
// cell is checked first, so a key another function also holds cannot hide the double.
void AssignKey(KeyScreen& s) {
    KEYDEF* node = s.nodes[s.current];
    char message[160];
    for (;;) {
        const char* key = GetNewKey();
        if (strcasecmp(Column(node, s.column ^ 1).c_str(), key) == 0) {
            std::snprintf(message, sizeof(message), "ERROR: %s cannot be assigned to %s twice.\n", key,
                          node->function.c_str());
            ErrorWindow(message);
            continue;
        }
        // Only a warning: the key is still assigned, and the other function keeps it as well. A
        // double within one function is refused above and asks again.
        if (KEYDEF* user = IsKeyUsed(node, key, s.column)) {
            std::snprintf(message, sizeof(message), "WARNING: %s has already been assigned to %s\n", key,
                          user->function.c_str());
            ErrorWindow(message);
        }
        Column(node, s.column) = key;
        return;
    }
}

// One key of the screen; false when it closes.
bool KeyDefsKey(KeyScreen& s, std::int32_t key) {
    std::int32_t last = static_cast<std::int32_t>(s.nodes.size()) - 1;
    switch (key) {
    case Extended(sc_F1):
        ClearKeyDefionitions();
        SetDefaultKeyDefinitions();
        break;
    case Extended(sc_UpArrowE):
    case Extended(sc_UpArrow):
        s.current = std::max(s.current - 1, 0);
        break;
    case Extended(sc_DownArrowE):
    case Extended(sc_DownArrow):
        s.current = std::min(s.current + 1, last);
        break;
    case Extended(sc_PgUpE):
    case Extended(sc_PgUp):
        s.current = s.current > KeyRows ? s.current - KeyRows : 0;
        break;
    case Extended(sc_PgDnE):
    case Extended(sc_PgDn):
        // With 48 as the last entry, 31 moves to 47, while 32 and beyond stop at 48.
        s.current = s.current < last - KeyRows ? s.current + KeyRows : last;
        break;
    case Extended(sc_HomeE):
    case Extended(sc_Home):
        s.current = 0;
        break;
    case Extended(sc_EndE):
    case Extended(sc_End):
        s.current = last;
        break;
    case Extended(sc_LeftArrowE):
    case Extended(sc_LeftArrow):
    case Extended(sc_RightArrowE):
    case Extended(sc_RightArrow):
        s.column ^= 1;
        break;
    case Extended(sc_DeleteE):
    case Extended(sc_kpad_Period):
        Column(s.nodes[s.current], s.column).clear();
        break;
    case key_Return:
    case Extended(sc_kpad_Enter):
        AssignKey(s);
        break;
    case key_Escape:
        return false;
    default:
        break;
    }
    return true;
}

} // namespace

const char* GetNewKey() {
    std::int32_t window = OpenCenteredWindow(Length(PressTitle) + 2, 0, TEXT_YELLOW, TEXT_RED);
    DrawWindowCenteredString(window, 0, PressTitle, TEXT_YELLOW, TEXT_RED);
    FlushMenuKeys();
    // Cleared after the flush so that the Enter that opened this box is not taken as the new key.
    KB_LastScan = 0;
    std::uint8_t scan;
    while ((scan = KB_LastScan) == 0 || scan == sc_Pause) {
    }
    // The pressed key may also have queued a character, which the key screen would otherwise run
    // as a command, such as Escape closing it.
    if (KB_KeyWaiting()) KB_Getch();
    CloseWindow(window);
    FlushMenuKeys();
    return KB_ScanCodeToString(scan);
}

void DoKeyDefs(std::int32_t) {
    KeyScreen s;
    // Collected before the window opens, since the longest function name sets its width. An empty
    // list returns early, so KeyDefsKey can rely on a valid current entry.
    s.nodes = KeyNodes();
    if (s.nodes.empty()) return;
    OpenKeyDefinitionWindow(s);
    FlushMenuKeys();
    do
        DrawKeyDefs(s);
    while (KeyDefsKey(s, GetMenuKey()));
    CloseWindow(s.window);
}
