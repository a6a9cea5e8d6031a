// The menus: the page engine (pages and items, the page stack, the menu input, buttons, sliders,
// text fields, the dialog and the tile fonts) and the game's menu tree with its actions.
#pragma once

#include "utility/control.h"

#include <cstdint>

struct MENU_ITEM;
struct MENU_GROUP;
struct PLAYER;

// A page routine or modal routine: called with 0 on entry and 2 after a full redraw of the page.
using MenuGroupCustom = bool (*)(int call, MENU_ITEM* item);
using MenuCustom = bool (*)();
using MenuItemProc = void (*)(MENU_ITEM* item);

enum MenuItemType : std::int32_t { mt_none, mt_inert, mt_slider, mt_button, mt_option, mt_layer };

constexpr std::uint8_t MF_SELECTED = 4, MF_DISABLED = 8;

struct MENU_ITEM {
    std::int32_t type;
    std::uint8_t flags;
    std::int32_t slider;
    std::int32_t button;
    std::uint8_t hotkey;
    const char* text; // a leading '^' selects the large font
    MENU_GROUP* child;
    std::int32_t x, y;
    std::int16_t pic; // tile of an unlabelled item; for a labelled one 0 hides it
    std::int8_t shade;
    std::int32_t reserved;
    MenuCustom custom;
    MenuItemProc preprocess;
    MenuItemProc postprocess;
};

struct MENU_GROUP {
    std::int16_t x, y;
    const char* text;
    MENU_ITEM* items; // ended by an item of type mt_none; null for a page its routine draws
    std::int16_t picture;
    std::int8_t shade;
    MenuGroupCustom draw_custom;
    MenuGroupCustom move_custom;
    std::int16_t cursor;
};

// Root pages by ControlPanelType.
enum ControlPanel : std::int16_t {
    ct_mainmenu,
    ct_savemenu,
    ct_loadmenu,
    ct_soundmenu,
    ct_optionmenu,
    ct_quickloadmenu,
    ct_quitmenu,
    ct_ordermenu,
    ct_episodemenu,
    ct_max
};

constexpr int MAX_MENU_STACK = 10, MAX_BUTTONS = 31, MAX_SLIDERS = 13;

extern MENU_GROUP* currentmenu;
extern MENU_GROUP* menuarray[MAX_MENU_STACK];
extern std::int16_t menuarrayptr;
extern MenuGroupCustom cust_callback;
extern std::int32_t cust_callback_call;
extern MENU_ITEM* cust_callback_item;
extern CONTROL_MENUINPUT mnu_input, mnu_input_buffered, order_input_buffered;
extern std::int16_t buttonsettings[MAX_BUTTONS];
extern std::int32_t slidersettings[MAX_SLIDERS];
extern std::uint8_t UsingMenus, MenuInputMode, QuickSaveMode, FirstTimeIntoGame, SavePrompt, passwordvalid;
extern std::uint8_t MenuButtonAutoRun, MenuButtonAutoAim;
extern std::int16_t MenuTextShade, ControlPanelType, QuickLoadNum, LastSaveNum, EpisodeMenuSelection;
extern const char* dialog[2];
extern char SaveGameDescr[10][80], BackupSaveGameDescr[80], SaveGameInfo1[80], SaveGameInfo2[80];
extern std::int16_t screen_tile;
extern char MNU_LevelName[28][48];
extern const char* const gametype[3];
extern const char* const monsterskills[5];
extern const char* const playercolors[8];
// The parental lock fixed when the program is built: 0 here.
extern const std::uint8_t Global_PLock;

// ---- The engine

void MNU_CheckForMenus();
void MNU_CheckForMenusAnyKey();
void MNU_DoMenu(PLAYER* pp);
void MNU_DrawMenu();
void MNU_SetupMenu();
void SetupMenu();
void ExitMenus();
void MNU_SelectItem(MENU_GROUP* group, std::int16_t index, bool draw);
void MNU_NextItem();
void MNU_PrevItem();
bool MNU_DoHotkey();
void MNU_DoItem();
void MNU_DownLevel(MENU_GROUP* group);
void MNU_UpLevel();
void MNU_PushGroup(MENU_GROUP* group);
void MNU_PopGroup();
void MNU_SetupGroup();
void MNU_ClearFlags(MENU_GROUP* group);
void MNU_ItemPreProcess(MENU_GROUP* group);
void MNU_ItemPostProcess(MENU_GROUP* group);
void MNU_PushItem(MENU_ITEM* item, bool draw);
void MNU_DoButton(MENU_ITEM* item, bool draw);
void MNU_DoSlider(std::int16_t dir, MENU_ITEM* item, bool draw);
void MNU_DrawMenuContents();
void MNU_DrawItem(MENU_ITEM* item);
void MNU_DrawItemIcon(MENU_ITEM* item);
// The shade of an item's label: 20 greys a disabled one.
std::int16_t MNU_LabelShade(const MENU_ITEM* item);
// The centred dialog of `dialog`; whether the Y key is down.
bool MNU_Dialog();
// Closes the menus as the root page's cancel does: the game resumes unless a load waits.
void MNU_CloseMenus();

// The tile fonts (320x200 units). Normal font: tile 4575 + code, a space advances 4, any other
// character outside "!".."~" ends the text; a leading '^' selects the large font instead (letters
// 3641 + capital, digits 3732 + d, a space 10). Small font: 2897 + code.
void MNU_MeasureString(const char* text, std::int16_t* w, std::int16_t* h);
std::int16_t MNU_MeasureString(const char* text);
void MNU_DrawString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade, std::int16_t pal);
void MNU_MeasureStringLarge(const char* text, std::int16_t* w, std::int16_t* h);
void MNU_DrawStringLarge(std::int16_t x, std::int16_t y, const char* text);
void MNU_MeasureSmallString(const char* text, std::int16_t* w, std::int16_t* h);
std::int16_t MNU_MeasureSmallString(const char* text);
void MNU_DrawSmallString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade,
                         std::int16_t pal);

// Text fields: 1 still editing, 0 Enter, -1 Escape. The small one is the message and console line,
// whose up and down keys recall the console's history.
int MNU_InputString(char* buffer, int width);
int MNU_InputSmallString(char* buffer, int width);

// ---- The pages and their actions

void MNU_InitMenus();
// The root page of each ControlPanelType.
extern MENU_GROUP* const ControlPanelPages[ct_max];
// Applies the button's state to its option (draw off) or draws its check box (draw on).
void MNU_ApplyButton(MENU_ITEM* item);
// Moves the slider's option to its position and draws its text (draw on).
void MNU_ApplySlider(MENU_ITEM* item, bool draw);
// The number of positions of a slider.
std::int32_t MNU_SliderSteps(std::int32_t slider);

bool MNU_StartGame();
// Sets the rules of a network game from the options and, in a network game, sends them to every
// other player as the new-game packet; the running level ends and the new game starts. Returns 1.
bool MNU_StartNetGame();
bool MNU_QuitCustom(int call, MENU_ITEM* item);
bool MNU_QuickLoadCustom(int call, MENU_ITEM* item);
bool MNU_OrderCustom(int call, MENU_ITEM* item);
void LoadSaveMsg(const char* text);
// Drops any modal menu routine and gives the keyboard back to the game.
void ResetMenuInput();
