#pragma once

#include "views/overview/event_reads.h"
#include "views/overview/overview_figures.h"

#include <QDate>

#include <future>
#include <memory>
#include <optional>

class DatabaseManager;
class StartupReads;

// The file's store and the first screen's reads begun over it.
struct OpenedStore
{
    std::unique_ptr<DatabaseManager> db;
    // Goes before the store it reads.
    std::unique_ptr<StartupReads> reads;

    OpenedStore();
    OpenedStore(OpenedStore &&) noexcept;
    // No assignment: the store must outlive the reads begun over it.
    OpenedStore &operator=(OpenedStore &&) = delete;
    ~OpenedStore();
};

// What the first screen shows, read on a thread of its own while the window
// is built: the start-up alert's events (which the overview's first fill
// shows too) and the overview's figures of its first period. Each operation
// of the store takes its own connection, so the reads need nothing of the
// window's thread. A failed read is logged and gives nothing: the alert is
// then skipped and the overview reads for itself, as it always does.
class StartupReads
{
public:
    // Starts reading `db`, which outlives this object; `today` is the day
    // the window shows.
    StartupReads(const DatabaseManager &db, const QDate &today);
    // Waits for the thread's reads if nobody took them.
    ~StartupReads();

    StartupReads(const StartupReads &) = delete;
    StartupReads &operator=(const StartupReads &) = delete;

    // Opens the store of the data folder on a thread of its own (the splash
    // is shown meanwhile) and begins the reads as soon as it is open. The
    // future gives what the store's opening threw.
    static std::future<OpenedStore> open_file(const QDate &today);

    // Wait for the thread the first time either is asked for.
    const std::optional<EventReads> &events();
    const std::optional<OverviewFigures> &figures();

private:
    struct Result
    {
        std::optional<EventReads> events;
        std::optional<OverviewFigures> figures;
    };

    const Result &result();

    std::future<Result> reading_;
    std::optional<Result> result_;
};
