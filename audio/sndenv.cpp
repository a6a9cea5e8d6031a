#include "audio/sndenv.h"

#include <cstdlib>

const char* SOUND_GetEnv(const char* name) { return std::getenv(name); }
