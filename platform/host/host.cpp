#include "platform/host/host.h"

#include "platform/host/hosts.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace host {

namespace {

std::unique_ptr<Host> make_from_environment() {
    const char* chosen = std::getenv("QX_HOST");
    std::string_view name = chosen ? chosen : "";
    if (name.empty()) name = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? "sdl" : "headless";
    if (name == "sdl") return make_sdl_host();
    if (name == "terminal") return make_terminal_host();
    if (name != "headless")
        std::fprintf(stderr, "QX_HOST: unknown host \"%.*s\"; running headless\n",
                     static_cast<int>(name.size()), name.data());
    return make_headless_host();
}

} // namespace

Host& current() {
    // Never destroyed: devices of the machine still talk to it while static objects go at exit.
    static Host* chosen = make_from_environment().release();
    return *chosen;
}

int run(const std::function<int()>& program) {
    return current().run(program);
}

} // namespace host
