// Writes a game folder's QX.CFG as the setup program writes a fresh one, with the virtual Sound
// Blaster chosen for effects and music, so the game starts and is heard without running setup.
#include "audio/sndcards.h"
#include "setup/config.h"
#include "utility/util_lib.h"

#include <filesystem>

int main(int argc, char** argv) {
    _argc = argc;
    _argv = argv;
    if (argc != 2) Error("usage: write_config <game folder>");
    std::filesystem::current_path(argv[1]);
    ReadSetup(); // no file yet: the setup program's defaults
    FXDevice = MusicDevice = SoundBlaster;
    WriteSetup(0);
    return 0;
}
