// quarvenik-ganglinie over an inventory of 200 typical cases, as a user runs
// it: the real program in a child process, on one thread and on all cores,
// with the wall time of the run and the child's peak memory (its largest
// resident set).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kCases = 200;

// Cases spread over the application range: each value drawn from the
// values an inventory of small dams holds, by a fixed generator, so every
// run of the benchmark computes the same inventory.
void WriteInventory(const std::string& path) {
    const char* const Vw[] = {"500",   "1000",  "2000",   "5000",  "10000",
                              "20000", "50000", "100000", "200000"};
    const char* const HD[] = {"1", "1.5", "2", "3", "4", "5", "6", "8", "10"};
    const char* const BK[] = {"0.5", "1", "2", "3", "4", "6", "12"};
    const char* const mD[] = {"1", "1.5", "2", "2.5", "3", "4"};
    const char* const Qin[] = {"0", "0", "1", "2", "5", "10", "25"};
    std::uint64_t state = 20260101;
    const auto pick = [&](std::size_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % n);
    };
    std::ofstream file(path, std::ios::trunc);
    file << "# Vw HD BK mD Qin\n";
    for (int k = 0; k < kCases; ++k) {
        file << Vw[pick(9)] << ' ' << HD[pick(9)] << ' ' << BK[pick(7)] << ' ' << mD[pick(6)] << ' '
             << Qin[pick(7)] << '\n';
    }
}

// Runs the program with `args` and standard output discarded; false if it
// does not end with exit code 0. `peakKilobytes`: its largest resident set.
bool RunChild(const std::vector<std::string>& args, long& peakKilobytes) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(QUARVENIK_GANGLINIE_BINARY));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned =
        posix_spawn(&pid, QUARVENIK_GANGLINIE_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Inventory(benchmark::State& state) {
    const std::string jobs = std::to_string(state.range(0));
    long peak = 0;
    for (auto _ : state) {
        std::filesystem::remove_all("aus");
        const auto start = std::chrono::steady_clock::now();
        if (!RunChild({"--eingabe", "faelle.txt", "--ausgabe", "aus", "--jobs", jobs}, peak)) {
            state.SkipWithError("quarvenik-ganglinie failed");
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    state.counters["jobs"] = static_cast<double>(state.range(0));
    state.counters["cases"] = kCases;
    state.counters["per_case"] = benchmark::Counter(
        kCases, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

int Cores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace

BENCHMARK(Inventory)->Arg(1)->Arg(Cores())->UseManualTime()->Iterations(1)->Unit(
    benchmark::kSecond);

int main(int argc, char** argv) {
    // The inventory and the outputs live in a directory of their own.
    char dir[] = "/tmp/quarvenik-inventory-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return 1;
    WriteInventory("faelle.txt");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
