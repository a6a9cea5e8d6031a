// The zilla. Stand-in until the kind lands: SetupZilla leaves the map sprite as it is.
#include "game/actors/zilla.h"

int SetupZilla(std::int16_t) {
    return 0;
}
