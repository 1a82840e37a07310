/*
 * Drives the company details dialog through the main window's menu and checks what it loads,
 * accepts and stores. The fixture opens the window once per test, then each test triggers the menu
 * item and acts on the dialog through a callback while it is up. After that the test compares
 * three places: the rows of company_info, the status bar and the recorded message boxes. Tests
 * that need a prepared or broken table change it before the dialog opens, because loading happens
 * on the way in.
 */
#include "tests/support/widget_driver.h"
#include "tests/tools/tool_window_fixture.h"
#include "tools/company_info_dialog.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTextEdit>

namespace {

using namespace widget_driver;

// Each name serves twice: as the object name of the input widget and as the column of
// company_info. A field renamed on one side only fails the first test, with the column named in
// the output.
const QStringList detail_columns = {
    QStringLiteral("full_name"),
    QStringLiteral("short_name"),
    QStringLiteral("legal_address"),
    QStringLiteral("actual_address"),
    QStringLiteral("postal_address"),
    QStringLiteral("ogrn"),
    QStringLiteral("inn"),
    QStringLiteral("kpp"),
    QStringLiteral("okato"),
    QStringLiteral("okved"),
    QStringLiteral("bank_account"),
    QStringLiteral("director"),
    QStringLiteral("chief_accountant"),
    QStringLiteral("phone"),
    QStringLiteral("email"),
    QStringLiteral("website"),
};

class CompanyInfoDialogTest : public ToolWindowTest
{
protected:
    // The base fixture goes first, since the window is opened on what it prepares.
    void SetUp() override
    {
        ToolWindowTest::SetUp();
        open_window();
    }

    // Opens the dialog from "Файл" → "Сведения о предприятии".
    DialogRun open_dialog(const std::function<void(CompanyInfoDialog &)> &act)
    {
        QAction *item = nullptr;
        for (QAction *action : window->findChild<QMenu *>(QStringLiteral("file_menu"))->actions()) {
            // The item is matched by its visible text, so a changed menu caption shows up here as
            // a missing item.
            if (action->text() == QStringLiteral("Сведения о предприятии")) {
                item = action;
            }
        }
        // An EXPECT rather than an ASSERT, because ASSERT macros return without a value and this
        // method returns a DialogRun.
        EXPECT_NE(item, nullptr);
        return drive_dialog<CompanyInfoDialog>([&] { item->trigger(); }, act);
    }

    // Returns whole rows rather than one, so tests can also check that no second row appeared.
    RecordList stored() { return rows(QStringLiteral("SELECT * FROM company_info")); }
    QString status() const { return window->statusBar()->currentMessage(); }
};

TEST_F(CompanyInfoDialogTest, FirstUseStoresSixteenEmptyTextsAndOpensEmptyAgain)
{
    // Shared by the first and the second opening, so both are held to the same empty state.
    const auto check_empty = [](CompanyInfoDialog &dialog) {
        for (const QString &column : detail_columns) {
            // A column is edited in either a one-line or a multi-line widget. findChild also
            // matches the type, so the lookup for the wrong kind gives null and the other pointer
            // is used.
            auto *line = dialog.findChild<QLineEdit *>(column);
            auto *address = dialog.findChild<QTextEdit *>(column);
            ASSERT_TRUE(line || address) << column.toStdString();
            EXPECT_TRUE(line ? line->text().isEmpty() : address->toPlainText().isEmpty()) << column.toStdString();
        }
        EXPECT_EQ(child<QLineEdit>(dialog, "inn")->placeholderText(), QStringLiteral("10 или 12 цифр"));
        EXPECT_EQ(child<QLineEdit>(dialog, "phone")->placeholderText(), QStringLiteral("+7 (999) 123-45-67"));
        EXPECT_EQ(child<QTextEdit>(dialog, "legal_address")->maximumHeight(), 60);
    };
    const DialogRun first = open_dialog([&](CompanyInfoDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сведения о предприятии"));
        EXPECT_EQ(dialog.size(), QSize(600, 700));
        check_empty(dialog);
        click(dialog, "ok_button");
    });
    EXPECT_FALSE(first.still_open);
    EXPECT_EQ(status(), QStringLiteral("Сведения о предприятии обновлены"));

    const RecordList rows_after = stored();
    ASSERT_EQ(rows_after.size(), 1);
    for (const QString &column : detail_columns) {
        const QVariant value = rows_after.first().value(column);
        // A null and an empty text both compare equal to QString(), so the null check is what
        // proves that an empty text was stored.
        EXPECT_FALSE(value.isNull()) << column.toStdString();
        EXPECT_EQ(value.toString(), QString()) << column.toStdString();
    }
    // Now a row exists, so this opening reads the stored empty texts instead of finding no record.
    open_dialog([&](CompanyInfoDialog &dialog) { check_empty(dialog); });
}

TEST_F(CompanyInfoDialogTest, TheTaxNumberAndPhoneFieldsRefuseWhatTheirRulesForbid)
{
    open_dialog([&](CompanyInfoDialog &dialog) {
        auto *inn = child<QLineEdit>(dialog, "inn");
        auto *phone = child<QLineEdit>(dialog, "phone");
        ASSERT_TRUE(inn && phone);
        // The two letters, Latin and Cyrillic, are dropped and the typing goes on: "12a3б45"
        // leaves 12345.
        type_text(inn, QStringLiteral("12a3б45"));
        EXPECT_EQ(inn->text(), QStringLiteral("12345"));
        // Five digits are there already and eight more are typed. The thirteenth, the last 3, no
        // longer fits.
        type_text(inn, QStringLiteral("67890123"));
        EXPECT_EQ(inn->text(), QStringLiteral("123456789012"));
        // Five digits are fewer than the placeholder asks for, yet they are stored below: the
        // length hint does not block saving.
        retype(inn, QStringLiteral("12345"));

        // Only the stray x is refused; the brackets, spaces and dashes belong to the accepted
        // pattern.
        type_text(phone, QStringLiteral("+7 (999) 12x3-45-67"));
        EXPECT_EQ(phone->text(), QStringLiteral("+7 (999) 123-45-67"));
        // The number is complete, so one more digit changes nothing.
        type_text(phone, QStringLiteral("8"));
        EXPECT_EQ(phone->text(), QStringLiteral("+7 (999) 123-45-67"));
        click(dialog, "ok_button");
    });
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().value(QStringLiteral("inn")).toString(), QStringLiteral("12345"));
    EXPECT_EQ(stored().first().value(QStringLiteral("phone")).toString(), QStringLiteral("+7 (999) 123-45-67"));
}

TEST_F(CompanyInfoDialogTest, FieldsAreSavedTrimmedAndLoadedIntoTheSameRow)
{
    // The row is created before the dialog opens, so saving has to update it. The director is not
    // touched in the dialog and must survive the save.
    db->save_company_info({{QStringLiteral("director"), QStringLiteral("Петров П. П.")}});
    // A NULL column has to load as an empty field.
    exec_sql(QStringLiteral("UPDATE company_info SET kpp = NULL"));

    open_dialog([&](CompanyInfoDialog &dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "director")->text(), QStringLiteral("Петров П. П."));
        EXPECT_TRUE(child<QLineEdit>(dialog, "kpp")->text().isEmpty());
        type_text(child<QLineEdit>(dialog, "full_name"), QStringLiteral("  ООО «Трелвикс»  "));
        // Blank lines and spaces go from both ends only; the line break between the two address
        // lines stays.
        child<QTextEdit>(dialog, "legal_address")->setPlainText(QStringLiteral("\n\n  г. Москва,\nул. Ленина, 1 \n\n"));
        type_text(child<QLineEdit>(dialog, "ogrn"), QStringLiteral("abc"));
        click(dialog, "ok_button");
    });

    const RecordList rows_after = stored();
    // Still one row: the save did not add a second record beside the prepared one.
    ASSERT_EQ(rows_after.size(), 1);
    const Record &row = rows_after.first();
    EXPECT_EQ(row.value(QStringLiteral("full_name")).toString(), QStringLiteral("ООО «Трелвикс»"));
    EXPECT_EQ(row.value(QStringLiteral("legal_address")).toString(), QStringLiteral("г. Москва,\nул. Ленина, 1"));
    EXPECT_EQ(row.value(QStringLiteral("director")).toString(), QStringLiteral("Петров П. П."));
    EXPECT_EQ(row.value(QStringLiteral("kpp")).toString(), QString());
    // No validator on the registration number: its placeholder only tells the digits expected.
    EXPECT_EQ(row.value(QStringLiteral("ogrn")).toString(), QStringLiteral("abc"));
}

TEST_F(CompanyInfoDialogTest, AFailedSaveKeepsTheDialogOpenWithWhatWasTyped)
{
    // The table is empty, so the first save is an insert and hits the trigger. The text given to
    // RAISE comes back as the database error that the warning must quote.
    exec_sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON company_info "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    const DialogRun run = open_dialog([&](CompanyInfoDialog &dialog) {
        type_text(child<QLineEdit>(dialog, "short_name"), QStringLiteral("Трелвикс"));
        click(dialog, "ok_button");
        // Checked inside the callback, while the dialog is still up, so the warning and the kept
        // text are seen together.
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text,
                  QStringLiteral("Не удалось сохранить сведения о предприятии: database or disk is full"));
        EXPECT_EQ(child<QLineEdit>(dialog, "short_name")->text(), QStringLiteral("Трелвикс"));
    });
    EXPECT_TRUE(run.still_open);
    EXPECT_TRUE(stored().isEmpty());
    // The status bar keeps its earlier message, since nothing was updated.
    EXPECT_EQ(status(), QStringLiteral("Готово к работе"));
}

TEST_F(CompanyInfoDialogTest, AFailedReadOpensNothing)
{
    exec_sql(QStringLiteral("DROP TABLE company_info"));
    // The callback is empty because it should not run: the read fails before a dialog is shown.
    const DialogRun run = open_dialog([](CompanyInfoDialog &) {});
    EXPECT_FALSE(run.opened);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("no such table: company_info"));
}

} // namespace
