/*
 * Reads environment variables through the DOS runtime layer for the library.
 */
#include "audio/sndenv.h"

#include "platform/dos/runtime.h"

const char* SOUND_GetEnv(const char* name) {
    return dos::getenv(name);
}
