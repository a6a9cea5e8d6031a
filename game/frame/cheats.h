// Cheats: the codes typed into the message line and their handlers.
#pragma once

#include <cstdint>

struct PLAYER;

using CheatHandler = void (*)(PLAYER* pp, const char* text);

struct CHEAT_INFO {
    const char* code; // '#' stands for one decimal digit
    CheatHandler handler;
    std::uint8_t flags;
};

constexpr int CHEAT_COUNT = 11;
extern const CHEAT_INFO ci[CHEAT_COUNT];

// The god-mode cheat's toggle, read by the damage code.
extern std::int32_t GodMode;
extern char CheatInputString[256];
extern std::uint8_t CheatInputMode, EveryCheat;

// 0 when the first length characters match ('#' matches a digit), -1 otherwise.
int cheatcmp(const char* typed, const char* code, int length);
// Runs the cheat the message line holds (the console's handler of the cheat words).
void CheatInput();

void GodCheat(PLAYER* pp, const char* text);
void WeaponCheat(PLAYER* pp, const char* text);
void ItemCheat(PLAYER* pp, const char* text);
void WarpCheat(PLAYER* pp, const char* text);
void EveryCheatToggle(PLAYER* pp, const char* text);
void ClipCheat(PLAYER* pp, const char* text);
void RestartCheat(PLAYER* pp, const char* text);
void ResCheatOn(PLAYER* pp, const char* text);
void LocCheat(PLAYER* pp, const char* text);
void MapCheat(PLAYER* pp, const char* text);
void SaveCheat(PLAYER* pp, const char* text);
void RoomCheat(PLAYER* pp, const char* text);
