// The game program's entry: the game's main under the DOS runtime.
#include "game/frame/game.h"
#include "platform/dos/program.h"

int main(int argc, char** argv) {
    return dos::run_main(argc, argv, GameMain);
}
