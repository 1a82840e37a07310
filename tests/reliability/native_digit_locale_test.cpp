#include "app/log_setup.h"
#include "domain/formatters.h"
#include "tests/support/store_fixture.h"
#include "tools/core/server_dump.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

#include <string>

namespace {

// Run only by the test below, in a child process whose system locale writes
// its own digits (Qt takes the system locale from the environment at start).
using NativeDigitLocaleChild = StoreFixture;

// Readable in a failure message.
std::string text(const QVariant &value)
{
    return value.toString().toStdString();
}

TEST_F(NativeDigitLocaleChild, DISABLED_DatesAndStampsKeepAsciiDigits)
{
    // The parent counts a skip as a failure; run directly, this proves nothing.
    if (QLocale::system().zeroDigit() == QLatin1Char('0')) {
        GTEST_SKIP() << "the system locale " << QLocale::system().name().toStdString() << " writes ASCII digits";
    }

    EXPECT_EQ(text(Clock::now_stamp()), "2024-03-15 12:00:00");
    EXPECT_EQ(text(Clock::today_text()), "2024-03-15");
    EXPECT_EQ(text(LogSetup::format_line(QtInfoMsg, QStringLiteral("проверка"),
                                         QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0, 7)))),
              "2024-03-15 12:00:00,007 - trelvix - INFO - проверка");
    // The dates of printed headings, statements and the workbook's summary.
    EXPECT_EQ(text(format_date(QDate(2024, 3, 5))), "05.03.2024");
    EXPECT_EQ(text(format_date_time(QDateTime(QDate(2024, 3, 15), QTime(9, 7)))), "15.03.2024 09:07");
    EXPECT_EQ(text(format_period(QDate(2024, 3, 1), QDate(2024, 3, 15))), "Период: 01.03.2024 – 15.03.2024");
    // The server's dumps, the safety dump before a restore among them, are named by their moment.
    EXPECT_EQ(text(ServerDump::file_name(QStringLiteral("trelvix_before_restore_"), Clock::now())),
              "trelvix_before_restore_20240315_120000.dump");

    // The automatic assignment is dated today and stamped now.
    db->add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов")}});
    const qint64 driver_id = scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    const qint64 vehicle_id = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                               {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                               {QStringLiteral("model"), QStringLiteral("5490")},
                                               {QStringLiteral("driver_id"), driver_id},
                                               {QStringLiteral("osago_date"), QStringLiteral("2024-03-20")},
                                               {QStringLiteral("inspection_date"), QStringLiteral("2024-04-30")}});
    const RecordList assignment =
        rows(QStringLiteral("SELECT assignment_date, created_at FROM driver_vehicle_assignment"));
    ASSERT_EQ(assignment.size(), 1);
    EXPECT_EQ(text(assignment.first().value(QStringLiteral("assignment_date"))), "2024-03-15");
    EXPECT_EQ(text(assignment.first().value(QStringLiteral("created_at"))), "2024-03-15 12:00:00");
    EXPECT_EQ(text(scalar(QStringLiteral("SELECT created_at FROM vehicles"))), "2024-03-15 12:00:00");

    // So the income of that day is the driver's.
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                    {QStringLiteral("vehicle_id"), vehicle_id},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 10000.0}});
    EXPECT_DOUBLE_EQ(
        db->calculate_driver_salary(driver_id, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")).salary,
        1500.0);

    // The window of coming events still ends: the inspection in April is not listed.
    const QVector<UpcomingEvent> events = db->get_upcoming_events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(text(events.first().description), "ТС: ОСАГО");
}

TEST(NativeDigitLocaleTest, StoreAndLogWriteAsciiDigitsUnderALocaleWithItsOwnDigits)
{
    // Persian and Arabic digits.
    for (const char *name : {"fa_IR.UTF-8", "ar_SA.UTF-8"}) {
        SCOPED_TRACE(name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"LC_ALL", "LANG", "LC_NUMERIC", "LC_TIME"}) {
            environment.insert(QString::fromLatin1(variable), QString::fromLatin1(name));
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=NativeDigitLocaleChild.DISABLED_*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
    }
}

} // namespace
