// The game's configuration file: its choice, the settings the game reads from it, the 49 game
// functions and their assignments, and the values written back at exit.
#pragma once

#include "audio/sndcards.h"

#include <cstdint>

// Ties a fixed list of game functions to a name table of the same length and exposes the settings
// as plain globals that any including file can read or change. The enumerators double as button
// numbers: the demo player passes gamefunc_See_Co_Op_View straight to BUTTON and
// CONTROL_ClearButton, so their order and count matter beyond this header.
#define NUMGAMEFUNCTIONS 49
#define SETUPFILENAME "QX.CFG"

// Values run without gaps from 0, gamefunc_Move_Forward, to 48, gamefunc_Previous_Weapon, one less
// than NUMGAMEFUNCTIONS. Inserting a function in the middle renumbers the ones after it, and the
// count above has to be raised by hand.
enum GAME_FUNCTION {
    gamefunc_Move_Forward,
    gamefunc_Move_Backward,
    gamefunc_Turn_Left,
    gamefunc_Turn_Right,
    gamefunc_Strafe,
    gamefunc_Fire,
    gamefunc_Open,
    gamefunc_Run,
    gamefunc_AutoRun,
    gamefunc_Jump,
    gamefunc_Crouch,
    gamefunc_Look_Up,
    gamefunc_Look_Down,
    gamefunc_Strafe_Left,
    gamefunc_Strafe_Right,
    gamefunc_Aim_Up,
    gamefunc_Aim_Down,
    gamefunc_Weapon_1,
    gamefunc_Weapon_2,
    gamefunc_Weapon_3,
    gamefunc_Weapon_4,
    gamefunc_Weapon_5,
    gamefunc_Weapon_6,
    gamefunc_Weapon_7,
    gamefunc_Weapon_8,
    gamefunc_Weapon_9,
    gamefunc_Weapon_10,
    gamefunc_Inventory,
    gamefunc_Inventory_Left,
    gamefunc_Inventory_Right,
    gamefunc_Med_Kit,
    gamefunc_Smoke_Bomb,
    gamefunc_Night_Vision,
    gamefunc_Gas_Bomb,
    gamefunc_Flash_Bomb,
    gamefunc_Caltrops,
    gamefunc_TurnAround,
    gamefunc_SendMessage,
    gamefunc_Map,
    gamefunc_Shrink_Screen,
    gamefunc_Enlarge_Screen,
    gamefunc_Center_View,
    gamefunc_Holster_Weapon,
    gamefunc_Map_Follow_Mode,
    gamefunc_See_Co_Op_View,
    gamefunc_Mouse_Aiming,
    gamefunc_Toggle_Crosshair,
    gamefunc_Next_Weapon,
    gamefunc_Previous_Weapon,
};

// Sized by NUMGAMEFUNCTIONS and not by the enum, so a new function needs the enum, the count and
// this table changed together.
extern const char* const gamefunctions[NUMGAMEFUNCTIONS];

// Holds a name of at most 63 characters and its terminator.
extern char setupfilename[64];
extern std::int32_t scripthandle;
extern std::int32_t ScreenMode, ScreenWidth, ScreenHeight;
extern std::int32_t FXDevice, MusicDevice, FXVolume, MusicVolume;
extern std::int32_t NumVoices, NumChannels, NumBits, MixRate, MidiPort;
extern BLASTER_CONFIG BlasterConfig;
extern std::int32_t ControllerType;
extern char RTSName[16];
extern char CommPlayerName[32];
extern std::int32_t CommPort, NumberPlayers, PortSpeed, IrqNumber, UartAddress;

std::int32_t CONFIG_FunctionNameToNum(const char* func);
const char* CONFIG_FunctionNumToName(std::int32_t func);
std::int32_t CONFIG_AnalogNameToNum(const char* func);
void CONFIG_GetSetupFilename();
void CONFIG_ReadSetup();
void CONFIG_WriteSetup();
void CONFIG_ReadKeys(std::int32_t handle);
void CONFIG_SetupMouse(std::int32_t handle);
void CONFIG_SetupJoystick(std::int32_t handle);
void CONFIG_SetupGamePad(std::int32_t handle);

// Module setup: the start and stop of the configuration and the controls.
void InitSetup();
void TermSetup();
void SetupGameButtons();
std::int32_t GetTime();
void CenterCenter();
void UpperLeft();
void LowerRight();
void CenterThrottle();
void CenterRudder();
