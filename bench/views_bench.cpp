// Full refreshes of the overview, the incomes tab and the service tabs: the store reads plus
// the filling of cards, labels and tables, on real widgets shown headless
// (QT_QPA_PLATFORM=offscreen unless a platform is set).

#include "app/user_prompt.h"
#include "bench/bench_options.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "views/money/incomes_tab.h"
#include "views/overview/overview_tab.h"
#include "views/service/equipment_tab.h"
#include "views/service/maintenance_tab.h"
#include "views/service/oil_changes_tab.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

// A refresh that fails shows a warning; here it must neither block nor pass
// unnoticed, so the text is kept and the benchmark reports it as an error.
class RecordingPrompt : public PromptHandler
{
public:
    void message(QMessageBox::Icon, QWidget *, const QString &title, const QString &text) override
    {
        last_ = title + QStringLiteral(": ") + text;
    }
    QMessageBox::StandardButton question(QMessageBox::Icon, QWidget *, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        last_ = title + QStringLiteral(": ") + text;
        return QMessageBox::No;
    }

    // The message shown since the last call, if any.
    QString take()
    {
        QString text;
        std::swap(text, last_);
        return text;
    }

private:
    QString last_;
};

RecordingPrompt prompt;

struct SizeContext
{
    QString size;
    QDate last_day;
    std::unique_ptr<DatabaseManager> db;
    std::unique_ptr<OverviewTab> overview;
    std::unique_ptr<IncomesTab> incomes;
    std::unique_ptr<MaintenanceTab> maintenance;
    std::unique_ptr<OilChangesTab> oil_changes;
    std::unique_ptr<EquipmentTab> equipment;
};

void run_refreshes(benchmark::State &state, const SizeContext &context, TabBase &tab)
{
    Clock::pin(QDateTime(context.last_day, QTime(12, 0)));
    prompt.take();
    for (auto _ : state) {
        tab.refresh();
    }
    // Paint what the last refresh left, outside the timing.
    QApplication::processEvents();
    const QString shown = prompt.take();
    if (!shown.isEmpty()) {
        state.SkipWithError(shown.toStdString().c_str());
    }
}

// Sized like a maximised window on a common screen, so the tables lay out
// their columns as they would in use.
template <typename Tab> std::unique_ptr<Tab> make_tab(DatabaseManager &db)
{
    auto tab = std::make_unique<Tab>(db, nullptr);
    tab->resize(1600, 900);
    tab->show();
    QApplication::processEvents();
    return tab;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    BenchOptions options;
    if (!BenchOptions::parse(argc, argv, &options)) {
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int app_argc = 1;
    QApplication app(app_argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    UserPrompt::set_handler(&prompt);

    std::vector<std::unique_ptr<SizeContext>> contexts;
    try {
        for (const QString &size : options.sizes) {
            auto context = std::make_unique<SizeContext>();
            context->size = size;
            const QString folder = options.data_folder(size);
            context->db = std::make_unique<DatabaseManager>(folder);
            // "Today" is the data's last day (see BenchOptions::last_day);
            // the tabs take their default periods from it.
            context->last_day = BenchOptions::last_day(folder);
            Clock::pin(QDateTime(context->last_day, QTime(12, 0)));
            // Each tab fills itself once while it is built, as at start-up.
            context->overview = make_tab<OverviewTab>(*context->db);
            context->incomes = make_tab<IncomesTab>(*context->db);
            context->maintenance = make_tab<MaintenanceTab>(*context->db);
            context->oil_changes = make_tab<OilChangesTab>(*context->db);
            context->equipment = make_tab<EquipmentTab>(*context->db);
            const QString shown = prompt.take();
            if (!shown.isEmpty()) {
                std::fprintf(stderr, "views_bench: %s\n", qPrintable(shown));
                return 1;
            }
            SizeContext *c = context.get();
            const std::string suffix = "/" + size.toStdString();
            benchmark::RegisterBenchmark(("overview_refresh" + suffix).c_str(), [c](benchmark::State &state) {
                run_refreshes(state, *c, *c->overview);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("incomes_refresh" + suffix).c_str(), [c](benchmark::State &state) {
                run_refreshes(state, *c, *c->incomes);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("maintenance_refresh" + suffix).c_str(), [c](benchmark::State &state) {
                run_refreshes(state, *c, *c->maintenance);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("oil_changes_refresh" + suffix).c_str(), [c](benchmark::State &state) {
                run_refreshes(state, *c, *c->oil_changes);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("equipment_refresh" + suffix).c_str(), [c](benchmark::State &state) {
                run_refreshes(state, *c, *c->equipment);
            })->Unit(benchmark::kMillisecond);
            contexts.push_back(std::move(context));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "views_bench: %s\n", error.what());
        return 1;
    }

    benchmark::AddCustomContext("qt_platform", QApplication::platformName().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    contexts.clear();
    UserPrompt::set_handler(nullptr);
    return 0;
}
