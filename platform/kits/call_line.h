// The line a kit's recording twin keeps for one call: its name and its arguments.
#pragma once

#include <initializer_list>
#include <string>

namespace kits {

inline std::string call_line(const char* name, std::initializer_list<int> args) {
    std::string line = name;
    for (int a : args)
        line += " " + std::to_string(a);
    return line;
}

} // namespace kits
