// Finding and running the programs of this tree from the launcher and the network start.
#pragma once

#include <filesystem>
#include <optional>

namespace launcher {

// One of our programs: beside the running program, else in the build tree's folder for it.
inline std::optional<std::filesystem::path> FindProgram(const char* name, const char* folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path self = fs::canonical("/proc/self/exe", error).parent_path();
    for (const fs::path& candidate : {self / name, self.parent_path() / folder / name})
        if (fs::exists(candidate, error)) return candidate;
    return std::nullopt;
}

} // namespace launcher
