// The console: typed commands, their table and the console's message lines.
#pragma once

#include <cstdint>

void CON_ProcessUserCommand();
void CON_ConMessage(const char* format, ...);
// Set while the console panel is open.
extern std::uint8_t ConPanel;
