// Reading and writing configuration scripts of 40,000 to 200,000 entries: both are linear in the
// entries, so 200,000 read in well under 0.2 s.
#include "utility/scriplib.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Entries spread over a few sections, as a large user-edited file might have them.
std::string ScriptText(int entries) {
    std::string text;
    for (int i = 0; i < entries; ++i) {
        if (i % 50000 == 0) text += "[Section" + std::to_string(i / 50000) + "]\r\n";
        text += "Entry" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    }
    return text;
}

void BM_ReadScript(benchmark::State& state) {
    std::string text = ScriptText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::int32_t handle = SCRIPT_Parse(text.data(), static_cast<std::int32_t>(text.size()), "BIG.CFG");
        benchmark::DoNotOptimize(SCRIPT_NumberSections(handle));
        state.PauseTiming();
        SCRIPT_Free(handle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadScript)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Writing goes to a scratch folder standing for drive C:.
void BM_WriteScript(benchmark::State& state) {
    char folder[] = "/tmp/qx-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    ::setenv("QX_DRIVE_C", folder, 1);
    std::string text = ScriptText(static_cast<int>(state.range(0)));
    std::int32_t handle = SCRIPT_Parse(text.data(), static_cast<std::int32_t>(text.size()), "BIG.CFG");
    for (auto _ : state)
        SCRIPT_Save(handle, "BIG.CFG");
    SCRIPT_Free(handle);
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteScript)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
