// The program runner: a DOS program's main, run under the host as the runtime's start-up code would
// run it. Every exit of the program, through return or the exit hook, ends here with its code.
#pragma once

namespace dos {

// Runs `main` under host::run (on its own thread with a window; the window closes when it ends).
// pc::ProgramExit gives the exit code; any other exception is reported and gives 1.
int run_main(int argc, char** argv, int (*main)(int, char**));

} // namespace dos
