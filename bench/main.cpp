// orrery-bench: every benchmark of the kit beside its Qt peer, then one line per comparison.

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace orrery::bench {
namespace {

struct Ratio {
    std::string what;
    long n;
    std::string first, second;
};

struct Figure {
    std::string what;
    long n;
    double value;
};

std::vector<Ratio>& Ratios() {
    static std::vector<Ratio> ratios;
    return ratios;
}

std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

std::vector<Figure>& Figures() {
    static std::vector<Figure> figures;
    return figures;
}

// Keeps the real time of every run, preferring the median of repeated runs.
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: the ratio lines are read by scripts.
    CapturingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    times[name] = run.GetAdjustedRealTime();
            } else if (!times.count(name) || run.repetitions <= 1) {
                times.emplace(name, run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

void RegisterRatio(const std::string& what, long n, const std::string& first,
                   const std::string& second) {
    Ratios().push_back({what, n, first, second});
}

void RecordNote(const std::string& text) {
    Notes().push_back(text);
}

void RecordFigure(const std::string& what, long n, double value) {
    for (auto& f : Figures())
        if (f.what == what && f.n == n) {
            f.value = value;
            return;
        }
    Figures().push_back({what, n, value});
}

} // namespace orrery::bench

int main(int argc, char** argv) {
    using namespace orrery::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The readers log as they go; keep that out of the user's own log.
    QTemporaryDir logDir;
    if (qEnvironmentVariableIsEmpty("ORRERY_LOG"))
        qputenv("ORRERY_LOG",
                QDir(logDir.path()).filePath(QStringLiteral("LOG.TXT")).toLocal8Bit());
    // What the editor keeps for its user (its toolbars) goes to a folder of the run's own: the
    // benchmarks start from what they set up, not from the user's arrangement.
    qputenv("XDG_CONFIG_HOME",
            QDir(logDir.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& note : Notes())
        std::printf("%s\n", note.c_str());
    for (const auto& f : Figures())
        std::printf("figure %s %ld %.6g\n", f.what.c_str(), f.n, f.value);
    for (const auto& r : Ratios()) {
        const auto a = reporter.times.find(r.first), b = reporter.times.find(r.second);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
            continue; // filtered out on the command line
        std::printf("ratio %s %ld %.4f\n", r.what.c_str(), r.n, a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
