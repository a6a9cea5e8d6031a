// What the game's builds of the sound and utility libraries call back, for the fuzz programs that
// link them without the game: memory from the runtime, and a fatal error that unwinds as an exit.
#include "audio/usrhooks.h"
#include "platform/pc/machine.h"
#include "utility/util_lib.h"

#include <cstdlib>

int USRHOOKS_GetMem(void** ptr, std::uint32_t size) {
    *ptr = std::malloc(size);
    return *ptr ? 0 : -1;
}

int USRHOOKS_FreeMem(void* ptr) {
    std::free(ptr);
    return 0;
}

void Error(const char*, ...) {
    pc::exit_program(1);
}
