// Sector copies: a sector takes on, in one step, the look, tags and sprites of a prepared source.
#pragma once

#include <cstdint>

// Status lists of the copy markers.
enum : std::int16_t { STAT_COPY_SOURCE = 76, STAT_COPY_DEST = 77 };

void CopySectorMatch(std::int16_t match);
void CopySectorWalls(std::int16_t dest_sectnum, std::int16_t src_sectnum);
