#include "platform/host/hosts.h"

namespace host {

// Until the window and terminal hosts are built, they run headless.
std::unique_ptr<Host> make_sdl_host() { return make_headless_host(); }
std::unique_ptr<Host> make_terminal_host() { return make_headless_host(); }

} // namespace host
