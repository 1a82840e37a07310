// The record tabs of one workstation on a database another workstation
// writes to: on the test process's throw-away cluster. A removal goes only
// over the record as the tab listed it.

#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/store_error.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/shared_database_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "views/fleet/assignments_tab.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/incomes_tab.h"
#include "views/record_table.h"

#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

using namespace widget_driver;

class RecordTabSharedTest : public SharedDatabaseFixture
{
protected:
    void SetUp() override
    {
        SharedDatabaseFixture::SetUp();
        prompt = std::make_unique<ScriptedPrompt>();
    }

    void TearDown() override
    {
        prompt.reset();
        SharedDatabaseFixture::TearDown();
    }

    qint64 add_income(double amount)
    {
        elsewhere->add_income({{QStringLiteral("date"), Clock::today().toString(Qt::ISODate)},
                               {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                               {QStringLiteral("amount"), amount}});
        return elsewhere->get_incomes().value(0).value(QStringLiteral("id")).toLongLong();
    }

    // Shows the tab on its own, as the page of a window, filled.
    template <typename Tab> std::unique_ptr<Tab> show_tab()
    {
        auto tab = std::make_unique<Tab>(*here, nullptr);
        tab->resize(1000, 600);
        tab->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        return tab;
    }

    // Chooses the row of the record with `id`, as the user clicks it.
    static void choose(QTableWidget *table, qint64 id)
    {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (record_table::cell_text(table, row, 0) == QString::number(id)) {
                widget_reading::select_row(table, row);
                return;
            }
        }
        ADD_FAILURE() << "no row lists record " << id;
    }

    static bool lists(const QTableWidget *table, qint64 id)
    {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (record_table::cell_text(table, row, 0) == QString::number(id)) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<ScriptedPrompt> prompt;
};

TEST_F(RecordTabSharedTest, ADeleteOverAnotherEditIsRefusedShowsTheEditAndADeleteOfARemovedRecordSaysSo)
{
    const qint64 corrected = add_income(1500.0);
    const qint64 removed = add_income(700.0);
    const std::unique_ptr<IncomesTab> tab = show_tab<IncomesTab>();
    QTableWidget *table = tab->incomes_table();
    ASSERT_EQ(table->rowCount(), 2);

    // The other workstation corrects the amount after this one listed it.
    elsewhere->update_income(corrected, {{QStringLiteral("amount"), 1700.0}});
    choose(table, corrected);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_income_button");
    ASSERT_EQ(prompt->shown().size(), 2);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompt->last().text.startsWith(StoreError::record_changed_text())) << prompt->last().text.toStdString();
    ASSERT_TRUE(here->get_income_by_id(corrected).has_value());
    EXPECT_DOUBLE_EQ(here->get_income_by_id(corrected)->value(QStringLiteral("amount")).toDouble(), 1700.0);
    // The list shows the record as it now is, still chosen: a second delete is of what the user sees.
    ASSERT_EQ(record_table::selected_row_id(table), std::optional<qint64>(corrected));
    EXPECT_EQ(record_table::cell_text(table, record_table::selected_row(table), 4), QStringLiteral("1 700,00 ₽"));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_income_button");
    EXPECT_FALSE(here->get_income_by_id(corrected).has_value());
    EXPECT_FALSE(lists(table, corrected));

    // Removed elsewhere since it was listed: said so, and the row goes.
    elsewhere->delete_income(removed);
    prompt->clear();
    choose(table, removed);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_income_button");
    ASSERT_EQ(prompt->shown().size(), 2);
    EXPECT_EQ(prompt->last().text, StoreError::record_deleted_text());
    EXPECT_EQ(prompt->last().text, QStringLiteral("Запись удалена другим пользователем"));
    EXPECT_FALSE(lists(table, removed));
}

// Vehicles leave the register but keep their row: removed elsewhere is gone all the same.
TEST_F(RecordTabSharedTest, AVehicleChangedOrRemovedElsewhereIsNotRemovedOverIt)
{
    const qint64 vehicle = elsewhere->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                                                   {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                                   {QStringLiteral("model"), QStringLiteral("5490")}});
    const std::unique_ptr<VehiclesTab> tab = show_tab<VehiclesTab>();
    QTableWidget *table = tab->vehicles_table();

    elsewhere->update_vehicle(vehicle, {{QStringLiteral("color"), QStringLiteral("Синий")}});
    choose(table, vehicle);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_vehicle_button");
    EXPECT_TRUE(prompt->last().text.startsWith(StoreError::record_changed_text())) << prompt->last().text.toStdString();
    EXPECT_EQ(here->get_all_vehicles().size(), 1);

    elsewhere->delete_vehicle(vehicle);
    prompt->clear();
    choose(table, vehicle);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_vehicle_button");
    ASSERT_EQ(prompt->shown().size(), 2);
    EXPECT_EQ(prompt->last().text, QStringLiteral("Запись удалена другим пользователем"));
    EXPECT_FALSE(lists(table, vehicle));
    EXPECT_EQ(here->get_removed_vehicles().size(), 1);
}

// The history is refilled by what changed in its rows: an edit elsewhere that
// changes none of the listed texts still lists the record at its new version.
TEST_F(RecordTabSharedTest, AnAssignmentEditedElsewhereIsListedAtItsNewVersion)
{
    elsewhere->add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов")}});
    const qint64 driver = elsewhere->get_all_drivers().value(0).value(QStringLiteral("id")).toLongLong();
    const qint64 vehicle = elsewhere->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                                                   {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                                   {QStringLiteral("model"), QStringLiteral("5490")}});
    elsewhere->add_assignment({{QStringLiteral("driver_id"), driver},
                               {QStringLiteral("vehicle_id"), vehicle},
                               {QStringLiteral("assignment_date"), QStringLiteral("2024-03-01")},
                               {QStringLiteral("notes"), QStringLiteral("смена")}});
    const qint64 assignment = elsewhere->get_assignments().value(0).value(QStringLiteral("id")).toLongLong();
    const std::unique_ptr<AssignmentsTab> tab = show_tab<AssignmentsTab>();
    QTableWidget *table = tab->assignments_table();
    ASSERT_EQ(table->rowCount(), 1);

    elsewhere->update_assignment(assignment, {{QStringLiteral("notes"), QStringLiteral("смена")}});
    choose(table, assignment);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_assignment_button");
    EXPECT_TRUE(prompt->last().text.startsWith(StoreError::record_changed_text())) << prompt->last().text.toStdString();
    ASSERT_TRUE(here->get_assignment_by_id(assignment).has_value());

    prompt->clear();
    choose(table, assignment);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_assignment_button");
    EXPECT_EQ(prompt->shown().size(), 1) << "only the question";
    EXPECT_FALSE(here->get_assignment_by_id(assignment).has_value());
    EXPECT_FALSE(lists(table, assignment));
}

} // namespace
