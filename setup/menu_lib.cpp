/*
 * Lays out, draws and runs the text menus, which are sections of typed entries. HandleMenu settles
 * the cursor, opens the window and passes keys to RunMenuKey until the menu closes; a submenu
 * entry calls HandleMenu again, so nested menus stack as nested calls. The menu holds its current
 * section and each section its current entry, and the drawing and key code index with both, so
 * ResolveCursor has to come first. An entry's type decides how its data and args are read, and
 * choices are written directly through its pointers, so Escape takes nothing back.
 */
#include "setup/menu_lib.h"

#include "setup/mnu_inpt.h"
#include "setup/setup.h"
#include "setup/text_lib.h"
#include "setup/wndo_lib.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Stacked windows alternate between the two rows by the parity of the number open. The rows differ
// only in their first colour; the color_ constants index the columns.
const std::int32_t WindowColor[2][5] = {{11, 1, 15, 7, 10}, {15, 1, 15, 7, 10}};

namespace {

constexpr std::int32_t SectionTitleColor = TEXT_YELLOW;
constexpr std::int32_t HelpForeground = TEXT_BLACK;
constexpr std::int32_t HelpBackground = TEXT_GREY;
// "Press any key to continue" has 25 characters, so its last column is 24.
constexpr std::int32_t MinimumErrorWidth = 24;
constexpr std::int32_t NamedValues = 20;

// Null counts as empty, which lets titles, footers and labels be left out.
std::int32_t Length(const char* text) {
    return text ? static_cast<std::int32_t>(std::strlen(text)) : 0;
}

bool Selectable(const ENTRY& e) {
    return e.state == entry_selectable;
}

// The colours of the topmost window's depth parity.
const std::int32_t* SetWindowTextColors() {
    // Reads the count after the window has opened: one open window uses row 0, two use row 1. The
    // menu being drawn must therefore be the topmost window.
    return WindowColor[std::max(NumOpenWindows - 1, 0) & 1];
}

std::int32_t StateColor(const std::int32_t* colors, const ENTRY& e) {
    switch (e.state) {
    case entry_selectable:
        return colors[color_active];
    case entry_greyed:
        return colors[color_inactive];
    default:
        return colors[color_display];
    }
}

// Tries the values 0 to 19, so a name routine must accept all of them, whatever range its setting
// uses. A null name counts as width 0.
std::int32_t WidestName(NAMEROUTINE name) {
    std::int32_t widest = 0;
    for (std::int32_t value = 0; value < NamedValues; ++value)
        widest = std::max(widest, Length(name(value)));
    return widest;
}

// The first selectable entry at or after `from` (or at or before it, going back), or -1.
std::int32_t FindSelectable(const SECTION* s, std::int32_t from, std::int32_t step) {
    // The bounds are tested before the entry is read, so callers may start one step outside the
    // section, at -1 or numentries, and simply get -1.
    for (std::int32_t i = from; i >= 0 && i < s->numentries; i += step)
        if (Selectable(s->entries[i])) return i;
    return -1;
}

bool HasSelectable(const SECTION* s) {
    return FindSelectable(s, 0, 1) >= 0;
}

// A cursor of -1 means not yet placed. One already set is kept, so a menu opened again comes back
// to the entry it was left on.
void ResolveCursor(MENU* menu) {
    if (menu->cursection == -1) {
        for (std::int16_t i = 0; i < menu->numsections && menu->cursection == -1; ++i)
            if (HasSelectable(menu->sections[i])) menu->cursection = i;
        if (menu->cursection == -1) Error("Could not find an active section");
    }
    SECTION* s = menu->sections[menu->cursection];
    if (s->curentry != -1) return;
    for (std::int16_t i = 0; i < s->numentries && s->curentry == -1; ++i) {
        const ENTRY& e = s->entries[i];
        bool choice = e.type == entry_radio || e.type == entry_select;
        // Starts the cursor on the choice now in force: if the variable holds 2, on the radio or
        // select entry whose value is 2. Without a match the first selectable entry is used.
        if (Selectable(e) && choice && e.data.variable && *e.data.variable == e.args[0].number)
            s->curentry = i;
    }
    if (s->curentry == -1) s->curentry = static_cast<std::int16_t>(FindSelectable(s, 0, 1));
    if (s->curentry == -1) Error("Could not find an active entry");
}

// The text drawn after the label of the types that show a value.
void ValueText(const ENTRY& e, char* out, std::size_t size) {
    switch (e.type) {
    case entry_showvalue: {
        // Both a missing variable and the value -1 read as "Default". An args[0] of 1 selects
        // hexadecimal, so 544 shows as 0x220.
        std::int32_t v = e.data.variable ? *e.data.variable : -1;
        if (v == -1)
            std::snprintf(out, size, " [ Default ]");
        else
            std::snprintf(out, size, e.args[0].number == 1 ? " [ 0x%x ]" : " [ %d ]", v);
        return;
    }
    case entry_showstring:
        std::snprintf(out, size, " ( %s )", e.data.string ? e.data.string : "");
        return;
    case entry_combo: {
        const SECTION* s = e.data.section;
        // The label is that of the current entry in the nested section. The range check covers a
        // section whose cursor is still -1, which shows empty brackets.
        const char* label =
            s && s->curentry >= 0 && s->curentry < s->numentries ? s->entries[s->curentry].text : "";
        std::snprintf(out, size, " ( %s )", label ? label : "");
        return;
    }
    case entry_namedvalue:
        std::snprintf(out, size, " ( %s )", e.data.name(e.args[0].variable ? *e.args[0].variable : -1));
        return;
    case entry_gamefunction:
    case entry_picklist:
        std::snprintf(out, size, " ( %s )", e.data.string ? e.data.string : "");
        return;
    default:
        *out = '\0';
        return;
    }
}

// Types listed here get their row cleared before drawing. Apart from entry_namenumber, which has
// its own drawing, each needs a case in ValueText or its value stays blank.
bool ShowsValue(const ENTRY& e) {
    switch (e.type) {
    case entry_showvalue:
    case entry_showstring:
    case entry_combo:
    case entry_namenumber:
    case entry_namedvalue:
    case entry_gamefunction:
    case entry_picklist:
        return true;
    default:
        return false;
    }
}

void DrawLabel(std::int32_t window, std::int32_t col, std::int32_t row, const char* text, std::int32_t color,
               std::int32_t bg, bool current) {
    DrawWindowString(window, col, row, text, current ? bg : color, current ? color : bg);
}

void DrawField(std::int32_t window, std::int32_t col, std::int32_t row, std::int32_t cells, std::int32_t bg,
               bool current) {
    for (std::int32_t i = 0; i < cells; ++i)
        DrawWindowCharacter(window, col + i, row, 176, current ? TEXT_GREY : TEXT_DARKGREY, bg);
}

void DrawNameAndNumber(std::int32_t window, const ENTRY& e, std::int32_t col, std::int32_t row,
                       std::int32_t color, std::int32_t bg, bool current) {
    // The two sizes are those of the buffers with their ending zero, so each field is one cell
    // shorter. Sizes 16 and 28 give 15 cells, a gap of three and 27 cells from column 18, 45 in
    // all, matching GetEntryDimensions. Only the number is written here; the name is the entry's
    // text, which DrawMenuEntry puts over the first field.
    DrawField(window, col, row, e.data.number - 1, bg, current);
    std::int32_t numbercol = col + e.data.number + 2;
    DrawField(window, numbercol, row, e.args[1].number - 1, bg, current);
    DrawLabel(window, numbercol, row, e.args[0].string, color, bg, current);
}

void DrawMarker(std::int32_t window, const ENTRY& e, std::int32_t col, std::int32_t row, std::int32_t color,
                std::int32_t bg) {
    std::int32_t v = e.data.variable ? *e.data.variable : 0;
    // A toggle is on only at exactly 1, while a radio entry is on when the variable equals its own
    // value.
    bool on = e.type == entry_toggle ? v == 1 : v == e.args[0].number;
    DrawWindowString(window, col, row, on ? "(\a)" : "( )", color, bg);
}

constexpr std::int32_t Extended(std::uint8_t scancode) {
    return key_Extended | scancode;
}

void RunMenuKey(MENU* menu, std::int32_t key, bool* done, std::int32_t* result) {
    switch (key) {
    case Extended(sc_UpArrowE):
    case Extended(sc_UpArrow):
        PreviousEntry(menu);
        return;
    case Extended(sc_DownArrowE):
    case Extended(sc_DownArrow):
        NextEntry(menu);
        return;
    case Extended(sc_DeleteE):
    case Extended(sc_kpad_Period):
        DeleteEntry(menu);
        return;
    case key_Return:
    case key_Space:
    case Extended(sc_kpad_Enter):
        ChooseEntry(menu);
        // Tested after the choice has been carried out, so a closing section still stores its
        // value. The menu then ends with 0, against 1 for Escape.
        if (menu->sections[menu->cursection]->closeonchoose == 1) {
            *done = true;
            *result = 0;
        }
        return;
    case key_Escape:
        *done = true;
        *result = 1;
        return;
    case 'E':
    case 'e':
        EditEntry(menu);
        return;
    default:
        return;
    }
}

} // namespace

std::int32_t GetMenuKey() {
    // Extended keys arrive as a zero and then a scan code. Adding key_Extended keeps the two kinds
    // apart: the up arrow's scan code 72 is also the letter 'H'.
    auto ch = static_cast<std::uint8_t>(KB_Getch());
    return ch == 0 ? key_Extended | static_cast<std::uint8_t>(KB_Getch()) : ch;
}

void FlushMenuKeys() {
    KB_FlushKeyboardQueue();
    KB_ClearKeysDown();
}

// The widths must agree with what DrawMenuEntry draws. A marker and its blank take 4 cells, " [
// Default ]" takes 12, and the brackets and blanks around a string take 5. A new entry type that
// shows more than its label needs a case here, or the window may come out too narrow.
void GetEntryDimensions(ENTRY* entry, std::int32_t* width, std::int32_t* lines) {
    std::int32_t label = Length(entry->text);
    *lines = 1;
    switch (entry->type) {
    case entry_toggle:
    case entry_radio:
        *width = label + 4;
        return;
    case entry_showvalue:
        *width = label + 12;
        return;
    case entry_showstring:
        *width = label + entry->args[0].number + 5;
        return;
    case entry_combo: {
        std::int32_t sectionwidth = 0, sectionlines = 0;
        // A combo is measured by its nested section, so its width does not change with the entry
        // chosen there.
        if (entry->data.section) GetSectionDimensions(entry->data.section, &sectionwidth, &sectionlines);
        *width = label + sectionwidth;
        return;
    }
    case entry_namenumber:
        *width = entry->data.number + entry->args[1].number + 1;
        return;
    case entry_namedvalue:
        *width = label + WidestName(entry->data.name) + 5;
        return;
    case entry_gamefunction:
    case entry_picklist:
        *width = label + 36;
        return;
    default:
        *width = label;
        return;
    }
}

std::int32_t GetWidestEntryWidthInSection(SECTION* section) {
    std::int32_t widest = 0;
    for (std::int16_t i = 0; i < section->numentries; ++i) {
        std::int32_t width, lines;
        GetEntryDimensions(&section->entries[i], &width, &lines);
        widest = std::max(widest, width);
    }
    return widest;
}

std::int32_t GetWidestEntryWidth(MENU* menu) {
    std::int32_t widest = 0;
    for (std::int16_t i = 0; i < menu->numsections; ++i)
        widest = std::max(widest, GetWidestEntryWidthInSection(menu->sections[i]));
    return widest;
}

void GetSectionDimensions(SECTION* section, std::int32_t* width, std::int32_t* lines) {
    *width = std::max(GetWidestEntryWidthInSection(section), Length(section->title));
    *lines = section->numentries + (section->title ? 1 : 0);
}

// Title and footer cost two rows each, one for the text and one for a divider. The height is the
// last row's number, hence the -1: a title, five entries in an untitled section and a footer give
// 5 + 2 + 2 - 1 = 8, with the footer on row 8.
void GetMenuDimensions(MENU* menu, std::int32_t* width, std::int32_t* height) {
    std::int32_t widest = std::max(Length(menu->title), Length(menu->footer));
    std::int32_t lines = 0;
    for (std::int16_t i = 0; i < menu->numsections; ++i) {
        std::int32_t w, l;
        GetSectionDimensions(menu->sections[i], &w, &l);
        widest = std::max(widest, w);
        lines += l;
    }
    *width = widest + 1;
    *height = lines + (menu->title ? 2 : 0) + (menu->footer ? 2 : 0) - 1;
}

void DrawMenuEntry(MENU* menu, SECTION*, ENTRY* entry, std::int32_t col, std::int32_t row, bool current) {
    const std::int32_t* colors = SetWindowTextColors();
    std::int32_t window = menu->window;
    std::int32_t bg = colors[color_background];
    std::int32_t color = StateColor(colors, *entry);
    std::int32_t labelcol = col;
    if (ShowsValue(*entry)) {
        // A new value may be shorter than the old one, whose end would otherwise stay on the row.
        ClearWindowLine(window, row);
        if (entry->type == entry_namenumber) {
            DrawNameAndNumber(window, *entry, col, row, color, bg, current);
        } else {
            char value[128];
            ValueText(*entry, value, sizeof(value));
            DrawWindowString(window, col + Length(entry->text), row, value, color, bg);
        }
    }
    if (entry->type == entry_toggle || entry->type == entry_radio) {
        DrawMarker(window, *entry, col, row, color, bg);
        labelcol = col + 4;
    }
    DrawLabel(window, labelcol, row, entry->text, color, bg, current);
    // Only the current entry sets the help line, so a full redraw leaves the right text there.
    if (current) DrawHelpString(entry->help);
}

void DrawMenu(MENU* menu) {
    const std::int32_t* colors = SetWindowTextColors();
    std::int32_t window = menu->window;
    std::int32_t width = WindowWidth(window);
    std::int32_t row = 0;
    if (menu->title) {
        DrawWindowCenteredString(window, 0, menu->title, colors[color_foreground], colors[color_background]);
        DrawWindowDivider(window, 1);
        row = 2;
    }
    std::int32_t menucol = (width - GetWidestEntryWidth(menu) + 1) / 2;
    for (std::int16_t i = 0; i < menu->numsections; ++i) {
        SECTION* s = menu->sections[i];
        // With centring each section is centred by its own widest entry; otherwise all share one
        // column set by the menu's widest, so that their labels line up. A width of 40 and a
        // widest entry of 21 give column 10.
        std::int32_t col = menu->centring == 1 ? (width - GetWidestEntryWidthInSection(s) + 1) / 2 : menucol;
        if (s->title) {
            // The title is written over its divider, so the two take the single row
            // GetSectionDimensions counts.
            DrawWindowDivider(window, row);
            DrawWindowString(window, 1, row, s->title, SectionTitleColor, colors[color_background]);
            ++row;
        }
        for (std::int16_t j = 0; j < s->numentries; ++j)
            DrawMenuEntry(menu, s, &s->entries[j], col, row++, i == menu->cursection && j == s->curentry);
    }
    if (menu->footer) {
        DrawWindowDivider(window, row);
        DrawWindowCenteredString(window, row + 1, menu->footer, colors[color_foreground],
                                 colors[color_background]);
    }
}

void DisplayMenu(MENU* menu) {
    std::int32_t width, height;
    GetMenuDimensions(menu, &width, &height);
    // The window is not open yet, so the count is used without the -1 of SetWindowTextColors. With
    // one window open both pick row 1: 1 & 1 here, (2 - 1) & 1 once it is open.
    const std::int32_t* colors = WindowColor[NumOpenWindows & 1];
    menu->window = static_cast<std::int16_t>(
        OpenCenteredWindow(width, height, colors[color_foreground], colors[color_background]));
    DrawMenu(menu);
}

// Returns 0 when a choice closed the menu and 1 on Escape. The menu's window number is valid only
// between DisplayMenu and the close, after which it is -1 again.
std::int32_t HandleMenu(MENU* menu) {
    ResolveCursor(menu);
    DisplayMenu(menu);
    bool done = false;
    std::int32_t result = 1;
    while (!done)
        RunMenuKey(menu, GetMenuKey(), &done, &result);
    CloseWindow(menu->window);
    menu->window = -1;
    return result;
}

// Moves within the section first, then to the next section with a selectable entry, going round
// after the last. The search ends at the starting section at the latest, so a menu with one usable
// section wraps to its own top. The section entered has its old cursor overwritten.
void NextEntry(MENU* menu) {
    SECTION* s = menu->sections[menu->cursection];
    std::int32_t next = FindSelectable(s, s->curentry + 1, 1);
    if (next < 0) {
        std::int16_t sec = menu->cursection;
        do
            sec = static_cast<std::int16_t>((sec + 1) % menu->numsections);
        while (!HasSelectable(menu->sections[sec]) && sec != menu->cursection);
        menu->cursection = sec;
        s = menu->sections[sec];
        next = FindSelectable(s, 0, 1);
        if (next < 0) Error("Could not find active entry in current section from first\n");
    }
    s->curentry = static_cast<std::int16_t>(next);
    DrawMenu(menu);
}

void PreviousEntry(MENU* menu) {
    SECTION* s = menu->sections[menu->cursection];
    std::int32_t previous = FindSelectable(s, s->curentry - 1, -1);
    if (previous < 0) {
        std::int16_t sec = menu->cursection;
        do
            sec = static_cast<std::int16_t>((sec + menu->numsections - 1) % menu->numsections);
        while (!HasSelectable(menu->sections[sec]) && sec != menu->cursection);
        menu->cursection = sec;
        s = menu->sections[sec];
        previous = FindSelectable(s, s->numentries - 1, -1);
        if (previous < 0) Error("Could not find active entry in current section from last\n");
    }
    s->curentry = static_cast<std::int16_t>(previous);
    DrawMenu(menu);
}

void ChooseEntry(MENU* menu) {
    SECTION* s = menu->sections[menu->cursection];
    ENTRY* e = &s->entries[s->curentry];
    switch (e->type) {
    case entry_submenu:
        // The submenu's result is dropped, so Escape there goes back one level and leaves this
        // menu running.
        if (e->data.menu) HandleMenu(e->data.menu);
        break;
    case entry_routine:
        if (e->data.routine) e->data.routine(e->args[0].number);
        break;
    case entry_toggle:
        // Flips between 0 and 1, the value DrawMarker shows as on.
        if (e->data.variable) *e->data.variable ^= 1;
        break;
    case entry_editstring:
    case entry_showstring:
        // Args[0] is the length limit handed to the input box, and the same number sizes a shown
        // string in GetEntryDimensions.
        if (e->data.string) MenuInputString(e->data.string, e->text, 1, e->args[0].number);
        break;
    case entry_radio:
    case entry_select:
        if (e->data.variable) *e->data.variable = e->args[0].number;
        break;
    case entry_value:
        if (!e->data.variable) break;
        // Args[0] picks the input: 2 is the slider, 1 the value box with its flag set, anything
        // else the value box without it. The slider takes args[4] ahead of args[3], so the order
        // in the entry differs from the order in the call.
        if (e->args[0].number == 2)
            MenuInputSlider(e->data.variable, e->text, e->args[1].number, e->args[2].number,
                            e->args[4].number, e->args[3].number);
        else
            MenuInputValue(e->data.variable, e->text, 1, e->args[0].number == 1, e->args[1].number,
                           e->args[2].number);
        break;
    case entry_namenumber:
        // The destination holds a number as long as the entry's own.
        std::snprintf(e->args[4].string, static_cast<std::size_t>(e->args[1].number), "%s",
                      e->args[0].string);
        break;
    case entry_fromfile:
        DoFromFile(e);
        break;
    case entry_gamefunction:
        DoFromFunctions(e);
        break;
    case entry_wildcard:
        DoChooseFile(e);
        break;
    case entry_picklist:
        DoFromPickList(e);
        break;
    case entry_runprogram:
        LaunchProgram(e->data.text, nullptr, 0, 1);
        break;
    default:
        break;
    }
    // Redrawn after each choice, as a new value can also change other rows, such as the marks of
    // the other radio entries on the same variable.
    DrawMenu(menu);
}

void DeleteEntry(MENU* menu) {
    SECTION* s = menu->sections[menu->cursection];
    ENTRY* e = &s->entries[s->curentry];
    // Only assigned functions and pick list strings can be emptied; on other types the Delete key
    // does nothing.
    if ((e->type == entry_gamefunction || e->type == entry_picklist) && e->data.string) {
        e->data.string[0] = '\0';
        DrawMenu(menu);
    }
}

void EditEntry(MENU* menu) {
    SECTION* s = menu->sections[menu->cursection];
    ENTRY* e = &s->entries[s->curentry];
    if (e->type != entry_namenumber) return;
    // A name and number entry's text is the name buffer it edits.
    char* name = const_cast<char*>(e->text);
    if (!name || MenuInputString(name, e->args[2].text, 1, e->data.number))
        MenuInputString(e->args[0].string, e->args[3].text, 1, e->args[1].number);
    DrawMenu(menu);
}

void DrawBorder(std::int32_t row) {
    DrawBlankLine(0, row, maxtextwidth - 1, HelpForeground, HelpBackground);
}

void DrawHelpString(const char* text) {
    std::int32_t row = maxtextheight - 1;
    // Blanked even without a text, so an entry that has no help does not keep the previous one's.
    DrawBorder(row);
    if (text) DrawString((maxtextwidth - Length(text)) / 2, row, text, HelpForeground, HelpBackground);
}

void ErrorWindow(const char* message) {
    // Drops keys typed ahead, which would otherwise dismiss the message before it could be read.
    FlushMenuKeys();
    std::int32_t widest, lines;
    BlockSize(message, &widest, &lines);
    // Passing lines as the last row leaves one row for the prompt: a message of two lines takes
    // rows 0 and 1, the prompt row 2.
    std::int32_t w = OpenCenteredWindow(std::max(widest + 4, MinimumErrorWidth), lines, TEXT_GREY, TEXT_RED);
    DrawWindowCenteredString(w, lines, "Press any key to continue", TEXT_GREY, TEXT_RED);
    DrawWindowCenteredBlock(w, 0, message, TEXT_WHITE, TEXT_RED);
    GetMenuKey();
    CloseWindow(w);
    FlushMenuKeys();
}

// Returns at once with the window still open; the caller has to close it. There is no prompt, so
// the last row is lines - 1.
std::int32_t MessageWindow(const char* message) {
    std::int32_t widest, lines;
    BlockSize(message, &widest, &lines);
    std::int32_t w = OpenCenteredWindow(widest + 4, lines - 1, TEXT_GREY, TEXT_WHITE);
    DrawWindowCenteredBlock(w, 0, message, TEXT_BLUE, TEXT_WHITE);
    return w;
}
