// The world's set-up entries: the map's tags make no mechanisms until the world code lands.
#include "game/world/sector.h"

void SectorSetup() {}
void InitLighting() {}
void TrackSetup() {}
void TrackTerminate() {}
void JS_InitMirrors() {}
void JS_InitLockouts() {}
void JS_ToggleLockouts() {}
void JS_UnInitLockouts() {}
void PlaceSectorObjectsOnTracks() {}
void PlaceActorsOnTracks() {}
void PostSetupSectorObject() {}
void SetupMirrorTiles() {}
void initlava() {}
void SectUserTerminate() {}
