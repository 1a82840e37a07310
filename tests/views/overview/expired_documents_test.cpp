/*
 * Checks how documents past their date are reported at start-up: as the last section of the alert,
 * and as a line on the overview page whose click leads to the vehicles or the drivers tab. Each
 * test seeds vehicles and drivers first and calls build_window() afterwards, because the alert
 * comes up while the window is built. alert_text() then picks the alert out of the boxes that the
 * prompt recorded. A document counts as expired from the day after its date.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "views/fleet/drivers_tab.h"
#include "views/fleet/vehicles_tab.h"
#include "views/overview/overview_tab.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The clock stands at 2024-03-15.
class ExpiredDocumentsTest : public MainWindowFixture
{
protected:
    // The extra columns, such as expiry dates, come in through documents; the name is added to a
    // copy of them.
    void add_driver(const QString &name, const Record &documents = {})
    {
        Record values = documents;
        values.insert(QStringLiteral("full_name"), name);
        db->add_driver(values);
    }

    // The text of the start-up alert, or an empty text when none came up.
    QString alert_text() const
    {
        // Other boxes may have been recorded as well, so the alert is told apart by its title.
        for (const ScriptedPrompt::Shown &shown : prompt->shown()) {
            if (shown.title == QStringLiteral("Важные события")) {
                return shown.text;
            }
        }
        return {};
    }

    // Looked up through the window at each call, so it can be used once build_window() has run.
    QPushButton *expired_line() const { return window->overview_tab()->expired_line(); }
};

// Counted from 2024-03-15, a date of 14 March is 1 day late. 14 February is 30 days late, as 2024
// is a leap year: 15 days to 29 February and 15 more. The inspection due today and the inactive
// vehicle add nothing, so the line says 2.
TEST_F(ExpiredDocumentsTest, YesterdayIsExpiredByOneDayAndTodayIsNot)
{
    add_vehicle(QStringLiteral("А123ВС77"), {{QStringLiteral("osago_date"), QStringLiteral("2024-03-14")},
                                             {QStringLiteral("inspection_date"), QStringLiteral("2024-03-15")}});
    add_driver(QStringLiteral("Иванов Иван"), {{QStringLiteral("license_expiry_date"), QStringLiteral("2024-02-14")}});
    // Inactive ones count nowhere.
    const qint64 sold =
        add_vehicle(QStringLiteral("Х999ХХ99"), {{QStringLiteral("osago_date"), QStringLiteral("2020-01-01")}});
    exec_sql(QStringLiteral("UPDATE vehicles SET is_active = 0 WHERE id = ?"), {sold});
    // A failed ASSERT inside build_window() leaves that helper alone; this wrapper stops the test
    // too, before it uses the window.
    ASSERT_NO_FATAL_FAILURE(build_window());

    const QString text = alert_text();
    const int section = text.indexOf(QStringLiteral("Просроченные документы:\n"));
    ASSERT_GE(section, 0) << text.toStdString();
    // Last, after everything the alert said before.
    EXPECT_GT(section, text.indexOf(QStringLiteral("📅 ПРОЧИЕ СОБЫТИЯ (7 дней):")));
    // Compares all the text from the heading to the end, so nothing may follow the section.
    EXPECT_EQ(text.mid(section), QStringLiteral("Просроченные документы:\n"
                                                "• А123ВС77: ОСАГО, 2024-03-14, просрочено 1 дн.\n"
                                                "• Иванов Иван: ВУ, 2024-02-14, просрочено 30 дн.\n"));
    // Due today is a coming event, not an expired one.
    EXPECT_TRUE(text.contains(QStringLiteral("• 2024-03-15 - ТС: Техосмотр А123ВС77\n")));

    ASSERT_NE(expired_line(), nullptr);
    EXPECT_TRUE(expired_line()->isVisible());
    EXPECT_EQ(expired_line()->text(), QStringLiteral("⚠ Просрочено документов: 2"));
    // Vehicles' and drivers' documents: the vehicles tab opens.
    QTest::mouseClick(expired_line(), Qt::LeftButton);
    EXPECT_EQ(window->tab_widget()->currentWidget(), window->vehicles_tab());
}

TEST_F(ExpiredDocumentsTest, OnlyDriversExpiredOpensTheDriversTab)
{
    // The vehicle's document is due today and so not expired. That leaves the driver's
    // certificate, 5 days late on 15 March.
    add_vehicle(QStringLiteral("А123ВС77"), {{QStringLiteral("osago_date"), QStringLiteral("2024-03-15")}});
    add_driver(QStringLiteral("Петров Пётр"),
               {{QStringLiteral("medical_certificate_expiry"), QStringLiteral("2024-03-10")}});
    ASSERT_NO_FATAL_FAILURE(build_window());

    EXPECT_TRUE(alert_text().endsWith(
        QStringLiteral("Просроченные документы:\n• Петров Пётр: Медсправка, 2024-03-10, просрочено 5 дн.\n")));
    EXPECT_EQ(expired_line()->text(), QStringLiteral("⚠ Просрочено документов: 1"));
    QTest::mouseClick(expired_line(), Qt::LeftButton);
    EXPECT_EQ(window->tab_widget()->currentWidget(), window->drivers_tab());
}

TEST_F(ExpiredDocumentsTest, NothingExpiredShowsNeitherTheSectionNorTheLine)
{
    add_vehicle(QStringLiteral("А123ВС77"), {{QStringLiteral("osago_date"), QStringLiteral("2024-03-15")}});
    ASSERT_NO_FATAL_FAILURE(build_window());

    // The alert itself must come up, because the insurance due today is a coming event. The
    // missing section is thus not due to a missing box.
    EXPECT_FALSE(alert_text().isEmpty());
    EXPECT_FALSE(alert_text().contains(QStringLiteral("Просроченные")));
    EXPECT_FALSE(expired_line()->isVisible());

    // A date corrected into the past: the line follows the overview's refresh.
    exec_sql(QStringLiteral("UPDATE vehicles SET osago_date = '2024-03-01'"));
    // A refresh of the page is enough to bring the line up; the window is not built again.
    window->overview_tab()->refresh();
    EXPECT_TRUE(expired_line()->isVisible());
    EXPECT_EQ(expired_line()->text(), QStringLiteral("⚠ Просрочено документов: 1"));
}

} // namespace
