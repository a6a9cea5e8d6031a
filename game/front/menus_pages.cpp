// The menu tree: every page with its items, what each button and slider changes in the options, the
// load and save pages with their ten slots, the quit and quick-load dialogs, the picture pages, the
// kid-mode password, and the starts of a single-player and of a network game.
#include "game/front/menus.h"

#include "audio/fx_man.h"
#include "audio/music.h"
#include "audio/sndcards.h"
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/save.h"
#include "game/frame/tenqx.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/world/jsector.h"
#include "game/world/sector.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "utility/keyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

// The tables below are the menu tree, and most options pass through two number arrays.
// MNU_InitMenus copies gs into buttonsettings and slidersettings, and MNU_ApplyButton and
// MNU_ApplySlider carry an entry back to gs and to the sound, music or screen it governs. Item
// routines start, save or load a game by reading the page cursor, then close the menus and raise
// flags such as ExitLevel and NewGame. MenuInputMode marks a text field as open, on the password
// page as on the save page, and the modal pages stay up through cust_callback.
std::int16_t buttonsettings[MAX_BUTTONS];
// Positions, not option values: the index is the slider number and the entry runs from 0 to
// MNU_SliderSteps - 1. SetSliderOption turns a position into the option's own unit.
std::int32_t slidersettings[MAX_SLIDERS];
std::uint8_t QuickSaveMode, FirstTimeIntoGame, SavePrompt, passwordvalid;
std::uint8_t MenuButtonAutoRun, MenuButtonAutoAim;
// QuickLoadNum -1 means no slot to reload. LastSaveNum is the slot whose header is in hand, with
// two special values: 99 makes MNU_LoadSaveMove read the ten descriptions as well as the header,
// while -1 matches no cursor and so forces only the header to be read again.
std::int16_t QuickLoadNum = -1, LastSaveNum = 99, EpisodeMenuSelection;
char SaveGameDescr[MAX_SAVE_SLOTS][80];
char BackupSaveGameDescr[80];
char SaveGameInfo1[80], SaveGameInfo2[80];
// Picture tile of the slot under the cursor. A negative value makes the load and save pages draw
// the "Empty" panel instead.
std::int16_t screen_tile = -1;
// Static storage, because dialog[1] keeps pointing here for as long as the quick-load question
// stays up. The longest text is 88 characters: 79 of description and 9 of quotes and "(Y/N)?".
char QuickLoadDescrDialog[128];

const char* const gametype[3] = {"KeshBang (spawn)", "KeshBang (no spawn)", "Cooperative"};
const char* const monsterskills[5] = {"No Monsters", "Easy", "Normal", "Hard", "Insane!"};
const char* const playercolors[8] = {"Brown", "Gray", "Purple", "Red", "Yellow", "Olive", "Green", "Blue"};
char MNU_LevelName[28][48];

namespace {

constexpr std::int32_t SOUND_NONE = NumSoundCards; // the device "none"
constexpr std::int32_t DIGI_MUSIC_OFF = 366;
// Indexed by Skill, so the order must follow the rows of the skill page.
constexpr std::int32_t SkillSounds[4] = {248, 368, 349, 369};
constexpr std::int16_t OrderPictures[6] = {5262, 5261, 4979, 5111, 5118, 5113};
// PC keyboard scan codes, used as indexes into KB_KeyDown.
constexpr int sc_Y = 0x15, sc_N = 0x31;
constexpr std::size_t MAX_PASSWORD = 19; // what the options record's password field holds

// Points at a string literal or is null. It is cleared when a password field is opened, so a
// refusal stays visible until the next attempt.
const char* PasswordNote; // why the last new password was refused, shown under the field
// A refused save or load says so on the slot's second information line until the cursor moves; the
// reason goes to the standard error.
constexpr const char* SAVE_REFUSED = "Could not save the game";
constexpr const char* LOAD_REFUSED = "Could not load the game";

PLAYER* LocalPlayer() {
    return &Player[myconnectindex];
}

// Changes the one bit and leaves the others: a selected, disabled item has flags 12, and enabling
// it gives 4, still selected.
void SetDisabled(MENU_ITEM* item, bool disabled) {
    if (disabled)
        item->flags |= MF_DISABLED;
    else
        item->flags &= static_cast<std::uint8_t>(~MF_DISABLED);
}

bool MultiPlayer() {
    return CommEnabled || numplayers > 1;
}

// Plays a sound without a position and waits until it has finished.
void PlayAndWait(std::int32_t num) {
    // One zero serves as the three coordinates. A handle of 0 or less means nothing started, and
    // the wait is skipped. The caller is blocked until the sound ends, so the loop keeps polling
    // the machine and gives up when a quit is requested.
    std::int32_t zero = 0;
    std::int32_t handle = PlaySound(num, &zero, &zero, &zero, V3DF_NONE);
    while (handle > 0 && FX_SoundActive(handle) && !pc::machine().quit_requested())
        pc::poll();
}

void CenteredString(std::int16_t y, const char* text, std::int16_t shade, std::int16_t pal) {
    // Centres on the 320-unit wide screen: a text 120 units wide starts at x 100.
    MNU_DrawString(static_cast<std::int16_t>((320 - MNU_MeasureString(text)) / 2), y, text, shade, pal);
}

// ---- State checks

void MNU_SaveGameCheck(MENU_ITEM* item) {
    // This check and the three after it only ever set the flag. An item disabled here stays so
    // until its flags are cleared elsewhere, unlike the checks from MNU_MouseCheck on, which set
    // and clear it.
    if (MultiPlayer() || DemoMode || InMenuLevel || (LocalPlayer()->Flags & PLF_DEAD))
        SetDisabled(item, true);
}
void MNU_LoadGameCheck(MENU_ITEM* item) {
    if (MultiPlayer()) SetDisabled(item, true);
}
void MNU_TenCheck(MENU_ITEM* item) {
    if (MultiPlayer()) SetDisabled(item, true);
}
void MNU_StatCheck(MENU_ITEM* item) {
    if (MultiPlayer()) SetDisabled(item, true);
}
void MNU_MouseCheck(MENU_ITEM* item) {
    SetDisabled(item, ControllerType != 1);
}
// The answer depends on the source chosen: with PlayCD on only the disc counts, otherwise only the
// music device. Switching the source can therefore change which sound page items are enabled.
bool MusicCannotPlay() {
    if (gs.PlayCD) return !cdvalid;
    return MusicDevice == SOUND_NONE || !MusicInitialized;
}
void MNU_MusicCheck(MENU_ITEM* item) {
    SetDisabled(item, MusicCannotPlay());
}
void MNU_FxCheck(MENU_ITEM* item) {
    SetDisabled(item, FXDevice == SOUND_NONE || !FxInitialized);
}
void MNU_MusicFxCheck(MENU_ITEM* item) {
    // Disabled only when both devices are absent, so that one working device is enough to reach
    // the sound page.
    SetDisabled(item, FXDevice == SOUND_NONE && MusicDevice == SOUND_NONE);
}
void MNU_TeamPlayCheck(MENU_ITEM* item) {
    // Game type 2 is the cooperative entry of gametype, where team play does not apply.
    SetDisabled(item, gs.NetGameType == 2);
}
void MNU_CoopPlayCheck(MENU_ITEM* item) {
    SetDisabled(item, gs.NetGameType == 2);
}
void MNU_HurtTeammateCheck(MENU_ITEM* item) {
    // Teammates exist in cooperative play or with team play on. The item is greyed when neither
    // holds, so its state depends on two other items.
    SetDisabled(item, gs.NetGameType != 2 && !gs.NetTeamPlay);
}
void MNU_CheckUserMap(MENU_ITEM* item) {
    // A user map named in UserMapName takes away the choice of level.
    SetDisabled(item, UserMapName[0] != 0);
}

// ---- Item routines (declared here, defined below the tables)

bool MNU_EpisodeCustom();
// Declared ahead because the tables store the addresses of these routines, while the routines in
// turn name pages and items of the tables.
bool MNU_GetLoadCustom();
bool MNU_GetSaveCustom();
bool MNU_ParentalCustom();
bool MNU_TeamPlayChange();
bool MNU_TryMusicInit();
bool MNU_Ten();
bool MNU_StartNetGameItem() {
    return MNU_StartNetGame();
}
bool MNU_DoEpisodeSelect(int call, MENU_ITEM* item);
bool MNU_DoParentalPassword(int call, MENU_ITEM* item);
bool MNU_LoadSaveDraw(int call, MENU_ITEM* item);
bool MNU_LoadSaveMove(int call, MENU_ITEM* item);

// ---- The pages. A labelled item's pic only marks it as drawn (1); a slider's bar is placed by the
// unlabelled text item after it.

constexpr std::int16_t DRAWN = 1;

// Starts from a zeroed item, so each builder on top of it sets just the fields its type uses.
// Slider, button, child and routines stay 0 or null otherwise.
MENU_ITEM Label(std::int32_t type, const char* text, std::int32_t x, std::int32_t y) {
    MENU_ITEM item{};
    item.type = type;
    item.text = text;
    item.x = x;
    item.y = y;
    item.pic = DRAWN;
    return item;
}
MENU_ITEM Layer(const char* text, MENU_GROUP* child, std::int32_t x, std::int32_t y, std::uint8_t key = 0,
                MenuItemProc pre = nullptr, MenuCustom custom = nullptr) {
    MENU_ITEM item = Label(mt_layer, text, x, y);
    item.child = child;
    item.hotkey = key;
    item.preprocess = pre;
    item.custom = custom;
    return item;
}
MENU_ITEM Option(const char* text, MenuCustom custom, std::int32_t x, std::int32_t y, std::uint8_t key = 0,
                 MenuItemProc pre = nullptr) {
    MENU_ITEM item = Label(mt_option, text, x, y);
    item.custom = custom;
    item.hotkey = key;
    item.preprocess = pre;
    return item;
}
MENU_ITEM Button(const char* text, std::int32_t button, std::int32_t x, std::int32_t y,
                 MenuItemProc pre = nullptr, MenuCustom custom = nullptr) {
    MENU_ITEM item = Label(mt_button, text, x, y);
    item.button = button;
    item.preprocess = pre;
    item.custom = custom;
    return item;
}
MENU_ITEM Slider(const char* text, std::int32_t slider, std::int32_t x, std::int32_t y, std::uint8_t key = 0,
                 MenuItemProc pre = nullptr) {
    MENU_ITEM item = Label(mt_slider, text, x, y);
    item.slider = slider;
    item.hotkey = key;
    item.preprocess = pre;
    return item;
}
MENU_ITEM Bar(std::int32_t x, std::int32_t y) {
    MENU_ITEM item{};
    item.type = mt_inert;
    item.x = x;
    item.y = y;
    return item;
}
// A slot has no text of its own, since MNU_LoadSaveDraw writes the descriptions. Its rows are 13
// units apart, slot 0 at y 26 and slot 9 at y 143, and must keep step with the rows and the cursor
// bar drawn there.
MENU_ITEM Slot(MenuCustom custom, int slot) {
    MENU_ITEM item{};
    item.type = mt_option;
    item.custom = custom;
    item.x = 5;
    item.y = 26 + 13 * slot;
    return item;
}
// A zeroed item has type mt_none, which ends an item table. A table without it would be read past
// its end.
constexpr MENU_ITEM END{};

// The cursor argument is the row selected at the start: the skill page passes 2 and so begins on
// the third skill.
MENU_GROUP Page(const char* title, MENU_ITEM* items, std::int16_t cursor = 0, MenuGroupCustom draw = nullptr,
                MenuGroupCustom move = nullptr) {
    MENU_GROUP g{};
    g.y = 10;
    g.x = 160;
    g.text = title;
    g.items = items;
    g.draw_custom = draw;
    g.move_custom = move;
    g.cursor = cursor;
    return g;
}
// The item table stays null, as the routine does its own drawing and input.
MENU_GROUP Modal(MenuGroupCustom routine) {
    MENU_GROUP g{};
    g.draw_custom = routine;
    return g;
}

const char* const SkillNames[4] = {"^Stroll", "^Skirmish", "^Battle", "^Onslaught"};
const char* const EpisodeNames[2] = {"^Harbor Run", "^Iron Valley"};
const char* const EpisodeLengths[2] = {"Four levels", "Four levels"};

// The row is the skill: MNU_StartGame takes the page cursor as Skill, so reordering rows changes
// the difficulty they start. Pages are defined from the innermost outwards, because a parent's
// table needs the address of its child page.
MENU_ITEM skillitems[] = {
    Option(SkillNames[0], MNU_StartGame, 30, 46, 18), Option(SkillNames[1], MNU_StartGame, 30, 62, 49),
    Option(SkillNames[2], MNU_StartGame, 30, 78, 35), Option(SkillNames[3], MNU_StartGame, 30, 94, 23), END};
MENU_GROUP skillgroup = Page("^Skill", skillitems, 2);

// MNU_EpisodeCustom stores the row as EpisodeMenuSelection, and MNU_StartGame turns row 1 into
// level 5 and row 0 into level 1. The rows are spaced wide for the length lines
// MNU_DoEpisodeSelect draws under them.
MENU_ITEM episodeitems[] = {Layer(EpisodeNames[0], &skillgroup, 30, 46, 31, nullptr, MNU_EpisodeCustom),
                            Layer(EpisodeNames[1], &skillgroup, 30, 78, 33, nullptr, MNU_EpisodeCustom), END};
MENU_GROUP episodegroup = Page("^Episode", episodeitems, 0, MNU_DoEpisodeSelect);

MENU_ITEM screenitems[] = {Slider("Screen Size", 4, 30, 30),
                           Bar(150, 30),
                           Slider("Border Tile", 6, 30, 40),
                           Bar(150, 40),
                           Slider("Brightness", 5, 30, 50, 48),
                           Bar(150, 50),
                           END};
MENU_GROUP screengroup = Page("^Screen", screenitems);

MENU_ITEM mouseitems[] = {Slider("Mouse Speed", 1, 30, 30, 0, MNU_MouseCheck), Bar(150, 30),
                          Button("Mouse Aiming", 4, 30, 40, MNU_MouseCheck),
                          Button("Invert Mouse", 6, 30, 50, MNU_MouseCheck), END};
MENU_GROUP mousegroup = Page("^Mouse", mouseitems);

// Rows 0 and 1 are addressed by index in MusicSwitched and MNU_TryMusicInit, which recheck them
// once a disc is found. Keep Music and Music Volume first, or change those indexes too.
MENU_ITEM sounditems[] = {Button("Music", 10, 30, 30, MNU_MusicCheck, MNU_TryMusicInit),
                          Slider("Music Volume", 3, 30, 40, 0, MNU_MusicCheck),
                          Bar(150, 40),
                          Button("Sounds", 9, 30, 50, MNU_FxCheck),
                          Slider("Sound Volume", 2, 30, 60, 0, MNU_FxCheck),
                          Bar(150, 60),
                          Button("Ambience", 12, 30, 70, MNU_FxCheck),
                          Button("Flip Stereo", 13, 30, 80, MNU_FxCheck),
                          Button("Play CD", 28, 30, 90),
                          Button("Boss Music", 30, 30, 100),
                          END};
MENU_GROUP soundgroup = Page("^Sound", sounditems);

// OnChangePassword recognises the second row by cursor 1. With a row inserted before it, a
// password typed for one purpose would be taken for the other.
MENU_ITEM parentalitems[] = {Button("Kid Mode", 24, 30, 30),
                             Option("Change Password", MNU_ParentalCustom, 30, 40, 25), END};
// One routine serves for drawing and for input and tells them apart by its call argument.
MENU_GROUP parentalgroup =
    Page("^Kid Mode", parentalitems, 0, MNU_DoParentalPassword, MNU_DoParentalPassword);

MENU_ITEM optionitems[] = {Layer("Screen Menu", &screengroup, 30, 30),
                           Layer("Mouse Menu", &mousegroup, 30, 40, 0, MNU_MouseCheck),
                           Layer("Sound Menu", &soundgroup, 30, 50, 0, MNU_MusicFxCheck, MNU_TryMusicInit),
                           Layer("Kid Mode", &parentalgroup, 30, 60),
                           Button("Messages", 5, 30, 70),
                           Button("Shadows", 8, 30, 80),
                           Button("Auto Run", 1, 30, 90),
                           Button("Crosshair", 2, 30, 100),
                           Button("Auto-Aiming", 3, 30, 110),
                           Button("3D Sprites", 26, 30, 120),
                           Button("Darts", 29, 30, 130),
                           Button("Level Stats", 27, 30, 140, MNU_StatCheck),
                           END};
MENU_GROUP optiongroup = Page("^Options", optionitems);

// Hurt Teammate depends on Team Play on the same page, which is why the Team Play button has a
// routine that runs the page's checks again.
MENU_ITEM netoptionitems[] = {Slider("Monsters", 9, 30, 30),
                              Bar(150, 30),
                              Button("Team Play", 22, 30, 40, MNU_TeamPlayCheck, MNU_TeamPlayChange),
                              Button("Hurt Teammate", 23, 30, 50, MNU_HurtTeammateCheck),
                              Button("Play with Nuke", 25, 30, 60),
                              END};
MENU_GROUP netoptiongroup = Page("^Net Options", netoptionitems);

// The gap between the Level slider at y 40 and Markers at y 60 is taken by the level's name, which
// DrawSliderText writes 10 units below the slider.
MENU_ITEM networkitems[] = {Slider("Game Type", 7, 30, 30),
                            Bar(100, 30),
                            Slider("Level", 8, 30, 40, 0, MNU_CheckUserMap),
                            Bar(70, 40),
                            Button("Markers", 21, 30, 60),
                            Slider("Kill Limit", 10, 30, 70, 0, MNU_CoopPlayCheck),
                            Bar(150, 70),
                            Slider("Time Limit", 11, 30, 80, 0, MNU_CoopPlayCheck),
                            Bar(150, 80),
                            Slider("Player Color", 12, 30, 90),
                            Bar(150, 90),
                            Layer("Other Options", &netoptiongroup, 30, 100),
                            Option("Start Game", MNU_StartNetGameItem, 30, 110, 31),
                            END};
MENU_GROUP networkgroup = Page("^Network Game", networkitems);

// The row number is the save slot number, on this page and on the save page, so both tables need
// one row per slot in slot order.
MENU_ITEM loaditems[] = {Slot(MNU_GetLoadCustom, 0),
                         Slot(MNU_GetLoadCustom, 1),
                         Slot(MNU_GetLoadCustom, 2),
                         Slot(MNU_GetLoadCustom, 3),
                         Slot(MNU_GetLoadCustom, 4),
                         Slot(MNU_GetLoadCustom, 5),
                         Slot(MNU_GetLoadCustom, 6),
                         Slot(MNU_GetLoadCustom, 7),
                         Slot(MNU_GetLoadCustom, 8),
                         Slot(MNU_GetLoadCustom, 9),
                         END};
MENU_ITEM saveitems[] = {Slot(MNU_GetSaveCustom, 0),
                         Slot(MNU_GetSaveCustom, 1),
                         Slot(MNU_GetSaveCustom, 2),
                         Slot(MNU_GetSaveCustom, 3),
                         Slot(MNU_GetSaveCustom, 4),
                         Slot(MNU_GetSaveCustom, 5),
                         Slot(MNU_GetSaveCustom, 6),
                         Slot(MNU_GetSaveCustom, 7),
                         Slot(MNU_GetSaveCustom, 8),
                         Slot(MNU_GetSaveCustom, 9),
                         END};
MENU_GROUP LoadSavePage(std::int16_t picture, MENU_ITEM* items) {
    MENU_GROUP g = Page(nullptr, items, 0, MNU_LoadSaveDraw, MNU_LoadSaveMove);
    g.x = 160;
    g.y = 12;
    g.picture = picture;
    return g;
}
MENU_GROUP loadgroup = LoadSavePage(2915, loaditems);
MENU_GROUP savegroup = LoadSavePage(2916, saveitems);

MENU_GROUP quitgroup = Modal(MNU_QuitCustom);
MENU_GROUP quickloadgroup = Modal(MNU_QuickLoadCustom);
MENU_GROUP ordergroup = Modal(MNU_OrderCustom);

// MNU_InitMenus rewrites the text and child of row 0 to suit a network game or an add-on edition,
// so New Game must stay first.
MENU_ITEM mainitems[] = {Layer("^New Game", &episodegroup, 55, 32, 49),
                         Option("^Play it on TEN!", MNU_Ten, 55, 49, 25, MNU_TenCheck),
                         Layer("^Load Game", &loadgroup, 55, 66, 38, MNU_LoadGameCheck),
                         Layer("^Save Game", &savegroup, 55, 83, 31, MNU_SaveGameCheck),
                         Layer("^Options", &optiongroup, 55, 100, 24),
                         Layer("^Cool Stuff", &ordergroup, 55, 117, 35),
                         Layer("^Quit", &quitgroup, 55, 134, 16),
                         END};
MENU_GROUP MainPage() {
    MENU_GROUP g = Page(nullptr, mainitems);
    g.x = 160;
    g.y = 15;
    g.picture = 2366;
    return g;
}
MENU_GROUP maingroup = MainPage();

// ---- Buttons

// The option each button sets; buttons 7 and 14 to 20 set none.
std::uint8_t* ButtonOption(std::int32_t button) {
    // Returning the address lets one mapping serve both directions: MNU_InitMenus reads the option
    // through it and MNU_ApplyButton writes it. Callers must skip a null result.
    switch (button) {
    case 1:
        return &gs.AutoRun;
    case 2:
        return &gs.Crosshair;
    case 3:
        return &gs.AutoAim;
    case 4:
        return &gs.MouseAiming;
    case 5:
        return &gs.Messages;
    case 6:
        return &gs.MouseInvert;
    case 8:
        return &gs.Shadows;
    case 9:
        return &gs.FxOn;
    case 10:
        return &gs.MusicOn;
    case 11:
        return &gs.Talking;
    case 12:
        return &gs.Ambient;
    case 13:
        return &gs.ReverseStereo;
    case 21:
        return &gs.NetSpawnMarkers;
    case 22:
        return &gs.NetTeamPlay;
    case 23:
        return &gs.NetHurtTeammate;
    case 24:
        return &gs.Kiwi;
    case 25:
        return &gs.NetNuke;
    case 26:
        return &gs.Voxels;
    case 27:
        return &gs.Stats;
    case 28:
        return &gs.PlayCD;
    case 29:
        return &gs.Darts;
    case 30:
        return &gs.BossMusic;
    default:
        return nullptr;
    }
}

// Brings an item's disabled flag up to date while its page is open, after the device it depends on
// has changed state.
void RecheckItem(MENU_ITEM* item) {
    if (item->preprocess) item->preprocess(item);
}

// Starts CD audio when no disc was found yet; false when there is still none.
bool StartCD() {
    if (!cdvalid) CDAudio_Init();
    return cdvalid;
}

void PlayLevelTrack() {
    // A Level outside 0 to 29 plays the track of entry 0 rather than index past the song table.
    CDAudio_Play(RedBookSong[Level >= 0 && Level < 30 ? Level : 0], 1);
}

// Called after gs.MusicOn has been stored. Switching off stops whichever source is in use and then
// blocks while a closing sound plays. Switching on restarts the level's song or its CD track,
// looking for a disc first when none is known.
void MusicSwitched(bool on) {
    if (!on) {
        if (gs.PlayCD)
            CDAudio_Stop();
        else
            StopSong();
        PlayAndWait(DIGI_MUSIC_OFF);
        return;
    }
    if (!gs.PlayCD) {
        PlaySong(LevelSong);
        return;
    }
    if (cdvalid) {
        CDAudio_Stop();
        PlayLevelTrack();
        return;
    }
    if (!StartCD()) return;
    // The disc has just been found, so MusicCannotPlay now answers differently and both music rows
    // become usable without reopening the page.
    RecheckItem(&sounditems[0]);
    RecheckItem(&sounditems[1]);
    PlayLevelTrack();
}

// With music off only the stored choice changes, and it takes effect when music is next switched
// on.
void PlayCDSwitched(bool on) {
    if (!gs.MusicOn) return;
    if (!on) {
        CDAudio_Stop();
        PlaySong(LevelSong);
        return;
    }
    // The disc is looked for before the song is stopped, so that without a disc the song in
    // progress plays on.
    if (!StartCD()) return;
    StopSong();
    PlayLevelTrack();
}

// The lock off needs the password once per run when one is set.
void KidModeSwitched(bool on) {
    // The request is put off, not carried out: gs.Kiwi stays set, the check box is put back to on
    // and the password field opens. PasswordEntered clears both after a matching entry. Emptying
    // the keyboard first keeps the key that pressed the button out of the field.
    if (!on && gs.Kiwi && !ParentalPasswordEmpty() && !passwordvalid) {
        buttonsettings[24] = 1;
        MenuInputMode = 1;
        MessageInputString[0] = 0;
        PasswordNote = nullptr;
        KB_ClearKeysDown();
        KB_FlushKeyboardQueue();
        return;
    }
    gs.Kiwi = on;
    // Lockouts act on a running level, so they are left alone while the menu level is up.
    if (!InMenuLevel) JS_ToggleLockouts();
}

} // namespace

// Bit 0 of the button's setting is its on state. Kid mode and sounds are handled first because
// they decide for themselves whether the option may change. For the rest the option is stored at
// once and side effects run only on a real change, so applying an unchanged Music button does not
// restart the song.
void MNU_ApplyButton(MENU_ITEM* item) {
    std::int32_t button = item->button;
    bool on = buttonsettings[button] & 1;
    std::uint8_t* option = ButtonOption(button);
    if (!option) return;
    // Must be worked out before the option is overwritten below, or no change would ever be seen.
    bool changed = *option != on;
    switch (button) {
    case 24:
        KidModeSwitched(on);
        return;
    case 9:
        // Without a sound system the option keeps its stored value.
        if (!FxInitialized) return;
        gs.FxOn = on;
        if (!on) StopFX();
        return;
    default:
        break;
    }
    *option = on;
    if (!changed) return;
    switch (button) {
    case 1:
        MenuButtonAutoRun = 1;
        break;
    case 3:
        MenuButtonAutoAim = 1;
        break;
    case 10:
        MusicSwitched(on);
        break;
    case 12:
        // The menu level has no ambience to start or stop, but the option itself is already
        // stored.
        if (InMenuLevel) break;
        if (on)
            StartAmbientSound();
        else
            StopAmbientSound();
        break;
    case 13:
        FlipStereo();
        break;
    case 28:
        PlayCDSwitched(on);
        break;
    default:
        break;
    }
}

// ---- Sliders

std::int32_t MNU_SliderSteps(std::int32_t slider) {
    // Indexed by slider number. Where a slider picks from a table the count must not exceed that
    // table: 3 game types, 28 level names, 5 monster settings and 8 colours match the arrays
    // DrawSliderText indexes. Slider 11 likewise indexes TimeLimitTable with its 9 positions. An
    // unknown slider gets one position.
    static constexpr std::int32_t steps[MAX_SLIDERS] = {1, 20, 16, 16, 14, 8, 20, 3, 28, 5, 11, 9, 8};
    return slider > 0 && slider < MAX_SLIDERS ? steps[slider] : 1;
}

namespace {

void SliderText(std::int32_t x, std::int32_t y, const char* text, std::int16_t pal = 16) {
    MNU_DrawString(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text, 1, pal);
}

void SetSliderOption(std::int32_t slider, std::int32_t v) {
    switch (slider) {
    case 1:
        // The option keeps 3276 a position and the control library gets four times that: position
        // 10 stores 32760 and passes 131040. MNU_InitMenus divides by the same 3276, so the two
        // factors must change together.
        gs.MouseSensitivity = v * 3276;
        CONTROL_SetMouseSensitivity(v * 13104);
        break;
    case 2:
        // Sixteen positions cover 0 to 240 in steps of 16. A stored 255 reads back as position 15
        // and becomes 240 once the slider is applied.
        gs.SoundVolume = v * 16;
        FX_SetVolume(gs.SoundVolume);
        break;
    case 3:
        gs.MusicVolume = v * 16;
        // Only the source in use hears the new volume, while the stored value serves both.
        if (gs.PlayCD)
            CDAudio_SetVolume(gs.MusicVolume & 0xFF);
        else
            MUSIC_SetVolume(gs.MusicVolume);
        break;
    case 4:
        // While BorderAdjust is set the view still follows the slider, but the stored border size
        // is left as it was.
        if (!BorderAdjust) gs.BorderNum = static_cast<std::int8_t>(v);
        SetBorder(LocalPlayer(), v);
        break;
    case 5:
        // An unchanged level returns early, so both palettes are recomputed only on a real change.
        if (gs.Brightness == v) break;
        gs.Brightness = static_cast<std::int8_t>(v);
        setbrightness(static_cast<std::uint8_t>(v), palette);
        setbrightness(static_cast<std::uint8_t>(v), palette_data);
        break;
    case 6:
        if (gs.BorderTile == v) break;
        gs.BorderTile = static_cast<std::int8_t>(v);
        SetRedrawScreen(LocalPlayer());
        break;
    case 7:
        gs.NetGameType = static_cast<std::uint8_t>(v);
        // The game type decides whether Team Play, the limits and Hurt Teammate are available, so
        // the open page's checks run again right away.
        MNU_ItemPreProcess(currentmenu);
        break;
    case 8:
        // Counted from 0 here; MNU_StartNetGame adds one to get the level number.
        gs.NetLevel = static_cast<std::uint8_t>(v);
        break;
    case 9:
        gs.NetMonsters = static_cast<std::uint8_t>(v);
        break;
    case 10:
        gs.NetKillLimit = static_cast<std::uint8_t>(v);
        break;
    case 11:
        gs.NetTimeLimit = static_cast<std::uint8_t>(v);
        break;
    case 12:
        gs.NetColor = static_cast<std::uint8_t>(v);
        break;
    default:
        break;
    }
}

// The position is used as a table index without a check here. It must already lie within
// MNU_SliderSteps, as MNU_InitMenus ensures for values from the options.
void DrawSliderText(const MENU_ITEM* item, std::int32_t v) {
    char text[32];
    std::int32_t y = item->y;
    switch (item->slider) {
    case 7:
        SliderText(150, y, gametype[v]);
        break;
    case 8:
        SliderText(30, y + 10, MNU_LevelName[v]);
        break;
    case 9:
        SliderText(204, y, monsterskills[v]);
        break;
    case 10:
        // Position 0 stands for no limit, here and for the time limit. The newline in these texts
        // is never drawn: a character outside the font's range ends the string.
        if (v == 0)
            SliderText(251, y, "Infinite\n");
        else {
            // The kill limit is kept in tens: position 3 shows 30, yet NetKillLimit holds 3.
            std::snprintf(text, sizeof text, "%d", static_cast<int>(v * 10));
            SliderText(251, y, text);
        }
        break;
    case 11:
        if (v == 0)
            SliderText(236, y, "Infinite\n");
        else {
            std::snprintf(text, sizeof text, "%d Minutes\n", TimeLimitTable[v]);
            SliderText(236, y, text);
        }
        break;
    case 12:
        // Each name is drawn in its own player palette, 16 plus the colour number: "Red" is
        // position 3 and uses palette 19.
        SliderText(228, y, playercolors[v], static_cast<std::int16_t>(16 + v));
        break;
    default:
        break;
    }
}

} // namespace

void MNU_ApplySlider(MENU_ITEM* item, bool draw) {
    std::int32_t v = slidersettings[item->slider];
    if (draw)
        DrawSliderText(item, v);
    else
        SetSliderOption(item->slider, v);
}

// ---- Starting games

namespace {

void MakeLevelNames() {
    // LevelInfo counts levels from 1 and the names from 0, so row 0 describes level 1 as "L01:
    // ...". The suffixes cover rows 22 to 25 and 26 to 27, that is levels 23 to 26 and 27 to 28. A
    // missing description leaves the name blank, and snprintf cuts long ones to 47 characters.
    for (int i = 0; i < 28; ++i) {
        const char* name = LevelInfo[i + 1].Description ? LevelInfo[i + 1].Description : "";
        const char* tail = i >= 22 && i <= 25 ? " (DM only)" : i >= 26 ? " (CTF)" : "";
        std::snprintf(MNU_LevelName[i], sizeof MNU_LevelName[i], "L%02d: %s%s", i + 1, name, tail);
    }
}

// An add-on edition's levels carry its own labels.
void AddOnLevelNames() {
    struct Range {
        // A run of rows in MNU_LevelName, counted from 0, and the label number its first row gets.
        int first, last, number;
    };
    // The second and third runs carry the numbering on across a gap. In the first table rows 5 to
    // 15 become J01 to J11 and row 20 becomes J12; in the second, rows 5 to 13 become Q01 to Q09
    // and row 20 becomes Q10.
    static constexpr Range jy[] = {{5, 15, 1}, {20, 20, 12}, {21, 21, 13}};
    static constexpr Range zk[] = {{5, 13, 1}, {20, 20, 10}, {21, 22, 11}};
    char letter = PickMod == 1 ? 'J' : 'Q';
    // Only the rows in these runs are rewritten; the others keep the names MakeLevelNames gave
    // them.
    for (const Range& r : PickMod == 1 ? std::span<const Range>(jy) : std::span<const Range>(zk))
        for (int e = r.first; e <= r.last; ++e) {
            const char* name = LevelInfo[e + 1].Description ? LevelInfo[e + 1].Description : "";
            std::snprintf(MNU_LevelName[e], sizeof MNU_LevelName[e], "%c%02d: %s", letter,
                          r.number + e - r.first, name);
        }
}

} // namespace

bool MNU_StartGame() {
    ready2send = 0;
    // Read while the skill page is still the current one, so this must come before the menus
    // close.
    Skill = currentmenu->cursor;
    Level = EpisodeMenuSelection == 1 ? 5 : 1;
    // An add-on edition always begins at level 5, whatever episode was recorded. Its first main
    // menu row leads straight to the skill page.
    if (PickMod) {
        AddOnLevelNames();
        Level = 5;
    }
    // The menus close first and the flags follow: ExitLevel ends the level in hand and NewGame
    // asks for a fresh start. The skill's sound comes last because it holds up the caller until it
    // has finished.
    MNU_CloseMenus();
    DemoPlaying = 0;
    ExitLevel = 1;
    NewGame = 1;
    DemoMode = 0;
    CameraTestMode = 0;
    PlayAndWait(SkillSounds[Skill >= 0 && Skill < 4 ? Skill : 0]);
    return true;
}

bool MNU_StartNetGame() {
    ready2send = 0;
    // Shifts the menu's numbering to the game's: "No Monsters" is 0 and gives Skill -1, "Easy"
    // gives 0, and level slider position 0 gives level 1.
    Skill = static_cast<std::int16_t>(gs.NetMonsters - 1);
    Level = static_cast<std::int16_t>(gs.NetLevel + 1);
    // With AutoNet the start does not come from a menu page, so there is none to close.
    if (!AutoNet) MNU_CloseMenus();
    DemoPlaying = 0;
    ExitLevel = 1;
    NewGame = 1;
    DemoInitOnce = 0;
    ResetMenuInput();
    // On this path the flags are already raised, but no rules are set and no packet goes out.
    if (gTenActivated && !AutoNet && FirstTimeIntoGame) return true;
    // Options from the command line or a damaged configuration may name no table entry.
    NEW_GAME_PACKET p{};
    p.PacketType = NET_MSG_NEW_GAME;
    p.AutoAim = gs.AutoAim;
    p.Level = static_cast<std::uint8_t>(Level);
    p.Skill = static_cast<std::int8_t>(Skill);
    // An unknown game type falls back to 0, and a time limit outside its table falls back to entry
    // 0.
    p.GameType = gs.NetGameType <= 2 ? gs.NetGameType : 0;
    p.HurtTeammate = gs.NetHurtTeammate;
    p.SpawnMarkers = gs.NetSpawnMarkers;
    p.TeamPlay = gs.NetTeamPlay;
    p.KillLimit = gs.NetKillLimit;
    p.TimeLimit = gs.NetTimeLimit < std::size(TimeLimitTable) ? gs.NetTimeLimit : 0;
    p.Nuke = gs.NetNuke;
    // This player takes the rules from the same packet the others receive, so the values after the
    // range checks agree on every machine.
    SetNetRules(p);
    if (CommEnabled) {
        // The fields are listed one by one to fix their order in the message. FirstPlayerIndex and
        // Episode are sent as 0 because the packet was zeroed. A field added to the packet must be
        // added here at its own place too.
        const std::uint8_t bytes[sizeof p] = {
            p.PacketType, p.FirstPlayerIndex, p.AutoAim,
            p.Level,      p.Episode,          static_cast<std::uint8_t>(p.Skill),
            p.GameType,   p.HurtTeammate,     p.SpawnMarkers,
            p.TeamPlay,   p.KillLimit,        p.TimeLimit,
            p.Nuke};
        netbroadcastpacket(bytes, sizeof bytes);
    }
    return true;
}

void ResetMenuInput() {
    cust_callback = nullptr;
    InputMode = 0;
}

// ---- Item routines

namespace {

bool MNU_EpisodeCustom() {
    // Saved now because the skill page has a cursor of its own, and MNU_StartGame needs the
    // episode after that page has become current.
    EpisodeMenuSelection = episodegroup.cursor;
    return true;
}

bool MNU_Ten() {
    TEN_Setup();
    return true;
}

bool MNU_TeamPlayChange() {
    MNU_ItemPreProcess(currentmenu);
    return true;
}

bool MNU_TryMusicInit() {
    // Acts only when CD music is chosen and no disc is known, so opening the sound page again
    // costs nothing once a disc is in. Finding one starts the level's track at once.
    if (gs.PlayCD && !cdvalid) {
        CDAudio_Init();
        if (cdvalid) {
            if (currentmenu->cursor == 0) RecheckItem(&sounditems[1]);
            PlayLevelTrack();
        }
    }
    return true;
}

bool MNU_ParentalCustom() {
    // The item works as a toggle: selecting it while the field is open closes the field and
    // discards what was typed.
    if (MenuInputMode) {
        MenuInputMode = 0;
        MessageInputString[0] = 0;
        return true;
    }
    KB_FlushKeyboardQueue();
    MessageInputString[0] = 0;
    PasswordNote = nullptr;
    MenuInputMode = 1;
    return true;
}

bool OnChangePassword() {
    return parentalgroup.cursor == 1;
}

// Works in two stages. While a password is set and not yet proven, the entry must match it; a
// wrong one changes nothing. After that an entry counts only on the Change Password row, where it
// becomes the new password. The caller filters out empty entries.
void PasswordEntered() {
    const char* text = MessageInputString;
    if (!ParentalPasswordEmpty() && !passwordvalid) {
        if (!ParentalPasswordMatches(text)) return;
        passwordvalid = 1;
        // Completes the switch-off that KidModeSwitched put off: the option, the check box and the
        // level's lockouts change together.
        if (!OnChangePassword() && gs.Kiwi) {
            gs.Kiwi = 0;
            buttonsettings[24] = 0;
            if (!InMenuLevel) JS_ToggleLockouts();
        }
        // The old password was right, so the field opens again for the new one. The caller closed
        // it before this call, so the setting survives.
        if (OnChangePassword()) MenuInputMode = 1;
        return;
    }
    if (!OnChangePassword()) return;
    // Nineteen characters are accepted and twenty refused. The old password then stays in force.
    if (std::strlen(text) > MAX_PASSWORD) {
        PasswordNote = "Password too long: 19 characters at most";
        CON_ConMessage("%s", PasswordNote);
        return;
    }
    ParentalPasswordSet(text);
    // The new password has not been proven yet, so the next protected action asks for it.
    passwordvalid = 0;
}

void DrawPasswordField() {
    static const char* const warning[3] = {"This mode should remove most of the",
                                           "offensive content.  We still recommend",
                                           "you review the game prior to play."};
    for (int i = 0; i < 3; ++i)
        CenteredString(static_cast<std::int16_t>(60 + 10 * i), warning[i], 1, 16);
    if (PasswordNote) CenteredString(155, PasswordNote, 1, 16);
    if (!MenuInputMode) return;
    const char* prompt = "Enter Password";
    if (OnChangePassword())
        prompt = !ParentalPasswordEmpty() && !passwordvalid ? "Enter Old Password" : "Enter New Password";
    CenteredString(132, prompt, 1, 16);
    // The password is never shown: one star a character.
    char masked[sizeof MessageInputString];
    // The mask has the size of the input buffer, so the stars and the closing zero fit for any
    // string held there.
    std::size_t n = std::strlen(MessageInputString);
    std::memset(masked, '*', n);
    masked[n] = 0;
    std::int16_t w = MNU_MeasureString(masked);
    std::int16_t x = static_cast<std::int16_t>((320 - w) / 2);
    MNU_DrawString(x, 142, masked, 1, 16);
    // The blinking cursor sits 7 units after the last star at half size. Coordinates and scale are
    // 16.16 fixed point, so 32768 is one half. Its tile steps through 7 frames, one every 8 clock
    // ticks.
    rotatesprite((x + w + 7) << 16, 145 << 16, 32768, 0,
                 static_cast<std::int16_t>(2440 + (totalclock / 8) % 7), 0, 0, 10, 0, 0, xdim - 1, ydim - 1);
}

bool MNU_DoParentalPassword(int call, MENU_ITEM*) {
    // Call 2 only paints. Other calls feed keys to the field, and only while it is open.
    if (call == 2) {
        DrawPasswordField();
        return true;
    }
    if (!MenuInputMode) return true;
    int result = MNU_InputString(MessageInputString, 80);
    if (result == 1) return true;
    // Closed before PasswordEntered runs, because that may open it again for a new password. The
    // buffer is then emptied whatever the result, so no typed password is left in it.
    MenuInputMode = 0;
    if (result == 0 && MessageInputString[0]) PasswordEntered();
    MessageInputString[0] = 0;
    KB_ClearKeysDown();
    return true;
}

bool MNU_DoEpisodeSelect(int call, MENU_ITEM*) {
    if (call != 2) return false;
    MNU_DrawString(30, 63, EpisodeLengths[0], 1, 16);
    MNU_DrawString(30, 96, EpisodeLengths[1], 1, 16);
    return true;
}

// ---- Load and save pages

bool OnSavePage() {
    return currentmenu == &savegroup;
}

std::int16_t SlotCursor() {
    return currentmenu->cursor;
}

void EndEditing() {
    MenuInputMode = 0;
    SavePrompt = 0;
    KB_ClearKeysDown();
}

// Undoes an edit by putting back the text StartEditing saved. The cursor must still be on the same
// slot.
void RestoreDescription() {
    std::memcpy(SaveGameDescr[SlotCursor()], BackupSaveGameDescr, sizeof BackupSaveGameDescr);
    EndEditing();
}

void StartEditing() {
    // The copy has two uses: it restores the text after Escape, and whether it is empty later
    // tells if the slot already held a game.
    std::memcpy(BackupSaveGameDescr, SaveGameDescr[SlotCursor()], sizeof BackupSaveGameDescr);
    KB_ClearKeysDown();
    KB_FlushKeyboardQueue();
    MenuInputMode = 1;
}

void ReadSlotHeader(std::int16_t slot) {
    char descr[80];
    std::int16_t level = 0, skill = 0;
    screen_tile = LoadGameFullHeader(slot, descr, &level, &skill);
    // Skill is stored from 0 and shown from 1. Clearing the second line here is what removes an
    // old refusal note when the cursor moves.
    std::snprintf(SaveGameInfo1, sizeof SaveGameInfo1, "Level %d, Skill %d", level, skill + 1);
    SaveGameInfo2[0] = 0;
}

bool MNU_LoadSaveMove(int, MENU_ITEM*) {
    // Runs until the first header is read, since LastSaveNum then takes the cursor's value. Each
    // description is emptied before loading, so a slot that yields nothing counts as empty.
    if (LastSaveNum == 99) {
        for (std::int16_t i = 0; i < MAX_SAVE_SLOTS; ++i) {
            SaveGameDescr[i][0] = 0;
            LoadGameDescr(i, SaveGameDescr[i]);
        }
    }
    if (LastSaveNum != SlotCursor()) {
        ReadSlotHeader(SlotCursor());
        LastSaveNum = SlotCursor();
    }
    // A quick save goes straight into editing the slot's description. The mode is cleared at once
    // so this happens a single time.
    if (QuickSaveMode && OnSavePage()) {
        QuickSaveMode = 0;
        StartEditing();
    }
    if (!MenuInputMode || !OnSavePage()) return true;
    // While the overwrite question is up only Y and N count. The key is cleared as it is read so
    // that it does not act again elsewhere.
    if (SavePrompt) {
        if (KB_KeyDown[sc_Y]) {
            KB_KeyDown[sc_Y] = 0;
            SavePrompt = 0;
            // MenuInputMode is still set, so this call writes the game instead of opening the
            // editor again.
            MNU_GetSaveCustom();
        } else if (KB_KeyDown[sc_N]) {
            KB_KeyDown[sc_N] = 0;
            RestoreDescription();
        }
        return true;
    }
    int result = MNU_InputString(SaveGameDescr[SlotCursor()], 114);
    // Escape and an empty description both cancel, because an empty description is how the pages
    // recognise an unused slot.
    if (result == -1 || (result == 0 && SaveGameDescr[SlotCursor()][0] == 0))
        RestoreDescription();
    else if (result == 0) {
        // A slot that had a description asks before it is overwritten; a fresh one is saved at
        // once.
        if (BackupSaveGameDescr[0])
            SavePrompt = 1;
        else
            MNU_GetSaveCustom();
    }
    return true;
}

void MNU_DrawLoadSave(std::int16_t cursor) {
    rotatesprite(5 << 16, 26 << 16, 65536, 0, 2924, 0, 0, 10, 0, 0, xdim - 1, ydim - 1);
    rotatesprite(146 << 16, 26 << 16, 65536, 0, 2919, 0, 0, 10, 0, 0, xdim - 1, ydim - 1);
    // The bar for the selected row, using the slots' spacing of 13: slot 3 puts it at y 66.
    rotatesprite(8 << 16, (27 + 13 * cursor) << 16, 65536, 0, 2918, 0, 0, 10, 0, 0, xdim - 1, ydim - 1);
}

bool MNU_LoadSaveDraw(int call, MENU_ITEM*) {
    if (call != 2) return false;
    std::int16_t cursor = SlotCursor();
    MNU_DrawLoadSave(cursor);
    for (std::int16_t i = 0; i < MAX_SAVE_SLOTS; ++i) {
        char text[96];
        // The caret shows only on the row being typed into, and not during the overwrite question.
        // It changes every 16 clock ticks.
        bool editing = MenuInputMode && i == cursor && OnSavePage() && !SavePrompt;
        std::snprintf(text, sizeof text, "%.79s%s", SaveGameDescr[i],
                      editing && (totalclock / 16) % 2 ? "_" : "");
        MNU_DrawString(9, static_cast<std::int16_t>(28 + 13 * i), text, 1, 16);
    }
    // A picture needs both a valid tile and a described slot. An angle of 512 is a quarter turn, a
    // full circle being 2048, so the stored picture is drawn turned by 90 degrees.
    if (screen_tile >= 0 && SaveGameDescr[cursor][0]) {
        rotatesprite(151 << 16, 31 << 16, 65536, 512, screen_tile, 0, 0, 94, 0, 0, xdim - 1, ydim - 1);
        MNU_DrawString(159, 136, SaveGameInfo1, 1, 16);
        MNU_DrawString(159, 144, SaveGameInfo2, 1, 16);
    } else {
        rotatesprite(151 << 16, 31 << 16, 65536, 0, 2922, 0, 0, 10, 0, 0, xdim - 1, ydim - 1);
        MNU_DrawString(211, 78, "Empty", 1, 16);
        // Drawn for an empty slot too, so a refused save into a fresh slot still shows its note.
        MNU_DrawString(159, 144, SaveGameInfo2, 1, 16);
    }
    if (SavePrompt) {
        MNU_DrawString(156, 78, "Overwrite previous", 1, 16);
        MNU_DrawString(156, 90, "  saved game (Y/N)", 1, 16);
    }
    return true;
}

bool MNU_GetSaveCustom() {
    if (InMenuLevel) return false;
    // The routine is entered twice for one save. The first call opens the editor, and the second,
    // with MenuInputMode set, writes the game.
    if (!MenuInputMode) {
        StartEditing();
        return true;
    }
    std::int16_t slot = SlotCursor();
    PauseAction();
    LoadSaveMsg("Saving...");
    if (SaveGame(slot) == 0) {
        // The new save becomes the quick-load target and the load page's selected row. Setting
        // LastSaveNum to -1 then makes the next visit read the changed header.
        QuickLoadNum = loadgroup.cursor = slot;
        LastSaveNum = -1;
        EndEditing();
        MNU_CloseMenus();
        return true;
    }
    // The slot keeps its old game, so it keeps that game's description.
    ResumeAction();
    // Puts the old description back and ends editing. The note is written afterwards and stays
    // while the cursor rests on this slot.
    RestoreDescription();
    std::snprintf(SaveGameInfo2, sizeof SaveGameInfo2, "%s", SAVE_REFUSED);
    return true;
}

// Closes the menus after a load; the level in hand ends and the loaded one runs.
void LoadedOutsideMoveLoop() {
    MNU_CloseMenus();
    ExitLevel = 1;
    LoadGameOutsideMoveLoop = 1;
    if (DemoMode || DemoPlaying) LoadGameFromDemo = 1;
}

bool LoadSlot(std::int16_t slot) {
    // With no game in play the loaded one cannot simply take over, so LoadedOutsideMoveLoop raises
    // flags that end the level in hand. There is also no running action to pause.
    if (InMenuLevel || DemoMode || DemoPlaying) {
        LoadSaveMsg("Loading...");
        if (LoadGame(slot) != 0) {
            std::snprintf(SaveGameInfo2, sizeof SaveGameInfo2, "%s", LOAD_REFUSED);
            return false;
        }
        QuickLoadNum = slot;
        LoadedOutsideMoveLoop();
        return true;
    }
    LoadSaveMsg("Loading...");
    // A running game is halted during the load. A failure resumes it where it was, and a success
    // sets ready2send so that play goes on in the loaded game.
    PauseAction();
    if (LoadGame(slot) != 0) {
        ResumeAction();
        std::snprintf(SaveGameInfo2, sizeof SaveGameInfo2, "%s", LOAD_REFUSED);
        return false;
    }
    QuickLoadNum = slot;
    ready2send = 1;
    LastSaveNum = -1;
    MNU_CloseMenus();
    return true;
}

bool MNU_GetLoadCustom() {
    std::int16_t slot = SlotCursor();
    // A slot without a description holds nothing to load.
    if (!SaveGameDescr[slot][0]) return false;
    return LoadSlot(slot);
}

} // namespace

void LoadSaveMsg(const char* text) {
    flushperms();
    rotatesprite(0, 0, 65536, 0, 2324, 20, 0, 2 | 8 | 16 | 64, 0, 0, xdim - 1, ydim - 1);
    CenteredString(170, text, 1, 16);
    // Shows the page immediately, since the save or load that follows draws nothing while it
    // works.
    nextpage();
}

// ---- Modal pages

namespace {

// Remembers the routine and its arguments so the same question can be run again until it is
// answered. A set cust_callback also tells the routine that it is no longer on its first call.
void InstallModal(MenuGroupCustom routine, int call, MENU_ITEM* item) {
    cust_callback = routine;
    cust_callback_call = call;
    cust_callback_item = item;
}

void CloseModal() {
    // Cleared before the menus close, so that the next opening counts as a first call and sets its
    // own dialog text.
    cust_callback = nullptr;
    MNU_CloseMenus();
}

} // namespace

bool MNU_QuitCustom(int call, MENU_ITEM* item) {
    if (call == 2) return false;
    // The text is set on the first call only; later calls find the routine installed.
    if (!cust_callback) {
        dialog[0] = "PRESS (Y) TO QUIT, (N) TO FIGHT ON.";
        dialog[1] = nullptr;
    }
    bool yes = MNU_Dialog();
    if (yes) {
        CloseModal();
        // With two or more players the quit goes through the multiplayer flag instead of ending
        // the program directly.
        if (CommPlayers >= 2)
            MultiPlayQuitFlag = 1;
        else
            QuitFlag = 1;
    } else if (KB_KeyDown[sc_N] || mnu_input.button1)
        CloseModal();
    else
        InstallModal(MNU_QuitCustom, call, item);
    // The answer has been read by now. Clearing the keys stops one press from answering twice or
    // reaching the game.
    KB_ClearKeysDown();
    return true;
}

bool MNU_QuickLoadCustom(int call, MENU_ITEM* item) {
    if (call == 2) return false;
    if (!cust_callback) {
        // A slot number outside the ten gives an empty name rather than an index past the
        // descriptions.
        std::snprintf(QuickLoadDescrDialog, sizeof QuickLoadDescrDialog, "\"%.79s\" (Y/N)?",
                      QuickLoadNum >= 0 && QuickLoadNum < MAX_SAVE_SLOTS ? SaveGameDescr[QuickLoadNum] : "");
        dialog[0] = "Load saved game";
        dialog[1] = QuickLoadDescrDialog;
    }
    bool yes = MNU_Dialog();
    if (yes) {
        cust_callback = nullptr;
        LoadSaveMsg("Loading...");
        PauseAction();
        ReloadPrompt = 0;
        // With no slot to reload the load is not attempted, and the case is treated like a failed
        // one: play resumes and the menus close.
        if (QuickLoadNum < 0 || LoadGame(QuickLoadNum) != 0) {
            ResumeAction();
            PutStringInfo(LocalPlayer(), LOAD_REFUSED); // the menus close: the note goes to the game
            MNU_CloseMenus();
            KB_ClearKeysDown();
            return false;
        }
        ready2send = 1;
        LastSaveNum = -1;
        MNU_CloseMenus();
    } else if (KB_KeyDown[sc_N] || KB_KeyDown[sc_Space] || KB_KeyDown[sc_Enter] || mnu_input.button1) {
        // A declined reload after a prompt leaves the player with a hint. The message time is
        // raised to 999 for this one text and then put back, so other messages keep their usual
        // length.
        if (ReloadPrompt) {
            ReloadPrompt = 0;
            std::int32_t time = GlobInfoStringTime;
            GlobInfoStringTime = 999;
            PutStringInfo(LocalPlayer(), "Press SPACE to restart");
            GlobInfoStringTime = time;
        }
        CloseModal();
    } else
        InstallModal(MNU_QuickLoadCustom, call, item);
    KB_ClearKeysDown();
    return true;
}

bool MNU_OrderCustom(int call, MENU_ITEM* item) {
    // The page outlives each call, as the routine runs again and again while the pictures are up.
    // Leaving with Escape returns it to the first picture.
    static std::int16_t page;
    static std::int32_t limit;
    if (call == 2) return false;
    InstallModal(MNU_OrderCustom, call, item);
    if (KB_KeyDown[sc_Escape]) {
        KB_KeyDown[sc_Escape] = 0;
        page = 0;
        CloseModal();
        return true;
    }
    // If the clock has gone back since the last turn, the mark follows it; otherwise the pages
    // would not turn until the clock caught up.
    if (totalclock < limit) limit = totalclock;
    // Input is read at most once every 8 ticks, so a held key turns pages at a steady pace.
    if (totalclock - limit > 7) {
        limit = totalclock;
        CONTROL_MENUINPUT input;
        CONTROL_GetUserInput(&input);
        std::int16_t turn = 0;
        if (input.dir == dir_North || input.dir == dir_West)
            turn = -1;
        else if (input.dir == dir_South || input.dir == dir_East || input.button0)
            turn = 1;
        if (turn) {
            // The ends do not wrap: going forward from picture 5 stays on 5.
            page = static_cast<std::int16_t>(std::clamp(page + turn, 0, 5));
            KB_ClearKeysDown();
            ResetKeys();
        }
    }
    rotatesprite(0, 0, 65536, 0, OrderPictures[page], 0, 0, 90, 0, 0, xdim - 1, ydim - 1);
    return true;
}

// ---- Opening

MENU_GROUP* const ControlPanelPages[ct_max] = {&maingroup,  &savegroup,   &loadgroup,
                                               &soundgroup, &optiongroup, &quickloadgroup,
                                               &quitgroup,  &ordergroup,  &episodegroup};

void MNU_InitMenus() {
    pClearTextLine(LocalPlayer(), 40);
    // The reverse of SetSliderOption, with the same factors. Division drops the remainder, so a
    // value between two positions shows as the lower one.
    slidersettings[1] = gs.MouseSensitivity / 3276;
    slidersettings[2] = gs.SoundVolume / 16;
    slidersettings[3] = gs.MusicVolume / 16;
    slidersettings[4] = gs.BorderNum;
    slidersettings[5] = gs.Brightness;
    slidersettings[6] = gs.BorderTile;
    slidersettings[7] = gs.NetGameType;
    slidersettings[8] = gs.NetLevel;
    slidersettings[9] = gs.NetMonsters;
    slidersettings[10] = gs.NetKillLimit;
    slidersettings[11] = gs.NetTimeLimit;
    slidersettings[12] = gs.NetColor;
    // Values from a damaged configuration stay inside the sliders' ranges.
    for (std::int32_t s = 1; s < MAX_SLIDERS; ++s) {
        // Positions count from 0, so a slider with 3 positions ends at 2: a stored game type of 9
        // becomes 2.
        std::int32_t last = MNU_SliderSteps(s) - 1;
        if (slidersettings[s] < 0) slidersettings[s] = 0;
        if (slidersettings[s] > last) slidersettings[s] = last;
    }
    for (std::int32_t b = 1; b < MAX_BUTTONS; ++b)
        if (const std::uint8_t* option = ButtonOption(b)) buttonsettings[b] = *option ? 1 : 0;
    // Rebuilds the plain names on each opening. MNU_StartGame lays an add-on's labels over them
    // when a game starts.
    MakeLevelNames();
    MENU_ITEM& first = mainitems[0];
    // Both fields are set in each branch, because the table keeps what an earlier opening left
    // there. A network game leads to its own page, and an add-on edition skips the episode page.
    if (numplayers > 1) {
        first.child = &networkgroup;
        first.text = "^New Game";
    } else if (PickMod == 0) {
        first.child = &episodegroup;
        first.text = "^New Game";
    } else {
        first.child = &skillgroup;
        first.text = PickMod == 1 ? "^Saltmarch" : "^Grimspire";
    }
}
