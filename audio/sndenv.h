// The environment variables the sound library reads (BLASTER).
#pragma once

// The variable's text, or null when it is not set.
const char* SOUND_GetEnv(const char* name);
