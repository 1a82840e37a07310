/*
 * Checks the dialog that asks for a salary period and the one that shows the pay, both standing
 * alone and as the main window opens them. The window tests plant one worked example for March,
 * then open the window and pass a menu action or button press to a runner, which fills in the
 * period dialog. The result dialog comes up while that action is still running, so a repeating
 * timer finds it, runs the test's checks on it and closes it. Runner and timer share a small
 * record that tells whether a result was seen and when to stop looking. Amounts are compared as
 * the text a user reads.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "views/fleet/drivers_tab.h"
#include "views/money/salary_period_dialog.h"
#include "views/money/salary_result_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using namespace widget_driver;

// What a rich-text label reads as.
QString plain(const QLabel *label)
{
    // A missing label gives a text that no expectation here matches, so the check fails with a
    // readable line instead of a crash on a null pointer.
    if (!label) {
        return QStringLiteral("<no label>");
    }
    // Passing the text through a document drops the markup and keeps the words. Colours are lost
    // on the way, so a check on a colour has to look at text() itself.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

QString label_text(const QWidget &parent, const char *name)
{
    // The search covers the whole subtree of `parent` and returns a single match. Names such as
    // income_value repeat in each driver's group, so with several drivers the caller passes the
    // group, not the dialog.
    return plain(parent.findChild<QLabel *>(QLatin1String(name)));
}

QStringList row_texts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column) {
        // A cell without an item must not read like a cell with an empty item: the total row is
        // expected to have an item with no text in its first column.
        texts << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// The driver groups of a result dialog, in the order they are stacked.
QList<QGroupBox *> driver_groups(const QWidget &dialog)
{
    // The search by object name also goes down through the scroll area, so it serves the report on
    // all drivers as well as the result for one.
    return dialog.findChildren<QGroupBox *>(QStringLiteral("driver_group"));
}

// Watches for the result dialog that an action opens after its period
// dialog, lets `act` look at it and closes it. The watch ends when the
// action has returned.
struct ResultWatch
{
    // Set before the checks run, so a failed check cannot look as if no dialog had opened.
    bool seen = false;
    // Set by the runner and read by the next timer tick, which then ends the chain of timers.
    bool stop = false;
    // May be empty; the dialog is then closed without being looked at.
    std::function<void(SalaryResultDialog &)> act;
};

// Looks once after 5 ms and plants itself again if the active modal widget is not a result dialog.
// The ticks run in the event loop of whatever dialog is open: while the period dialog is still up,
// the cast gives null and the watch goes on. Once a result is found there is no new timer, so one
// call handles at most one dialog.
void watch_for_result(const std::shared_ptr<ResultWatch> &watch)
{
    // The lambda holds its own shared pointer because the last tick may fire after the runner has
    // returned and let go of the record.
    QTimer::singleShot(5, [watch] {
        // After a cancel there is no result to find. Without this test the timer would renew
        // itself for as long as events are processed, and might later call `act` with references
        // to locals that are gone.
        if (watch->stop) {
            return;
        }
        auto *dialog = qobject_cast<SalaryResultDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            watch_for_result(watch);
            return;
        }
        watch->seen = true;
        if (watch->act) {
            watch->act(*dialog);
        }
        // `act` may have closed the dialog itself. If not, it has to be closed here, or the action
        // waiting for it would not return. A failing ASSERT inside `act` leaves only `act`, so
        // this step still runs.
        if (dialog->isVisible()) {
            click(*dialog, "close_button");
        }
    });
}

// Plants the salary data, opens the window and steers the dialogs. The tests store their data
// before they open the window, so it starts up with the drivers and incomes in place.
class SalaryDialogsTest : public MainWindowFixture
{
protected:
    void open_window()
    {
        ASSERT_NO_FATAL_FAILURE(build_window());
        // Drops what was said while the window came up, so that a test expecting no message judges
        // the salary action alone.
        prompt->clear();
    }

    qint64 insert_driver(const QString &name)
    {
        exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES (?)"), {name});
        // The new id is read back as the highest one, which holds as long as later rows get higher
        // ids.
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    void add_income(const QString &date, const QString &kind, double amount, qint64 vehicle_id)
    {
        // The income names a vehicle and no driver. Whose pay it counts towards follows from who
        // was assigned to the vehicle on that date.
        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), kind},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("vehicle_id"), vehicle_id}});
    }

    // March 2024: vehicle А001АА77 earns 10 000, 5 000 and 20 000 of work and
    // 7 000 of rent; Андреев drives it until the 5th, Борисов from the 5th on.
    void arrange_march()
    {
        const qint64 first = insert_driver(QStringLiteral("Андреев"));
        const qint64 second = insert_driver(QStringLiteral("Борисов"));
        const qint64 vehicle = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                                {QStringLiteral("brand"), QStringLiteral("KAMAZ")},
                                                {QStringLiteral("model"), QStringLiteral("5490")}});
        // This assignment ends on the day the next one starts, and both ends are expected to
        // count. The 5 000 of 5 March therefore goes to both drivers: 10 000 + 5 000 = 15 000 for
        // the first, 5 000 + 20 000 = 25 000 for the second.
        db->add_assignment({{QStringLiteral("driver_id"), first},
                            {QStringLiteral("vehicle_id"), vehicle},
                            {QStringLiteral("assignment_date"), QStringLiteral("2024-01-01")},
                            {QStringLiteral("unassignment_date"), QStringLiteral("2024-03-05")}});
        // No end date, so the assignment is still open and covers the income of 10 March.
        db->add_assignment({{QStringLiteral("driver_id"), second},
                            {QStringLiteral("vehicle_id"), vehicle},
                            {QStringLiteral("assignment_date"), QStringLiteral("2024-03-05")}});
        add_income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 10000, vehicle);
        add_income(QStringLiteral("2024-03-05"), QStringLiteral("Наработка ТС"), 5000, vehicle);
        add_income(QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), 20000, vehicle);
        // Same day and vehicle as the 20 000, so nothing but its kind keeps the rent out. If it
        // were counted, the second driver would show 32 000.
        add_income(QStringLiteral("2024-03-10"), QStringLiteral("Аренда ТС"), 7000, vehicle);
    }

    // Runs an action: its period dialog gets the dates (or Cancel), and the
    // result dialog, if one opens, is handed to `inspect`. Returns whether
    // one opened.
    bool run_salary_action(const std::function<void()> &action, const QDate &start, const QDate &end,
                           const std::function<void(SalaryResultDialog &)> &inspect, bool cancel = false,
                           QString *period_title = nullptr)
    {
        // Shared between this call and the timer, which may outlive it by one tick.
        auto watch = std::make_shared<ResultWatch>();
        watch->act = inspect;
        // The callback works on the open period dialog. The lines after this call rely on the
        // action having finished, with its result dialog closed again.
        const DialogRun run = drive_dialog<SalaryPeriodDialog>(action, [&](SalaryPeriodDialog &dialog) {
            // The title is read here, while the dialog is still open.
            if (period_title) {
                *period_title = dialog.windowTitle();
            }
            child<QDateEdit>(dialog, "start_date")->setDate(start);
            child<QDateEdit>(dialog, "end_date")->setDate(end);
            // The watch has to be planted before the click. OK can lead straight into the modal
            // result dialog, and code placed after the click would then wait for a dialog that
            // nobody closes.
            watch_for_result(watch);
            click(dialog, cancel ? "cancel_button" : "ok_button");
        });
        // Comes before the return, so a tick still pending finds the flag and does nothing.
        watch->stop = true;
        EXPECT_TRUE(run.opened) << "the period dialog";
        EXPECT_FALSE(run.still_open);
        return watch->seen;
    }

    // Triggers the action itself, so the menu need not be opened on screen.
    void all_drivers() { window->findChild<QAction *>(QStringLiteral("action_all_salary"))->trigger(); }

    void select_driver(const QString &name)
    {
        // The tab has to be the current one first, so that the table is visible when the click is
        // sent.
        window->tab_widget()->setCurrentWidget(window->drivers_tab());
        QTableWidget *table = window->drivers_tab()->drivers_table();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1)->text() == name) {
                // A mouse click in the middle of the name cell selects the driver as a user would.
                // visualItemRect answers in viewport coordinates, which is why the click goes to
                // the viewport and not to the table.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  table->visualItemRect(table->item(row, 1)).center());
                return;
            }
        }
        // Not fatal: the failure is recorded and the test runs on without the driver selected.
        ADD_FAILURE() << "no row for " << name.toStdString();
    }
};

TEST_F(SalaryDialogsTest, PeriodDialogAsksFromAMonthAgoToToday)
{
    SalaryPeriodDialog plain_dialog(nullptr);
    EXPECT_EQ(plain_dialog.windowTitle(), QStringLiteral("Расчет зарплаты"));
    EXPECT_TRUE(plain_dialog.isModal());
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    EXPECT_EQ(plain_dialog.minimumSize(), QSize(300, 150));
    EXPECT_EQ(plain_dialog.maximumSize(), QSize(300, 150));
    EXPECT_EQ(child<QGroupBox>(plain_dialog, "period_group")->title(), QStringLiteral("Период расчета"));
    // Today is pinned to 2024-03-15.
    EXPECT_EQ(child<QDateEdit>(plain_dialog, "start_date")->date(), QDate(2024, 2, 15));
    // The period ends on the pinned day and starts one calendar month earlier: 15 March gives 15
    // February.
    EXPECT_EQ(child<QDateEdit>(plain_dialog, "end_date")->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(child<QDateEdit>(plain_dialog, "start_date")->calendarPopup());
    // The dates come back as ISO texts, the form in which the salary calculation is given its
    // dates further down.
    EXPECT_EQ(plain_dialog.get_dates(), Record({{QStringLiteral("start_date"), QStringLiteral("2024-02-15")},
                                                {QStringLiteral("end_date"), QStringLiteral("2024-03-15")}}));

    SalaryPeriodDialog named(nullptr, QStringLiteral("Борисов"));
    EXPECT_EQ(named.windowTitle(), QStringLiteral("Расчет зарплаты - Борисов"));
}

// The total income is the sum over the drivers, not over the incomes: 15 000 + 25 000 = 40 000,
// although the vehicle earned 35 000 of work, because 5 March counts for both. At 15 % the pay is
// 2 250 + 3 750 = 6 000.
TEST_F(SalaryDialogsTest, AllDriversFromTheServiceMenuOnTheWorkedExample)
{
    arrange_march();
    open_window();
    const bool shown = run_salary_action(
        [&] { all_drivers(); }, QDate(2024, 3, 1), QDate(2024, 3, 31),
        [&](SalaryResultDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Результаты расчета зарплаты"));
            // The heading names the period counted.
            EXPECT_EQ(label_text(d, "period_label"), QStringLiteral("Период: 01.03.2024 – 31.03.2024"));
            EXPECT_TRUE(d.isModal());
            EXPECT_EQ(d.minimumSize(), QSize(600, 400));
            EXPECT_EQ(child<QGroupBox>(d, "salary_summary_group")->title(),
                      QStringLiteral("📊 Общий итог по всем водителям"));
            EXPECT_EQ(label_text(d, "drivers_count_label"), QStringLiteral("Всего водителей: 2"));
            EXPECT_EQ(label_text(d, "total_income_label"), QStringLiteral("Общий доход: 40 000,00 ₽"));
            EXPECT_EQ(label_text(d, "percentage_label"), QStringLiteral("Процент: 15.0%"));
            EXPECT_EQ(label_text(d, "total_salary_label"), QStringLiteral("Общая зарплата: 6 000,00 ₽"));
            // The colours are part of the markup, so these two checks read the raw text and not
            // the plain one.
            EXPECT_TRUE(child<QLabel>(d, "total_income_label")->text().contains(QStringLiteral("#4CAF50")));
            EXPECT_TRUE(child<QLabel>(d, "total_salary_label")->text().contains(QStringLiteral("#2196F3")));
            EXPECT_EQ(child<QFrame>(d, "summary_line")->frameShadow(), QFrame::Sunken);

            auto *scroll = child<QScrollArea>(d, "drivers_scroll");
            ASSERT_NE(scroll, nullptr);
            EXPECT_TRUE(scroll->widgetResizable());
            const QList<QGroupBox *> groups = driver_groups(d);
            // Guards the indexing below. An ASSERT leaves just this lambda, after which the watch
            // closes the dialog and the test goes on.
            ASSERT_EQ(groups.size(), 2);
            EXPECT_TRUE(scroll->widget()->isAncestorOf(groups.at(0)));
            struct Expected
            {
                QString name, income, salary;
            };
            const Expected expected[] = {
                {QStringLiteral("Андреев"), QStringLiteral("15 000,00 ₽"), QStringLiteral("2 250,00 ₽")},
                {QStringLiteral("Борисов"), QStringLiteral("25 000,00 ₽"), QStringLiteral("3 750,00 ₽")},
            };
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(expected[i].name.toStdString());
                EXPECT_EQ(groups.at(i)->title(), expected[i].name);
                // Searched within the group, since both groups hold a label of this name.
                EXPECT_EQ(label_text(*groups.at(i), "income_value"), expected[i].income);
                EXPECT_EQ(label_text(*groups.at(i), "percentage_value"), QStringLiteral("15.0%"));
                EXPECT_EQ(label_text(*groups.at(i), "salary_value"), expected[i].salary);
                EXPECT_TRUE(groups.at(i)->findChild<QLabel *>(QStringLiteral("salary_value"))->font().bold());
                EXPECT_EQ(groups.at(i)->findChild<QTableWidget *>(), nullptr) << "no details for all drivers";
            }
            auto *buttons = child<QDialogButtonBox>(d, "button_box");
            EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Close);
        });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompt->shown().isEmpty());
    // The message from start-up is still there, so the calculation has not put one of its own in
    // the status bar.
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Готово к работе")) << "no status message";
}

// The driver has to be selected in the table before the button is pressed. The single result
// leaves out the summary and the scroll area and adds a table of the counted incomes.
TEST_F(SalaryDialogsTest, OneDriverFromTheDriversTabWithTheIncomesCounted)
{
    arrange_march();
    open_window();
    select_driver(QStringLiteral("Борисов"));
    QString period_title;
    const bool shown = run_salary_action(
        [&] { click(*window->drivers_tab(), "calculate_salary_button"); }, QDate(2024, 3, 1), QDate(2024, 3, 31),
        [&](SalaryResultDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Результаты расчета зарплаты - Борисов"));
            EXPECT_EQ(d.findChild<QGroupBox *>(QStringLiteral("salary_summary_group")), nullptr);
            EXPECT_EQ(d.findChild<QScrollArea *>(), nullptr);
            const QList<QGroupBox *> groups = driver_groups(d);
            ASSERT_EQ(groups.size(), 1);
            EXPECT_EQ(groups.first()->title(), QStringLiteral("Борисов"));
            EXPECT_EQ(label_text(d, "income_value"), QStringLiteral("25 000,00 ₽"));
            EXPECT_EQ(label_text(d, "percentage_value"), QStringLiteral("15.0%"));
            EXPECT_EQ(label_text(d, "salary_value"), QStringLiteral("3 750,00 ₽"));

            EXPECT_EQ(child<QGroupBox>(d, "details_group")->title(), QStringLiteral("Детализация по доходам"));
            auto *table = child<QTableWidget>(d, "details_table");
            ASSERT_NE(table, nullptr);
            ASSERT_EQ(table->columnCount(), 3);
            EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Дата"));
            EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("ТС"));
            EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("Сумма"));
            // Two incomes and the total row. The income of 1 March is missing because this driver
            // starts on the 5th, and the rent because of its kind.
            ASSERT_EQ(table->rowCount(), 3);
            EXPECT_EQ(row_texts(table, 0), QStringList({QStringLiteral("2024-03-05"), QStringLiteral("А001АА77"),
                                                        QStringLiteral("5 000,00 ₽")}));
            EXPECT_EQ(row_texts(table, 1), QStringList({QStringLiteral("2024-03-10"), QStringLiteral("А001АА77"),
                                                        QStringLiteral("20 000,00 ₽")}));
            // The first cell of the total row holds an item with an empty text; 5 000 + 20 000
            // gives the sum.
            EXPECT_EQ(row_texts(table, 2),
                      QStringList({QString(), QStringLiteral("ИТОГО:"), QStringLiteral("25 000,00 ₽")}));
            // The alignment is a set of flags that may include a vertical one, so the right-hand
            // flag is tested by itself.
            EXPECT_TRUE(table->item(0, 2)->textAlignment() & Qt::AlignRight);
            const QTableWidgetItem *total = table->item(2, 2);
            EXPECT_TRUE(total->textAlignment() & Qt::AlignRight);
            EXPECT_TRUE(total->font().bold());
            EXPECT_EQ(total->font().family(), QStringLiteral("Arial"));
            EXPECT_EQ(total->font().pointSize(), 9);
        },
        false, &period_title);
    EXPECT_TRUE(shown);
    EXPECT_EQ(period_title, QStringLiteral("Расчет зарплаты - Борисов"));
    EXPECT_TRUE(prompt->shown().isEmpty());
}

TEST_F(SalaryDialogsTest, ZerosForAnEmptyPeriodAndNoActiveDriver)
{
    const qint64 driver = insert_driver(QStringLiteral("Андреев"));

    // No counted income: zeros and no detail table.
    SalaryResult result =
        db->calculate_driver_salary(driver, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    result.driver_name = QStringLiteral("Андреев");
    const PayStatement::Period march{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")};
    // The dialogs of this test are built directly and not shown. Their child widgets exist after
    // construction, so no event loop or watch is needed.
    const SalaryResultDialog single(*db, march, result, QStringLiteral("Андреев"), nullptr);
    EXPECT_EQ(label_text(single, "income_value"), QStringLiteral("0,00 ₽"));
    EXPECT_EQ(label_text(single, "salary_value"), QStringLiteral("0,00 ₽"));
    // The percentage is shown even when there is nothing to apply it to.
    EXPECT_EQ(label_text(single, "percentage_value"), QStringLiteral("15.0%"));
    EXPECT_EQ(single.findChild<QGroupBox *>(QStringLiteral("details_group")), nullptr);

    // Every active driver is listed, with zeros; the setting shows as a real.
    db->set_setting(QStringLiteral("salary_percentage"), QStringLiteral("20"));
    // The setting is stored before the calculation and the dialog, so both work with 20.
    const SalaryResultDialog report(
        *db, march, db->calculate_all_drivers_salary(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")),
        nullptr);
    EXPECT_EQ(label_text(report, "drivers_count_label"), QStringLiteral("Всего водителей: 1"));
    EXPECT_EQ(label_text(report, "percentage_label"), QStringLiteral("Процент: 20.0%"));
    ASSERT_EQ(driver_groups(report).size(), 1);
    EXPECT_EQ(label_text(*driver_groups(report).first(), "income_value"), QStringLiteral("0,00 ₽"));
    EXPECT_EQ(label_text(*driver_groups(report).first(), "percentage_value"), QStringLiteral("20.0%"));

    // No active driver: an empty scroll area.
    db->delete_driver(driver);
    const SalaryResultDialog nobody(
        *db, march, db->calculate_all_drivers_salary(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")),
        nullptr);
    // The report still opens with its summary when the list of drivers is empty.
    EXPECT_EQ(label_text(nobody, "drivers_count_label"), QStringLiteral("Всего водителей: 0"));
    EXPECT_EQ(label_text(nobody, "total_income_label"), QStringLiteral("Общий доход: 0,00 ₽"));
    EXPECT_EQ(label_text(nobody, "total_salary_label"), QStringLiteral("Общая зарплата: 0,00 ₽"));
    EXPECT_NE(nobody.findChild<QScrollArea *>(QStringLiteral("drivers_scroll")), nullptr);
    EXPECT_TRUE(driver_groups(nobody).isEmpty());
}

// No day lies between 31 March and 1 March, so both drivers are listed without income. The
// reversed period is passed on as entered and brings up no message.
TEST_F(SalaryDialogsTest, StartAfterEndGivesZerosWithoutAWarning)
{
    arrange_march();
    open_window();
    const bool shown = run_salary_action(
        [&] { all_drivers(); }, QDate(2024, 3, 31), QDate(2024, 3, 1),
        [&](SalaryResultDialog &d) {
            EXPECT_EQ(label_text(d, "drivers_count_label"), QStringLiteral("Всего водителей: 2"));
            EXPECT_EQ(label_text(d, "total_income_label"), QStringLiteral("Общий доход: 0,00 ₽"));
        });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompt->shown().isEmpty());
}

// Both ways into the calculation have to behave alike, so the same steps run for the menu and for
// the button.
TEST_F(SalaryDialogsTest, CancelOrAFailedCalculationOpensNoResult)
{
    arrange_march();
    open_window();
    const auto by_driver = [&] {
        select_driver(QStringLiteral("Андреев"));
        click(*window->drivers_tab(), "calculate_salary_button");
    };
    const auto by_menu = [&] {
        all_drivers();
    };
    // The two lambdas have different types; wrapping each in std::function lets them share one
    // list.
    for (const auto &[name, action] : {std::pair<const char *, std::function<void()>>{"all drivers", by_menu},
                                       std::pair<const char *, std::function<void()>>{"one driver", by_driver}}) {
        SCOPED_TRACE(name);
        // The second pass would otherwise still count the warning of the first.
        prompt->clear();
        // The empty `inspect` is fine here, as the watch tests `act` before calling it.
        EXPECT_FALSE(run_salary_action(action, QDate(2024, 3, 1), QDate(2024, 3, 31), {}, true));
        EXPECT_TRUE(prompt->shown().isEmpty());

        // A damaged file: the message, no result, and the program goes on.
        exec_sql(QStringLiteral("ALTER TABLE incomes RENAME TO incomes_away"));
        EXPECT_FALSE(run_salary_action(action, QDate(2024, 3, 1), QDate(2024, 3, 31), {}));
        // The table gets its name back before the checks, so a failed ASSERT leaves a whole
        // database and the second pass can start with its cancel case.
        exec_sql(QStringLiteral("ALTER TABLE incomes_away RENAME TO incomes"));
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(prompt->last().text.startsWith(QStringLiteral("Не удалось рассчитать зарплату: ")))
            << prompt->last().text.toStdString();
        // The database's own error text is passed on to the user after the fixed opening words.
        EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("no such table"))) << prompt->last().text.toStdString();
        EXPECT_TRUE(window->isVisible());
    }
}

} // namespace
