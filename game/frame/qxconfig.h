// The player's options (gs): built-in values, read from and written to the configuration file, and
// the parental password's verifier.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct GAME_OPTIONS {
    std::int32_t MouseSensitivity;
    std::int32_t MusicVolume;
    std::int32_t SoundVolume;
    std::int8_t BorderNum;
    std::int8_t Brightness;
    std::int8_t BorderTile;
    std::uint8_t MouseAiming;
    std::uint8_t Reserved;
    std::uint8_t MouseInvert;
    std::uint8_t Bobbing, Tilting, Shadows, AutoRun, Crosshair, AutoAim, Messages, FxOn, MusicOn, Talking,
        Ambient;
    std::uint8_t ReverseStereo;
    std::uint8_t NetGameType, NetLevel, NetMonsters, NetHurtTeammate, NetSpawnMarkers, NetTeamPlay,
        NetKillLimit, NetTimeLimit, NetColor;
    std::uint8_t Kiwi;
    // Never holds the password: it stays zero, so saved games carry none. See ParentalPasswordMatches.
    char Rooster[20];
    std::uint8_t NetNuke;
    std::uint8_t Voxels, Stats, MouseAimingOn, PlayCD, Darts, BossMusic;
};
#pragma pack(pop)
static_assert(sizeof(GAME_OPTIONS) == 67);

extern GAME_OPTIONS gs;

#define MAX_MACROS 10
extern char KeshBangMacro[MAX_MACROS][64];

void ReadGameSetup(std::int32_t scripthandle);
void WriteGameSetup(std::int32_t scripthandle);
void SetGameDefaults();

// The parental password: set from the menus (an empty text removes it), checked in any case.
void ParentalPasswordSet(const char* text);
bool ParentalPasswordMatches(const char* text);
bool ParentalPasswordEmpty();
