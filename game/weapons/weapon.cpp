// Weapon services: no decals exist until the weapon code lands.
#include "game/weapons/weapon.h"

void QueueReset() {}
