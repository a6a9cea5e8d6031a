// Sound library call-backs. SoundCallBack runs at interrupt time: one look-up and one decrement.
#include "game/frame/hooks.h"

#include "audio/usrhooks.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"

#include <cstdio>
#include <cstdlib>

std::uint8_t* SoundCallBackLumpLock;
std::int32_t SoundCallBackLumps;

// The sign picks the table: 3 lowers voc[3].lock, and -3, arriving as 0xFFFFFFFD, lowers lump lock
// 3. Numbers outside either table are ignored.
void SoundCallBack(std::uint32_t num) {
    auto value = static_cast<std::int32_t>(num);
    if (value >= 0) {
        if (value < DIGI_MAX) voc[value].lock--;
    } else if (SoundCallBackLumpLock && -value < SoundCallBackLumps) {
        SoundCallBackLumpLock[-value]--;
    }
}

// Running out of memory ends the program, so the library sees only success.
int USRHOOKS_GetMem(void** ptr, std::uint32_t size) {
    *ptr = std::malloc(size);
    if (*ptr == nullptr) {
        TerminateGame();
        std::printf("USRHOOKS_GetMem out of memory");
        qxexit(1);
    }
    return 0;
}

int USRHOOKS_FreeMem(void* ptr) {
    // std::free would accept null, but here it is fatal.
    if (ptr == nullptr) {
        TerminateGame();
        std::printf("USRHOOKS_FreeMem freed a null pointer");
        qxexit(1);
    }
    std::free(ptr);
    return 0;
}
