// The console: typed commands, their table and the console's message lines; the table of weapon and
// damage numbers whose rows the console's damage editor changes.
#pragma once

#include <cstdint>

struct PLAYER;

void CON_ProcessUserCommand();
void CON_ConMessage(const char* format, ...);
// Set while the console panel is open.
extern std::uint8_t ConPanel;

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
