// The menu engine: menus described by static data (sections of typed entries) drawn in windows,
// with the cursor, the entry actions, the help line and the error and message boxes.
#pragma once

#include <cstdint>

struct MENU;
struct SECTION;

using MENUROUTINE = void (*)(std::int32_t);
using NAMEROUTINE = const char* (*)(std::int32_t);

// What an entry works on, by its type.
union ENTRYDATA {
    constexpr ENTRYDATA() : number(0) {}
    constexpr ENTRYDATA(MENU* m) : menu(m) {}
    constexpr ENTRYDATA(SECTION* s) : section(s) {}
    constexpr ENTRYDATA(MENUROUTINE r) : routine(r) {}
    constexpr ENTRYDATA(NAMEROUTINE r) : name(r) {}
    constexpr ENTRYDATA(std::int32_t* v) : variable(v) {}
    constexpr ENTRYDATA(char* s) : string(s) {}
    constexpr ENTRYDATA(const char* t) : text(t) {}
    constexpr ENTRYDATA(std::int32_t n) : number(n) {}

    MENU* menu;
    SECTION* section;
    MENUROUTINE routine;
    NAMEROUTINE name;
    std::int32_t* variable;
    char* string;
    const char* text;
    std::int32_t number;
};

// One argument of an entry: a number, or a pointer for the types that take one.
union ENTRYARG {
    constexpr ENTRYARG() : number(0) {}
    constexpr ENTRYARG(std::int32_t n) : number(n) {}
    constexpr ENTRYARG(std::int32_t* v) : variable(v) {}
    constexpr ENTRYARG(char* s) : string(s) {}
    constexpr ENTRYARG(const char* t) : text(t) {}
    constexpr ENTRYARG(const char* const* n) : names(n) {}

    std::int32_t number;
    std::int32_t* variable;
    char* string;
    const char* text;
    const char* const* names;
};

enum { entry_greyed, entry_display, entry_selectable };

enum {
    entry_submenu,
    entry_routine,
    entry_toggle,
    entry_editstring,
    entry_radio,
    entry_select,
    entry_value,
    entry_showvalue,
    entry_showstring,
    entry_combo,
    entry_namenumber,
    entry_namedvalue,
    entry_fromfile,
    entry_gamefunction,
    entry_wildcard,
    entry_picklist,
    entry_runprogram
};

struct ENTRY {
    std::uint8_t state;
    std::uint8_t type;
    const char* text; // the label; for type 10 the name buffer it edits
    const char* help;
    ENTRYDATA data;
    ENTRYARG args[6];
};

struct SECTION {
    std::int16_t numentries;
    std::int16_t curentry;
    std::int16_t closeonchoose;
    const char* title; // none: no divider; a string, also an empty one: a divider with it on
    ENTRY* entries;
};

struct MENU {
    std::int16_t numsections;
    std::int16_t cursection;
    std::int16_t window;
    std::int16_t centring;
    const char* title;
    const char* footer;
    SECTION** sections;
};

// The colours of a menu opened with an even or odd number of windows below it.
enum { color_foreground, color_background, color_active, color_inactive, color_display };
extern const std::int32_t WindowColor[2][5];

std::int32_t HandleMenu(MENU* menu);
void DisplayMenu(MENU* menu);
void DrawMenu(MENU* menu);
void DrawMenuEntry(MENU* menu, SECTION* section, ENTRY* entry, std::int32_t col, std::int32_t row,
                   bool current);

void ChooseEntry(MENU* menu);
void DeleteEntry(MENU* menu);
void EditEntry(MENU* menu);
void PreviousEntry(MENU* menu);
void NextEntry(MENU* menu);

void GetEntryDimensions(ENTRY* entry, std::int32_t* width, std::int32_t* lines);
void GetSectionDimensions(SECTION* section, std::int32_t* width, std::int32_t* lines);
void GetMenuDimensions(MENU* menu, std::int32_t* width, std::int32_t* height);
std::int32_t GetWidestEntryWidthInSection(SECTION* section);
std::int32_t GetWidestEntryWidth(MENU* menu);

void ErrorWindow(const char* message);
std::int32_t MessageWindow(const char* message);
void DrawHelpString(const char* text);
void DrawBorder(std::int32_t row);

// A key as the dialogs read it: its character, or key_Extended plus the scan code of a key that
// has none (the arrows, the function keys, the keypad while its characters are off).
constexpr std::int32_t key_Extended = 0x100;
enum : std::int32_t { key_Backspace = 8, key_Tab = 9, key_Return = 13, key_Escape = 27, key_Space = 32 };
std::int32_t GetMenuKey();

// Empties the keyboard's character queue and its key-down table.
void FlushMenuKeys();
