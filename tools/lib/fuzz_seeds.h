// The fuzzers' seeds: for each fuzz target, a few well-formed inputs made from the sample data, so
// that every fuzzer starts past its input's first checks.
#pragma once

#include "tools/lib/sample_data.h"

#include <string>
#include <vector>

namespace sample {

struct FuzzSeeds {
    std::string target; // tests/fuzz/<target>.cpp
    Files files;
};

std::vector<FuzzSeeds> fuzz_seeds(const SampleData& data);

} // namespace sample
