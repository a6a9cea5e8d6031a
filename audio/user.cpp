/*
 * Keeps the program's command line and answers whether a switch is on it, or which text follows
 * it.
 */
#include "audio/user.h"

#include <strings.h>

namespace {

int arg_count = 0;
char** arg_values = nullptr;

bool is_switch(const char* arg, const char* parameter) {
    return (arg[0] == '-' || arg[0] == '/') && strcasecmp(arg + 1, parameter) == 0;
}

} // namespace

// Only the pointer is kept, so argv must outlive later lookups.
void USER_SetArguments(int argc, char** argv) {
    arg_count = argc;
    arg_values = argv;
}

int USER_CheckParameter(const char* parameter) {
    for (int i = 1; i < arg_count; i++)
        if (is_switch(arg_values[i], parameter)) return 1;
    return 0;
}

// The text is the next argument, even another switch.
char* USER_GetText(const char* parameter) {
    for (int i = 1; i < arg_count; i++)
        if (is_switch(arg_values[i], parameter)) return i + 1 < arg_count ? arg_values[i + 1] : nullptr;
    return nullptr;
}
