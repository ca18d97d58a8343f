// The benchmark program: runs every benchmark, then prints one short table
// of what each page, entry and frame costs, with the landing draw as a ratio
// to its floor measured in the same run.
//
// Exit status 1 when the module allocated in any draw, entry or frame, when
// a draw answered from the replayed host differs in its host calls or
// surface operations from the same draw with the simulator, when the
// simulator saw the module do something no host allows, or when a benchmark
// failed. Times are reported, never judged.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench.h"

namespace bench {

namespace {

// The landing draw should cost at most this many times its floor.
const double FloorRatioTarget = 1.5;
// Timed seconds below which a ratio is not worth a verdict.
const double ShortestJudgedRun = 0.05;

struct Result {
    std::vector<double> ns;  // per iteration, one per repetition
    double median_ns = -1;   // the library's median, when it reports one
    double timed_seconds = 0;  // of all repetitions together; -1 not known
    std::map<std::string, double> counters;
    bool failed = false;
    std::string error;

    bool Timed() const { return median_ns >= 0 || !ns.empty(); }
    // The fastest repetition: load elsewhere on the machine only ever adds
    // time, so the fastest is the nearest to the code's own cost. Only the
    // library's median when the repetitions were not shown.
    double Ns() const
    {
        if (!ns.empty()) return *std::min_element(ns.begin(), ns.end());
        return median_ns >= 0 ? median_ns : 0;
    }
    double Counter(const char* name) const
    {
        auto found = counters.find(name);
        return found == counters.end() ? -1 : found->second;
    }
};

double NanosecondsPerIteration(const benchmark::BenchmarkReporter::Run& run)
{
    const double t = run.GetAdjustedCPUTime();
    switch (run.time_unit) {
    case benchmark::kNanosecond: return t;
    case benchmark::kMicrosecond: return t * 1e3;
    case benchmark::kMillisecond: return t * 1e6;
    case benchmark::kSecond: return t * 1e9;
    }
    return t;
}

// The library's console output, and every run kept for the table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    std::map<std::string, Result> results;

protected:
    // Repeated benchmarks show their aggregates only; the table still gets
    // every repetition.
    void PrintRunData(const Run& run) override
    {
        if (run.run_type == Run::RT_Iteration && run.repetitions > 1 && !run.error_occurred) return;
        benchmark::ConsoleReporter::PrintRunData(run);
    }

public:

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Result& result = results[run.run_name.function_name];
            if (run.error_occurred) {
                result.failed = true;
                result.error = run.error_message;
                continue;
            }
            // With aggregates only on display, the median stands for the
            // repetitions.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            if (median) {
                result.median_ns = NanosecondsPerIteration(run);
                if (result.ns.empty()) result.timed_seconds = -1;  // not known
            } else {
                result.ns.push_back(NanosecondsPerIteration(run));
                result.timed_seconds += NanosecondsPerIteration(run) * static_cast<double>(run.iterations) * 1e-9;
            }
            // Counts are alike in every repetition; the largest is kept so
            // that one repetition that allocated shows.
            for (const auto& counter : run.counters) {
                auto kept = result.counters.find(counter.first);
                if (kept == result.counters.end() || counter.second.value > kept->second)
                    result.counters[counter.first] = counter.second.value;
            }
        }
    }
};

std::string Number(double value)
{
    if (value < 0) return "-";
    char text[32];
    if (value >= 100 || value == 0)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Counts are whole per iteration when every iteration does the same; a
// fraction shows an iteration that did something the others did not.
std::string Count(double value)
{
    if (value < 0) return "-";
    char text[32];
    if (value == static_cast<double>(static_cast<long long>(value)))
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

class Summary {
public:
    explicit Summary(const std::map<std::string, Result>& results) : results_(results)
    {
        const Result* floor = Find("LandingFloor");
        if (floor != nullptr && floor->Timed()) floor_ns_ = floor->Ns();
    }

    // Prints the table; false when a fault (not a time) was found.
    bool Print()
    {
        std::printf("\nTarvik: what a draw costs (ns: CPU time per call, fastest repetition; counts per call)\n");
        if (AnyStartingWith("Draw/") || floor_ns_ > 0) {
            Header("page", "ns/draw", "x floor", "with sim");
            for (int i = 0; i < PageCount; ++i) PagesRow(static_cast<Page>(i));
            if (floor_ns_ > 0)
                std::printf("%-28s %9s %8s\n", "floor: landing arithmetic", Number(floor_ns_).c_str(), "1");
        }
        if (AnyStartingWith("Entry/") || AnyStartingWith("RasterFrame/")) {
            std::printf("\n");
            Header("entry or frame", "ns", "", "");
            OtherRow("target entry", "Entry/target");
            OtherRow("memory entry, file written", "Entry/memory/settings_written");
            OtherRow("memory entry, file refused", "Entry/memory/settings_refused");
            OtherRow("raster frame 512 (Cairo)", "RasterFrame/512");
            OtherRow("raster frame 1024 (Cairo)", "RasterFrame/1024");
        }
        std::printf("\n");
        if (!AllocationsCounted()) std::printf("allocations are not counted in this build\n");
        if (!World::Get().OnTmpfs()) std::printf("note: the settings file was written to disk, not tmpfs\n");
        LandingVerdict(Page::Approach);
        LandingVerdict(Page::OnTarget);
        for (const auto& entry : results_) {
            if (entry.second.failed) Fault(entry.first + " failed: " + entry.second.error);
        }
        if (allocating_ == 0 && AllocationsCounted())
            std::printf("module allocations: 0 in every draw, entry and frame\n");
        for (const std::string& fault : faults_) std::printf("FAULT: %s\n", fault.c_str());
        return faults_.empty();
    }

private:
    bool AnyStartingWith(const std::string& prefix) const
    {
        for (const auto& entry : results_)
            if (entry.first.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }

    static void Header(const char* what, const char* time, const char* ratio, const char* with_sim)
    {
        std::printf("%-28s %9s %8s %7s %6s %8s %11s %8s\n", what, time, ratio, "allocs", "host", "surface", with_sim,
                    "host");
        std::printf("%-28s %9s %8s %7s %6s %8s %11s %8s\n", "", "", "", "", "calls", "ops", *with_sim ? "host ns" : "",
                    "allocs");
    }

    const Result* Find(const std::string& name) const
    {
        auto found = results_.find(name);
        return found == results_.end() ? nullptr : &found->second;
    }

    // Kept for the end, so the table stays whole.
    void Fault(const std::string& what) { faults_.push_back(what); }

    void CheckAllocations(const std::string& label, const Result& result)
    {
        if (AllocationsCounted() && result.Counter(ModuleAllocationsCounter) > 0) {
            ++allocating_;
            Fault(label + ": the module allocated " + Count(result.Counter(ModuleAllocationsCounter)) + " per call");
        }
    }

    void PagesRow(Page page)
    {
        const std::string base = std::string("Draw/") + PageName(page);
        const Result* alone = Find(base + "/module_alone");
        const Result* with_sim = Find(base + "/sim_host");
        if (alone == nullptr && with_sim == nullptr) return;
        const Result* counts = alone != nullptr ? alone : with_sim;
        const double ns = alone != nullptr && alone->Timed() ? alone->Ns() : -1;
        const double ratio = ns > 0 && floor_ns_ > 0 ? ns / floor_ns_ : -1;
        char ratio_text[32] = "-";
        if (ratio > 0) std::snprintf(ratio_text, sizeof ratio_text, "%.2f", ratio);
        std::printf("%-28s %9s %8s %7s %6s %8s %11s %8s\n", PageName(page), Number(ns).c_str(), ratio_text,
                    Count(counts->Counter(ModuleAllocationsCounter)).c_str(),
                    Count(counts->Counter(HostCallsCounter)).c_str(),
                    Count(counts->Counter(SurfaceOpsCounter)).c_str(),
                    Number(with_sim != nullptr && with_sim->Timed() ? with_sim->Ns() : -1).c_str(),
                    Count(with_sim != nullptr ? with_sim->Counter(HostAllocationsCounter) : -1).c_str());
        if (alone != nullptr) CheckAllocations(base + " (host replayed)", *alone);
        if (with_sim != nullptr) CheckAllocations(base + " (simulator)", *with_sim);
        if (alone != nullptr && with_sim != nullptr && !alone->failed && !with_sim->failed) {
            for (const char* counter : {HostCallsCounter, SurfaceOpsCounter}) {
                if (alone->Counter(counter) != with_sim->Counter(counter))
                    Fault(base + ": the replayed host changed the draw's " + counter);
            }
        }
    }

    void OtherRow(const char* label, const std::string& name)
    {
        const Result* result = Find(name);
        if (result == nullptr) return;
        std::printf("%-28s %9s %8s %7s %6s %8s %11s %8s\n", label, Number(result->Timed() ? result->Ns() : -1).c_str(),
                    "", Count(result->Counter(ModuleAllocationsCounter)).c_str(),
                    Count(result->Counter(HostCallsCounter)).c_str(), Count(result->Counter(SurfaceOpsCounter)).c_str(),
                    "", Count(result->Counter(HostAllocationsCounter)).c_str());
        CheckAllocations(label, *result);
    }

    // Reported, not judged: a time depends on the machine.
    void LandingVerdict(Page page)
    {
        const Result* alone = Find(std::string("Draw/") + PageName(page) + "/module_alone");
        if (alone == nullptr || !alone->Timed() || floor_ns_ <= 0) return;
        const double ratio = alone->Ns() / floor_ns_;
        // A run of a few milliseconds (the smoke test's) measures little.
        const Result* floor = Find("LandingFloor");
        const bool too_short = (alone->timed_seconds >= 0 && alone->timed_seconds < ShortestJudgedRun) ||
                               (floor->timed_seconds >= 0 && floor->timed_seconds < ShortestJudgedRun);
        std::printf("%s: %.2f times its floor (target at most %.1f): %s\n", PageName(page), ratio, FloorRatioTarget,
                    too_short ? "too short a run to tell" : ratio <= FloorRatioTarget ? "within" : "OVER");
    }

    const std::map<std::string, Result>& results_;
    double floor_ns_ = -1;
    std::vector<std::string> faults_;
    int allocating_ = 0;  // benchmarks in which the module allocated
};

// The hooks must see what they are there to count, or every zero in the
// table would mean nothing: a block from new and one from malloc in the
// program's own code, one in host code, and one host call.
bool CountingWorks()
{
    const Counts start = CurrentCounts();
    int* number = new int(1);
    benchmark::DoNotOptimize(number);
    delete number;
    void* block = std::malloc(16);
    benchmark::DoNotOptimize(block);
    std::free(block);
    {
        HostScope host;
        number = new int(2);
        benchmark::DoNotOptimize(number);
        delete number;
    }
    benchmark::DoNotOptimize(oapiCockpitMode());
    const Counts used = CurrentCounts() - start;
    if (AllocationsCounted() && (used.module_allocations != 2 || used.host_allocations < 1)) {
        std::printf("FAULT: the allocation hooks counted %lld allocations of the program and %lld of the host\n",
                    used.module_allocations, used.host_allocations);
        return false;
    }
    if (used.host_calls != 1) {
        std::printf("FAULT: the host hooks counted %lld calls for one\n", used.host_calls);
        return false;
    }
    return true;
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::World::Get();
    if (!bench::CountingWorks()) return 1;
    bench::RegisterDrawBenchmarks();
    bench::RegisterEntryBenchmarks();
    bench::RegisterRasterBenchmarks();

    bench::SummaryReporter reporter;
    const size_t matched = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::World::Get().Stop();
    // Nothing ran: a filter that matches nothing fails (the library says
    // so), a listing of the benchmarks does not.
    if (reporter.results.empty()) return matched > 0 ? 0 : 1;

    bool good = bench::Summary(reporter.results).Print();
    if (sim::Host::Get().Failed()) {
        std::printf("FAULT: the simulator reported an error:\n%s", bench::World::Get().HostOutput().c_str());
        good = false;
    }
    return good ? 0 : 1;
}
