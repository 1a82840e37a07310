/*
 * Drives the real main window and its dialogs while the store cannot write, first because another
 * process holds the write lock and then because the file is read-only. open_window puts up a
 * ScriptedPrompt that records the messages, and drive_dialog opens a dialog with a click and runs
 * the checks while it is open. The prompt is cleared before each new action, so shown() counts
 * that action's messages alone. Snapshots and row counts then tell whether the database stayed as
 * it was.
 */
#include "app/main_window.h"
#include "tests/reliability/file_snapshot.h"
#include "tests/reliability/lock_holder.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/unprivileged_scope.h"
#include "tests/support/widget_driver.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <sys/stat.h>

namespace {

using namespace widget_driver;

// What the user typed into the vehicle dialog.
struct Form
{
    QString plate;
    QString brand;
    QString model;
    // The text shown in the driver list, not the id behind it.
    QString driver;
    QString notes;

    bool operator==(const Form &other) const
    {
        return plate == other.plate && brand == other.brand && model == other.model && driver == other.driver &&
               notes == other.notes;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Form.
// Without it a failed comparison prints raw bytes.
void PrintTo(const Form &form, std::ostream *out)
{
    *out << '{' << form.plate.toStdString() << ", " << form.brand.toStdString() << ", " << form.model.toStdString()
         << ", " << form.driver.toStdString() << ", " << form.notes.toStdString() << '}';
}

Form read_form(VehicleDialog &dialog)
{
    return {child<QLineEdit>(dialog, "license_plate")->text(), child<QLineEdit>(dialog, "brand")->text(),
            child<QLineEdit>(dialog, "model")->text(), child<QComboBox>(dialog, "driver_id")->currentText(),
            child<QTextEdit>(dialog, "notes")->toPlainText()};
}

// Needs the driver from SetUp: findText returns -1 for a missing name, which would leave the list
// with no choice. Choosing a driver makes the save write an assignment beside the vehicle.
void fill_form(VehicleDialog &dialog)
{
    type_text(child<QLineEdit>(dialog, "license_plate"), QStringLiteral("Е001КХ99"));
    type_text(child<QLineEdit>(dialog, "brand"), QStringLiteral("ГАЗ"));
    type_text(child<QLineEdit>(dialog, "model"), QStringLiteral("NEXT"));
    auto *driver = child<QComboBox>(dialog, "driver_id");
    driver->setCurrentIndex(driver->findText(QStringLiteral("Иванов Иван")));
    child<QTextEdit>(dialog, "notes")->setPlainText(QStringLiteral("новый тягач"));
}

class VehicleSaveFaultTest : public StoreFixture
{
protected:
    // Both vehicles start without a driver, so an assignment found later can only come from the
    // save under test.
    void SetUp() override
    {
        StoreFixture::SetUp();
        db->add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
        for (const QString &plate : {QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77")}) {
            db->add_vehicle({{QStringLiteral("license_plate"), plate},
                             {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                             {QStringLiteral("model"), QStringLiteral("5490")}});
        }
    }

    // Takes things down in the reverse order of open_window: the window goes while the prompt
    // still exists, and both go before the base teardown.
    void TearDown() override
    {
        window.reset();
        prompt.reset();
        StoreFixture::TearDown();
    }

    // The prompt exists before the window, so a message shown during the start is already met by
    // it. The last step drops such messages, and the tests count only their own. Call it under the
    // rights the window is to have, since its store is opened here.
    void open_window()
    {
        prompt = std::make_unique<ScriptedPrompt>();
        window = std::make_unique<MainWindow>();
        // The pages are shown from the event loop, as at a real start; a page
        // fills itself when it is first shown.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
        window->tab_widget()->setCurrentWidget(window->vehicles_tab());
        prompt->clear();
    }

    // Column 1 holds the plate. A missing cell becomes an empty string, so a blank row still shows
    // up in the comparison.
    QStringList listed_plates() const
    {
        const QTableWidget *table = window->vehicles_tab()->vehicles_table();
        QStringList plates;
        for (int row = 0; row < table->rowCount(); ++row) {
            plates.append(table->item(row, 1) ? table->item(row, 1)->text() : QString());
        }
        return plates;
    }

    qlonglong vehicle_count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles")).toLongLong(); }

    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<MainWindow> window;
};

TEST_F(VehicleSaveFaultTest, SaveUnderAnotherProcessesLockFailsKeepsTheInputAndSucceedsOnceItIsReleased)
{
    open_window();
    const DialogRun run = drive_dialog<VehicleDialog>(
        [&] { click(*window->vehicles_tab(), "add_vehicle_button"); },
        [&](VehicleDialog &dialog) {
            fill_form(dialog);
            const Form typed = read_form(dialog);
            // Taken with the form filled but before the lock, so it is the state that the refused
            // save must leave behind.
            const FileSnapshot before = FileSnapshot::of(db->db_path());
            {
                // An immediate lock leaves readers alone, so the dialog can still read the store
                // and only its write is refused.
                LockHolder other(db->db_path(), LockHolder::Kind::immediate);
                ASSERT_TRUE(other.holding());
                click(dialog, "ok_button");

                ASSERT_EQ(prompt->shown().size(), 1);
                EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
                EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
                EXPECT_EQ(prompt->last().text,
                          QStringLiteral("Не удалось сохранить ТС: база данных занята другой программой"));
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(read_form(dialog), typed);
                // The child only rolls back, so after its release the file must equal the
                // snapshot.
                EXPECT_TRUE(other.release());
            }
            EXPECT_EQ(FileSnapshot::of(db->db_path()), before);
            EXPECT_EQ(vehicle_count(), 2);

            // The same save again, now that the other copy has let go.
            prompt->clear();
            // Nothing is typed again: the success shows that the dialog kept the input in a state
            // that can be saved.
            click(dialog, "ok_button");
            ASSERT_EQ(prompt->shown().size(), 1);
            EXPECT_EQ(prompt->last().kind, QStringLiteral("information"));
            EXPECT_EQ(prompt->last().text, QStringLiteral("ТС успешно добавлено"));
        });
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(vehicle_count(), 3);
    // The driver chosen in the form was saved along with the vehicle, exactly once, though the
    // save was tried twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment a JOIN vehicles v "
                                    "ON v.id = a.vehicle_id WHERE v.license_plate = 'Е001КХ99'"))
                  .toLongLong(),
              1);
    // The window was not reopened, so the table must have reloaded itself after the save.
    EXPECT_EQ(listed_plates(),
              (QStringList{QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77"), QStringLiteral("Е001КХ99")}));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("ТС добавлено"));
}

TEST_F(VehicleSaveFaultTest, ReadOnlyDatabaseShowsItsRowsAndRefusesSavesWithAMessage)
{
    const QString data = home->data_folder();
    for (const QString &folder : {home->path(), QFileInfo(data).path()}) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    // The folder is open to all, so the file's own mode is the only obstacle. The message about
    // missing rights then comes from the file.
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(db->db_path()).constData(), 0444), 0);
    ASSERT_TRUE(FileSnapshot::age(db->db_path()));
    const FileSnapshot before = FileSnapshot::of(db->db_path());
    {
        UnprivilegedScope unprivileged;
        if (!unprivileged.active()) {
            GTEST_SKIP() << unprivileged.why().toStdString();
        }
        ASSERT_FALSE(UnprivilegedScope::can_write(db->db_path()));

        // Inside the scope, so that the window's own store works without the rights to write.
        open_window();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(listed_plates(), (QStringList{QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77")}));

        const DialogRun run = drive_dialog<VehicleDialog>(
            [&] { click(*window->vehicles_tab(), "add_vehicle_button"); },
            [&](VehicleDialog &dialog) {
                fill_form(dialog);
                const Form typed = read_form(dialog);
                click(dialog, "ok_button");
                ASSERT_EQ(prompt->shown().size(), 1);
                EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
                EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
                EXPECT_EQ(prompt->last().text, QStringLiteral("Не удалось сохранить ТС: нет прав на запись в файл"));
                EXPECT_EQ(read_form(dialog), typed);
            });
        EXPECT_TRUE(run.opened);
        EXPECT_TRUE(run.still_open);

        // Any other dialog's save behaves alike.
        prompt->clear();
        // Saved just as it opens, with nothing typed. The single message must be the store's, so
        // the dialog's own checks have to let its initial values through.
        const DialogRun income_run = drive_dialog<IncomeDialog>(
            [&] { click(*window->incomes_tab(), "add_income_button"); },
            [&](IncomeDialog &dialog) {
                click(dialog, "ok_button");
                ASSERT_EQ(prompt->shown().size(), 1);
                EXPECT_EQ(prompt->last().text, QStringLiteral("Не удалось сохранить доход: нет прав на запись в файл"));
            });
        EXPECT_TRUE(income_run.still_open);

        // Deleting fails with a message too; the window stays and still lists both.
        prompt->clear();
        QTableWidget *table = window->vehicles_tab()->vehicles_table();
        table->setCurrentCell(0, 1);
        // The answer is set before the click, because the question is asked while the click is
        // being handled.
        prompt->answer_question(QMessageBox::Yes);
        click(*window->vehicles_tab(), "delete_vehicle_button");
        // Not a count of one as above: the last entry is what matters, whatever was recorded
        // before it.
        ASSERT_FALSE(prompt->shown().isEmpty());
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().text, QStringLiteral("нет прав на запись в файл"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(listed_plates(), (QStringList{QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77")}));
        // Closed while the rights are still dropped. Outside the scope a root process could write
        // to the file despite its mode and spoil the comparison below.
        window.reset();
    }
    EXPECT_EQ(FileSnapshot::of(db->db_path()), before);
    ASSERT_EQ(::chmod(QFile::encodeName(db->db_path()).constData(), 0644), 0);
}

} // namespace
