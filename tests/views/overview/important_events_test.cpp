/*
 * Checks how upcoming events are turned into the text of the start-up alert, and when the main
 * window shows that alert. The text tests need no database: small builders make the events and the
 * result is compared line by line. The window tests plant data first and then construct a main
 * window, because the alert is raised during construction and is caught by a prompt handler that
 * records it. The dates rest on the pinned day, 15 March 2024.
 */
#include "app/base/user_prompt.h"
#include "app/main_window.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "views/overview/important_events.h"
#include "views/overview/overview_tab.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableWidget>

#include <vector>

namespace {

// Fills the fields of a vehicle event and leaves the driver and the oil status as a new event has
// them.
UpcomingEvent vehicle_event(const QString &description, const QString &date, const QString &plate,
                            const std::optional<QString> &extra = std::nullopt)
{
    UpcomingEvent event;
    event.description = description;
    event.date = date;
    event.vehicle = plate;
    event.extra_info = extra;
    return event;
}

// The name goes into the driver field and the vehicle stays as it was, so the text has to pick
// whichever of the two is filled.
UpcomingEvent driver_event(const QString &description, const QString &date, const QString &name)
{
    UpcomingEvent event;
    event.description = description;
    event.date = date;
    event.driver = name;
    return event;
}

// For oil events the date field carries a word instead of a date, which is why a line in the text
// can begin with that word.
UpcomingEvent oil_event(OilStatus status, const QString &description, const QString &word, const QString &plate,
                        const QString &extra)
{
    UpcomingEvent event = vehicle_event(description, word, plate, extra);
    event.oil_status = status;
    return event;
}

// In the urgent section the line is built from the plate and `extra`; the description and the word
// passed here do not appear in it.
UpcomingEvent overdue(const QString &plate, const QString &extra)
{
    return oil_event(OilStatus::overdue, QStringLiteral("⚠️ ТС: Требуется замена масла"),
                     QStringLiteral("СРОЧНО"), plate, extra);
}

UpcomingEvent soon(const QString &plate, const QString &extra)
{
    return oil_event(OilStatus::soon, QStringLiteral("🔧 ТС: Скоро замена масла"), QStringLiteral("Скоро"), plate,
                     extra);
}

// An event with this status gets no oil section. It is listed among the other events, by word,
// description and plate, and its `extra` is left out.
UpcomingEvent in_order(const QString &plate, const QString &extra)
{
    return oil_event(OilStatus::normal, QStringLiteral("✅ ТС: Масло в норме"), QStringLiteral("В норме"), plate, extra);
}

// Each line ends with a line feed, the empty ones included.
QString lines(const QStringList &all)
{
    // The line feed also follows the last line, so a text that ends without one does not match.
    QString text;
    for (const QString &line : all) {
        text += line + QLatin1Char('\n');
    }
    return text;
}

// Each case pairs the events received with the full text. An empty list gives an empty text
// without even the heading. An oil section ends with an empty line whether or not something
// follows, while the section of other events ends with its last entry.
TEST(ImportantEventsText, BuildsTheSectionsLineByLine)
{
    // The numbers belong together: 250000 - 238000 = 12000 km over the plan.
    const QString overrun = QStringLiteral("Пробег: 250000 км, план: 238000 км, перепробег: 12000 км");
    const struct
    {
        const char *name;
        QVector<UpcomingEvent> events;
        QString text;
    } cases[] = {
        {"nothing to tell", {}, QString()},
        {"overdue oil and insurance of one vehicle",
         {vehicle_event(QStringLiteral("ТС: ОСАГО"), QStringLiteral("2024-03-18"), QStringLiteral("А123ВС77")),
          overdue(QStringLiteral("А123ВС77"), overrun)},
         lines({QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ"), QString(),
                QStringLiteral("🔴 СРОЧНАЯ ЗАМЕНА МАСЛА:"), QStringLiteral("• А123ВС77: ") + overrun, QString(),
                QStringLiteral("📅 ПРОЧИЕ СОБЫТИЯ (7 дней):"), QStringLiteral("• 2024-03-18 - ТС: ОСАГО А123ВС77")})},
        {"only vehicles in order",
         {in_order(QStringLiteral("А123ВС77"), QStringLiteral("До замены 30000 км")),
          in_order(QStringLiteral("В456ОР77"), QStringLiteral("До замены 8000 км"))},
         lines({QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ"), QString(),
                QStringLiteral("📅 ПРОЧИЕ СОБЫТИЯ (7 дней):"),
                QStringLiteral("• В норме - ✅ ТС: Масло в норме А123ВС77"),
                QStringLiteral("• В норме - ✅ ТС: Масло в норме В456ОР77")})},
        {"driver licence tomorrow",
         {driver_event(QStringLiteral("Водитель: ВУ"), QStringLiteral("2024-03-16"),
                       QStringLiteral("Иванов Иван Иванович"))},
         lines({QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ"), QString(),
                QStringLiteral("📅 ПРОЧИЕ СОБЫТИЯ (7 дней):"),
                QStringLiteral("• 2024-03-16 - Водитель: ВУ Иванов Иван Иванович")})},
        {"only oil soon ends with the empty line",
         {soon(QStringLiteral("С789ТТ77"), QStringLiteral("Осталось 3000 км"))},
         lines({QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ"), QString(),
                QStringLiteral("🟠 СКОРО ЗАМЕНА МАСЛА:"),
                QStringLiteral("• С789ТТ77: Осталось 3000 км"), QString()})},
        {"groups in fixed order, each in the order received",
         {driver_event(QStringLiteral("Водитель: Медсправка"), QStringLiteral("2024-03-17"), QStringLiteral("Петров")),
          soon(QStringLiteral("Б2"), QStringLiteral("Осталось 100 км")),
          overdue(QStringLiteral("А1"), QStringLiteral("x1")),
          vehicle_event(QStringLiteral("ТС: Платон"), QStringLiteral("2024-03-20"), QStringLiteral("Д4")),
          overdue(QStringLiteral("А0"), QStringLiteral("x0")),
          soon(QStringLiteral("Б1"), QStringLiteral("Осталось 4000 км")),
          in_order(QStringLiteral("В3"), QStringLiteral("До замены 9000 км"))},
         lines({QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ"), QString(),
                QStringLiteral("🔴 СРОЧНАЯ ЗАМЕНА МАСЛА:"), QStringLiteral("• А1: x1"), QStringLiteral("• А0: x0"),
                QString(), QStringLiteral("🟠 СКОРО ЗАМЕНА МАСЛА:"),
                QStringLiteral("• Б2: Осталось 100 км"), QStringLiteral("• Б1: Осталось 4000 км"), QString(),
                QStringLiteral("📅 ПРОЧИЕ СОБЫТИЯ (7 дней):"),
                QStringLiteral("• 2024-03-17 - Водитель: Медсправка Петров"),
                QStringLiteral("• 2024-03-20 - ТС: Платон Д4"), QStringLiteral("• В норме - ✅ ТС: Масло в норме В3")})},
    };
    // The case name is printed with a failure, since the loop reports the same source line for all
    // cases.
    for (const auto &c : cases) {
        EXPECT_EQ(ImportantEvents::build_text(c.events), c.text) << c.name;
    }
}

// Gives the tests a store, a vehicle that has something to announce and a record of the prompts
// that came up.
class StartupAlertTest : public StoreFixture
{
protected:
    void add_overdue_vehicle()
    {
        // Two events come from this vehicle. Its insurance date, 20 March, is five days after the
        // pinned day and so falls within the seven days listed. Its mileage of 250000 is past the
        // planned oil change.
        const qint64 vehicle = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                                                {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                                {QStringLiteral("model"), QStringLiteral("5490")},
                                                {QStringLiteral("current_mileage"), 250000},
                                                {QStringLiteral("osago_date"), QStringLiteral("2024-03-20")}});
        // The plan is 200000 + 38000 = 238000 km, so the vehicle is 12000 km over it, as the
        // expected alert text says.
        db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-01-10")},
                            {QStringLiteral("vehicle_id"), static_cast<qlonglong>(vehicle)},
                            {QStringLiteral("mileage"), 200000},
                            {QStringLiteral("next_change_km"), 38000}});
    }

    QList<ScriptedPrompt::Shown> alerts() const
    {
        // Picks out the event alerts by their title, so another prompt raised at start-up does not
        // change the count.
        QList<ScriptedPrompt::Shown> found;
        for (const ScriptedPrompt::Shown &shown : prompt.shown()) {
            if (shown.title == QStringLiteral("Важные события")) {
                found.append(shown);
            }
        }
        return found;
    }

    ScriptedPrompt prompt;
};

TEST_F(StartupAlertTest, OverdueVehicleIsAnnouncedUnlessNotificationsAreOff)
{
    add_overdue_vehicle();
    const QString expected = lines(
        {QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ"), QString(), QStringLiteral("🔴 СРОЧНАЯ ЗАМЕНА МАСЛА:"),
         QStringLiteral("• А123ВС77: Пробег: 250000 км, план: 238000 км, перепробег: 12000 км"), QString(),
         QStringLiteral("📅 ПРОЧИЕ СОБЫТИЯ (7 дней):"), QStringLiteral("• 2024-03-20 - ТС: ОСАГО А123ВС77")});
    // All four combinations are tried, and the result follows the first setting alone. In the
    // second row the alert is expected with "once" set, although the first pass has already
    // announced the same events from the same database.
    const struct
    {
        const char *enable_notifications;
        const char *show_once;
        bool announced;
    } settings[] = {{"1", "0", true}, {"1", "1", true}, {"0", "0", false}, {"0", "1", false}};
    for (const auto &s : settings) {
        SCOPED_TRACE(std::string("notifications ") + s.enable_notifications + ", once " + s.show_once);
        db->set_setting(QStringLiteral("enable_notifications"), QLatin1String(s.enable_notifications));
        db->set_setting(QStringLiteral("show_important_events_once"), QLatin1String(s.show_once));
        // Without this the alerts of the earlier passes would be counted again.
        prompt.clear();

        // A new window for each pass, built after the settings are stored, because they are read
        // while it is being constructed.
        MainWindow window;

        const QList<ScriptedPrompt::Shown> shown = alerts();
        if (!s.announced) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_FALSE(window.important_events_shown());
            continue;
        }
        // Guards first(), which must not be called on an empty list.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().kind, QStringLiteral("information"));
        EXPECT_EQ(shown.first().text, expected);
        EXPECT_TRUE(window.important_events_shown());
    }
}

// Notes, as the alert comes up, whether the main window has painted.
class PaintWitness : public QObject, public PromptHandler
{
public:
    // Installed on the application object, the filter sees the events of its widgets, including a
    // main window that does not exist yet.
    PaintWitness() { qApp->installEventFilter(this); }
    ~PaintWitness() override { qApp->removeEventFilter(this); }

    void message(QMessageBox::Icon, QWidget *, const QString &title, const QString &) override
    {
        titles.append(title);
        // The flag is copied at this moment because the window may also be painted later, and
        // `painted` alone could not tell the two apart.
        painted_at_alert = painted;
    }
    QMessageBox::StandardButton question(QMessageBox::Icon, QWidget *, const QString &, const QString &,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        // A question needs some answer for the caller to go on; it is not recorded in `titles`.
        return QMessageBox::No;
    }

    QStringList titles;
    bool painted = false;
    bool painted_at_alert = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Paint events of child widgets do not count, only those sent to a main window itself.
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow *>(watched)) {
            painted = true;
        }
        // False lets the event travel on, so watching does not stop the window from being painted.
        return false;
    }
};

TEST_F(StartupAlertTest, TheWindowIsPaintedBeforeTheAlertComesUp)
{
    add_overdue_vehicle();
    PaintWitness witness;
    // The witness has to be in place before the window is constructed, since the alert comes up in
    // the constructor.
    UserPrompt::set_handler(&witness);
    MainWindow window;
    // Put back before the checks: an ASSERT that fails returns at once, and the handler would then
    // point to a witness that has been destroyed.
    UserPrompt::set_handler(&prompt);

    // Exactly one message, so the flag copied in message() belongs to the event alert and was not
    // overwritten by another.
    ASSERT_EQ(witness.titles, QStringList{QStringLiteral("Важные события")});
    EXPECT_TRUE(witness.painted_at_alert);
}

// The overview's first fill takes the events read for the alert; the next
// one reads the file again.
TEST_F(StartupAlertTest, TheOverviewShowsTheAlertsEventsThenReadsAgain)
{
    add_overdue_vehicle();
    MainWindow window;
    ASSERT_EQ(alerts().size(), 1);
    auto *events = window.overview_tab()->findChild<QTableWidget *>(QStringLiteral("events_table"));
    ASSERT_NE(events, nullptr);
    // Counts rows, not cells: the inner loop stops at the first cell that names the plate. Cells
    // without an item are passed over.
    const auto rows_naming = [events](const QString &plate) {
        int found = 0;
        for (int row = 0; row < events->rowCount(); ++row) {
            for (int column = 0; column < events->columnCount(); ++column) {
                if (events->item(row, column) && events->item(row, column)->text().contains(plate)) {
                    ++found;
                    break;
                }
            }
        }
        return found;
    };
    EXPECT_GT(rows_naming(QStringLiteral("А123ВС77")), 0);

    // Added behind the window's back. Its insurance date is three days ahead, so it can appear in
    // the table only if refresh() reads the store again.
    db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("В456ОР77")},
                     {QStringLiteral("brand"), QStringLiteral("MAN")},
                     {QStringLiteral("model"), QStringLiteral("TGX")},
                     {QStringLiteral("osago_date"), QStringLiteral("2024-03-18")}});
    window.overview_tab()->refresh();
    EXPECT_GT(rows_naming(QStringLiteral("В456ОР77")), 0);
}

TEST_F(StartupAlertTest, EmptyDatabaseShowsNoBox)
{
    MainWindow window;

    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_FALSE(window.important_events_shown());
}

// A failing query costs the alert but not the window: the error goes to the log and the tabs are
// still built.
TEST_F(StartupAlertTest, DamagedStoreSkipsTheAlertAndStillBuildsTheWindow)
{
    add_overdue_vehicle();
    // The table survives the start-up schema check, but the oil query fails.
    exec_sql(QStringLiteral("ALTER TABLE oil_changes RENAME COLUMN next_change_km TO interval_km"));
    // Starts before the window is built, to catch what the constructor logs.
    LogCapture log;

    MainWindow window;

    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_FALSE(window.important_events_shown());
    EXPECT_TRUE(log.contains(QStringLiteral("show_important_events")));
    EXPECT_TRUE(log.contains(QStringLiteral("no such column: next_change_km")));
    EXPECT_EQ(window.tab_widget()->count(), 12);
}

} // namespace

namespace {

// A fill-up every 10 days, 1000 km apart, for a year up to the pinned day
// (2024-03-15); those from 2024-02-15 on take `recent_litres`.
void plant_fill_ups(DatabaseManager &db, const QString &plate, double recent_litres)
{
    // Each call adds a new vehicle of its own, so the fill-ups of two plates do not mix.
    const qint64 vehicle = db.add_vehicle({{QStringLiteral("license_plate"), plate},
                                           {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                           {QStringLiteral("model"), QStringLiteral("5490")}});
    qint64 km = 200000;
    // Date and odometer advance together. The dates run from 10 March 2023 to 14 March 2024, 38
    // fill-ups in all, and the last one stands at 237000 km. Three of them fall on or after 15
    // February: 23 February, 4 March and 14 March.
    for (QDate date(2023, 3, 10); date <= QDate(2024, 3, 15); date = date.addDays(10), km += 1000) {
        db.add_fuel_expense({{QStringLiteral("date"), date.toString(Qt::ISODate)},
                             {QStringLiteral("category"), QStringLiteral("Дизельное топливо")},
                             {QStringLiteral("vehicle_id"), vehicle},
                             {QStringLiteral("amount"), 18000.0},
                             {QStringLiteral("litres"), date >= QDate(2024, 2, 15) ? recent_litres : 310.0},
                             {QStringLiteral("odometer"), km}},
                            false);
    }
}

} // namespace

// 310 litres on 1000 km make 31.0 per 100 km and 372 make 37.2, a fifth more. The first vehicle
// takes 310 throughout and must not be announced, neither alone nor beside the second.
TEST_F(StartupAlertTest, FuelThatDoesNotAddUpIsAnnouncedAndNormalFuelIsNot)
{
    plant_fill_ups(*db, QStringLiteral("А111АА77"), 310.0);
    {
        // The inner scope destroys this window before the second vehicle is planted and the next
        // window is built.
        MainWindow window;
        EXPECT_TRUE(alerts().isEmpty());
    }
    plant_fill_ups(*db, QStringLiteral("А123ВС77"), 372.0);
    prompt.clear();

    MainWindow window;

    const QList<ScriptedPrompt::Shown> shown = alerts();
    ASSERT_EQ(shown.size(), 1);
    // The vehicle without a change in its use is missing from the text. The fuel line follows the
    // heading directly and has no empty line after it.
    EXPECT_EQ(shown.first().text,
              lines({QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ"), QString(),
                     QStringLiteral("⛽ Расход топлива выше обычного: А123ВС77 — 37,2 л/100 км (обычно 31,0)")}));
}
