// quarvenik-ganglinie over an inventory of 200 typical cases, as a user runs
// it: the real program in a child process, on one thread and on all cores,
// with the wall time of the run and the child's peak memory (its largest
// resident set), and on one thread in turns with the calculator's batch of
// the same cases and with --schnell, with the ratios of their medians. And
// the memory at scale: two inventories of small cases
// with four warnings each, 2,000 and 20,000 of them, whose difference in
// peak memory is what each further case costs, with the size of the
// overview picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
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

// Runs `program` with `args`, standard input from `input` (none if null)
// and its output discarded; false if it does not end with exit code 0.
// `peakKilobytes`: its largest resident set.
bool RunProgram(const char* program, const std::vector<std::string>& args, const char* input,
                long& peakKilobytes) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input != nullptr) posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The warnings of thousands of cases too: the exit code tells a failure.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned =
        posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// quarvenik-ganglinie with `args`.
bool RunChild(const std::vector<std::string>& args, long& peakKilobytes) {
    return RunProgram(QUARVENIK_GANGLINIE_BINARY, args, nullptr, peakKilobytes);
}

// Seconds that `run` takes.
template <class Run>
double Seconds(const Run& run) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = run();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return ok ? elapsed.count() : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

// Runs `first` and `second` in turns, five of each: the medians of their
// times (counters `<name>_s`) and their ratio, second to first, which a
// loaded machine changes less than the times. Pin it to one core (taskset)
// so that both get the same one.
void InTurns(benchmark::State& state, const char* firstName, const std::function<bool()>& first,
             const char* secondName, const std::function<bool()>& second) {
    constexpr int kPairs = 5;
    std::vector<double> a;
    std::vector<double> b;
    for (auto _ : state) {
        for (int k = 0; k < kPairs; ++k) {
            std::filesystem::remove_all("aus");
            a.push_back(Seconds(first));
            std::filesystem::remove_all("aus");
            b.push_back(Seconds(second));
            if (a.back() < 0 || b.back() < 0) {
                state.SkipWithError("a program failed");
                return;
            }
        }
        state.SetIterationTime(Median(b));
    }
    state.counters[std::string(firstName) + "_s"] = Median(a);
    state.counters[std::string(secondName) + "_s"] = Median(b);
    state.counters["ratio"] = Median(b) / Median(a);
}

// The inventory on one thread against the calculator's batch of the same
// cases (InputFile.txt, answered "j").
void InventoryAgainstCalculator(benchmark::State& state) {
    std::filesystem::copy_file("faelle.txt", "InputFile.txt",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream("ja.txt", std::ios::trunc) << "j\n";
    long peak = 0;
    InTurns(
        state, "calculator", [&] { return RunProgram(QUARVENIK_BINARY, {}, "ja.txt", peak); },
        "inventory",
        [&] {
            return RunChild({"--eingabe", "faelle.txt", "--ausgabe", "aus", "--jobs", "1"}, peak);
        });
}

// The inventory on one thread with --schnell against the same without it.
void FastInventoryAgainstScalar(benchmark::State& state) {
    long peak = 0;
    const auto inventory = [&](bool fast) {
        std::vector<std::string> args = {"--eingabe", "faelle.txt", "--ausgabe", "aus",
                                         "--jobs",    "1"};
        if (fast) args.push_back("--schnell");
        return RunChild(args, peak);
    };
    InTurns(
        state, "scalar", [&] { return inventory(false); }, "fast",
        [&] { return inventory(true); });
}

int Cores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

// The cases of the memory benchmark: small dams that compute quickly, each
// with four values outside their range (Vw, HD, BK, mD), as a careless
// inventory has them.
void WriteSmallCases(const std::string& path, int count) {
    std::ofstream file(path, std::ios::trunc);
    std::uint64_t state = 20261224;
    for (int k = 0; k < count; ++k) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const int spread = static_cast<int>((state >> 33) % 400);
        file << 100 + spread << " 0.5 0.3 5 " << spread % 7 << "\n";
    }
}

void InventoryMemory(benchmark::State& state) {
    constexpr int kSmall = 2000;
    constexpr int kLarge = 20000;
    WriteSmallCases("klein.txt", kSmall);
    WriteSmallCases("gross.txt", kLarge);
    const std::string jobs = std::to_string(std::min(Cores(), 6));
    long small = 0;
    long large = 0;
    std::uintmax_t pictureSmall = 0;
    std::uintmax_t pictureLarge = 0;
    for (auto _ : state) {
        for (const auto& [input, peak, picture] :
             {std::tuple{"klein.txt", &small, &pictureSmall},
              std::tuple{"gross.txt", &large, &pictureLarge}}) {
            std::filesystem::remove_all("aus");
            if (!RunChild({"--eingabe", input, "--ausgabe", "aus", "--jobs", jobs}, *peak)) {
                state.SkipWithError("quarvenik-ganglinie failed");
                return;
            }
            *picture = std::filesystem::file_size("aus/uebersicht.svg");
        }
        std::filesystem::remove_all("aus");
    }
    state.counters["peak_rss_kB_2000"] = static_cast<double>(small);
    state.counters["peak_rss_kB_20000"] = static_cast<double>(large);
    state.counters["bytes_per_case"] =
        static_cast<double>(large - small) * 1024 / (kLarge - kSmall);
    // Up to 2,000 cases every point carries its case; beyond, points are
    // drawn once per half pixel.
    state.counters["svg_bytes_2000"] = static_cast<double>(pictureSmall);
    state.counters["svg_bytes_20000"] = static_cast<double>(pictureLarge);
}

}  // namespace

BENCHMARK(Inventory)->Arg(1)->Arg(Cores())->UseManualTime()->Iterations(1)->Unit(
    benchmark::kSecond);
BENCHMARK(InventoryAgainstCalculator)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(FastInventoryAgainstScalar)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(InventoryMemory)->Iterations(1)->Unit(benchmark::kSecond);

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
