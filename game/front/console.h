// The console: the table of typed commands and their handlers, the command-line argument store, the
// history of executed lines, and the formatting of text into the message and console lines; the table of
// weapon and damage numbers whose rows the console's damage editor changes.
#pragma once

#include <cstdint>

using ConsoleHandler = void (*)();

struct CON_COMMAND {
    const char* command; // lower case; "#" stands for one decimal digit
    ConsoleHandler function;
};

constexpr int MAX_CONSOLE_COMMANDS = 100, MAX_USER_ARGS = 100, MAX_HISTORY = 20;

extern CON_COMMAND commandlist[MAX_CONSOLE_COMMANDS];
extern std::int16_t numcommands;
extern char user_args[MAX_USER_ARGS][256];
extern std::uint8_t con_argnum;
extern char command_history[MAX_HISTORY][256];
extern std::int16_t numhistory, curr_history;
extern char con_message[80];
// The level of the aimed-at-sprite overlay: 0 off, 1 brief, 2 verbose.
extern std::uint8_t SpriteInfo;
// Set while the console panel is open; nothing opens it.
extern std::uint8_t ConPanel;

// Registers the built-in commands; a refusal ends the program.
void CON_InitConsole();
// Appends a command; false (nothing stored) for a null name or handler or a full table.
bool CON_AddCommand(const char* name, ConsoleHandler handler);
// Runs the command MessageInputString names and adds the line to the history.
void CON_ProcessUserCommand();
// Whether the text's first word, as typed, names a command.
bool IsCommand(const char* text);
bool CON_CommandCmp(const char* typed, const char* name, int length);
// Formatted text (cut to 79 characters) into the message lines or the console lines; the console
// lines are also printed on the program's output, one line each.
void CON_Message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CON_ConMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CON_StoreArg(char* arg);
bool CON_CheckParm(const char* text);
void CON_AddHistory(const char* text);
// +1 recalls an older line into MessageInputString, -1 a newer one.
void CON_CommandHistory(std::int8_t delta);
void CON_ClearConsole();
void CON_ProcessOptions();
bool CheckValidSprite(std::int16_t n);
void CON_GetHelp();

void CON_SoundTest();
void CON_LoadSetup();
void CON_MultiNameChange();
void CON_WinPachinko();
void CON_Bunny();

// Handlers the table does not carry.
void CON_ModXrepeat();
void CON_ModYrepeat();
void CON_ModTranslucent();
void CON_Reverb();
void CON_Heap();
void CON_Cache();
void CON_SpriteInfo();
void CON_KillSprite();
void CON_SpriteDetail();
void CON_UserDetail();
void CON_Quit();
void CON_Tweak();
void CON_CheckHeap();
void CON_DumpHeap(); // on standard output
void CON_ShowMirror();
// Edits or shows a row of DamageData: "<command> <field> <row> [value]".
void CON_DamageData();
void CON_DumpSoundList();

// Art bytes of the tile ranges of the actor whose base tile this is; 0 for any other tile.
std::int32_t TileRangeMem(int tile);

struct PLAYER;

// One row of the weapon and damage table; rows 0..13 are also the player's weapon numbers.
struct DAMAGE_DATA {
    void (*select_fn)(PLAYER* pp); // brings the weapon up; none for damage kinds
    std::int16_t damage_lo, damage_hi;
    std::uint32_t radius;     // reach of a blast; 0 hurts only what it hits
    std::int16_t max_ammo;    // -1: no ammunition
    std::int16_t min_ammo;    // needed to fire; -1 none
    std::int16_t ammo_weapon; // the row whose ammunition a weapon mode spends; -1 its own
};

enum DAMAGE_INDEX : std::int16_t {
    WPN_FIST,
    WPN_STAR,
    WPN_SHOTGUN,
    WPN_UZI,
    WPN_MICRO,
    WPN_GRENADE,
    WPN_MINE,
    WPN_RAIL,
    WPN_HOTHEAD,
    WPN_HEART,
    WPN_NAPALM,
    WPN_RING,
    WPN_ROCKET,
    WPN_SWORD,
    DMG_NAPALM,
    DMG_MIRV_METEOR,
    DMG_SERP_METEOR,
    DMG_ELECTRO_SHARD,
    DMG_SECTOR_EXP,
    DMG_BOLT_EXP,
    DMG_TANK_SHELL_EXP,
    DMG_FIREBALL_EXP,
    DMG_NAPALM_EXP,
    DMG_SKULL_EXP,
    DMG_BASIC_EXP,
    DMG_GRENADE_EXP,
    DMG_MINE_EXP,
    DMG_MINE_SHRAP,
    DMG_MICRO_EXP,
    DMG_NUCLEAR_EXP,
    DMG_RADIATION_CLOUD,
    DMG_FLASHBOMB,
    DMG_FIREBALL_FLAMES,
    DMG_RIPPER_SLASH,
    DMG_SKEL_SLASH,
    DMG_COOLG_BASH,
    DMG_COOLG_FIRE,
    DMG_GORO_CHOP,
    DMG_GORO_FIREBALL,
    DMG_SERP_SLASH,
    DMG_LAVA_BOULDER,
    DMG_LAVA_SHARD,
    DMG_HORNET_STING,
    DMG_EEL_ELECTRO,
    DMG_SPEAR_TRAP,
    DMG_VOMIT,
    DMG_BLADE,
    MAX_WEAPONS_DAMAGE = 48 // row 47 has no name
};

// Static data that only the console's editor changes while the program runs.
extern DAMAGE_DATA DamageData[MAX_WEAPONS_DAMAGE];
// The names of rows 0..46, as the editor prints them.
extern const char* const damagename[MAX_WEAPONS_DAMAGE - 1];
