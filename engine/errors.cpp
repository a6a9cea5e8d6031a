// Loader refusals: kept for callers and tests, and shown on stderr as the program's own text.
#include "engine/engine.h"

#include <cstdio>

namespace {
std::string last;
}

const std::string& engine::last_error() {
    return last;
}

void engine::report_error(const std::string& file, const std::string& what) {
    last = file + ": " + what;
    std::fprintf(stderr, "%s\n", last.c_str());
}
