// The keyboard interrupt routine and the mouse driver calls.
#pragma once

#include <cstdint>

extern std::int32_t KEYBOARD_Started;
extern std::int32_t MOUSE_Installed;

void KEYBOARD_Startup();
void KEYBOARD_Shutdown();
void KEYBOARD_Isr();
// Nothing to do on DOS; waiting loops call it on every pass.
void ServiceEvents();

bool MOUSE_Init();
void MOUSE_Shutdown();
void MOUSE_GetDelta(std::int32_t* x, std::int32_t* y);
std::int32_t MOUSE_GetButtons();
