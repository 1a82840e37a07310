/*
 * Checks the overview tab from the outside: tests seed a store, build the tab or the whole main
 * window on it, and read back card labels, table cells, layout and painted pixels. Text, colours
 * and order are compared literally, so a change of wording or number format in the tab has to be
 * matched here. The seeded dates assume that today is 2024-03-15, which gives a default period of
 * 2024-02-15 to 2024-03-15. Records are written straight to the store, so they have to be seeded
 * before the tab is built or be followed by a refresh. Store failures are provoked by renaming a
 * table and observed through the scripted prompt.
 */
#include "app/main_window.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/table_checks.h"
#include "tests/support/widget_driver.h"
#include "views/overview/overview_tab.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The cards formatted as roubles. Rentability and the two counters are left out because their zero
// reads differently: "0.0 %" and "0" instead of "0,00 ₽".
const QString money_keys[] = {QStringLiteral("total_income"),   QStringLiteral("total_expense"),
                              QStringLiteral("diesel_expense"), QStringLiteral("total_infrastructure"),
                              QStringLiteral("total_profit"),   QStringLiteral("total_taxes")};

// Every cell's text of a table, row by row.
QVector<QStringList> table_texts(const QTableWidget *table)
{
    QVector<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            // QTableWidget::item() returns null for a cell that was never filled. The placeholder
            // keeps such a cell distinct from one holding an empty string, which the tables use on
            // purpose, for example for a record without a vehicle.
            const QTableWidgetItem *item = table->item(row, column);
            cells.append(item ? item->text() : QStringLiteral("<none>"));
        }
        rows.append(cells);
    }
    return rows;
}

// Expects every column to have a header item, since the item is dereferenced directly. Callers use
// it on tables that got their labels when the tab was built.
QStringList header_texts(const QTableWidget *table)
{
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers.append(table->horizontalHeaderItem(column)->text());
    }
    return headers;
}

// Gives the tests a store, seeding helpers with fixed filler values and short accessors to the
// tab's widgets. The usual order is seed, build_tab(), then compare; the accessors dereference the
// tab, so they work only after build_tab(). Tests that open a MainWindow leave the tab member
// empty and look the overview up inside the window.
class OverviewTabTest : public StoreFixture
{
protected:
    void TearDown() override
    {
        // The tab was constructed on *db, so it goes before the base class tears the store down.
        // Some tests call TearDown() and SetUp() themselves between cases; the pairs stay balanced
        // with the framework's own calls, and resetting an empty pointer does nothing.
        tab.reset();
        StoreFixture::TearDown();
    }

    // May be called repeatedly in one test: the new tab is constructed first and the assignment
    // then destroys the old one. The period and the figures are read during construction, so the
    // clock and the records must be set before the call.
    void build_tab() { tab = std::make_unique<OverviewTab>(*db, nullptr); }

    // The key has to be one of the tab's cards: value() yields a null pointer for an unknown key,
    // and that pointer is dereferenced here.
    QString card(const QString &key) const { return tab->stat_cards().value(key)->text(); }
    std::map<QString, QString> all_cards() const
    {
        // Copies the texts rather than the labels. A refresh rewrites the labels in place, so a
        // snapshot of pointers would compare equal to itself whatever had changed.
        std::map<QString, QString> texts;
        for (auto it = tab->stat_cards().cbegin(); it != tab->stat_cards().cend(); ++it) {
            texts[it.key()] = it.value()->text();
        }
        return texts;
    }
    QTableWidget *events() const { return tab->findChild<QTableWidget *>(QStringLiteral("events_table")); }
    QTableWidget *operations() const { return tab->findChild<QTableWidget *>(QStringLiteral("operations_table")); }
    QDateEdit *date_edit(const char *name) const { return tab->findChild<QDateEdit *>(QLatin1String(name)); }
    // Counts the error boxes shown since the prompt was created or last cleared. Tests compare the
    // number before and after an action instead of resetting it.
    int warnings() const
    {
        int count = 0;
        for (const ScriptedPrompt::Shown &shown : prompt.shown()) {
            // The conditional operator binds more loosely than &&, so both the kind and the title
            // must match before a prompt adds 1.
            count += shown.kind == QLatin1String("warning") && shown.title == QStringLiteral("Ошибка") ? 1 : 0;
        }
        return count;
    }

    // The income type is fixed, and it is the text that the operations table is expected to show
    // as the category. The default null QVariant stands for an income without a vehicle, whose
    // vehicle cell is then empty.
    void add_income(const QString &date, double amount, const QVariant &vehicle_id = QVariant())
    {
        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("description"), QString()}});
    }
    // The category decides more than a label: "Дизельное топливо" is counted in the diesel card as
    // well as in the total expense, while "Запчасти" goes into the total alone.
    void add_expense(const QString &date, const QString &category, double amount,
                     const QVariant &vehicle_id = QVariant())
    {
        db->add_expense({{QStringLiteral("date"), date},
                         {QStringLiteral("category"), category},
                         {QStringLiteral("vehicle_id"), vehicle_id},
                         {QStringLiteral("amount"), amount}});
    }
    void add_tax(const QString &date, double amount)
    {
        db->add_tax({{QStringLiteral("date"), date},
                     {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                     {QStringLiteral("amount"), amount}});
    }
    // An infrastructure expense refers to its category by id, so the category is created first and
    // its id passed on. The operations table is expected to show the name of the "purchase" group,
    // not the item name "Краска".
    void add_infrastructure(const QString &date, double amount)
    {
        const OptionalId item = db->add_infrastructure_category(QStringLiteral("purchase"), QStringLiteral("Краска"));
        db->add_infrastructure_expense({{QStringLiteral("date"), date},
                                        {QStringLiteral("category_id"), static_cast<qlonglong>(*item)},
                                        {QStringLiteral("amount"), amount}});
    }
    // The optional record carries document dates such as osago_date, which is how a test gives a
    // vehicle a deadline. Brand and model are filler. The returned id links incomes, expenses and
    // oil changes to the vehicle.
    qlonglong add_vehicle(const QString &plate, qlonglong mileage, const Record &documents = {})
    {
        Record values = documents;
        values.insert(QStringLiteral("license_plate"), plate);
        values.insert(QStringLiteral("brand"), QStringLiteral("КАМАЗ"));
        values.insert(QStringLiteral("model"), QStringLiteral("5490"));
        values.insert(QStringLiteral("current_mileage"), mileage);
        return db->add_vehicle(values);
    }
    // The mileage is that of the change itself, and next_change_km is an interval, not an absolute
    // reading. A change at 200000 km therefore makes the next one due at 238000 km.
    void add_oil_change(qlonglong vehicle_id, qlonglong mileage)
    {
        db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-01-10")},
                            {QStringLiteral("vehicle_id"), vehicle_id},
                            {QStringLiteral("mileage"), mileage},
                            {QStringLiteral("next_change_km"), 38000}});
    }

    // Declared before the tab so that it outlives it: members are destroyed in reverse order. It
    // belongs to the test object, so what it recorded carries over when a test recreates the store
    // with TearDown() and SetUp().
    ScriptedPrompt prompt;
    std::unique_ptr<OverviewTab> tab;
};

// Pins down the empty state: money with a decimal comma, rentability with a point, counters as
// bare integers, and no prompt. The tables must already have their headers and read-only row
// selection although they hold no rows.
TEST_F(OverviewTabTest, FreshDatabaseShowsZerosAndEmptyReadOnlyTables)
{
    build_tab();

    for (const QString &key : money_keys) {
        EXPECT_EQ(card(key), QStringLiteral("0,00 ₽")) << key.toStdString();
    }
    EXPECT_EQ(card(QStringLiteral("rentability")), QStringLiteral("0.0 %"));
    EXPECT_EQ(card(QStringLiteral("active_vehicles")), QStringLiteral("0"));
    EXPECT_EQ(card(QStringLiteral("events_today")), QStringLiteral("0"));
    // Grey belongs to a count of zero. With at least one event today the same label is expected in
    // bold pink, as the counters test shows.
    EXPECT_EQ(tab->stat_cards().value(QStringLiteral("events_today"))->styleSheet(), QStringLiteral("color: #999;"));
    EXPECT_TRUE(prompt.shown().isEmpty());

    const struct
    {
        QTableWidget *table;
        QStringList headers;
    } tables[] = {
        {events(),
         {QStringLiteral("Дата"), QStringLiteral("Событие"), QStringLiteral("ТС/Водитель"), QStringLiteral("Детали")}},
        {operations(),
         {QStringLiteral("Дата"), QStringLiteral("Тип"), QStringLiteral("Категория"), QStringLiteral("ТС"),
          QStringLiteral("Сумма")}},
    };
    for (const auto &entry : tables) {
        // ASSERT leaves the test here if a table was not found, before the lines below dereference
        // it.
        ASSERT_NE(entry.table, nullptr);
        SCOPED_TRACE(entry.table->objectName().toStdString());
        EXPECT_EQ(entry.table->rowCount(), 0);
        EXPECT_EQ(header_texts(entry.table), entry.headers);
        EXPECT_EQ(entry.table->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(entry.table->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_TRUE(entry.table->horizontalHeader()->stretchLastSection());
        EXPECT_TRUE(entry.table->alternatingRowColors());
        // Sorting must stay off because the row order carries meaning: operations come newest
        // first, and oil rows come by urgency. A sorting table could also move rows while they are
        // being filled.
        EXPECT_FALSE(entry.table->isSortingEnabled());
    }

    auto *quick_access = tab->findChild<QGroupBox *>(QStringLiteral("quick_access_group"));
    ASSERT_NE(quick_access, nullptr);
    EXPECT_EQ(quick_access->title(), QStringLiteral("Быстрый доступ"));
    EXPECT_NE(quick_access->layout(), nullptr);
    EXPECT_NE(tab->findChild<QPushButton *>(QStringLiteral("overview_refresh_button")), nullptr);
}

// Walks the nine cards in reading order and checks position, painted colours, fonts and the link
// between label and key. The order of the expected array is the grid order, so moving a card means
// moving its entry here.
TEST_F(OverviewTabTest, CardsStandInTheirGridOrderWithTitlesColoursAndFonts)
{
    build_tab();
    const struct
    {
        QString title;
        QString key;
        const char *background;
        const char *border;
    } expected[] = {
        {QStringLiteral("💰 Доходы"), QStringLiteral("total_income"), "#E8F5E9", "#4CAF50"},
        {QStringLiteral("💸 Расходы (без налогов)"), QStringLiteral("total_expense"), "#FFF3E0", "#FF9800"},
        {QStringLiteral("⛽ Дизельное топливо"), QStringLiteral("diesel_expense"), "#E3F2FD", "#2196F3"},
        {QStringLiteral("🏢 Инфраструктура"), QStringLiteral("total_infrastructure"), "#F3E5F5", "#9C27B0"},
        {QStringLiteral("📈 Прибыль (с налогами)"), QStringLiteral("total_profit"), "#FFFDE7", "#FFEB3B"},
        {QStringLiteral("📊 Рентабельность"), QStringLiteral("rentability"), "#FFEBEE", "#F44336"},
        {QStringLiteral("💼 Налоги"), QStringLiteral("total_taxes"), "#E0F2F1", "#009688"},
        {QStringLiteral("🚚 Активных ТС"), QStringLiteral("active_vehicles"), "#F9FBE7", "#CDDC39"},
        {QStringLiteral("⏰ Событий сегодня"), QStringLiteral("events_today"), "#FCE4EC", "#E91E63"},
    };
    // The grid is found through its group's title. If the title changes, the pointer stays null
    // and the assertion after the loop stops the test.
    QGridLayout *grid = nullptr;
    for (QGroupBox *group : tab->findChildren<QGroupBox *>()) {
        if (group->title() == QStringLiteral("Статистика за период")) {
            grid = qobject_cast<QGridLayout *>(group->layout());
        }
    }
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(tab->stat_cards().size(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(expected[i].key.toStdString());
        // Three cards to a row: entry 4, the profit card, gives row 4 / 3 = 1 and column 4 % 3 =
        // 1, the centre of the grid.
        QLayoutItem *cell = grid->itemAtPosition(i / 3, i % 3);
        ASSERT_NE(cell, nullptr);
        auto *frame = qobject_cast<QFrame *>(cell->widget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->frameStyle(), QFrame::StyledPanel | QFrame::Raised);
        // The colours as painted: the border at the top edge, the background
        // inside it, and the labels on the same background.
        frame->resize(frame->sizeHint().expandedTo(QSize(200, 80)));
        // The border is sampled in the middle of the top edge, away from the corners. The
        // background is sampled at x = 3, which is left of the labels because the layout margin is
        // 5. The tab has not been shown, so the frame gets an explicit size first; at least 200 by
        // 80 keeps the sample points apart.
        const QImage painted = frame->grab().toImage();
        EXPECT_EQ(painted.pixelColor(painted.width() / 2, 0), QColor(QLatin1String(expected[i].border)));
        EXPECT_EQ(painted.pixelColor(3, painted.height() / 2), QColor(QLatin1String(expected[i].background)));
        // QLabel is itself a QFrame, and the title is expected to paint the same border and
        // background as the card around it, hence the same two sample points.
        const QImage title = frame->findChild<QLabel *>(QStringLiteral("title"))->grab().toImage();
        EXPECT_EQ(title.pixelColor(title.width() / 2, 0), QColor(QLatin1String(expected[i].border)));
        EXPECT_EQ(title.pixelColor(3, title.height() / 2), QColor(QLatin1String(expected[i].background)));
        ASSERT_NE(frame->layout(), nullptr);
        EXPECT_EQ(frame->layout()->contentsMargins(), QMargins(5, 5, 5, 5));
        EXPECT_EQ(frame->layout()->spacing(), 2);

        // The title is taken as the first label and the figure as the second, so the card has to
        // create them in that order. A third label would break the size check before any index is
        // used.
        const QList<QLabel *> labels = frame->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 2);
        const struct
        {
            QLabel *label;
            int point_size;
        } fonts[] = {{labels.at(0), 9}, {labels.at(1), 12}};
        for (const auto &f : fonts) {
            EXPECT_EQ(f.label->font().family(), QStringLiteral("Arial"));
            EXPECT_EQ(f.label->font().pointSize(), f.point_size);
            EXPECT_TRUE(f.label->font().bold());
            EXPECT_EQ(f.label->alignment(), Qt::AlignCenter);
        }
        EXPECT_EQ(labels.at(0)->text(), expected[i].title);
        EXPECT_EQ(labels.at(1)->objectName(), expected[i].key);
        // The map must hold the very label that stands in the grid. Equal text would not be
        // enough, since a refresh writes through the map.
        EXPECT_EQ(tab->stat_cards().value(expected[i].key), labels.at(1));
    }
}

TEST_F(OverviewTabTest, PageStacksPeriodFiguresTablesAndQuickAccess)
{
    build_tab();
    // The page sits in a scroll area that fills the tab.
    auto *scroll = tab->findChild<QScrollArea *>(QStringLiteral("overview_scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->widget(), nullptr);
    EXPECT_TRUE(scroll->widgetResizable());
    auto *page = qobject_cast<QVBoxLayout *>(scroll->widget()->layout());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->spacing(), 10);
    EXPECT_EQ(page->contentsMargins(), QMargins(10, 10, 10, 10));
    ASSERT_EQ(page->count(), 6);

    // Each cast gives null both for an item without a widget and for a widget of another type, so
    // the single assertion below checks the type at all six positions before anything is
    // dereferenced.
    auto *hint = qobject_cast<QLabel *>(page->itemAt(0)->widget());
    auto *period = qobject_cast<QGroupBox *>(page->itemAt(1)->widget());
    auto *figures = qobject_cast<QGroupBox *>(page->itemAt(2)->widget());
    auto *expired = qobject_cast<QPushButton *>(page->itemAt(3)->widget());
    auto *splitter = qobject_cast<QSplitter *>(page->itemAt(4)->widget());
    auto *quick_access = qobject_cast<QGroupBox *>(page->itemAt(5)->widget());
    ASSERT_TRUE(hint && period && figures && expired && splitter && quick_access);
    EXPECT_EQ(hint, tab->first_start_hint());
    EXPECT_EQ(expired, tab->expired_line());
    EXPECT_EQ(period->title(), QStringLiteral("Период для статистики"));
    EXPECT_EQ(figures->title(), QStringLiteral("Статистика за период"));
    EXPECT_EQ(quick_access->title(), QStringLiteral("Быстрый доступ"));
    EXPECT_EQ(quick_access, tab->quick_access_group());
    // Only the splitter takes the spare height.
    const int stretches[] = {0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(page->stretch(i), stretches[i]) << i;
    }

    // "С:", start, "По:", end, the refresh button, then the stretch.
    auto *row = qobject_cast<QHBoxLayout *>(period->layout());
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->count(), 6);
    EXPECT_EQ(qobject_cast<QLabel *>(row->itemAt(0)->widget())->text(), QStringLiteral("С:"));
    EXPECT_EQ(row->itemAt(1)->widget(), date_edit("overview_start_date"));
    EXPECT_EQ(qobject_cast<QLabel *>(row->itemAt(2)->widget())->text(), QStringLiteral("По:"));
    EXPECT_EQ(row->itemAt(3)->widget(), date_edit("overview_end_date"));
    EXPECT_EQ(qobject_cast<QPushButton *>(row->itemAt(4)->widget())->text(), QStringLiteral("🔄 Обновить"));
    // addStretch() puts a spacer into the layout, not a widget. spacerItem() is null for anything
    // else, so this shows that the row ends in spare space and its controls stay to the left.
    EXPECT_NE(row->itemAt(5)->spacerItem(), nullptr);

    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(splitter->minimumHeight(), 150);
    // Set to 400 and 400: on screen the two sides share the width equally.
    tab->resize(1200, 900);
    tab->show();
    // The sizes are read after show(), once the layout has given the splitter its real width. At a
    // tab width of 1200 there is more room than the 800 asked for, so both sides must have grown
    // past 400. A difference of one pixel is allowed because the width may not divide evenly.
    const QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GT(sizes.at(0), 400);
    EXPECT_LE(std::abs(sizes.at(0) - sizes.at(1)), 1) << sizes.at(0) << " " << sizes.at(1);
    ASSERT_EQ(splitter->count(), 2);
    const struct
    {
        QString title;
        QTableWidget *table;
    } sides[] = {
        {QStringLiteral("📅 Предстоящие события (7 дней)"), events()},
        {QStringLiteral("🔄 Последние операции"), operations()},
    };
    for (int i = 0; i < 2; ++i) {
        auto *group = qobject_cast<QGroupBox *>(splitter->widget(i));
        ASSERT_NE(group, nullptr) << i;
        EXPECT_EQ(group->title(), sides[i].title);
        EXPECT_EQ(sides[i].table->parentWidget(), group);
    }
}

// Follows the hint through a whole cycle: visible on an empty register, hidden once a vehicle is
// saved through the dialog, and visible again after the vehicle is deleted and the overview
// refreshed. Saving in the dialog has to update the hint by itself, as no refresh is requested at
// that point.
TEST_F(OverviewTabTest, AFirstStartSaysWhatToDoFirstUntilAVehicleIsAdded)
{
    MainWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    auto *overview = window.findChild<OverviewTab *>(QStringLiteral("overview_tab"));
    ASSERT_NE(overview, nullptr);
    QLabel *hint = overview->first_start_hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(),
              QStringLiteral("Добавьте первое ТС (Ctrl+N) или загрузите данные из CSV: Файл → Импорт из CSV…"));

    // Ctrl+N, as the hint says, and the vehicle saved from its dialog.
    ScriptedPrompt answers;
    // A window shortcut fires only in the active window, so activation is requested and awaited
    // before Ctrl+N is sent.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The first function opens the dialog and the second fills it in and confirms. The key press
    // is handed over rather than sent beforehand, so that the driver is in place when the dialog
    // appears.
    const widget_driver::DialogRun run = widget_driver::drive_dialog<QDialog>(
        [&] { QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier); },
        [](QDialog &dialog) {
            widget_driver::type_text(widget_driver::child<QLineEdit>(dialog, "license_plate"),
                                     QStringLiteral("А123ВС77"));
            widget_driver::type_text(widget_driver::child<QLineEdit>(dialog, "brand"), QStringLiteral("КАМАЗ"));
            widget_driver::type_text(widget_driver::child<QLineEdit>(dialog, "model"), QStringLiteral("5490"));
            widget_driver::click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles")).toInt(), 1) << "dialog left open";
    EXPECT_FALSE(hint->isVisible());

    // Removed again, the register is empty and the hint is back.
    db->delete_vehicle(scalar(QStringLiteral("SELECT id FROM vehicles")).toLongLong());
    // The deletion went straight to the store, so the window has to be asked for a refresh before
    // the hint can come back.
    window.update_overview_stats();
    EXPECT_TRUE(hint->isVisible());
}

// Going back a month keeps the day where it exists and otherwise takes the month's last day: 31
// March 2024 gives 29 February, as 2024 is a leap year. 10 January crosses into the previous year.
TEST_F(OverviewTabTest, PeriodStartsOneCalendarMonthBeforeToday)
{
    const struct
    {
        QDate today;
        QDate start;
    } cases[] = {
        {QDate(2024, 3, 15), QDate(2024, 2, 15)},
        {QDate(2024, 3, 31), QDate(2024, 2, 29)},
        {QDate(2024, 1, 10), QDate(2023, 12, 10)},
    };
    for (const auto &c : cases) {
        // The clock is pinned before the tab is built, because the tab takes today's date for its
        // period during construction.
        Clock::pin(QDateTime(c.today, QTime(12, 0, 0)));
        build_tab();
        EXPECT_EQ(date_edit("overview_start_date")->date(), c.start);
        EXPECT_EQ(date_edit("overview_end_date")->date(), c.today);
        EXPECT_TRUE(date_edit("overview_start_date")->calendarPopup());
        EXPECT_TRUE(date_edit("overview_end_date")->calendarPopup());
    }
}

// Every case starts from an empty store, seeds it, builds a fresh tab and compares the cards it
// names; cards missing from a case's map are not checked. Profit is income minus expense, taxes
// and infrastructure, and rentability is profit as a percentage of income.
TEST_F(OverviewTabTest, CardsShowThePeriodFigures)
{
    struct Case
    {
        const char *name;
        // The lambdas capture this and not the database, so they reach the store that SetUp()
        // created just before they run.
        std::function<void()> seed;
        std::map<QString, QString> expected;
    };
    const std::vector<Case> cases = {
        {"profit",
         [this] {
             add_income(QStringLiteral("2024-02-15"), 40000);  // first day of the period
             add_income(QStringLiteral("2024-03-15"), 60000);  // last day
             add_income(QStringLiteral("2024-02-14"), 999999); // before the period
             // Diesel is part of the expense total: 45000 + 15000 = 60000. Profit is 100000 -
             // 60000 - 5000 - 10000 = 25000, and rentability 25000 / 100000 = 25 %. Both edge days
             // of the period count, whereas the 999999 dated one day earlier must not.
             add_expense(QStringLiteral("2024-03-01"), QStringLiteral("Дизельное топливо"), 45000);
             add_expense(QStringLiteral("2024-03-02"), QStringLiteral("Запчасти"), 15000);
             add_tax(QStringLiteral("2024-03-03"), 5000);
             add_infrastructure(QStringLiteral("2024-03-04"), 10000);
         },
         {{QStringLiteral("total_income"), QStringLiteral("100 000,00 ₽")},
          {QStringLiteral("total_expense"), QStringLiteral("60 000,00 ₽")},
          {QStringLiteral("diesel_expense"), QStringLiteral("45 000,00 ₽")},
          {QStringLiteral("total_infrastructure"), QStringLiteral("10 000,00 ₽")},
          {QStringLiteral("total_profit"), QStringLiteral("25 000,00 ₽")},
          {QStringLiteral("rentability"), QStringLiteral("25.0 %")},
          {QStringLiteral("total_taxes"), QStringLiteral("5 000,00 ₽")}}},
        {"loss",
         [this] {
             // The costs add up to 25000 + 5000 + 10000 = 40000 against an income of 30000. The
             // profit is -10000, and -10000 / 30000 is shown as -33.3 %.
             add_income(QStringLiteral("2024-03-01"), 30000);
             add_expense(QStringLiteral("2024-03-01"), QStringLiteral("Запчасти"), 25000);
             add_tax(QStringLiteral("2024-03-01"), 5000);
             add_infrastructure(QStringLiteral("2024-03-01"), 10000);
         },
         {{QStringLiteral("total_profit"), QStringLiteral("-10 000,00 ₽")},
          {QStringLiteral("rentability"), QStringLiteral("-33.3 %")}}},
        {"costs without income",
         [this] { add_expense(QStringLiteral("2024-03-01"), QStringLiteral("Запчасти"), 5000); },
         {{QStringLiteral("total_income"), QStringLiteral("0,00 ₽")},
          {QStringLiteral("total_profit"), QStringLiteral("-5 000,00 ₽")},
          {QStringLiteral("rentability"), QStringLiteral("0.0 %")}}},
        {"fractions",
         [this] {
             // Covers rounding to two decimals (1234567.891 becomes 1 234 567,89), grouping by
             // thousands and the leading zero of an amount below one rouble.
             add_income(QStringLiteral("2024-03-01"), 1234567.891);
             add_expense(QStringLiteral("2024-03-01"), QStringLiteral("Дизельное топливо"), 0.5);
         },
         {{QStringLiteral("total_income"), QStringLiteral("1 234 567,89 ₽")},
          {QStringLiteral("diesel_expense"), QStringLiteral("0,50 ₽")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Recreates the store so that no record of the previous case is summed into this one.
        // TearDown() also drops the previous tab, which was built on the old store.
        TearDown();
        SetUp();
        c.seed();
        build_tab();
        for (const auto &[key, text] : c.expected) {
            EXPECT_EQ(card(key), text) << key.toStdString();
        }
        // Negative figures keep their card's colours.
        EXPECT_TRUE(tab->stat_cards().value(QStringLiteral("total_profit"))->styleSheet().isEmpty());
        EXPECT_TRUE(tab->stat_cards().value(QStringLiteral("rentability"))->styleSheet().isEmpty());
    }
}

// "Events today" counts vehicles or drivers with a deadline today, not the deadlines themselves.
// The first vehicle has two and counts once, the second has none, and the deleted one is left out
// although its document also ends today.
TEST_F(OverviewTabTest, CountersShowActiveVehiclesAndTodaysSubjects)
{
    // Two documents of one vehicle today count once; an inactive vehicle not at all.
    add_vehicle(QStringLiteral("А123ВС77"), 1000,
                {{QStringLiteral("osago_date"), QStringLiteral("2024-03-15")},
                 {QStringLiteral("inspection_date"), QStringLiteral("2024-03-15")}});
    add_vehicle(QStringLiteral("В456ОР77"), 1000);
    const qlonglong gone =
        add_vehicle(QStringLiteral("Е001КХ77"), 1000, {{QStringLiteral("osago_date"), QStringLiteral("2024-03-15")}});
    db->delete_vehicle(gone);
    build_tab();

    EXPECT_EQ(card(QStringLiteral("active_vehicles")), QStringLiteral("2"));
    EXPECT_EQ(card(QStringLiteral("events_today")), QStringLiteral("1"));
    EXPECT_EQ(tab->stat_cards().value(QStringLiteral("events_today"))->styleSheet(),
              QStringLiteral("color: #E91E63; font-weight: bold;"));
}

// A start after the end is accepted without an error: the sums and rentability fall to zero, while
// the figures that do not depend on the period keep their values. Each of those needs a seeded
// record, or an unchanged zero would prove nothing.
TEST_F(OverviewTabTest, StartAfterEndZeroesTheSumsOnly)
{
    const qlonglong vehicle =
        add_vehicle(QStringLiteral("А123ВС77"), 250000, {{QStringLiteral("osago_date"), QStringLiteral("2024-03-15")}});
    add_oil_change(vehicle, 200000);
    add_income(QStringLiteral("2024-03-10"), 50000, vehicle);
    build_tab();
    ASSERT_EQ(card(QStringLiteral("total_income")), QStringLiteral("50 000,00 ₽"));
    const auto events_before = table_texts(events());
    const auto operations_before = table_texts(operations());

    // Only the start moves, to 1 April, while the end stays at 15 March. The date change itself
    // triggers the refresh, so none is called here.
    date_edit("overview_start_date")->setDate(QDate(2024, 4, 1));

    for (const QString &key : money_keys) {
        EXPECT_EQ(card(key), QStringLiteral("0,00 ₽")) << key.toStdString();
    }
    EXPECT_EQ(card(QStringLiteral("rentability")), QStringLiteral("0.0 %"));
    EXPECT_EQ(card(QStringLiteral("active_vehicles")), QStringLiteral("1"));
    EXPECT_EQ(card(QStringLiteral("events_today")), QStringLiteral("1"));
    EXPECT_EQ(table_texts(events()), events_before);
    EXPECT_EQ(table_texts(operations()), operations_before);
    // One row is the OSAGO deadline of today and the other the overdue oil change. The counts make
    // sure the before and after comparison did not match two empty tables.
    EXPECT_EQ(events()->rowCount(), 2);
    EXPECT_EQ(operations()->rowCount(), 1);
}

// The rows come in blocks: vehicle documents, then driver documents, then oil status. Dates do not
// order the blocks, since the driver's 16 March stands below the vehicle's 21 March. All six dates
// fall within the seven days after 15 March.
TEST_F(OverviewTabTest, EventsTableListsDeadlinesAndOilStatusInTheirColours)
{
    const qlonglong overdue = add_vehicle(QStringLiteral("А123ВС77"), 250000,
                                          {{QStringLiteral("osago_date"), QStringLiteral("2024-03-18")},
                                           {QStringLiteral("inspection_date"), QStringLiteral("2024-03-19")},
                                           {QStringLiteral("platon_device_date"), QStringLiteral("2024-03-20")},
                                           {QStringLiteral("tachograph_date"), QStringLiteral("2024-03-21")}});
    const qlonglong normal = add_vehicle(QStringLiteral("В456ОР77"), 100000);
    const qlonglong soon = add_vehicle(QStringLiteral("С789ТТ77"), 100000);
    // With an interval of 38000 km the three changes give: 200000 + 38000 = 238000, exceeded by
    // 12000 at 250000; 90000 + 38000 = 128000, leaving 28000 at 100000; 65000 + 38000 = 103000,
    // leaving 3000. The vehicles are added as overdue, normal, soon, yet the table must list
    // overdue, soon, normal, so insertion order cannot pass by chance.
    add_oil_change(overdue, 200000);
    add_oil_change(normal, 90000);
    add_oil_change(soon, 65000);
    db->add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван Иванович")},
                    {QStringLiteral("license_expiry_date"), QStringLiteral("2024-03-16")},
                    {QStringLiteral("medical_certificate_expiry"), QStringLiteral("2024-03-17")}});
    build_tab();

    const struct
    {
        QStringList cells;
        const char *text;
        const char *background; // nullptr: none
    } expected[] = {
        {{QStringLiteral("2024-03-18"), QStringLiteral("ТС: ОСАГО"), QStringLiteral("А123ВС77"), QString()},
         "#FF9800",
         nullptr},
        {{QStringLiteral("2024-03-19"), QStringLiteral("ТС: Техосмотр"), QStringLiteral("А123ВС77"), QString()},
         "#F44336",
         nullptr},
        {{QStringLiteral("2024-03-20"), QStringLiteral("ТС: Платон"), QStringLiteral("А123ВС77"), QString()},
         "#2196F3",
         nullptr},
        {{QStringLiteral("2024-03-21"), QStringLiteral("ТС: Калибровка тахографа"), QStringLiteral("А123ВС77"),
          QString()},
         "#9C27B0",
         nullptr},
        {{QStringLiteral("2024-03-16"), QStringLiteral("Водитель: ВУ"), QStringLiteral("Иванов Иван Иванович"),
          QString()},
         "#4CAF50",
         nullptr},
        {{QStringLiteral("2024-03-17"), QStringLiteral("Водитель: Медсправка"), QStringLiteral("Иванов Иван Иванович"),
          QString()},
         "#009688",
         nullptr},
        {{QStringLiteral("СРОЧНО"), QStringLiteral("⚠️ ТС: Требуется замена масла"),
          QStringLiteral("А123ВС77"), QStringLiteral("Пробег: 250000 км, план: 238000 км, перепробег: 12000 км")},
         "#FF0000",
         "#FFE5E5"},
        {{QStringLiteral("Скоро"), QStringLiteral("🔧 ТС: Скоро замена масла"), QStringLiteral("С789ТТ77"),
          QStringLiteral("Осталось 3000 км")},
         "#FFA500",
         "#FFF3E0"},
        {{QStringLiteral("В норме"), QStringLiteral("✅ ТС: Масло в норме"), QStringLiteral("В456ОР77"),
          QStringLiteral("До замены 28000 км")},
         "#00AA00",
         "#E8F5E9"},
    };
    const int expected_rows = static_cast<int>(std::size(expected));
    // Stops the test when the row counts differ, so the loop below cannot index past the end of
    // either list.
    ASSERT_EQ(events()->rowCount(), expected_rows);
    for (int row = 0; row < expected_rows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table_texts(events()).at(row), expected[row].cells);
        for (int column = 0; column < 4; ++column) {
            const QTableWidgetItem *item = events()->item(row, column);
            EXPECT_EQ(item->foreground().color(), QColor(QLatin1String(expected[row].text))) << column;
            if (expected[row].background) {
                EXPECT_EQ(item->background().color(), QColor(QLatin1String(expected[row].background))) << column;
            } else {
                // A deadline row must have no background brush at all, which leaves the
                // alternating row colours visible. Comparing a colour would not show this, because
                // an unset brush still reports one.
                EXPECT_EQ(item->background().style(), Qt::NoBrush) << column;
            }
        }
    }
}

// Merges five kinds of record into one list, newest first, with a text colour for each kind. The
// two maintenance records predate the period and must still appear, which separates this list from
// the cards.
TEST_F(OverviewTabTest, OperationsTableListsTheLatestRecordsInTheirColours)
{
    const qlonglong vehicle = add_vehicle(QStringLiteral("А123ВС77"), 1000);
    add_income(QStringLiteral("2024-03-10"), 50000); // no vehicle
    add_expense(QStringLiteral("2024-03-09"), QStringLiteral("Дизельное топливо"), 1234.5, vehicle);
    add_tax(QStringLiteral("2024-03-08"), 5000);
    add_infrastructure(QStringLiteral("2024-03-07"), 700);
    // Outside the period: the list ignores it.
    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2023-12-01")},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("work_type"), QStringLiteral("ТО-1")},
                         {QStringLiteral("work_cost"), 1000.0},
                         {QStringLiteral("parts_cost"), 500.0},
                         {QStringLiteral("notes"), QStringLiteral("фильтры")}});
    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2023-11-01")},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("work_type"), QStringLiteral("Ремонт")},
                         {QStringLiteral("work_cost"), 300.0},
                         {QStringLiteral("parts_cost"), QVariant()}});
    build_tab();

    const struct
    {
        QStringList cells;
        const char *colour;
    } expected[] = {
        {{QStringLiteral("2024-03-10"), QStringLiteral("Доход"), QStringLiteral("Наработка ТС"), QString(),
          QStringLiteral("50 000,00 ₽")},
         "#4CAF50"},
        {{QStringLiteral("2024-03-09"), QStringLiteral("Расход"), QStringLiteral("Дизельное топливо"),
          QStringLiteral("А123ВС77"), QStringLiteral("1 234,50 ₽")},
         "#F44336"},
        {{QStringLiteral("2024-03-08"), QStringLiteral("Налог"), QStringLiteral("НДС"), QString(),
          QStringLiteral("5 000,00 ₽")},
         "#FF9800"},
        {{QStringLiteral("2024-03-07"), QStringLiteral("Инфраструктура"),
          QStringLiteral("Покупки на содержание ремонт"), QString(), QStringLiteral("700,00 ₽")},
         "#9C27B0"},
        {{QStringLiteral("2023-12-01"), QStringLiteral("Техобслуживание"), QStringLiteral("ТО-1"),
          QStringLiteral("А123ВС77"), QStringLiteral("1 500,00 ₽")},
         "#2196F3"},
        // Work cost without parts cost: no amount.
        {{QStringLiteral("2023-11-01"), QStringLiteral("Техобслуживание"), QStringLiteral("Ремонт"),
          QStringLiteral("А123ВС77"), QStringLiteral("0,00 ₽")},
         "#2196F3"},
    };
    // The amounts follow from the seeds: maintenance is work plus parts, 1000 + 500 = 1 500,00,
    // and 1234.5 is padded to 1 234,50. The number of expected entries also fixes the number of
    // rows.
    const int expected_rows = static_cast<int>(std::size(expected));
    ASSERT_EQ(operations()->rowCount(), expected_rows);
    for (int row = 0; row < expected_rows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table_texts(operations()).at(row), expected[row].cells);
        for (int column = 0; column < 5; ++column) {
            const QTableWidgetItem *item = operations()->item(row, column);
            EXPECT_EQ(item->foreground().color(), QColor(QLatin1String(expected[row].colour))) << column;
            EXPECT_EQ(item->background().style(), Qt::NoBrush) << column;
        }
        EXPECT_EQ(operations()->item(row, 4)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    }
}

// The limit applies after all kinds have been merged and sorted, so the January tax drops out
// behind newer incomes.
TEST_F(OverviewTabTest, OperationsListKeepsTheFifteenNewest)
{
    // Twenty incomes, one a day from 1 to 20 March. The fifteen newest run from the 20th down to
    // 20 - 14 = 6, so row 14 must be 6 March. The days after the 15th lie past the end of the
    // period and are listed all the same.
    for (int day = 1; day <= 20; ++day) {
        add_income(QDate(2024, 3, day).toString(Qt::ISODate), day);
    }
    add_tax(QStringLiteral("2024-01-01"), 5000);
    build_tab();

    ASSERT_EQ(operations()->rowCount(), 15);
    EXPECT_EQ(operations()->item(0, 0)->text(), QStringLiteral("2024-03-20"));
    EXPECT_EQ(operations()->item(14, 0)->text(), QStringLiteral("2024-03-06"));
}

TEST_F(OverviewTabTest, ChangingAPeriodFieldRefillsCardsAndTables)
{
    add_income(QStringLiteral("2024-03-10"), 100000);
    add_income(QStringLiteral("2024-01-20"), 20000);
    build_tab();
    ASSERT_EQ(card(QStringLiteral("total_income")), QStringLiteral("100 000,00 ₽"));
    // Both incomes are listed, although the one of 20 January is outside the period and missing
    // from the card.
    ASSERT_EQ(operations()->rowCount(), 2);

    // Recorded behind the tab's back: only a refresh shows it.
    add_income(QStringLiteral("2024-03-12"), 1000);
    // The wider period now takes in 20000 from January and the 1000 recorded a moment ago: 100000
    // + 20000 + 1000 = 121000.
    date_edit("overview_start_date")->setDate(QDate(2024, 1, 1));
    EXPECT_EQ(card(QStringLiteral("total_income")), QStringLiteral("121 000,00 ₽"));
    EXPECT_EQ(operations()->rowCount(), 3);

    // Ending on 11 March leaves out the 1000 of the 12th and gives 120000. The end day is
    // inclusive, so any date from the 12th on would keep it.
    date_edit("overview_end_date")->setDate(QDate(2024, 3, 11));
    EXPECT_EQ(card(QStringLiteral("total_income")), QStringLiteral("120 000,00 ₽"));
    EXPECT_TRUE(prompt.shown().isEmpty());
}

// A failing store turns every refresh into exactly one warning, which counts
// the refreshes without any hook in the tab.
TEST_F(OverviewTabTest, EachTriggerRefreshesExactlyOnce)
{
    // Renamed before the tab is built, so the refresh made by the constructor already fails. That
    // shows as the first warning and proves that building the tab refreshes once and not once for
    // each date field it sets.
    exec_sql(QStringLiteral("ALTER TABLE incomes RENAME TO incomes_moved"));
    build_tab();
    EXPECT_EQ(warnings(), 1) << "building the tab";

    const struct
    {
        const char *name;
        std::function<void(OverviewTab &)> trigger;
    } triggers[] = {
        {"start date set",
         [](OverviewTab &t) {
             t.start_date_edit()->setDate(t.start_date_edit()->date().addDays(-3));
         }},
        {"end date set",
         [](OverviewTab &t) {
             t.end_date_edit()->setDate(t.end_date_edit()->date().addDays(2));
         }},
        {"spin arrow step",
         [](OverviewTab &t) {
             QTest::keyClick(t.start_date_edit(), Qt::Key_Up);
         }},
        {"refresh button",
         [](OverviewTab &t) {
             QTest::mouseClick(t.findChild<QPushButton *>(QStringLiteral("overview_refresh_button")), Qt::LeftButton);
         }},
    };
    // The triggers run one after another on the same tab, each starting from the dates the
    // previous one left. The baseline is therefore taken anew in every round, and a difference of
    // 2 would mean that one action refreshed twice.
    for (const auto &entry : triggers) {
        const int before = warnings();
        const QDate start = tab->start_date_edit()->date();
        const QDate end = tab->end_date_edit()->date();
        entry.trigger(*tab);
        // Guards the count below: a trigger that left the date as it was would cause no refresh
        // for a reason unrelated to the signal wiring. The refresh button is exempt because it
        // changes no date.
        EXPECT_TRUE(QLatin1String(entry.name) == QLatin1String("refresh button") ||
                    tab->start_date_edit()->date() != start || tab->end_date_edit()->date() != end)
            << entry.name << ": the date did not change";
        EXPECT_EQ(warnings() - before, 1) << entry.name;
    }
}

// A refresh is all or nothing: it reads everything first and shows the result only if every read
// succeeded. Breaking the first read and the last read in turn covers both ends, and the second
// case would expose a tab that fills its cards before the remaining reads are done.
TEST_F(OverviewTabTest, StoreFailureWarnsAndKeepsThePreviousContents)
{
    const struct
    {
        const char *table; // renamed away before the refresh
        QString error;
    } cases[] = {
        {"incomes", QStringLiteral("no such table: incomes")},         // the first read fails
        {"maintenance", QStringLiteral("no such table: maintenance")}, // the last read fails
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TearDown();
        SetUp();
        // The prompt survives the recreated store, so the warning of the previous case has to be
        // cleared for the check on exactly one prompt to hold.
        prompt.clear();
        const qlonglong vehicle = add_vehicle(QStringLiteral("А123ВС77"), 250000);
        add_oil_change(vehicle, 200000);
        add_income(QStringLiteral("2024-03-10"), 100000, vehicle);
        build_tab();
        // The snapshots come after the tab's first successful refresh and before the store is
        // changed, so they hold what the user must still see after the failure.
        const auto cards_before = all_cards();
        const auto events_before = table_texts(events());
        const auto operations_before = table_texts(operations());
        ASSERT_EQ(operations_before.size(), 1);

        // Figures that would change if any read were shown.
        add_expense(QStringLiteral("2024-03-11"), QStringLiteral("Запчасти"), 5000, vehicle);
        add_vehicle(QStringLiteral("В456ОР77"), 1000);
        // The rename comes after the new records are added, as they need the tables intact. From
        // here on any query naming the old table fails with the expected message.
        exec_sql(QStringLiteral("ALTER TABLE %1 RENAME TO moved_away").arg(QLatin1String(c.table)));

        // Capturing starts just before the click, so the message found in the log can only stem
        // from this refresh.
        LogCapture log;
        QTest::mouseClick(tab->findChild<QPushButton *>(QStringLiteral("overview_refresh_button")), Qt::LeftButton);

        ASSERT_EQ(prompt.shown().size(), 1);
        EXPECT_EQ(prompt.last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt.last().text, c.error);
        EXPECT_TRUE(log.contains(c.error));
        EXPECT_EQ(all_cards(), cards_before);
        EXPECT_EQ(table_texts(events()), events_before);
        EXPECT_EQ(table_texts(operations()), operations_before);
    }
}

// Covers how the window hosts the tab: first position, its title, selected at start and filled
// without any request. Afterwards update_overview_stats() has to bring in a record written behind
// the window's back.
TEST_F(OverviewTabTest, MainWindowShowsTheTabFirstAndRefreshesItOnRequest)
{
    add_income(QStringLiteral("2024-03-10"), 100000);
    MainWindow window;
    // The first page is shown (and fills itself) from the event loop, before
    // the window's first paint.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    auto *overview = window.findChild<OverviewTab *>(QStringLiteral("overview_tab"));
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(window.tab_widget()->indexOf(overview), 0);
    EXPECT_EQ(window.tab_widget()->tabText(0), QStringLiteral("📊 Обзор"));
    EXPECT_EQ(window.tab_widget()->currentIndex(), 0);
    auto *income = overview->findChild<QLabel *>(QStringLiteral("total_income"));
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->text(), QStringLiteral("100 000,00 ₽"));

    // The label found earlier is used again after the refresh, which works because a refresh
    // rewrites the existing labels. The new sum is 100000 + 500.
    add_income(QStringLiteral("2024-03-11"), 500);
    window.update_overview_stats();
    EXPECT_EQ(income->text(), QStringLiteral("100 500,00 ₽"));
    EXPECT_EQ(overview->findChild<QTableWidget *>(QStringLiteral("operations_table"))->rowCount(), 2);
}

// The main window at a given size, the overview on show.
void show_at(MainWindow &window, const QSize &size)
{
    // A maximised window is brought back to the normal state first, so that the requested size
    // applies. Processing events afterwards lets the nested layouts settle before a test measures
    // anything.
    window.showNormal();
    window.resize(size);
    window.tab_widget()->setCurrentIndex(0);
    QApplication::processEvents();
}

// Three window sizes are tried on one window. At all of them no card or label may be squeezed
// below its minimum; at 700 pixels of height the page has to scroll instead. The seeded OSAGO date
// of 1 March is already past, so the expired line is shown and the page is at its tallest.
TEST_F(OverviewTabTest, OnlyAWindowBelowALaptopScreenScrollsThePageAndEveryCardStaysWhole)
{
    // The expired line takes its row too.
    add_vehicle(QStringLiteral("А001АА77"), 1000, {{QStringLiteral("osago_date"), QStringLiteral("2024-03-01")}});
    MainWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *overview = window.overview_tab();
    auto *scroll = overview->findChild<QScrollArea *>(QStringLiteral("overview_scroll"));
    auto *splitter = overview->findChild<QSplitter *>();
    ASSERT_TRUE(scroll && splitter && overview->quick_access_group());

    for (const QSize &size : {QSize(1366, 768), QSize(1200, 700), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        show_at(window, size);
        // The measurements mean something only if the window really took the size; a platform that
        // limits it would make the scroll bar check misleading.
        ASSERT_EQ(window.size(), size);
        // A laptop's 1366 x 768 shows the page down to the quick-access panel.
        const bool small = size.height() < 768;
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, small);
        for (QLabel *value : overview->stat_cards()) {
            auto *card = qobject_cast<QFrame *>(value->parentWidget());
            ASSERT_NE(card, nullptr);
            SCOPED_TRACE(card->objectName().toStdString());
            // The minimum size hint is what the content needs, so a smaller height or width would
            // mean cut-off text. The labels are checked separately because a card can be large
            // enough while its layout still squeezes one of them.
            EXPECT_GE(card->height(), card->minimumSizeHint().height());
            EXPECT_GE(card->width(), card->minimumSizeHint().width());
            for (QLabel *label : card->findChildren<QLabel *>()) {
                EXPECT_GE(label->height(), label->minimumSizeHint().height());
                EXPECT_GE(label->width(), label->minimumSizeHint().width());
            }
        }
        // "Быстрый доступ" stands below the tables, not over them.
        EXPECT_GE(splitter->height(), splitter->minimumHeight());
        // Splitter and panel are siblings in the page layout, so their geometries share one
        // coordinate system and can be compared directly.
        EXPECT_GT(overview->quick_access_group()->geometry().top(), splitter->geometry().bottom());
        if (size.height() > 1000) {
            // Room to spare goes to the tables.
            EXPECT_GT(splitter->height(), 400);
        }
    }
}

// A date field normally takes the wheel as a step of its value, which would change the period
// while the user merely scrolls past. Without focus the field must leave its date alone and let
// the page move.
TEST_F(OverviewTabTest, WheelOverAnUnfocusedDateScrollsThePage)
{
    MainWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    show_at(window, QSize(1200, 700));
    auto *overview = window.overview_tab();
    auto *scroll = overview->findChild<QScrollArea *>(QStringLiteral("overview_scroll"));
    ASSERT_NE(scroll, nullptr);
    // At 1200 by 700 the page is taller than its view. Without that there would be nothing to
    // scroll, and the final check could not succeed.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QDateEdit *start = overview->start_date_edit();
    ASSERT_FALSE(start->hasFocus());
    const QDate before = start->date();

    widget_driver::turn_wheel(start, -1);
    EXPECT_EQ(start->date(), before);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
}

// Refilling a table can resize its columns to their contents, which must not leave a gap at the
// right edge. The check is made after a second refresh in a wide window, where such a gap would
// show.
TEST_F(OverviewTabTest, TablesKeepTheirLastColumnStretchedAfterARefresh)
{
    const qlonglong vehicle =
        add_vehicle(QStringLiteral("А123ВС77"), 250000, {{QStringLiteral("osago_date"), QStringLiteral("2024-03-18")}});
    add_oil_change(vehicle, 200000);
    add_income(QStringLiteral("2024-03-10"), 1500, vehicle);
    MainWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    show_at(window, QSize(1600, 900));
    auto *overview = window.overview_tab();
    QTableWidget *event_table = overview->findChild<QTableWidget *>(QStringLiteral("events_table"));
    QTableWidget *operation_table = overview->findChild<QTableWidget *>(QStringLiteral("operations_table"));
    ASSERT_TRUE(event_table && operation_table);

    // This amount is much wider than the 1 500,00 already listed, so the refresh has to cope with
    // a column whose content has grown.
    add_income(QStringLiteral("2024-03-11"), 2500000, vehicle);
    widget_driver::click(*overview, "overview_refresh_button");
    QApplication::processEvents();
    // The events are the OSAGO deadline and the overdue oil change; the operations are the two
    // incomes. Filled tables are needed here because empty ones have no contents to fit columns
    // to.
    ASSERT_EQ(event_table->rowCount(), 2);
    ASSERT_EQ(operation_table->rowCount(), 2);
    EXPECT_TRUE(last_column_fills_table(event_table));
    EXPECT_TRUE(last_column_fills_table(operation_table));
    EXPECT_EQ(operation_table->item(0, 4)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
}

} // namespace

// Figures read beforehand (by the start-up, on a thread of its own) fill the
// next refresh when they are of the period shown, once; the refresh after
// reads the store. Figures of another period are never shown.
TEST_F(OverviewTabTest, FiguresReadBeforehandFillOneRefreshOfTheirOwnPeriod)
{
    add_income(QStringLiteral("2024-03-01"), 1000);
    build_tab();
    ASSERT_EQ(card(QStringLiteral("total_income")), QStringLiteral("1 000,00 ₽"));

    OverviewFigures figures;
    // Values the store cannot produce: it holds one income of 1000 and no vehicles. A card showing
    // 777 or 5 can therefore come from the prepared figures alone.
    figures.stats.total_income = 777;
    figures.stats.active_vehicles = 5;
    RecentOperation operation;
    operation.kind = OperationKind::income;
    operation.date = QStringLiteral("2024-03-10");
    operation.type = QStringLiteral("Доход");
    operation.category = QStringLiteral("Из прочитанного заранее");
    operation.amount = 777.0;
    figures.operations = {operation};

    struct Case
    {
        const char *name;
        QDate start;
        QDate end;
        bool shown;
    };
    // The tab stays on its default period throughout, while the figures are stamped with a period
    // of their own. The mismatches are a single day at one end, so both dates have to be compared
    // exactly.
    const std::vector<Case> cases = {
        {"the period shown", QDate(2024, 2, 15), QDate(2024, 3, 15), true},
        {"another start", QDate(2024, 2, 14), QDate(2024, 3, 15), false},
        {"another end", QDate(2024, 2, 15), QDate(2024, 3, 14), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        figures.start = c.start;
        figures.end = c.end;
        // use_once() merely hands the figures over; it is the following refresh() that decides
        // whether they match the period shown or the store is read.
        tab->use_once(figures);
        tab->refresh();
        // The store also yields exactly one row, so the row count alone could not tell the two
        // sources apart. The category text can, since it exists only in the prepared operation.
        const bool preset_rows = operations()->rowCount() == 1 && operations()->item(0, 2) &&
                                 operations()->item(0, 2)->text() == QStringLiteral("Из прочитанного заранее");
        EXPECT_EQ(card(QStringLiteral("total_income")),
                  c.shown ? QStringLiteral("777,00 ₽") : QStringLiteral("1 000,00 ₽"));
        EXPECT_EQ(card(QStringLiteral("active_vehicles")), c.shown ? QStringLiteral("5") : QStringLiteral("0"));
        EXPECT_EQ(preset_rows, c.shown);
        // Used once: the next refresh reads the store.
        tab->refresh();
        // The period still matches in the first case, so a return to 1 000,00 shows that the
        // figures were dropped after one use and not rejected for their dates.
        EXPECT_EQ(card(QStringLiteral("total_income")), QStringLiteral("1 000,00 ₽"));
        EXPECT_FALSE(operations()->rowCount() == 1 &&
                     operations()->item(0, 2)->text() == QStringLiteral("Из прочитанного заранее"));
    }
}
