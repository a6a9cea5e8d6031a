// The game's outer loop and level life cycle: the level table.
#pragma once

#define MAX_LEVELS 30

struct LEVEL_INFO {
    const char* LevelName;   // map file
    const char* SongName;    // music file
    const char* Description; // title on the loading and bonus screens
    const char* BestTime;    // "5 : 30"
    const char* ParTime;
};

// Row 0 the title map, rows 1-28 the levels in playing order, row 29 all null. The add-on level
// sets rewrite songs, titles and times at start, so the table is not const.
extern LEVEL_INFO LevelInfo[MAX_LEVELS];
