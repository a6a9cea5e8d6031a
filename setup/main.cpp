// The setup program's start: the command line for the utility library, then the program under the host.
#include "platform/dos/program.h"
#include "setup/setup.h"
#include "utility/util_lib.h"

int main(int argc, char** argv) {
    _argc = argc;
    _argv = argv;
    return dos::run_main(argc, argv, SetupMain);
}
