#include "app/startup_reads.h"

#include "app/startup_alert.h"
#include "store/database_manager.h"
#include "views/overview/overview_tab.h"

#include <QDebug>

#include <exception>
#include <system_error>

StartupReads::StartupReads(const DatabaseManager &db, const QDate &today)
{
    const DatabaseManager *store = &db;
    const auto read = [store, today] {
        Result result;
        // Three connections side by side: the figures, the fuel check, and
        // the events and expired documents on this thread.
        const auto read_figures = [store, today]() -> std::optional<OverviewFigures> {
            try {
                return OverviewTab::read_figures(*store, OverviewTab::first_start(today), today);
            } catch (const std::exception &error) {
                // The overview reads again as it is shown, and says so if that fails too.
                qWarning().noquote() << "Не удалось заранее прочитать показатели обзора:"
                                     << QString::fromUtf8(error.what());
                return std::nullopt;
            }
        };
        std::future<std::optional<OverviewFigures>> figures;
        try {
            figures = std::async(std::launch::async, read_figures);
        } catch (const std::system_error &) {
            figures = std::async(std::launch::deferred, read_figures);
        }
        result.events = StartupAlert::read_side_by_side(*store);
        result.figures = figures.get();
        return result;
    };
    try {
        reading_ = std::async(std::launch::async, read);
    } catch (const std::system_error &) {
        // No thread to be had: read when asked, on the window's thread.
        reading_ = std::async(std::launch::deferred, read);
    }
}

OpenedStore::OpenedStore() = default;
OpenedStore::OpenedStore(OpenedStore &&) noexcept = default;
OpenedStore::~OpenedStore()
{
    reads.reset();
}

std::future<OpenedStore> StartupReads::open_file(const QDate &today)
{
    const auto open = [today] {
        OpenedStore opened;
        opened.db = std::make_unique<DatabaseManager>();
        opened.reads = std::make_unique<StartupReads>(*opened.db, today);
        return opened;
    };
    try {
        return std::async(std::launch::async, open);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, open);
    }
}

// The future of a thread waits for it as it goes; one left deferred (no
// thread to be had) and never asked reads nothing.
StartupReads::~StartupReads() = default;

const StartupReads::Result &StartupReads::result()
{
    if (!result_) {
        result_ = reading_.get();
    }
    return *result_;
}

const std::optional<EventReads> &StartupReads::events()
{
    return result().events;
}

const std::optional<OverviewFigures> &StartupReads::figures()
{
    return result().figures;
}
