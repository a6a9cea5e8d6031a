// The memory hooks the sound library allocates through.
#include "audio/usrhooks.h"

#include <cstdlib>

int USRHOOKS_GetMem(void** ptr, std::uint32_t size) {
    void* memory = std::malloc(size ? size : 1);
    if (!memory) return -1;
    *ptr = memory;
    return 0;
}

int USRHOOKS_FreeMem(void* ptr) {
    if (!ptr) return -1;
    std::free(ptr);
    return 0;
}
