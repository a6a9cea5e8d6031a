// The saved-game fuzzer's seeds: games saved on sample levels by the game's own code.
#pragma once

#include <string>

namespace sample {

// Plays a little of a few sample levels from the game folder (its sample data and symbol files
// written) and saves each into corpus/game_save/; false when a level or a save fails.
bool write_saved_game_seeds(const std::string& game_folder, const std::string& corpus);

} // namespace sample
