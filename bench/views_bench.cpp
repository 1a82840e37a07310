// Full refreshes of the overview and of every data tab: the store reads plus
// the filling of cards, labels and tables, on real widgets shown headless
// (QT_QPA_PLATFORM=offscreen unless a platform is set), then each refresh
// with the paint that follows it (under a virtual X server: a real window);
// and the printing of a long list and of the pay statements
// (print_benchmarks).

#include "app/base/user_prompt.h"
#include "bench/bench_options.h"
#include "bench/bench_size.h"
#include "bench/print_benchmarks.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tools/profitability_window.h"
#include "views/fleet/assignments_tab.h"
#include "views/fleet/drivers_tab.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/expenses_tab.h"
#include "views/money/incomes_tab.h"
#include "views/money/infrastructure_tab.h"
#include "views/money/taxes_tab.h"
#include "views/overview/overview_tab.h"
#include "views/page_painter.h"
#include "views/print_document.h"
#include "views/service/equipment_tab.h"
#include "views/service/maintenance_tab.h"
#include "views/service/oil_changes_tab.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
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

struct SizeContext : BenchSize
{
    // In the order of the main window's tabs.
    std::vector<std::pair<std::string, std::unique_ptr<TabBase>>> tabs;
    // On "Последние 12 месяцев", with its km and fuel columns.
    std::unique_ptr<ProfitabilityWindow> profitability;
};

void run_refreshes(benchmark::State &state, TabBase &tab)
{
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

// A refresh and the paint that follows it on screen: the whole tab drawn
// and flushed to the display, as the frame after a refresh does. Meant for a
// real window (xcb on a virtual X server); headless it paints into memory.
void run_paints(benchmark::State &state, TabBase &tab)
{
    prompt.take();
    QApplication::processEvents();
    for (auto _ : state) {
        tab.refresh();
        tab.update();
        QApplication::processEvents();
    }
    const QString shown = prompt.take();
    if (!shown.isEmpty()) {
        state.SkipWithError(shown.toStdString().c_str());
    }
}

// The same, from an empty table: every row written anew, as at the tab's
// first fill or after a change of every row (the widths of texts measured
// before are still known, as at every fill after the first).
void run_refills(benchmark::State &state, TabBase &tab, const QString &table_name)
{
    auto *table = tab.findChild<QTableWidget *>(table_name);
    if (!table) {
        state.SkipWithError("no table");
        return;
    }
    prompt.take();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        table->setRowCount(0);
        QApplication::processEvents();
        state.ResumeTiming();
        tab.refresh();
        tab.update();
        QApplication::processEvents();
    }
    state.counters["rows"] = table->rowCount();
    const QString shown = prompt.take();
    if (!shown.isEmpty()) {
        state.SkipWithError(shown.toStdString().c_str());
    }
}

// The tab opened for the first time in a window already on screen: built,
// shown, filled with no width measured yet, and painted.
template <typename Tab> void run_first_opens(benchmark::State &state, DatabaseManager &db)
{
    QWidget host;
    host.resize(1600, 900);
    host.show();
    QApplication::processEvents();
    prompt.take();
    for (auto _ : state) {
        auto *tab = new Tab(db, &host);
        tab->setGeometry(0, 0, 1600, 900);
        tab->show();
        QApplication::processEvents();
        state.PauseTiming();
        delete tab;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const QString shown = prompt.take();
    if (!shown.isEmpty()) {
        state.SkipWithError(shown.toStdString().c_str());
    }
}

// "Экспорт в PDF…" of a money tab over the year to the data's last day: every
// record of the period read again, laid out and written.
void run_year_print(benchmark::State &state, TabBase &tab, const QString &prefix, const QDate &last_day,
                    const QString &folder)
{
    auto *start = tab.findChild<QDateEdit *>(prefix + QStringLiteral("_start_date"));
    if (!start) {
        state.SkipWithError("no start date field");
        return;
    }
    start->setDate(last_day.addYears(-1).addDays(1));
    const QString path = QDir(folder).filePath(prefix + QStringLiteral(".pdf"));
    try {
        int rows = 0;
        for (auto _ : state) {
            const TablePrintout printout = tab.printout();
            rows = static_cast<int>(printout.sections.first().table.rows.size());
            PagePainter::write_pdf(PrintDocument::from_printout(QString(), prefix, printout), path);
        }
        state.counters["rows"] = rows;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The expenses of the year to the data's last day, every one listed after
// "Показать все"; a refresh keeps them all listed.
void run_year_listed_whole(benchmark::State &state, TabBase &tab, const QDate &last_day)
{
    auto *start = tab.findChild<QDateEdit *>(QStringLiteral("expense_start_date"));
    auto *show_all = tab.findChild<QPushButton *>(QStringLiteral("expenses_show_all_button"));
    if (!start || !show_all) {
        state.SkipWithError("no start date field or no show-all button");
        return;
    }
    start->setDate(last_day.addYears(-1).addDays(1));
    tab.refresh();
    show_all->click();
    const auto *table = tab.findChild<QTableWidget *>(QStringLiteral("expenses_table"));
    for (auto _ : state) {
        tab.refresh();
    }
    state.counters["rows"] = table ? table->rowCount() : 0;
}

// Sized like a maximised window on a common screen, so the tables lay out
// their columns as they would in use.
template <typename Tab> std::unique_ptr<TabBase> make_tab(DatabaseManager &db)
{
    auto tab = std::make_unique<Tab>(db, nullptr);
    tab->resize(1600, 900);
    tab->show();
    QApplication::processEvents();
    return tab;
}

// The benchmark name and the builder of each tab, in the main window's order.
const std::vector<std::pair<std::string, std::function<std::unique_ptr<TabBase>(DatabaseManager &)>>> &tab_builders()
{
    static const std::vector<std::pair<std::string, std::function<std::unique_ptr<TabBase>(DatabaseManager &)>>>
        builders = {
            {"overview_refresh", make_tab<OverviewTab>},
            {"vehicles_refresh", make_tab<VehiclesTab>},
            {"drivers_refresh", make_tab<DriversTab>},
            {"assignments_refresh", make_tab<AssignmentsTab>},
            {"incomes_refresh", make_tab<IncomesTab>},
            {"expenses_refresh", make_tab<ExpensesTab>},
            {"taxes_refresh", make_tab<TaxesTab>},
            {"maintenance_refresh", make_tab<MaintenanceTab>},
            {"oil_changes_refresh", make_tab<OilChangesTab>},
            {"equipment_refresh", make_tab<EquipmentTab>},
            {"infrastructure_refresh", make_tab<InfrastructureTab>},
        };
    return builders;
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
    QTemporaryDir out;
    if (!out.isValid()) {
        std::fprintf(stderr, "views_bench: no temporary folder\n");
        return 1;
    }

    std::vector<std::unique_ptr<SizeContext>> contexts;
    const bool set_up = set_up_sizes<SizeContext>("views_bench", options, contexts, [&out](SizeContext &c) {
        // The tabs take their default periods from "today", the data's last day.
        Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
        // Each tab fills itself once while it is built.
        for (const auto &[name, build] : tab_builders()) {
            c.tabs.emplace_back(name, build(*c.db));
        }
        const QString shown = prompt.take();
        if (!shown.isEmpty()) {
            throw std::runtime_error(shown.toStdString());
        }
        for (auto &[name, tab] : c.tabs) {
            TabBase *page = tab.get();
            c.add(name, [page](benchmark::State &state) { run_refreshes(state, *page); });
            c.add(name.substr(0, name.rfind("_refresh")) + "_paint",
                  [page](benchmark::State &state) { run_paints(state, *page); });
            if (name == "assignments_refresh") {
                c.add("assignments_refill_paint", [page](benchmark::State &state) {
                    run_refills(state, *page, QStringLiteral("assignments_table"));
                });
                DatabaseManager *db = c.db.get();
                c.add("assignments_first_open_paint",
                      [db](benchmark::State &state) { run_first_opens<AssignmentsTab>(state, *db); });
            }
        }
        c.profitability = std::make_unique<ProfitabilityWindow>(*c.db, c.last_day, c.last_day, nullptr);
        c.profitability->choose_period(profitability_period::QuickChoice::last_12_months);
        ProfitabilityWindow *window = c.profitability.get();
        c.add("profitability_window_12_months", [window](benchmark::State &state) {
            prompt.take();
            for (auto _ : state) {
                if (!window->refresh()) {
                    state.SkipWithError("the profitability window's read failed");
                    break;
                }
            }
            state.counters["rows"] = window->table()->rowCount();
        });
        const QString pdf_folder = out.filePath(c.name);
        QDir().mkpath(pdf_folder);
        register_print_benchmarks(c, pdf_folder);
        // The tab, the prefix of its date fields, the benchmark.
        const struct
        {
            const char *tab;
            const char *prefix;
            const char *name;
        } printed[] = {{"incomes_refresh", "income", "incomes_year_pdf"},
                       {"expenses_refresh", "expense", "expenses_year_pdf"},
                       {"taxes_refresh", "tax", "taxes_year_pdf"}};
        for (auto &[name, tab] : c.tabs) {
            TabBase *page = tab.get();
            const QDate last_day = c.last_day;
            if (name == "expenses_refresh") {
                c.add("expenses_year_listed_whole",
                      [=](benchmark::State &state) { run_year_listed_whole(state, *page, last_day); });
            }
            for (const auto &print : printed) {
                if (name == print.tab) {
                    const QString prefix = QLatin1String(print.prefix);
                    c.add(print.name,
                          [=](benchmark::State &state) { run_year_print(state, *page, prefix, last_day, pdf_folder); });
                }
            }
        }
    });
    if (!set_up) {
        return 1;
    }

    benchmark::AddCustomContext("qt_platform", QApplication::platformName().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    contexts.clear();
    UserPrompt::set_handler(nullptr);
    return 0;
}
