// Test helpers: runs a built program of this tree in a folder, without a shell, with variables added
// to the environment, its output to a file; and a fresh temporary folder.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/programs.h"

extern char** environ;

namespace setup_test {

namespace fs = std::filesystem;

using test_support::build_dir;
using test_support::read_file;

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder() {
        std::string name = (fs::temp_directory_path() / "qx-setup-run-XXXXXX").string();
        path_ = ::mkdtemp(name.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

// The environment with the given variables set or replaced.
inline std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!set.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : set)
        env.push_back(name + "=" + value);
    return env;
}

// Starts the program in `folder` with its output (both streams) to `output`; the child's id, or -1.
inline pid_t StartProgram(const fs::path& program, const std::vector<std::string>& args,
                          const fs::path& folder, const std::map<std::string, std::string>& variables,
                          const fs::path& output) {
    std::vector<std::string> env = EnvironmentWith(variables);
    std::vector<char*> envp, argv;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program.string();
    argv.push_back(name.data());
    std::vector<std::string> words = args;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = -1;
    int error = posix_spawn(&child, name.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error ? -1 : child;
}

// The exit code of a child, or -1 when it did not exit normally.
inline int WaitForProgram(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end: its exit code (-1 when it could not run or was killed).
inline int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
                      const std::map<std::string, std::string>& variables, const fs::path& output) {
    pid_t child = StartProgram(program, args, folder, variables, output);
    return child < 0 ? -1 : WaitForProgram(child);
}

// A value line of a configuration file ("Name = value"), or "" when it has none.
inline std::string ConfigValue(const std::string& file, const std::string& name) {
    std::size_t at = file.find("\r\n" + name + " = ");
    if (at == std::string::npos) return "";
    at += name.size() + 5;
    return file.substr(at, file.find("\r\n", at) - at);
}

} // namespace setup_test
