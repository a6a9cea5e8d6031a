// The engine's callback into the program: nothing to sample in the engine's own tests.
#include "engine/build.h"

void faketimerhandler() {}
