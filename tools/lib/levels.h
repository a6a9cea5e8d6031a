// The sample levels: a readable text description per map, compiled into the engine's records.
#pragma once

#include "tools/lib/bytes.h"

#include <string>
#include <string_view>

namespace sample {

// Compiles a description into the engine's records and returns the map file's bytes. Walls of
// two sectors along the same edge (in opposite directions) become portals. Throws
// std::runtime_error with the line number for a bad description.
Bytes compile_level(std::string_view description);

// The description of a map of the level table ("title.map", "$bullet.map", ...).
std::string level_description(std::string_view map_name);
// The description of a level of the sample episode, empty for a map that is not one.
std::string episode_description(std::string_view map_name);

} // namespace sample
