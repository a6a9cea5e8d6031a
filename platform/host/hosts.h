// The three host implementations, made by current() (host.cpp).
#pragma once

#include "platform/host/host.h"

#include <memory>

namespace host {

std::unique_ptr<Host> make_headless_host();
std::unique_ptr<Host> make_sdl_host();
std::unique_ptr<Host> make_terminal_host();

} // namespace host
