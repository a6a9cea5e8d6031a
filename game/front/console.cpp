// The console. Stand-ins until it lands: CON_ProcessUserCommand does nothing, ConPanel is never set,
// CON_ConMessage prints its line on the program's output, ended by a line end.
#include "game/front/console.h"

#include "game/weapons/panel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void CON_ProcessUserCommand() {}
std::uint8_t ConPanel;
void CON_ConMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::size_t length = std::strlen(line);
    std::printf(length > 0 && line[length - 1] == '\n' ? "%s" : "%s\n", line);
}

#define ROW(fn, lo, hi, r, max, min, ammo)                                                                   \
    { fn, lo, hi, r, max, min, ammo }
DAMAGE_DATA DamageData[MAX_WEAPONS_DAMAGE] = {
    ROW(InitWeaponFist, 10, 40, 0, -1, -1, -1),
    ROW(InitWeaponStar, 5, 10, 0, 99, 3, -1),
    ROW(InitWeaponShotgun, 4, 4, 0, 52, 1, -1),
    ROW(InitWeaponUzi, 5, 7, 0, 200, 1, -1),
    ROW(InitWeaponMicro, 15, 30, 0, 50, 1, -1),
    ROW(InitWeaponGrenade, 15, 30, 0, 50, 1, -1),
    ROW(InitWeaponMine, 5, 10, 0, 20, 1, -1),
    ROW(InitWeaponRail, 40, 60, 0, 20, 1, -1),
    ROW(InitWeaponHothead, 10, 25, 0, 80, 1, -1),
    ROW(InitWeaponHeart, 75, 100, 0, 5, 1, -1),
    ROW(InitWeaponHothead, 50, 100, 0, 100, 40, 8),
    ROW(InitWeaponHothead, 15, 50, 0, 100, 20, 8),
    ROW(InitWeaponMicro, 30, 60, 0, 100, 1, 4),
    ROW(InitWeaponSword, 50, 80, 0, -1, -1, -1),
    ROW(nullptr, 90, 150, 0, -1, -1, -1),
    ROW(nullptr, 35, 65, 0, -1, -1, -1),
    ROW(nullptr, 7, 15, 0, -1, -1, -1),
    ROW(nullptr, 2, 6, 0, -1, -1, -1),
    ROW(nullptr, 50, 100, 3200, -1, -1, -1),
    ROW(nullptr, 80, 160, 3200, -1, -1, -1),
    ROW(nullptr, 80, 200, 4500, -1, -1, -1),
    ROW(nullptr, -1, -1, 1000, -1, -1, -1),
    ROW(nullptr, 60, 90, 3200, -1, -1, -1),
    ROW(nullptr, 40, 75, 4500, -1, -1, -1),
    ROW(nullptr, 10, 25, 1000, -1, -1, -1),
    ROW(nullptr, 70, 140, 6500, -1, -1, -1),
    ROW(nullptr, 85, 115, 6500, -1, -1, -1),
    ROW(nullptr, 15, 30, 0, -1, -1, -1),
    ROW(nullptr, 50, 100, 4500, -1, -1, -1),
    ROW(nullptr, 0, 800, 30000, -1, -1, -1),
    ROW(nullptr, 2, 6, 5000, -1, -1, -1),
    ROW(nullptr, 100, 150, 16384, -1, -1, -1),
    ROW(nullptr, 2, 6, 300, -1, -1, -1),
    ROW(nullptr, 10, 30, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
    ROW(nullptr, 15, 30, 0, -1, -1, -1),
    ROW(nullptr, 20, 40, 0, -1, -1, -1),
    ROW(nullptr, 5, 20, 0, -1, -1, -1),
    ROW(nullptr, 75, 75, 0, -1, -1, -1),
    ROW(nullptr, 100, 100, 0, -1, -1, -1),
    ROW(nullptr, 25, 25, 0, -1, -1, -1),
    ROW(nullptr, 5, 10, 0, -1, -1, -1),
    ROW(nullptr, 10, 40, 3400, -1, -1, -1),
    ROW(nullptr, 15, 20, 0, -1, -1, -1),
    ROW(nullptr, 5, 15, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
    ROW(nullptr, 10, 20, 0, -1, -1, -1),
};
#undef ROW

const char* const damagename[MAX_WEAPONS_DAMAGE - 1] = {
    "WPN_FIST",
    "WPN_STAR",
    "WPN_SHOTGUN",
    "WPN_UZI",
    "WPN_MICRO",
    "WPN_GRENADE",
    "WPN_MINE",
    "WPN_RAIL",
    "WPN_HOTHEAD",
    "WPN_HEART",
    "WPN_NAPALM",
    "WPN_RING",
    "WPN_ROCKET",
    "WPN_SWORD",
    "DMG_NAPALM",
    "DMG_MIRV_METEOR",
    "DMG_SERP_METEOR",
    "DMG_ELECTRO_SHARD",
    "DMG_SECTOR_EXP",
    "DMG_BOLT_EXP",
    "DMG_TANK_SHELL_EXP",
    "DMG_FIREBALL_EXP",
    "DMG_NAPALM_EXP",
    "DMG_SKULL_EXP",
    "DMG_BASIC_EXP",
    "DMG_GRENADE_EXP",
    "DMG_MINE_EXP",
    "DMG_MINE_SHRAP",
    "DMG_MICRO_EXP",
    "DMG_NUCLEAR_EXP",
    "DMG_RADIATION_CLOUD",
    "DMG_FLASHBOMB",
    "DMG_FIREBALL_FLAMES",
    "DMG_RIPPER_SLASH",
    "DMG_SKEL_SLASH",
    "DMG_COOLG_BASH",
    "DMG_COOLG_FIRE",
    "DMG_GORO_CHOP",
    "DMG_GORO_FIREBALL",
    "DMG_SERP_SLASH",
    "DMG_LAVA_BOULDER",
    "DMG_LAVA_SHARD",
    "DMG_HORNET_STING",
    "DMG_EEL_ELECTRO",
    "DMG_SPEAR_TRAP",
    "DMG_VOMIT",
    "DMG_BLADE",
};
