// The key-down table, the ring of typed characters and the key names of the configuration file.
#pragma once

#include "platform/pc/interrupts.h"

#include <cstdint>

constexpr int MAXKEYBOARDSCAN = 128;
constexpr int KEYQUEUESIZE = 256;
constexpr int MAXKEYNAMES = 109;

enum : std::uint8_t {
    sc_None = 0,
    sc_Escape = 0x01,
    sc_Return = 0x1c,
    sc_Enter = sc_Return,
    sc_Space = 0x39,
    sc_LeftShift = 0x2a,
    sc_RightShift = 0x36,
    sc_Control = 0x1d,
    sc_Alt = 0x38,
    sc_CapsLock = 0x3a,
    sc_F1 = 0x3b,
    sc_Kpad_Star = 0x37,
    sc_Home = 0x47,
    sc_UpArrow = 0x48,
    sc_PgUp = 0x49,
    sc_LeftArrow = 0x4b,
    sc_kpad_5 = 0x4c,
    sc_RightArrow = 0x4d,
    sc_End = 0x4f,
    sc_DownArrow = 0x50,
    sc_PgDn = 0x51,
    sc_Insert = 0x52,
    sc_Delete = 0x53,
    sc_kpad_Period = 0x53,
    sc_Pause = 0x59,
    sc_UpArrowE = 0x5a,
    sc_InsertE = 0x5e,
    sc_DeleteE = 0x5f,
    sc_HomeE = 0x61,
    sc_EndE = 0x62,
    sc_PgUpE = 0x63,
    sc_PgDnE = 0x64,
    sc_RightAlt = 0x65,
    sc_RightControl = 0x66,
    sc_kpad_Slash = 0x67,
    sc_kpad_Enter = 0x68,
    sc_PrintScreen = 0x69,
    sc_DownArrowE = 0x6a,
    sc_LeftArrowE = 0x6b,
    sc_RightArrowE = 0x6c,
};

// Written by the keyboard interrupt; the program's reads are poll points, so waiting loops let time pass.
extern pc::Polled<std::uint8_t> KB_KeyDown[MAXKEYBOARDSCAN];
extern pc::Polled<std::uint8_t> KB_LastScan;

void KB_Startup();
void KB_Shutdown();
void KB_KeyEvent(std::int32_t scancode, bool keypressed);
bool KB_KeyWaiting();
char KB_Getch();
void KB_Addch(char ch);
void KB_FlushKeyboardQueue();
void KB_ClearKeysDown();
void KB_TurnKeypadOn();
void KB_TurnKeypadOff();
bool KB_KeypadActive();
const char* KB_ScanCodeToString(std::uint8_t scancode);
std::uint8_t KB_StringToScanCode(const char* string);
