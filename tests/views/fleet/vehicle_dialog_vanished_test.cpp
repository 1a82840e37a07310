/*
 * Opens the edit dialog on a vehicle, makes that vehicle disappear while the dialog is up, and
 * checks that OK reports the loss and stores nothing. Each case starts from emptied vehicle and
 * assignment tables and a new window, and the removal runs inside the dialog callback, between the
 * edits and the click on OK. The checks then follow the refusal through the prompt, the database,
 * the tab's table and the status bar.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/fleet/vehicles_tab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {

using namespace widget_driver;

class VehicleDialogVanishedTest : public MainWindowFixture
{
};

TEST_F(VehicleDialogVanishedTest, SavingAVehicleRemovedMeanwhileSaysSoAndWritesNothing)
{
    struct Case
    {
        // Names the case in the failure trace, as both cases run through the same checks.
        const char *name;
        std::function<void(DatabaseManager &, qint64)> remove;
    };
    const QVector<Case> cases = {
        // What the other copy's "🗑️ Удалить" does.
        {"removed",
         [](DatabaseManager &other, qint64 id) {
             other.delete_vehicle(id);
         }},
        {"row gone",
         [this](DatabaseManager &, qint64 id) {
             exec_sql(QStringLiteral("DELETE FROM vehicles WHERE id = ?"), {id});
         }},
    };
    exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES ('Иванов')"));
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The driver inserted above serves both cases, while vehicles and assignments are cleared
        // so that the counts below see this case's rows alone.
        exec_sql(QStringLiteral("DELETE FROM driver_vehicle_assignment"));
        exec_sql(QStringLiteral("DELETE FROM vehicles"));
        const qint64 id =
            add_vehicle(QStringLiteral("А123ВВ777"), {{QStringLiteral("brand"), QStringLiteral("KAMAZ")}});
        ASSERT_NO_FATAL_FAILURE(build_window());
        VehiclesTab *tab = window->vehicles_tab();
        window->tab_widget()->setCurrentWidget(tab);
        QTableWidget *table = tab->vehicles_table();
        ASSERT_EQ(table->rowCount(), 1);
        ASSERT_NO_FATAL_FAILURE(widget_reading::select_row(table, 0));
        // Emptied here so that the size check below counts what the save itself shows.
        prompt->clear();

        const DialogRun run =
            drive_dialog<VehicleDialog>([&] { click(*tab, "edit_vehicle_button"); },
                                        [&](VehicleDialog &dialog) {
                                            // Brand and driver are both changed, so each would
                                            // leave its own trace in the queries below if the save
                                            // wrote anything.
                                            retype(child<QLineEdit>(dialog, "brand"), QStringLiteral("Scania"));
                                            auto *driver = child<QComboBox>(dialog, "driver_id");
                                            driver->setCurrentIndex(driver->findText(QStringLiteral("Иванов")));
                                            DatabaseManager other;
                                            test.remove(other, id);
                                            click(dialog, "ok_button");
                                        });
        ASSERT_TRUE(run.opened);
        EXPECT_FALSE(run.still_open);
        // A success message besides the warning would make this two.
        ASSERT_EQ(prompt->shown().size(), 1) << "no success message";
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, QStringLiteral("Запись не найдена: она была удалена"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles WHERE brand = 'Scania'")).toLongLong(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles WHERE driver_id IS NOT NULL")).toLongLong(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 0);
        EXPECT_EQ(table->rowCount(), 0) << "the tab has refreshed";
        EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("ТС обновлено"));
        // The tab and the table belong to this window, so it goes after the last check that reads
        // them.
        window.reset();
    }
}

} // namespace
