#pragma once
// The window's figures are read as min, median and max over repetitions
// (--benchmark_repetitions): the machine is shared, one mean hides too much.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace teselas::medida {

inline void conExtremos(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

}  // namespace teselas::medida
