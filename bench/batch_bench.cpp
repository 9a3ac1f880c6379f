// The batch run at scale: InputFile.txt with many cases read, computed and
// reported. Heap use is counted by replacing the global allocator, so the
// peak memory per case can be read off beside the time per case.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "console/console.h"
#include "dialogue/dialogue.h"

namespace {

std::size_t heapInUse = 0;
std::size_t heapPeak = 0;

// Reading, checking, grouping and reporting without the model's cost.
void NoModel(std::size_t caseCount, const BreachCaseSource& caseAt,
             const BreachOutcomeSink& caseDone, const BreachRunControl&) {
    for (std::size_t i = 0; i < caseCount; ++i) {
        const BreachCase c = caseAt(i);
        caseDone(i, {c.Vw * 1e-3 + c.Qin, 1, BreachStatus::Computed, 1, 1});
    }
}

void WriteCases(std::size_t cases, const char* line) {
    std::ofstream file("InputFile.txt", std::ios::trunc);
    file << "# Vw HD BK mD Qin\n";
    for (std::size_t i = 0; i < cases; ++i) file << line << '\n';
}

void RunBatchOnce(benchmark::State& state, BatchFunction compute, const char* line) {
    const std::size_t cases = static_cast<std::size_t>(state.range(0));
    WriteCases(cases, line);
    std::size_t peak = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        SetConsoleStreams(in, out, err);
        const std::size_t before = heapInUse;
        heapPeak = heapInUse;
        RunBatch(compute);
        peak = heapPeak - before;
        benchmark::DoNotOptimize(out.str().size());
    }
    SetConsoleStreams(std::cin, std::cout, std::cerr);
    state.counters["cases"] = static_cast<double>(cases);
    state.counters["per_case"] = benchmark::Counter(
        static_cast<double>(cases),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_heap_bytes_per_case"] =
        static_cast<double>(peak) / static_cast<double>(cases);
}

void BatchWithoutModel(benchmark::State& state) { RunBatchOnce(state, NoModel, "10000 5 3 2 0"); }

// A short case of the application range (9953 steps) with the real model.
void BatchWithModel(benchmark::State& state) {
    RunBatchOnce(state, ComputeBreachBatch, "500 5 0.5 1 5");
}

}  // namespace

void* operator new(std::size_t size) {
    std::size_t* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) throw std::bad_alloc();
    *block = size;
    heapInUse += size;
    if (heapInUse > heapPeak) heapPeak = heapInUse;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    std::size_t* block =
        reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
    heapInUse -= *block;
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

BENCHMARK(BatchWithoutModel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BatchWithModel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // The batch files live in a directory of their own.
    char dir[] = "/tmp/quarvenik-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
