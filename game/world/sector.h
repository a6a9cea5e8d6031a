// The world's level set-up and tear-down entries, called by the level life cycle in a fixed order.
#pragma once

void SectorSetup();
void InitLighting();
void TrackSetup();
void TrackTerminate(); // frees every track's points and clears the table
void JS_InitMirrors();
void JS_InitLockouts();
void JS_ToggleLockouts();
void JS_UnInitLockouts();
void PlaceSectorObjectsOnTracks();
void PlaceActorsOnTracks();
void PostSetupSectorObject();
void SetupMirrorTiles();
void initlava();
// Frees every per-sector record.
void SectUserTerminate();
