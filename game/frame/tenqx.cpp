// The online service glue: only the switch the command line sets until the glue lands.
#include "game/frame/tenqx.h"

std::uint8_t gTenActivated;
