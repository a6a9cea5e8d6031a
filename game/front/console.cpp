// The console. Stand-ins until it lands: CON_ProcessUserCommand does nothing, ConPanel is never set,
// CON_ConMessage prints its line on the program's output.
#include "game/front/console.h"

#include <cstdarg>
#include <cstdio>

void CON_ProcessUserCommand() {}
std::uint8_t ConPanel;
void CON_ConMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}
