#include <benchmark/benchmark.h>

int RunBenchChild(int argc, char** argv);

int main(int argc, char** argv) {
    if (int rc = RunBenchChild(argc, argv); rc >= 0) return rc;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
