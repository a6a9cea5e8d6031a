// The cost of a poll point in virtual time (a port read of the keyboard controller), and the host time
// of a headless start of the game to its first frame (goals: 30 ns, 0.10 s).
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

void BM_PollPoint(benchmark::State& state) {
    pc::reset_machine();
    unsigned sum = 0;
    for (auto _ : state)
        sum += static_cast<unsigned>(inp(0x61));
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// The game started headless in a folder of the sample data, quitting at its first look at input.
void BM_StartToFirstFrame(benchmark::State& state) {
    std::filesystem::path build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qx_bench_start_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(build / "sample", folder, std::filesystem::copy_options::recursive);
    std::ofstream(folder / "quit.txt") << "0 quit\n";
    std::string program = (build / "game" / "qxmd").string();
    std::vector<std::string> env_text = {"QX_HOST=headless", "QX_INPUT=" + (folder / "quit.txt").string()};
    std::vector<char*> env;
    for (std::string& e : env_text)
        env.push_back(e.data());
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 3) != "QX_") env.push_back(*e);
    env.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            state.SkipWithError("the game did not start and quit");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_PollPoint);
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
