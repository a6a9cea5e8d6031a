// The settings: one global per configuration key, their defaults, reading the configuration file
// (converting one an older setup program wrote), writing it back, the communications launcher's
// "TALBRO.DAT", the key definition list and the control defaults.
#pragma once

#include "audio/sndcards.h"

#include <cstdint>
#include <string>

constexpr int MAXSETUPFILENAME = 64;
constexpr int MAXFUNCTIONLENGTH = 30; // the button and axis slot strings
constexpr int NUMGAMEFUNCTIONS = 49;
constexpr int MAXMACROS = 10;
constexpr int MAXPHONEENTRIES = 16;
constexpr std::int32_t SOUND_NONE = 13; // the device number of "None"

extern char setupfilename[MAXSETUPFILENAME];
extern std::int32_t newversion;

extern std::int32_t ScreenMode, ScreenWidth, ScreenHeight, VesaBufferMode;

extern std::int32_t FXDevice, MusicDevice, FXVolume, MusicVolume, NumVoices, NumChannels, NumBits, MixRate;
extern std::int32_t MidiPort, ReverseStereo;
extern BLASTER_CONFIG BlasterConfig;

extern std::int32_t ControllerType, JoystickPort, MouseSensitivity, EnableRudder, MouseAiming,
    MouseAimingFlipped;
extern char ExternalControlFilename[64];
extern char MouseButtons[3][MAXFUNCTIONLENGTH];
extern char MouseButtonsClicked[3][MAXFUNCTIONLENGTH];
extern char JoystickButtons[8][MAXFUNCTIONLENGTH];
extern char JoystickButtonsClicked[8][MAXFUNCTIONLENGTH];
extern char MouseAnalogAxes[2][MAXFUNCTIONLENGTH];
extern char MouseDigitalAxes[4][MAXFUNCTIONLENGTH];
extern std::int32_t MouseAnalogScales[2];
extern char JoystickAnalogAxes[4][MAXFUNCTIONLENGTH];
extern char JoystickDigitalAxes[8][MAXFUNCTIONLENGTH];
extern std::int32_t JoystickAnalogScales[4];
extern char GamePadDigitalAxes[4][MAXFUNCTIONLENGTH];

extern std::int32_t ComPort, IrqNumber, UartAddress, PortSpeed, ToneDial, SocketNumber, NumberPlayers,
    ConnectType;
extern char ModemName[50], InitString[50], HangupString[50], DialoutString[50];
extern char PlayerName[11];
extern char RTSName[15];
extern char RTSPath[48], UserPath[48];
extern char PhoneNumber[28];
extern char DuzuvurMacro[MAXMACROS][34];
extern char PhoneNames[MAXPHONEENTRIES][16];
extern char PhoneNumbers[MAXPHONEENTRIES][28];

// A network game's machines: this one's player number (1-based) and each player's "host:port"
// (or "host", on the socket number). Written to the file only once set.
constexpr int MAXNETWORKPLAYERS = 4;
extern std::int32_t NetworkPlayer;
extern char NetworkAddresses[MAXNETWORKPLAYERS][48];

// Settles `setupfilename`: the command line's SETUPFILE, the one *.CFG file, or the user's letter
// within 10 seconds when there are several.
void GetSetupFilename();
void GetBlasterString();
void SetDefaults();
void ReadSetup();
void WriteSetup(std::int32_t unused);
void WriteTalbroFile(std::int32_t commtype); // 1 serial, 2 modem, 3 network

// The key definition list: a circular list hanging on the head node `keydefs`, in the order the
// functions were added. An empty key name means no key.
struct KEYDEF {
    std::string function;
    std::string key1;
    std::string key2;
    KEYDEF* next;
    KEYDEF* prev;
};

extern KEYDEF keydefs;
extern const char* const gamefunctions[NUMGAMEFUNCTIONS];
extern const char* const analogaxes[3];

void AddKeyFunction(const char* function);
void AddKeyDef(const char* function, const char* key, std::int32_t column);
void ClearKeyDef(const char* function, std::int32_t column);
void ClearKeyDefionitions();
void SetDefaultKeyDefinitions();
void InitializeKeyDefinitions(std::int32_t scripthandle);
void WriteKeyDefinitions(std::int32_t scripthandle);
KEYDEF* IsKeyUsed(KEYDEF* node, const char* key, std::int32_t column);
void FreeKeyDefList();

void SetMouseDefaults();
void SetJoystickDefaults();
void SetAxesDefaults();
