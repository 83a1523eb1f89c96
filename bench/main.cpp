// The benchmarks, then one table of every figure that has a baseline: the
// app's median, the baseline's (the same work by a separate program, or a
// frame budget), their ratio and the goal where there is one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

int RunBenchChild(int argc, char** argv);

namespace {

// Ratios whose goal is a bound (the ratio should stay at or under it). The
// save's longest frame against the same screen's without a save has none:
// the saving panel is drawn over that screen, so it is shown, not judged.
const std::map<std::string, double> kGoals = {
    {"first_ratio", 1.5},
    {"returning_ratio", 1.5},
    {"window_ratio", 1.5},
    {"export_ratio", 1.2},
    {"max_frame_ratio", 1.0},
    {"again_load_frames_ratio", 1.0},
    {"menu_player_again_tap_frames_ratio", 1.0},
    {"max_step_ratio", 1.0},
    {"export_growth_ratio", 1.0},
    {"import_max_frame_ratio", 1.0},
    {"import_mean_frame_ratio", 1.0},
};

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            for (const auto& [name, counter] : run.counters) {
                const std::string suffix = "ratio";
                if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                    continue;
                const std::string tag = name.substr(0, name.size() - suffix.size());
                auto value = [&](std::initializer_list<const char*> keys) {
                    for (const char* k : keys)
                        if (auto it = run.counters.find(tag + k); it != run.counters.end()) return double(it->second);
                    return -1.0;
                };
                // Times in ms; counts of frames where the figure is one.
                const bool frames = value({"app_frames"}) >= 0;
                Row row{run.benchmark_name(), name, frames ? value({"app_frames"}) : value({"app_ms"}),
                        frames ? value({"base_frames"}) : value({"base_ms", "bare_ms"}), double(counter), -1,
                        frames ? "frames" : "ms"};
                if (auto g = kGoals.find(name); g != kGoals.end()) row.goal = g->second;
                rows_.push_back(row);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (rows_.empty()) return;
        std::printf("\nFigures against their baselines (medians; ratio = app / baseline):\n");
        std::printf("%-44s %-26s %10s %10s %8s %6s\n", "benchmark", "figure", "app", "baseline", "ratio", "goal");
        for (const Row& r : rows_) {
            char app[32] = "-", base[32] = "-", goal[32] = "-";
            const char* fmt = r.unit == std::string("frames") ? "%.0f %s" : "%.1f %s";
            if (r.app >= 0) std::snprintf(app, sizeof app, fmt, r.app, r.unit);
            if (r.base >= 0) std::snprintf(base, sizeof base, fmt, r.base, r.unit);
            if (r.goal >= 0) std::snprintf(goal, sizeof goal, "%s%.1f", r.ratio <= r.goal ? "<=" : "!>", r.goal);
            std::printf("%-44s %-26s %10s %10s %8.2f %6s\n", r.bench.c_str(), r.figure.c_str(), app, base, r.ratio,
                        goal);
        }
        std::printf("(\"!>\": the goal is missed; the README says by how much and why.)\n");
    }

private:
    struct Row {
        std::string bench, figure;
        double app, base, ratio, goal;
        const char* unit;
    };
    std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    if (int rc = RunBenchChild(argc, argv); rc >= 0) return rc;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
