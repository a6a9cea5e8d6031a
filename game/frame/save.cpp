// Saved games. Stand-ins until the saved games land: SaveGame and LoadGame fail, LoadGameFullHeader
// and LoadGameDescr find no file.
#include "game/frame/save.h"

int SaveGame(std::int16_t) {
    return -1;
}

int LoadGame(std::int16_t) {
    return -1;
}

std::int16_t LoadGameFullHeader(std::int16_t, char*, std::int16_t*, std::int16_t*) {
    return -1;
}

void LoadGameDescr(std::int16_t, char*) {}
