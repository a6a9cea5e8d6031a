// The launcher: runs the setup program in the game folder (the working directory) and then the
// program setup asked for in "launch.tmp", as the batch file around setup did on DOS.
//
//   launch [setup's arguments]
//
// An old "launch.tmp" is deleted first. When setup exits 0 and wrote a new one, its words are the
// command line: the first is the program, mapped to one of ours ("QX.EXE" to qxmd; "TALBRO.EXE",
// the communications launcher, to the network start, netstart); any other is refused. Programs are
// run without a shell and found beside the launcher or in the build tree's folders (../setup, ../game). The
// exit code is that of the last program run, or 1 for a refused launch.
//
// The game gets the host a player expects: QX_GAME_HOST when set, else the QX_HOST setup ran with
// unless that was the terminal (which shows no pictures), else a window where there is a display
// and headless where there is none.
#include "setup/launcher/programs.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* LaunchFile = "launch.tmp";
constexpr std::uintmax_t MaxLaunchFile = 4096; // forty words of a DOS command line and more
constexpr std::size_t MaxWords = 64;

// The launch file in the working directory under any case of its name.
std::optional<fs::path> FindLaunchFile() {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(".", error))
        if (strcasecmp(entry.path().filename().c_str(), LaunchFile) == 0) return entry.path();
    return std::nullopt;
}

void DeleteLaunchFile() {
    while (std::optional<fs::path> old = FindLaunchFile()) {
        std::error_code error;
        if (!fs::remove(*old, error)) return;
    }
}

using launcher::FindProgram;

// The host the launched game runs on.
std::string GameHost() {
    if (const char* chosen = std::getenv("QX_GAME_HOST"); chosen && *chosen) return chosen;
    const char* host = std::getenv("QX_HOST");
    if (host && *host && std::strcmp(host, "terminal") != 0) return host;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? "sdl" : "headless";
}

// This process's environment with QX_HOST set to the game's host.
std::vector<std::string> GameEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QX_HOST=", 8) != 0) env.emplace_back(*e);
    env.push_back("QX_HOST=" + GameHost());
    return env;
}

// Runs the program with the words after it, without a shell, in `env` (or this process's
// environment when null); its exit code, or -1.
int Run(const fs::path& program, const std::vector<std::string>& args,
        std::vector<std::string>* env = nullptr) {
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (env) {
        for (std::string& e : *env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    pid_t child;
    if (int error =
            posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), env ? envp.data() : environ)) {
        std::fprintf(stderr, "launch: cannot run %s: %s\n", argv[0], std::strerror(error));
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The launch file's words; none when it is missing, too long or empty.
std::vector<std::string> ReadLaunchWords(const fs::path& file) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error || size > MaxLaunchFile) {
        std::fprintf(stderr, "launch: %s is missing or too long; nothing launched\n", LaunchFile);
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; words.size() < MaxWords && in >> word;)
        words.push_back(word);
    if (words.empty()) std::fprintf(stderr, "launch: %s names no program; nothing launched\n", LaunchFile);
    return words;
}

// Runs one of our programs with the words, or says it is missing.
int RunOurs(const char* name, const char* folder, const std::vector<std::string>& words) {
    std::optional<fs::path> program = FindProgram(name, folder);
    if (!program) {
        std::fprintf(stderr, "launch: the program %s was not found\n", name);
        return 1;
    }
    std::vector<std::string> env = GameEnvironment();
    int code = Run(*program, words, &env);
    return code < 0 ? 1 : code;
}

int Launch(std::vector<std::string> words) {
    if (words.empty()) return 1;
    std::string program = words.front();
    words.erase(words.begin());
    if (strcasecmp(program.c_str(), "QX.EXE") == 0) return RunOurs("qxmd", "game", words);
    if (strcasecmp(program.c_str(), "TALBRO.EXE") == 0) return RunOurs("netstart", "setup", words);
    std::fprintf(stderr, "launch: %s is not a program this launcher starts\n", program.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    DeleteLaunchFile();
    std::optional<fs::path> setup = FindProgram("setup", "setup");
    if (!setup) {
        std::fprintf(stderr, "launch: the setup program was not found\n");
        return 1;
    }
    int code = Run(*setup, std::vector<std::string>(argv + 1, argv + argc));
    std::optional<fs::path> file = FindLaunchFile();
    if (code != 0 || !file) return code < 0 ? 1 : code;
    std::vector<std::string> words = ReadLaunchWords(*file);
    DeleteLaunchFile();
    return Launch(std::move(words));
}
