/*
 * Wraps a program's main in the host's run call, with the machine made first, and turns its
 * return, exit exception or reported failure into one exit code.
 */
#include "platform/dos/program.h"

#include "platform/host/host.h"
#include "platform/pc/machine.h"

#include <cstdio>
#include <exception>

namespace dos {

int run_main(int argc, char** argv, int (*main)(int, char**)) {
    return host::run([&]() -> int {
        try {
            pc::machine(); // power on before the program's first call
            return main(argc, argv);
        } catch (const pc::ProgramExit& e) {
            return e.code;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    });
}

} // namespace dos
