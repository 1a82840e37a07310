// Start-up time and peak memory: from process start to the main window shown
// and painted, for the program on each data size and for the baseline window
// in the same run (on raster surfaces as the program, and with Qt's default
// GL-capable ones for reference). Each run is a fresh process; the time is taken before the
// process is spawned and at its first paint (both on CLOCK_MONOTONIC), the
// peak memory is the child's maximum resident set from wait4(). The probe
// closes its windows once the start has settled: the time from that close to
// the end of the process is the quit's ("quit_ms"). The program's runs also
// tell when the start-up alert was painted ("alert_ms", from the start).
//
// Extra options: --runs=N (default 7), the median of the runs is reported;
// --work-dir=DIR, the folder of the runs' home folders and logs (default: a
// temporary folder, removed at the end). The data root is only read.

#include "bench/bench_options.h"
#include "demo/data_generator.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int child_timeout_ms = 60000;

struct Target
{
    std::string name;       // benchmark name: startup/<size>
    std::string executable; // what to start
    QString home;           // $HOME of the child
    QString stderr_path;    // where the child's stderr goes
    bool counts_prompts;    // the program: how many boxes the handler answered
};

struct RunResult
{
    double seconds = 0.0;
    // From the start to the start-up alert's first paint (0: no alert).
    double alert_seconds = 0.0;
    // From the probe's close of every window to the end of the process.
    double quit_ms = 0.0;
    double max_rss_mib = 0.0;
    int prompts = 0;
    std::string error;
};

long long monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

RunResult run_once(const Target &target)
{
    RunResult result;
    // The environment as it is, with $HOME pointing at the target's folder.
    std::vector<std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "HOME=", 5) != 0) {
            variables.emplace_back(*entry);
        }
    }
    variables.push_back("HOME=" + target.home.toStdString());
    std::vector<char *> env;
    for (std::string &variable : variables) {
        env.push_back(variable.data());
    }
    env.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string stderr_path = target.stderr_path.toStdString();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = target.executable;
    char *argv[] = {program.data(), nullptr};

    pid_t pid = 0;
    const long long started = monotonic_ns();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        result.error = "cannot start " + program + ": " + std::strerror(spawned);
        return result;
    }

    // Read the child's lines until it ends; the paint line carries the time.
    std::string output;
    long long painted = 0;
    long long quit = 0;
    const long long deadline = started + child_timeout_ms * 1000000LL;
    for (;;) {
        const long long left_ms = (deadline - monotonic_ns()) / 1000000LL;
        if (left_ms <= 0) {
            kill(pid, SIGKILL);
            result.error = "no paint within " + std::to_string(child_timeout_ms / 1000) + " s: " + program;
            break;
        }
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left_ms)) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const long long ended = monotonic_ns();
    result.max_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;

    size_t line_start = 0;
    while (line_start < output.size()) {
        size_t line_end = output.find('\n', line_start);
        if (line_end == std::string::npos) {
            line_end = output.size();
        }
        const std::string line = output.substr(line_start, line_end - line_start);
        if (line.rfind("first_paint_ns ", 0) == 0) {
            painted = std::stoll(line.substr(15));
        } else if (line.rfind("alert_paint_ns ", 0) == 0) {
            result.alert_seconds = static_cast<double>(std::stoll(line.substr(15)) - started) / 1e9;
        } else if (line.rfind("quit_ns ", 0) == 0) {
            quit = std::stoll(line.substr(8));
        } else if (line.rfind("note prompt ", 0) == 0) {
            ++result.prompts;
        }
        line_start = line_end + 1;
    }
    if (result.error.empty() && painted == 0) {
        result.error = program + " ended without painting (status " + std::to_string(status) + "), see " + stderr_path;
    }
    result.seconds = static_cast<double>(painted - started) / 1e9;
    result.quit_ms = static_cast<double>(ended - quit) / 1e6;
    return result;
}

void measure(benchmark::State &state, const Target &target)
{
    for (auto _ : state) {
        const RunResult run = run_once(target);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["max_rss_MiB"] = run.max_rss_mib;
        state.counters["quit_ms"] = run.quit_ms;
        // Only where boxes can come up: a counter that is always 0 has no
        // defined spread, and Google Benchmark writes that as NaN.
        if (target.counts_prompts) {
            state.counters["prompts"] = run.prompts;
            state.counters["alert_ms"] = run.alert_seconds * 1e3;
        }
    }
}

// A home folder holding Documents/Трелвикс/trelvix_data.db: a fresh copy of
// the database of the data folder `source` (none when it is empty), so every
// run of this program starts from it.
QString prepare_home(const QString &root, const QString &name, const QString &source)
{
    const QString home = QDir(root).filePath(name);
    QDir(home).removeRecursively();
    const QString data = QDir(home).filePath(QStringLiteral("Documents/Трелвикс"));
    if (source.isEmpty()) {
        if (!QDir().mkpath(data)) {
            throw std::runtime_error("cannot create " + data.toStdString());
        }
    } else {
        demo_data::copy_database(source, data);
    }
    return home;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    BenchOptions options;
    QStringList extra;
    if (!BenchOptions::parse(argc, argv, &options, {QStringLiteral("--runs"), QStringLiteral("--work-dir")}, &extra)) {
        return 2;
    }
    const int runs = extra.at(0).isEmpty() ? 7 : extra.at(0).toInt();
    if (runs < 1) {
        std::fprintf(stderr, "--runs must be at least 1\n");
        return 2;
    }
    const bool has_display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !has_display) {
        std::fprintf(stderr, "startup_bench: no display; using QT_QPA_PLATFORM=offscreen\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QByteArray platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                    ? QByteArray("xcb on ") + qgetenv("DISPLAY")
                                    : qgetenv("QT_QPA_PLATFORM");

    // The runs write into their home folders (logs, the daily copy): never
    // into the generated data, which other benchmarks may be reading.
    QTemporaryDir temporary;
    const QString work = extra.at(1).isEmpty() ? temporary.path() : QDir(extra.at(1)).absolutePath();
    if (!temporary.isValid() && extra.at(1).isEmpty()) {
        std::fprintf(stderr, "startup_bench: no temporary folder\n");
        return 1;
    }
    std::vector<Target> targets;
    try {
        const QString logs = QDir(work).filePath(QStringLiteral("logs"));
        QDir().mkpath(logs);
        targets.push_back({"startup/baseline", TRELVIX_BASELINE_WINDOW,
                           prepare_home(work, QStringLiteral("baseline"), QString()),
                           QDir(logs).filePath(QStringLiteral("baseline.stderr")), false});
        targets.push_back({"startup/baseline_gl", TRELVIX_BASELINE_WINDOW_GL,
                           prepare_home(work, QStringLiteral("baseline_gl"), QString()),
                           QDir(logs).filePath(QStringLiteral("baseline_gl.stderr")), false});
        for (const QString &size : options.sizes) {
            targets.push_back({"startup/" + size.toStdString(), TRELVIX_STARTUP_PROBE,
                               prepare_home(work, size, options.data_folder(size)),
                               QDir(logs).filePath(size + QStringLiteral(".stderr")), true});
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    for (const Target &target : targets) {
        benchmark::RegisterBenchmark(target.name.c_str(),
                                     [&target](benchmark::State &state) { measure(state, target); })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::AddCustomContext("qt_platform", platform.toStdString());
    benchmark::AddCustomContext("runs", std::to_string(runs));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
