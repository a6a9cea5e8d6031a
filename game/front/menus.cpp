// The menu engine: the page stack, the menu input and its timing, the per-kind item behaviour, the
// drawing of pages, buttons and sliders, the text fields, the centred dialog and the three tile fonts.
// The pages themselves and their actions are in menus_pages.cpp.
#include "game/front/menus.h"

#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/front/border.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "utility/keyboard.h"

#include "audio/fx_man.h"

#include <cstdio>
#include <cstring>

// Runs the menus as a stack of pages, one call per frame. MNU_CheckForMenus opens the stack on
// Escape and, while UsingMenus is set, passes each frame to MNU_DoMenu, which reads the controls
// into mnu_input, lets ActOnInput move the cursor, act on the item or leave the page, and then
// calls the page's move_custom. Drawing is a separate path through MNU_DrawMenu. Both paths work
// on currentmenu, which must match the top of menuarray, and both give way to cust_callback while
// it is set. Pages are item arrays ended by an mt_none entry, and the loops over items rely on
// that entry.
MENU_GROUP* currentmenu;
// Entry 0 is the root page and entry menuarrayptr is the open one, so the stack is never empty
// once MNU_SetupMenu has run.
MENU_GROUP* menuarray[MAX_MENU_STACK];
std::int16_t menuarrayptr;
// While set, this replaces both the input and the drawing of the menus, and gets the two values
// below as its arguments. MNU_SetupMenu clears it.
MenuGroupCustom cust_callback;
std::int32_t cust_callback_call;
MENU_ITEM* cust_callback_item;
// mnu_input holds what is delivered this frame and is emptied at the start of each MNU_DoMenu
// pass. mnu_input_buffered carries a button press over from frame to frame until its release is
// delivered.
CONTROL_MENUINPUT mnu_input, mnu_input_buffered, order_input_buffered;
std::uint8_t UsingMenus, MenuInputMode;
// Shade for the large font only, since MNU_DrawStringLarge takes no shade argument. Code that sets
// it for a label puts it back to 0 afterwards.
std::int16_t MenuTextShade;
std::int16_t ControlPanelType;
// The lines MNU_Dialog shows. A null second entry means one line; if the second is set, the first
// must be too.
const char* dialog[2];
const std::uint8_t Global_PLock = 0;

namespace {

constexpr std::int32_t DIGI_SWORDSWOOSH = 1, DIGI_STAR = 2, DIGI_STARCLINK = 3;
// A glyph's tile is the font's base plus the character code: 'A' (65) is tile 4640 in the normal
// font and 3706 in the large one. Large digits have their own base, counted from 0, so '7' is
// 3739.
constexpr std::int16_t NORMAL_FONT = 4575, SMALL_FONT = 2897, LARGE_FONT = 3641, LARGE_DIGITS = 3732;
constexpr std::int16_t MENU_CURSOR = 2870, TITLE_BAR = 2427, CHECK_OFF = 2816, CHECK_ON = 2817;
constexpr std::int16_t SLIDER_LEFT = 2846, SLIDER_STEP = 2847, SLIDER_RIGHT = 2848, SLIDER_KNOB = 2849;
constexpr int MAX_FIELD = 255;
constexpr int sc_Y = 0x15;

// The clock of the last delivered menu input.
std::int32_t limitmove;
std::int32_t menu_sound = -1;

// Plays one menu sound at a time: a request made while the last one is still active is dropped,
// not queued, so fast cursor moves don't pile up sounds.
void PlayMenuSound(std::int32_t num) {
    if (menu_sound >= 0 && FX_SoundActive(menu_sound)) return;
    std::int32_t zero = 0;
    menu_sound = PlaySound(num, &zero, &zero, &zero, V3DF_NONE);
}

PLAYER* LocalPlayer() {
    return &Player[myconnectindex];
}

// Takes whole coordinates on the 320 by 200 menu screen and shifts them into the 16.16 fixed point
// that rotatesprite wants. A zoom of 65536 is full size.
void DrawTile(std::int32_t x, std::int32_t y, std::int32_t zoom, std::int16_t pic, std::int16_t shade,
              std::int16_t pal, std::int32_t flags) {
    rotatesprite(x << 16, y << 16, zoom, 0, pic, static_cast<std::int8_t>(shade),
                 static_cast<std::uint8_t>(pal), static_cast<std::uint8_t>(flags), 0, 0, xdim - 1, ydim - 1);
}

// Null when no page is open or the page has no items, as with pages drawn only by a picture or
// draw_custom. Callers must test for it.
MENU_ITEM* CursorItem() {
    if (!currentmenu || !currentmenu->items) return nullptr;
    return &currentmenu->items[currentmenu->cursor];
}

// Items the cursor steps over when it moves up or down.
bool Skipped(const MENU_ITEM& item) {
    return item.type == mt_inert || (item.flags & MF_DISABLED);
}

// The closing mt_none entry is not counted. The group must have an item array.
std::int16_t ItemCount(const MENU_GROUP* group) {
    std::int16_t n = 0;
    while (group->items[n].type != mt_none)
        ++n;
    return n;
}

// ---- Fonts

bool FontChar(char c) {
    return c >= '!' && c <= '~';
}

// Stops at the first character that is neither a space nor printable ASCII, so whatever follows it
// adds nothing. DrawFont stops at the same place and moves by the same steps; the two must stay
// alike or centred text and field limits go wrong. The height is that of the tallest glyph, 0 for
// empty or blank text.
std::int16_t MeasureFont(const char* text, std::int16_t base, std::int16_t* h) {
    std::int32_t w = 0;
    *h = 0;
    for (const char* p = text; *p && (*p == ' ' || FontChar(*p)); ++p) {
        if (*p == ' ') {
            w += 4;
            continue;
        }
        std::int16_t pic = static_cast<std::int16_t>(base + static_cast<unsigned char>(*p));
        w += tilesizx[pic];
        if (tilesizy[pic] > *h) *h = tilesizy[pic];
    }
    return static_cast<std::int16_t>(w);
}

void DrawFont(std::int16_t x, std::int16_t y, const char* text, std::int16_t base, std::int16_t shade,
              std::int16_t pal) {
    std::int32_t at = x;
    for (const char* p = text; *p && (*p == ' ' || FontChar(*p)); ++p) {
        if (*p == ' ') {
            at += 4;
            continue;
        }
        auto pic = static_cast<std::int16_t>(base + static_cast<unsigned char>(*p));
        DrawTile(at, y, 65536, pic, shade, pal, 10);
        at += tilesizx[pic];
    }
}

// The large font's tile of a character, or -1 for one it has no glyph of (skipped, as is a space).
std::int16_t LargeGlyph(char c) {
    static constexpr std::int16_t lg_xlat_num[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Lower case is drawn with the capitals' tiles.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<std::int16_t>(LARGE_FONT + c);
    if (c >= '0' && c <= '9') return static_cast<std::int16_t>(LARGE_DIGITS + lg_xlat_num[c - '0']);
    return -1;
}

} // namespace

// Unlike the small fonts, an unknown character is passed over and the rest still counts. Each
// glyph adds its width plus a one-unit gap, the last one included: glyphs 8 and 9 wide measure 19.
// MNU_DrawStringLarge must advance in the same way.
void MNU_MeasureStringLarge(const char* text, std::int16_t* w, std::int16_t* h) {
    std::int32_t width = 0;
    *h = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            width += 10;
            continue;
        }
        std::int16_t pic = LargeGlyph(*p);
        if (pic < 0) continue;
        width += tilesizx[pic] + 1;
        if (tilesizy[pic] > *h) *h = tilesizy[pic];
    }
    *w = static_cast<std::int16_t>(width);
}

void MNU_DrawStringLarge(std::int16_t x, std::int16_t y, const char* text) {
    std::int32_t at = x;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            at += 10;
            continue;
        }
        std::int16_t pic = LargeGlyph(*p);
        if (pic < 0) continue;
        DrawTile(at, y, 65536, pic, MenuTextShade, 0, 26);
        at += tilesizx[pic] + 1;
    }
}

// A leading '^' selects the large font and is not itself measured; MNU_DrawString reads it the
// same way.
void MNU_MeasureString(const char* text, std::int16_t* w, std::int16_t* h) {
    if (text[0] == '^')
        MNU_MeasureStringLarge(text + 1, w, h);
    else
        *w = MeasureFont(text, NORMAL_FONT, h);
}

std::int16_t MNU_MeasureString(const char* text) {
    std::int16_t w, h;
    MNU_MeasureString(text, &w, &h);
    return w;
}

// With a leading '^' both shade and pal are ignored: the large font takes its shade from
// MenuTextShade, so callers that may pass such text set that as well.
void MNU_DrawString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade, std::int16_t pal) {
    if (text[0] == '^')
        MNU_DrawStringLarge(x, y, text + 1);
    else
        DrawFont(x, y, text, NORMAL_FONT, shade, pal);
}

void MNU_MeasureSmallString(const char* text, std::int16_t* w, std::int16_t* h) {
    *w = MeasureFont(text, SMALL_FONT, h);
}

std::int16_t MNU_MeasureSmallString(const char* text) {
    std::int16_t h;
    return MeasureFont(text, SMALL_FONT, &h);
}

void MNU_DrawSmallString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade,
                         std::int16_t pal) {
    DrawFont(x, y, text, SMALL_FONT, shade, pal);
}

// ---- Text fields

namespace {

using Measure = std::int16_t (*)(const char*);

// Every waiting key in turn; a zero byte comes before the code of a key without a character: keypad
// Enter is Enter, others are ignored, so Shift or an arrow never types its code into the field.
int EditField(char* buffer, int width, Measure measure) {
    constexpr char keypad_enter = 0x68;
    std::size_t n = std::strlen(buffer);
    while (KB_KeyWaiting()) {
        char ch = KB_Getch();
        if (ch == 0) {
            // A zero byte at the end of the queue has no code to read yet, so the loop stops
            // instead of asking for one.
            if (!KB_KeyWaiting()) break;
            if (KB_Getch() == keypad_enter) return 0;
            continue;
        }
        if (ch == 27) return -1;
        if (ch == '\r' || ch == '\n') return 0;
        if (ch == 8) {
            if (n > 0) buffer[--n] = 0;
            continue;
        }
        if (static_cast<unsigned char>(ch) < 32 || n >= MAX_FIELD) continue;
        buffer[n] = ch;
        buffer[n + 1] = 0;
        // The character is added first, then measured with the whole text, and taken back if it
        // reaches the limit: with a width of 100, text 99 wide stays and 100 does not.
        if (measure(buffer) >= width)
            buffer[n] = 0;
        else
            ++n;
    }
    return 1;
}

std::int16_t MeasureNormal(const char* text) {
    return MNU_MeasureString(text);
}
std::int16_t MeasureSmall(const char* text) {
    return MNU_MeasureSmallString(text);
}

} // namespace

int MNU_InputString(char* buffer, int width) {
    return EditField(buffer, width, MeasureNormal);
}

int MNU_InputSmallString(char* buffer, int width) {
    // Up and down step through the console's command history, but only on calls where MoveSkip4 is
    // zero, so a held arrow doesn't step on every call. Message typing leaves the history alone.
    if (!MoveSkip4 && !MessageInputMode) {
        CONTROL_MENUINPUT input;
        CONTROL_GetUserInput(&input);
        if (input.dir == dir_North)
            CON_CommandHistory(1);
        else if (input.dir == dir_South)
            CON_CommandHistory(-1);
    }
    return EditField(buffer, width, MeasureSmall);
}

// ---- The dialog

bool MNU_Dialog() {
    int lines = dialog[1] ? 2 : dialog[0] ? 1 : 0;
    std::int16_t w = 0, h = 0;
    for (int i = 0; i < lines; ++i) {
        std::int16_t lw, lh;
        MNU_MeasureString(dialog[i], &lw, &lh);
        if (lh > h) h = lh;
    }
    std::int32_t y = (200 - (h * lines + 2 * lines)) / 2;
    for (int i = 0; i < lines; ++i) {
        MNU_MeasureString(dialog[i], &w, &h);
        MNU_DrawString(static_cast<std::int16_t>((320 - w) / 2), static_cast<std::int16_t>(y), dialog[i], 1,
                       16);
        y += h + 3;
    }
    CONTROL_ClearUserInput(&mnu_input);
    CONTROL_GetUserInput(&mnu_input);
    return KB_KeyDown[sc_Y] != 0;
}

// ---- The page stack

void MNU_PushGroup(MENU_GROUP* group) {
    if (menuarrayptr == MAX_MENU_STACK - 1) return;
    currentmenu = menuarray[++menuarrayptr] = group;
}

// The root page can't be popped; MNU_UpLevel closes the menus there instead.
void MNU_PopGroup() {
    if (menuarrayptr == 0) return;
    currentmenu = menuarray[--menuarrayptr];
}

// Clears the flags of this page and, by recursion, of the pages below it. Only a child that is the
// page itself is skipped, so child links must not form a longer loop or the recursion would not
// end.
void MNU_ClearFlags(MENU_GROUP* group) {
    if (!group || !group->items) return;
    for (MENU_ITEM* item = group->items; item->type != mt_none; ++item) {
        item->flags &= static_cast<std::uint8_t>(~(MF_SELECTED | MF_DISABLED | 2));
        if (item->child && item->child != group) MNU_ClearFlags(item->child);
    }
}

void MNU_ItemPreProcess(MENU_GROUP* group) {
    if (!group || !group->items) return;
    for (MENU_ITEM* item = group->items; item->type != mt_none; ++item)
        if (item->preprocess) item->preprocess(item);
}

void MNU_ItemPostProcess(MENU_GROUP* group) {
    if (!group || !group->items) return;
    for (MENU_ITEM* item = group->items; item->type != mt_none; ++item)
        if (item->postprocess) item->postprocess(item);
}

// Marks the remembered cursor item without drawing it, as the page is drawn whole right after.
// currentmenu must be set.
void MNU_SetupGroup() {
    MNU_SelectItem(currentmenu, currentmenu->cursor, false);
    MNU_DrawMenu();
}

// Starts from the root page of ControlPanelType, with page 0 standing in for a type out of range.
// Only the main menu goes back to its first item; other roots reopen on the item last used.
void MNU_SetupMenu() {
    MENU_GROUP* root =
        ControlPanelPages[ControlPanelType >= 0 && ControlPanelType < ct_max ? ControlPanelType : 0];
    menuarrayptr = 0;
    menuarray[0] = currentmenu = root;
    if (ControlPanelType == ct_mainmenu) mnu_input_buffered.button0 = mnu_input_buffered.button1 = 0;
    // Input left over from before the menu opened is dropped so that it can't act on the new page.
    mnu_input_buffered.dir = dir_None;
    order_input_buffered.button0 = order_input_buffered.button1 = 0;
    order_input_buffered.dir = dir_None;
    ResetKeys();
    cust_callback = nullptr;
    // A root without items gets its set-up call here (0), as MNU_DownLevel does for lower pages,
    // but its result is not used.
    if (!root->items && root->draw_custom) root->draw_custom(0, nullptr);
    if (ControlPanelType == ct_mainmenu) root->cursor = 0;
    MNU_ItemPreProcess(root);
}

void SetupMenu() {
    MNU_SetupMenu();
    KB_KeyDown[sc_Escape] = 0;
    UsingMenus = 1;
}

void MNU_CloseMenus() {
    UsingMenus = 0;
    ControlPanelType = ct_mainmenu;
    // When a game is being loaded outside the move loop, the game is neither resumed nor redrawn
    // from here.
    if (!LoadGameOutsideMoveLoop) {
        ResumeGame();
        SetRedrawScreen(LocalPlayer());
    }
}

void ExitMenus() {
    MNU_CloseMenus();
}

// ---- Moving the cursor

void MNU_SelectItem(MENU_GROUP* group, std::int16_t index, bool draw) {
    if (!group || !group->items) return;
    MENU_ITEM* old = &group->items[group->cursor];
    old->flags &= static_cast<std::uint8_t>(~MF_SELECTED);
    if (draw) MNU_DrawItem(old);
    group->cursor = index;
    MENU_ITEM* item = &group->items[index];
    item->flags |= MF_SELECTED;
    if (draw) MNU_DrawItem(item);
}

// Every page keeps an item that is neither text nor disabled, so the walks end; the count bounds
// them anyway against a page whose items were all disabled from outside.
void MNU_NextItem() {
    std::int16_t n = ItemCount(currentmenu), i = currentmenu->cursor;
    for (std::int16_t tries = 0; tries < n; ++tries) {
        // Wraps round: in a page of 4, item 3 is followed by item 0. If every item is skipped, n
        // steps lead back to the starting item and the cursor stays put.
        i = static_cast<std::int16_t>(i + 1 >= n ? 0 : i + 1);
        if (!Skipped(currentmenu->items[i])) break;
    }
    MNU_SelectItem(currentmenu, i, true);
}

void MNU_PrevItem() {
    std::int16_t n = ItemCount(currentmenu), i = currentmenu->cursor;
    for (std::int16_t tries = 0; tries < n; ++tries) {
        i = static_cast<std::int16_t>(i == 0 ? n - 1 : i - 1);
        if (!Skipped(currentmenu->items[i])) break;
    }
    MNU_SelectItem(currentmenu, i, true);
}

// Only moves the cursor; the item still has to be chosen. When two items share a key, the first in
// page order wins.
bool MNU_DoHotkey() {
    for (std::int16_t i = 0; currentmenu->items[i].type != mt_none; ++i) {
        std::uint8_t key = currentmenu->items[i].hotkey;
        if (key && KB_KeyDown[key]) {
            MNU_SelectItem(currentmenu, i, true);
            return true;
        }
    }
    return false;
}

// ---- Entering and leaving pages

void MNU_DownLevel(MENU_GROUP* group) {
    if (!group) {
        TerminateGame();
        std::printf("MNU_DownLevel() - NULL card\n");
        qxexit(1); // a fatal path never reports success
    }
    // Tested before the push: otherwise a full stack would leave currentmenu unchanged and the
    // set-up below would run on the old page.
    if (menuarrayptr == MAX_MENU_STACK - 1) return;
    MNU_PushGroup(group);
    SetFragBar(LocalPlayer());
    // A page without items can refuse to open: a true result from its set-up call takes it off the
    // stack again, and the page below stays current.
    if (!group->items && group->draw_custom && group->draw_custom(0, nullptr)) {
        MNU_PopGroup();
        return;
    }
    // The preprocess hooks run before the page is first drawn, so flags they change already show.
    MNU_ItemPreProcess(currentmenu);
    MNU_SetupGroup();
    SetRedrawScreen(LocalPlayer());
}

// Leaves the page for the one below, or closes the menus from the root. The page left keeps its
// cursor index and loses only the selected flag, so it can reopen on the same item.
void MNU_UpLevel() {
    if (menuarrayptr == 0) {
        PlayMenuSound(DIGI_STARCLINK);
        MNU_CloseMenus();
        return;
    }
    if (MENU_ITEM* item = CursorItem()) item->flags &= static_cast<std::uint8_t>(~MF_SELECTED);
    MNU_PopGroup();
    SetFragBar(LocalPlayer());
    MNU_SetupGroup();
    SetRedrawScreen(LocalPlayer());
}

// ---- Items

void MNU_PushItem(MENU_ITEM* item, bool draw) {
    buttonsettings[item->button] ^= 1;
    MNU_DoButton(item, draw);
}

void MNU_DoItem() {
    MENU_ITEM* item = CursorItem();
    if (!item) return;
    if (item->flags & MF_DISABLED) {
        // The reason for disabling may be gone by now, so the hook gets a chance to clear the flag
        // before the choice is turned down.
        if (item->preprocess) item->preprocess(item);
        if (item->flags & MF_DISABLED) return;
    }
    switch (item->type) {
    case mt_button:
        MNU_PushItem(item, false);
        if (item->custom) item->custom();
        break;
    case mt_option:
        if (item->custom) item->custom();
        break;
    case mt_layer:
        // The custom action runs before the child page opens, so it can prepare what that page
        // shows. An mt_layer item needs a child, as MNU_DownLevel ends the program on null.
        if (item->custom) item->custom();
        MNU_DownLevel(item->child);
        break;
    default:
        break;
    }
}

// Two separate jobs: without draw it applies the setting, with draw it only paints the box and
// label.
void MNU_DoButton(MENU_ITEM* item, bool draw) {
    if (!draw) {
        MNU_ApplyButton(item);
        return;
    }
    bool on = buttonsettings[item->button] & 1;
    std::int16_t box = on ? CHECK_ON : CHECK_OFF;
    if (item->text) {
        DrawTile(150, item->y, 65536, box, item->shade, 0, 10);
        std::int16_t shade = MNU_LabelShade(item);
        // Set alongside the shade argument because the label may start with '^', and the large
        // font reads only this variable.
        MenuTextShade = shade;
        MNU_DrawString(static_cast<std::int16_t>(item->x), static_cast<std::int16_t>(item->y), item->text,
                       shade, 16);
        MenuTextShade = 0;
        if (item->button == 4)
            MNU_DrawString(static_cast<std::int16_t>(156 + tilesizx[CHECK_OFF]),
                           static_cast<std::int16_t>(item->y), on ? "Momentary" : "Toggle", 1, 16);
        return;
    }
    DrawTile(item->x, item->y, 65536, box, item->shade, 0, 10);
    DrawTile(item->x + tilesizx[CHECK_OFF] + 4, item->y, 65536, item->pic, item->shade, 0, 10);
}

// Steps by dir (-1, 0 or 1), keeps the position within 0 to steps - 1, and then draws if asked. A
// disabled slider is still drawn but doesn't move.
void MNU_DoSlider(std::int16_t dir, MENU_ITEM* item, bool draw) {
    std::int32_t steps = MNU_SliderSteps(item->slider);
    if (!(item->flags & MF_DISABLED)) {
        // The screen-size slider runs the other way: right makes the view bigger.
        std::int32_t& pos = slidersettings[item->slider];
        pos += item->slider == 4 ? -dir : dir;
        if (pos < 0) pos = 0;
        if (pos > steps - 1) pos = steps - 1;
        // Drawing (step 0) leaves the options alone: the screen size's change respawns the status bar.
        if (dir) MNU_ApplySlider(item, false);
    }
    if (!draw) return;
    // Turns the stored value back round for display: with 10 steps, a stored 0 puts the knob at 9,
    // the right end, and moving right lowers the stored value.
    std::int32_t shown = item->slider == 4 ? steps - 1 - slidersettings[4] : slidersettings[item->slider];
    // The bar is placed by the entry right after the slider in the item array, so the two must
    // stay next to each other.
    const MENU_ITEM& bar = item[1];
    std::int32_t x = bar.x;
    DrawTile(x, bar.y, 65536, SLIDER_LEFT, item->shade, 0, 10);
    x += tilesizx[SLIDER_LEFT];
    std::int32_t knob = x + shown * tilesizx[SLIDER_KNOB];
    for (std::int32_t i = 0; i < steps; ++i) {
        DrawTile(x, bar.y, 65536, SLIDER_STEP, item->shade, 0, 10);
        x += tilesizx[SLIDER_STEP];
    }
    DrawTile(x, bar.y, 65536, SLIDER_RIGHT, item->shade, 0, 10);
    DrawTile(knob, bar.y + 2, 65536, SLIDER_KNOB, item->shade, 0, 10);
    MNU_ApplySlider(item, true);
}

// ---- Drawing

std::int16_t MNU_LabelShade(const MENU_ITEM* item) {
    return (item->flags & MF_DISABLED) ? 20 : 0;
}

// The cursor tile is drawn at half size (32768 of 65536) beside text and at seven eighths (0xE000)
// beside pictures, hence the two sets of offsets.
void MNU_DrawItemIcon(MENU_ITEM* item) {
    if (item->text)
        DrawTile(item->x - (tilesizx[MENU_CURSOR] / 4 + 2), item->y + 4, 32768, MENU_CURSOR, item->shade, 0,
                 10);
    else
        DrawTile(item->x - (tilesizx[MENU_CURSOR] / 2 - 3), item->y + 8, 0xE000, MENU_CURSOR, item->shade, 0,
                 10);
}

void MNU_DrawItem(MENU_ITEM* item) {
    // The hook run here is that of the item under the cursor, which need not be the item being
    // drawn.
    if (MENU_ITEM* cursor = CursorItem(); cursor && cursor->postprocess) cursor->postprocess(cursor);
    if (item->pic == 0) return;
    if (item->flags & MF_SELECTED) MNU_DrawItemIcon(item);
    SetRedrawScreen(LocalPlayer());
    if (item->text) return;
    // A button's picture stands to the right of its check box, at the same offset MNU_DoButton
    // uses.
    std::int32_t x = item->x + (item->type == mt_button ? tilesizx[CHECK_OFF] + 4 : 0);
    // The selected picture gets a new random shade at each draw, which makes it flicker. A
    // disabled one keeps its plain look even under the cursor.
    if ((item->flags & MF_SELECTED) && !(item->flags & MF_DISABLED))
        DrawTile(x, item->y, 65536, item->pic, static_cast<std::int16_t>(StdRandomRange(50) - 30), 2, 10);
    else
        DrawTile(x, item->y, 65536, item->pic, item->shade, 0, 10);
}

void MNU_DrawMenuContents() {
    MENU_GROUP* page = currentmenu;
    if (page->text) {
        DrawTile(10, page->y - 3, 65536, TITLE_BAR, page->shade, 0, 26);
        MNU_DrawString(static_cast<std::int16_t>((320 - MNU_MeasureString(page->text)) / 2), page->y,
                       page->text, page->shade, 16);
    } else if (page->picture) {
        DrawTile(page->x, page->y, 65536, page->picture, page->shade, 0, 10);
    }
    if (page->items) {
        for (MENU_ITEM* item = page->items; item->type != mt_none; ++item) {
            // For items with text, pic only says whether to draw them; its tile is not shown. A
            // slider's bar is drawn even when pic is 0.
            if (item->pic) {
                if (item->type == mt_button)
                    MNU_DoButton(item, true);
                else if (item->text) {
                    MenuTextShade = MNU_LabelShade(item);
                    MNU_DrawString(static_cast<std::int16_t>(item->x), static_cast<std::int16_t>(item->y),
                                   item->text, MenuTextShade, 16);
                    MenuTextShade = 0;
                } else
                    DrawTile(item->x, item->y, 65536, item->pic, item->shade, 0, 10);
            }
            if (item->type == mt_slider) MNU_DoSlider(0, item, true);
        }
        // Selecting the current item again redraws it last, with the cursor icon, over the page's
        // other items.
        MNU_SelectItem(page, page->cursor, true);
    }
    // Called with 2 for drawing, where the set-up call on opening passes 0.
    if (page->draw_custom) page->draw_custom(2, nullptr);
}

void MNU_DrawMenu() {
    if (cust_callback) {
        cust_callback(cust_callback_call, cust_callback_item);
        return;
    }
    if (currentmenu && (currentmenu->items || currentmenu->picture)) MNU_DrawMenuContents();
}

// ---- One menu frame

namespace {

// Buttons are delivered on change, so a select or cancel acts when it is let go; directions at most
// once every 8 clock units.
void ReadMenuInput() {
    CONTROL_MENUINPUT raw;
    CONTROL_GetUserInput(&raw);
    mnu_input_buffered.dir = raw.dir;
    bool held = mnu_input_buffered.button0 || mnu_input_buffered.button1;
    if (!held) {
        mnu_input_buffered.button0 = raw.button0;
        mnu_input_buffered.button1 = raw.button1;
    } else if ((raw.button0 != mnu_input_buffered.button0 || raw.button1 != mnu_input_buffered.button1) &&
               totalclock - limitmove > 7) {
        mnu_input.button0 = mnu_input_buffered.button0;
        mnu_input.button1 = mnu_input_buffered.button1;
        mnu_input_buffered.button0 = raw.button0;
        mnu_input_buffered.button1 = raw.button1;
    }
    // Directions wait while a button is held. The clock is stamped even when there is no
    // direction, so button releases are measured against it too.
    if (totalclock - limitmove > 7 && !mnu_input_buffered.button0 && !mnu_input_buffered.button1) {
        mnu_input.dir = mnu_input_buffered.dir;
        if (mnu_input.dir != dir_None) PlayMenuSound(DIGI_STAR);
        limitmove = totalclock;
        mnu_input_buffered.dir = dir_None;
    }
}

// Handles at most one action a frame, the first that matches: up and down, then select, slider
// steps, cancel and last the hotkeys. Returns whether anything was done, so MNU_DoMenu knows to
// clear the keys.
bool ActOnInput() {
    MENU_ITEM* item = CursorItem();
    if (mnu_input.dir == dir_North && item) {
        MNU_PrevItem();
        return true;
    }
    if (mnu_input.dir == dir_South && item) {
        MNU_NextItem();
        return true;
    }
    if (mnu_input.button0) {
        PlayMenuSound(DIGI_SWORDSWOOSH);
        KB_ClearKeysDown();
        ResetKeys();
        MNU_DoItem();
        return true;
    }
    if (mnu_input.dir == dir_West && item && item->type == mt_slider) {
        MNU_DoSlider(-1, item, true);
        return true;
    }
    if (mnu_input.dir == dir_East && item && item->type == mt_slider) {
        MNU_DoSlider(1, item, true);
        return true;
    }
    if (mnu_input.button1) {
        PlayMenuSound(DIGI_SWORDSWOOSH);
        MNU_UpLevel();
        return true;
    }
    // A field being typed into takes the letters.
    if (item && !MenuInputMode && MNU_DoHotkey()) {
        PlayMenuSound(DIGI_STAR);
        // Drops a press still waiting in the buffer, so that it isn't delivered later on top of
        // the hotkey.
        mnu_input_buffered.button0 = mnu_input_buffered.button1 = 0;
        return true;
    }
    return false;
}

} // namespace

void MNU_DoMenu(PLAYER*) {
    if (cust_callback) {
        cust_callback(cust_callback_call, cust_callback_item);
        return;
    }
    if (!UsingMenus && !ConPanel) {
        // Opens the menus if the caller hasn't, unless the console is up.
        MNU_SetupMenu();
        KB_KeyDown[sc_Escape] = 0;
        UsingMenus = 1;
    }
    mnu_input.button0 = mnu_input.button1 = 0;
    mnu_input.dir = dir_None;
    // If the clock has been set back, the old stamp would block input until the clock caught up
    // with it, so it is pulled back too.
    if (totalclock < limitmove) limitmove = totalclock;
    // While a field is being typed into, mnu_input stays empty and hotkeys are off, so only the
    // page's move_custom does any work.
    if (!MenuInputMode) ReadMenuInput();
    bool acted = ActOnInput();
    // Checked again because the action may have closed the menus or changed the page; the hook
    // called is that of the page open now.
    if (UsingMenus && currentmenu && currentmenu->move_custom) currentmenu->move_custom(0, nullptr);
    if (acted) {
        KB_ClearKeysDown();
        ResetKeys();
    }
}

void MNU_CheckForMenus() {
    if (UsingMenus) {
        MNU_DoMenu(LocalPlayer());
        return;
    }
    // Escape opens the menus only in mode 3 and with the console closed. The key is cleared first,
    // so the MNU_DoMenu call below doesn't find it still down.
    if (KB_KeyDown[sc_Escape] && dimensionmode == 3 && !ConPanel) {
        KB_KeyDown[sc_Escape] = 0;
        KB_ClearKeysDown();
        MNU_InitMenus();
        MNU_DoMenu(LocalPlayer());
        pMenuClearTextLine(LocalPlayer());
        // The pause is undone by ResumeGame in MNU_CloseMenus.
        PauseGame();
    }
}

// Like MNU_CheckForMenus, but any key opens the menus, with no test of mode or console, and the
// game is not paused.
void MNU_CheckForMenusAnyKey() {
    if (UsingMenus) {
        MNU_DoMenu(LocalPlayer());
        return;
    }
    if (KeyPressed()) {
        ResetKeys();
        KB_ClearKeysDown();
        MNU_InitMenus();
        MNU_DoMenu(LocalPlayer());
        pMenuClearTextLine(LocalPlayer());
    }
}
