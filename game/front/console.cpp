// The console. Stand-ins until it lands: CON_ProcessUserCommand does nothing, ConPanel is never set,
// CON_ConMessage prints its line on the program's output, ended by a line end.
#include "game/front/console.h"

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
