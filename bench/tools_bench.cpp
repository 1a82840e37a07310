// The export to Excel and the backup on each generated size: the whole work
// behind the two menu items, without their dialogs.

#include "app/application.h"
#include "bench/bench_options.h"
#include "bench/bench_size.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tools/core/auto_backup.h"
#include "tools/core/backup_catalog.h"
#include "tools/core/copy_job.h"
#include "tools/core/database_backup.h"
#include "tools/core/database_restore.h"
#include "tools/core/excel_exporter.h"
#include "tools/core/restore_marker.h"
#include "tools/core/restore_preparation.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using SizeContext = BenchSize;

void run_export(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
    const QString path = QDir(folder).filePath(QStringLiteral("export.xlsx"));
    try {
        for (auto _ : state) {
            ExcelExporter(*c.db).export_to(path);
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Every record of the year to the data's last day, as "Экспорт в Excel за период…" writes it.
void run_period_export(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
    const QString path = QDir(folder).filePath(QStringLiteral("period.xlsx"));
    try {
        for (auto _ : state) {
            ExcelExporter(*c.db).export_period_to(path, c.last_day.addYears(-1).addDays(1), c.last_day);
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void run_backup(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
    try {
        for (auto _ : state) {
            DatabaseBackup::create(c.db->db_path(), folder);
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(c.db->db_path()).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The yardstick of the backup: the same file copied as it is, nothing else.
void run_file_copy(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    const std::filesystem::path source(QFile::encodeName(c.db->db_path()).toStdString());
    const std::filesystem::path target(
        QFile::encodeName(QDir(folder).filePath(QStringLiteral("copy.db"))).toStdString());
    try {
        for (auto _ : state) {
            std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The yardstick of the restore and of the daily copy, which must survive a
// power cut: the same file copied and synced to the disk.
void run_synced_file_copy(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    const std::filesystem::path source(QFile::encodeName(c.db->db_path()).toStdString());
    const QString target_path = QDir(folder).filePath(QStringLiteral("synced_copy.db"));
    const std::filesystem::path target(QFile::encodeName(target_path).toStdString());
    try {
        for (auto _ : state) {
            std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
            const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0) {
                state.SkipWithError("cannot sync the copy");
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The first start of a day: the copy, its check and the rotation.
void run_daily_backup(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    const QString backups = QDir(folder).filePath(QStringLiteral("daily"));
    // Each repetition starts again from the same day: the copies of an
    // earlier one would make every copy of this one "already made today".
    QDir(backups).removeRecursively();
    QDate day = c.last_day;
    try {
        for (auto _ : state) {
            day = day.addDays(1);
            Clock::pin(QDateTime(day, QTime(8, 0)));
            AutoBackup::run(c.db->db_path(), backups);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
    QDir(backups).removeRecursively();
}

// A quit during the daily copy: the copy is stopped half-way (after
// `delay_ms`, as a benchmark's start is closed), timed from the stop to the end
// of its thread, which is what the window's close waits for.
void run_daily_backup_stop(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    constexpr int delay_ms = 150;
    const QString backups = QDir(folder).filePath(QStringLiteral("stopped"));
    try {
        for (auto _ : state) {
            QDir(backups).removeRecursively();
            Clock::pin(QDateTime(c.last_day.addDays(1), QTime(8, 0)));
            const QString source = c.db->db_path();
            CopyJob job([&source, &backups](
                            const BackupWriter::Progress &progress) { AutoBackup::run(source, backups, progress); },
                        nullptr);
            job.start();
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            const auto stop = std::chrono::steady_clock::now();
            job.stop_and_wait();
            const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - stop;
            state.SetIterationTime(waited.count());
            if (!job.was_stopped()) {
                state.SkipWithError("the copy ended before the stop");
            }
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
    QDir(backups).removeRecursively();
}

// Opening the restore: every backup of a full folder read for its counts.
void run_restore_list(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    const QString backups = QDir(folder).filePath(QStringLiteral("list"));
    try {
        for (int day = 0; day < AutoBackup::kept_copies + 2; ++day) {
            Clock::pin(QDateTime(c.last_day.addDays(-day), QTime(8, 0)));
            AutoBackup::run(c.db->db_path(), backups);
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(BackupCatalog::list(backups));
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
    // Sixteen copies of "huge" are 19 GB: they go before the next benchmark.
    QDir(backups).removeRecursively();
}

// A backup to restore from and a scratch database of the same size to
// restore into; the data folder itself is never written.
struct RestoreFiles
{
    QString source;
    QString target;
    QString backups;
};

// Which backup is restored: the daily copy, which carries the digest of its
// checked bytes, or a file from elsewhere (a manual backup without its
// digest), which does not.
enum class Source
{
    daily_copy,
    unrecorded,
};

// Runs `measure` on freshly prepared files; a failure skips the benchmark.
void with_restore_files(benchmark::State &state, const SizeContext &c, const QString &folder, Source kind,
                        const std::function<void(const RestoreFiles &)> &measure)
{
    try {
        RestoreFiles files;
        files.backups = QDir(folder).filePath(QStringLiteral("restore"));
        QDir(files.backups).removeRecursively();
        Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
        if (kind == Source::daily_copy) {
            files.source = AutoBackup::run(c.db->db_path(), files.backups).value_or(QString());
        } else {
            files.source = DatabaseBackup::create(c.db->db_path(), files.backups);
            ::removexattr(QFile::encodeName(files.source).constData(), "user.trelvix.sha256");
        }
        files.target = QDir(folder).filePath(QStringLiteral("restore_target.db"));
        QFile::remove(files.target);
        if (!QFile::copy(files.source, files.target)) {
            state.SkipWithError("cannot copy the database");
            return;
        }
        // The safety copies of the target go elsewhere, named by the next second.
        Clock::pin(QDateTime(c.last_day, QTime(12, 0, 1)));
        measure(files);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
    // A few copies of "huge" are gigabytes: none stays for the next benchmark.
    QDir(QDir(folder).filePath(QStringLiteral("restore"))).removeRecursively();
    QDir(QDir(folder).filePath(QStringLiteral("restore_safety"))).removeRecursively();
    QFile::remove(QDir(folder).filePath(QStringLiteral("restore_target.db")));
}

// The check of the chosen copy alone: its digest (the daily copy) or
// SQLite's integrity check (unrecorded), and the layout check.
void run_restore_check(benchmark::State &state, const SizeContext &c, const QString &folder, Source kind)
{
    with_restore_files(state, c, folder, kind, [&state](const RestoreFiles &files) {
        for (auto _ : state) {
            const DatabaseRestore checked(files.source);
        }
    });
}

// The page copy of a checked backup into the live file alone, without the
// journal as the restore makes it.
void run_restore_copy(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    with_restore_files(state, c, folder, Source::daily_copy, [&state](const RestoreFiles &files) {
        const DatabaseRestore checked(files.source);
        for (auto _ : state) {
            checked.copy_into(files.target, DatabaseRestore::default_busy_timeout_ms, {},
                              DatabaseRestore::Journal::off);
        }
    });
}

// The whole wait of a restore once the copy is chosen: its check beside the
// safety copy of the live file, then the page copy into it (the question
// between them left out).
void run_restore(benchmark::State &state, const SizeContext &c, const QString &folder, Source kind)
{
    const QString safety_folder = QDir(folder).filePath(QStringLiteral("restore_safety"));
    with_restore_files(state, c, folder, kind, [&state, &safety_folder](const RestoreFiles &files) {
        for (auto _ : state) {
            const RestorePreparation prepared(files.source, files.target, safety_folder);
            RestoreMarker::copy_with_way_back(prepared.checked(), files.target, prepared.safety_copy());
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    BenchOptions options;
    if (!BenchOptions::parse(argc, argv, &options)) {
        return 2;
    }
    int app_argc = 1;
    QCoreApplication app(app_argc, argv);
    // The workbooks are written as the program writes them.
    Application::use_c_numeric_locale();
    QTemporaryDir out;
    if (!out.isValid()) {
        std::fprintf(stderr, "tools_bench: no temporary folder\n");
        return 1;
    }

    using Run = void (*)(benchmark::State &, const SizeContext &, const QString &);
    const std::vector<std::pair<const char *, Run>> runs = {
        {"export_to_excel", run_export},
        {"export_period_to_excel", run_period_export},
        {"create_backup", run_backup},
        {"file_copy", run_file_copy},
        {"synced_file_copy", run_synced_file_copy},
        {"daily_backup", run_daily_backup},
        {"daily_backup_stop", run_daily_backup_stop},
        {"restore_list", run_restore_list},
        {"restore_check",
         [](benchmark::State &state, const SizeContext &c, const QString &folder) {
             run_restore_check(state, c, folder, Source::daily_copy);
         }},
        {"restore_check_unrecorded",
         [](benchmark::State &state, const SizeContext &c, const QString &folder) {
             run_restore_check(state, c, folder, Source::unrecorded);
         }},
        {"restore_copy", run_restore_copy},
        {"restore",
         [](benchmark::State &state, const SizeContext &c, const QString &folder) {
             run_restore(state, c, folder, Source::daily_copy);
         }},
        {"restore_unrecorded",
         [](benchmark::State &state, const SizeContext &c, const QString &folder) {
             run_restore(state, c, folder, Source::unrecorded);
         }},
    };
    std::vector<std::unique_ptr<SizeContext>> contexts;
    const bool set_up = set_up_sizes<SizeContext>("tools_bench", options, contexts, [&out, &runs](SizeContext &c) {
        const QString target = out.filePath(c.name);
        QDir().mkpath(target);
        for (const auto &[name, run] : runs) {
            auto *added = c.add(name, [&c, run = run, target](benchmark::State &state) { run(state, c, target); });
            if (std::string(name) == "daily_backup_stop") {
                // A few stops: each one first waits for the copy to be under way.
                added->UseManualTime()->Iterations(5);
            }
        }
    });
    if (!set_up) {
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    contexts.clear();
    return 0;
}
