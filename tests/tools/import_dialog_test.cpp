/*
 * Drives the CSV import window the way a user would and then checks what reached the database. A
 * test writes a file into a temporary folder, queues the answers that the scripted prompt will
 * give, triggers a menu entry and works in the window through clicks and typed keys. Answers must
 * be queued before the action that asks for them, and rows the import should find are stored
 * before the file is opened. Results are read from three places: the prompt's log of shown
 * messages, SQL on the test's database, and the saved report. The later tests also cover undoing
 * an import and a round trip through the program's own workbook export.
 */
#include "domain/clock.h"
#include "store/sql.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "tests/tools/tool_window_fixture.h"
#include "tests/tools/workbook_reader.h"
#include "tools/core/database_backup.h"
#include "tools/core/excel_exporter.h"
#include "tools/import_dialog.h"

#include <SQLiteCpp/Database.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

using widget_driver::DialogRun;

// The window, the database, the prompt and the SQL helpers are inherited; this fixture adds a
// folder for input files and the steps for getting a file into the import window. GoogleTest
// builds a new fixture for each test, so no file is carried from one test to the next.
class ImportDialogTest : public ToolWindowTest
{
protected:
    // Writing the same name again replaces the old content, which is how a test changes a file
    // behind the open window. The local QFile closes on return, so the bytes are flushed before
    // the caller gets the path. EXPECT is used because ASSERT can't appear in a function that
    // returns a value.
    QString write_file(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Finds the entry by its whole visible text, including the "…" character, among the direct
    // entries of the File menu. The menu is looked up in the window, so open_window() has to come
    // first. An unknown text fails the test instead of passing silently.
    void trigger(const QString &text)
    {
        for (QAction *action : window->findChild<QMenu *>(QStringLiteral("file_menu"))->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    // Chooses `path` in the open-file dialog of "Импорт из CSV…" and lets `act`
    // work in the window once it has counted the file.
    DialogRun import_file(const QString &path, const std::function<void(ImportDialog &)> &act)
    {
        // The path has to be queued first, because the open-file dialog asks for it while the menu
        // action is still running.
        prompt->answer_input(path);
        // The first callback opens the window and the second works in it. The returned DialogRun
        // tells whether the window opened at all and whether it was still open afterwards, which
        // tests use to tell a finished import from a refused one. `act` is held by reference, so
        // it must have run before this function returns.
        return widget_driver::drive_dialog<ImportDialog>([this] { trigger(QStringLiteral("Импорт из CSV…")); },
                                                         [&act](ImportDialog &dialog) {
                                                             wait_counted(dialog);
                                                             act(dialog);
                                                         });
    }

    // Treats a summary starting with "Будет" as the sign that the rows are counted, and lets the
    // event loop run until then. A summary that already starts so ends the wait at once. A window
    // asking for a missing column shows another text, so this wait would time out there. The
    // ASSERT leaves just this helper, not the calling test.
    static void wait_counted(ImportDialog &dialog)
    {
        auto *summary = dialog.findChild<QLabel *>(QStringLiteral("import_summary"));
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([summary] { return summary->text().startsWith(QStringLiteral("Будет")); }))
            << summary->text().toStdString();
    }

    static QString summary(ImportDialog &dialog)
    {
        return widget_driver::child<QLabel>(dialog, "import_summary")->text();
    }

    // Clicks "Импортировать" once the count allows it.
    static void click_import(ImportDialog &dialog)
    {
        // A click on a disabled button does nothing, so the button must be enabled first. If it
        // stays disabled until the wait times out, the ASSERT returns without clicking and the
        // failure is reported here. Messages that the import shows are answered from the prompt's
        // queue during the click.
        auto *button = widget_driver::child<QPushButton>(dialog, "import_button");
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Deleted with everything in it when the fixture is destroyed, so input files, reports,
    // exports and database copies placed here need no cleanup.
    QTemporaryDir files;
};

// Reads the whole file in binary mode so two states can be compared byte for byte. If the file
// can't be opened, the test is marked as failed and the result is empty.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A character that the code page lacks would come out as "?", so texts passed here must keep to
// what Windows-1251 can hold. Cyrillic letters, the no-break space and the long dash are all in
// it.
QByteArray windows_1251(const QString &text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

// The stored plate uses Cyrillic letters and the file spells it with Latin ones that look the
// same. Both must lead to the same vehicle, or the first row would count as an error.
TEST_F(ImportDialogTest, Windows1251IncomesWithSpacedAmountsAndLatinPlates)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"));
    open_window();
    // What a Russian spreadsheet program writes by default: Windows-1251, ";",
    // no-break spaces between thousands (the rouble sign has no code in 1251).
    const QString nbsp(QChar(0x00A0));
    // The second row leaves the plate empty and has a delimiter inside a quoted text. It must give
    // a NULL vehicle and the whole description "Аренда; декабрь" instead of an extra field.
    const QString path =
        write_file(QStringLiteral("доходы.csv"),
                   windows_1251(QStringLiteral("Дата;Тип дохода;Госномер;Сумма;Назначение платежа\r\n"
                                               "21.12.2026;Наработка ТС;A123BC77;15") +
                                nbsp + QStringLiteral("000,50 р.;Рейс Москва — Тверь\r\n") +
                                QStringLiteral("22.12.2026;Аренда ТС;;1 234 567,89 руб.;\"Аренда; декабрь\"\r\n")));

    const DialogRun run = import_file(path, [](ImportDialog &dialog) {
        // The test sets none of these boxes, so they show what the window worked out from the file
        // by itself. Column boxes are numbered from 0, which makes import_column_4 the fifth
        // column: "Назначение платежа" has to be recognised as the description.
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_kind")->currentText(), QStringLiteral("Доходы"));
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_encoding")->currentText(),
                  QStringLiteral("Windows-1251"));
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_date_format")->currentText(),
                  QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_column_4")->currentText(),
                  QStringLiteral("Описание"));
        const auto *preview = widget_driver::child<QTableWidget>(dialog, "import_preview");
        // The preview shows the values as they were understood, not the raw cells: the date in ISO
        // form, the plate in its stored Cyrillic spelling and the amount regrouped with a rouble
        // sign.
        EXPECT_EQ(widget_reading::row_cells(preview, 0),
                  (QStringList{QStringLiteral("2026-12-21"), QStringLiteral("Наработка ТС"), QStringLiteral("А123ВС77"),
                               QStringLiteral("15 000,50 ₽"), QStringLiteral("Рейс Москва — Тверь")}));
        EXPECT_EQ(summary(dialog), QStringLiteral("Будет добавлено: 2 · с ошибками: 0 · уже есть: 0"));
        click_import(dialog);
    });
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Успех"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Импортировано записей: 2"));

    const RecordList incomes =
        rows(QStringLiteral("SELECT date, income_type, vehicle_id, amount, description FROM incomes ORDER BY date"));
    ASSERT_EQ(incomes.size(), 2);
    EXPECT_EQ(incomes[0].value(QStringLiteral("date")).toString(), QStringLiteral("2026-12-21"));
    EXPECT_EQ(incomes[0].value(QStringLiteral("vehicle_id")).toLongLong(), vehicle);
    // Comparing doubles exactly works because the parsed amount must be the double nearest to the
    // decimal text, the same one that the compiler picks for the literal. An amount put together
    // with rounding errors would fail here.
    EXPECT_EQ(incomes[0].value(QStringLiteral("amount")).toDouble(), 15000.50);
    EXPECT_EQ(incomes[1].value(QStringLiteral("amount")).toDouble(), 1234567.89);
    EXPECT_TRUE(incomes[1].value(QStringLiteral("vehicle_id")).isNull());
    EXPECT_EQ(incomes[1].value(QStringLiteral("description")).toString(), QStringLiteral("Аренда; декабрь"));
    // The tab shows them at once.
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Импортировано записей: 2"));
}

// The counterpart of the previous format: comma as delimiter, point as decimal sign, year first,
// and a byte order mark before the heading. If the mark stayed attached to the first title, "Дата"
// would not match.
TEST_F(ImportDialogTest, Utf8WithBomCommasAndIsoDatesAsExpenses)
{
    open_window();
    // The first description has a comma and doubled quotes inside a quoted cell, and the second
    // runs over a CRLF line break. A reader that split on line ends before looking at quotes would
    // see three data rows instead of two.
    const QString path = write_file(
        QStringLiteral("expenses.csv"),
        QByteArray("\xEF\xBB\xBF") +
            QStringLiteral("Дата,Категория,ТС,Сумма,Комментарий\n"
                           "2026-03-01,Дизельное топливо,,1234.5,\"Заправка, \"\"Лукойл\"\"\"\n"
                           "2026-03-02,Автошины,,\"12 000.00 ₽\",\"две строки\r\nв одной "
                           "ячейке\"\n")
                .toUtf8());
    const DialogRun run = import_file(path, [](ImportDialog &dialog) {
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_kind")->currentText(), QStringLiteral("Расходы"));
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_encoding")->currentText(),
                  QStringLiteral("UTF-8 с BOM"));
        // Checked by position, so this depends on the order of the delimiter list: the comma is
        // its second entry.
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_delimiter")->currentIndex(), 1);
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_date_format")->currentText(),
                  QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_decimal")->currentText(), QStringLiteral("."));
        click_import(dialog);
    });
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(prompt->last().text, QStringLiteral("Импортировано записей: 2"));
    const RecordList expenses =
        rows(QStringLiteral("SELECT date, category, amount, description FROM expenses ORDER BY date"));
    ASSERT_EQ(expenses.size(), 2);
    EXPECT_EQ(expenses[0].value(QStringLiteral("category")).toString(), QStringLiteral("Дизельное топливо"));
    EXPECT_EQ(expenses[0].value(QStringLiteral("amount")).toDouble(), 1234.5);
    EXPECT_EQ(expenses[0].value(QStringLiteral("description")).toString(), QStringLiteral("Заправка, \"Лукойл\""));
    EXPECT_EQ(expenses[1].value(QStringLiteral("amount")).toDouble(), 12000.0);
    EXPECT_EQ(expenses[1].value(QStringLiteral("description")).toString(),
              QStringLiteral("две строки\nв одной ячейке")); // line breaks as the dialogs store them
}

// Duplicates of stored rows and of earlier rows are skipped, rows with errors
// are reported by number, and the rest is stored.
TEST_F(ImportDialogTest, DuplicatesAndBadRowsAreSkippedAndReported)
{
    add_vehicle(QStringLiteral("А123ВС77"));
    // Stored without a vehicle, to match row 2 of the file, whose plate is empty. Date, type,
    // amount and description agree as well, so that row counts as already there.
    db->add_income({{QStringLiteral("date"), QStringLiteral("2026-01-10")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 500.0},
                    {QStringLiteral("description"), QStringLiteral("Рейс")}});
    open_window();
    // The numbers on the right count the heading as row 1. Row 7 ends in a lone CR, row 8 in CRLF
    // and the others in LF, so each of the three must end a row. Rows 7 and 8 spell the plate
    // differently, in small Cyrillic and in Latin letters, and are still duplicates because they
    // mean the same vehicle.
    const QString path = write_file(QStringLiteral("mixed.csv"),
                                    QStringLiteral("Дата;Тип;Сумма;Описание;ТС\n"
                                                   "10.01.2026;Наработка ТС;500,00;Рейс;\n"        // 2: stored already
                                                   "31.02.2026;Наработка ТС;100;Рейс;\n"           // 3: no such day
                                                   "11.01.2026;Наработка ТС;0;Простой;\n"          // 4: below 0,01
                                                   "12.01.2026;Наработка ТС;700;Рейс;Х999ХХ99\n"   // 5: unknown plate
                                                   "13.01.2026;Наработка ТС;800\n"                 // 6: too few fields
                                                   "14.01.2026;Наработка ТС;900;Рейс;а123вс77\r"   // 7: valid
                                                   "14.01.2026;Наработка ТС;900;Рейс;A123BC77\r\n" // 8: same as 7
                                                   )
                                        .toUtf8());
    const QString report = files.filePath(QStringLiteral("report.txt"));
    const DialogRun run = import_file(path, [this, &report](ImportDialog &dialog) {
        // Row 7 is added; rows 3, 4, 5 and 6 are errors; row 2 repeats a stored record and row 8
        // repeats row 7.
        EXPECT_EQ(summary(dialog), QStringLiteral("Будет добавлено: 1 · с ошибками: 4 · уже есть: 2"));
        const auto *preview = widget_driver::child<QTableWidget>(dialog, "import_preview");
        ASSERT_EQ(preview->rowCount(), 7);
        // Preview index and file row differ by two here, as the heading is row 1 and indexes start
        // at 0: item(1, …) is row 3 of the file.
        EXPECT_EQ(preview->verticalHeaderItem(1)->text(), QStringLiteral("3"));
        EXPECT_EQ(preview->item(1, 0)->toolTip(), QStringLiteral("такой даты нет: 31.02.2026"));
        // The cell at fault is coloured differently from its neighbour in the same row, so the
        // user can see which value is wrong.
        EXPECT_NE(preview->item(1, 0)->background(), preview->item(1, 1)->background());
        EXPECT_TRUE(preview->item(2, 2)->toolTip().startsWith(
            QStringLiteral("сумма 0,00 ₽ вне пределов 0,01 ₽")));
        EXPECT_EQ(preview->item(3, 4)->toolTip(), QStringLiteral("ТС с номером Х999ХХ99 не найдено"));
        // A wrong number of fields belongs to no single column, so the reason is attached to the
        // first cell of the row.
        EXPECT_EQ(preview->item(4, 0)->toolTip(), QStringLiteral("в строке 3 полей, а должно быть 5"));
        // Row 7 is valid and carries no reason, while its repeat in row 8 does.
        EXPECT_TRUE(preview->item(5, 0)->toolTip().isEmpty());
        EXPECT_FALSE(preview->item(6, 0)->toolTip().isEmpty());

        // Without the vehicle the row with the unknown plate is stored too.
        QTest::mouseClick(widget_driver::child<QCheckBox>(dialog, "import_without_vehicle"), Qt::LeftButton);
        wait_counted(dialog);
        // Row 5 moves from the errors to the rows to add, so 1 and 4 become 2 and 3. The
        // duplicates stay at 2.
        EXPECT_EQ(summary(dialog), QStringLiteral("Будет добавлено: 2 · с ошибками: 3 · уже есть: 2"));
        // Yes to saving the report of the skipped rows, and where.
        prompt->answer_question(QMessageBox::Yes);
        prompt->answer_input(report);
        click_import(dialog);
    });
    EXPECT_FALSE(run.still_open);
    // One record from before the import plus rows 5 and 7.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toInt(), 3);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM incomes WHERE date = '2026-01-12' AND vehicle_id IS NULL")).toInt(),
        1);
    // The success message is searched for in the whole log, since saving the report brings up
    // further prompts and the message need not be the last one. The 5 skipped rows are 3 errors
    // and 2 duplicates.
    bool success_shown = false;
    for (const ScriptedPrompt::Shown &shown : prompt->shown()) {
        success_shown = success_shown || (shown.title == QStringLiteral("Успех") &&
                                          shown.text == QStringLiteral("Импортировано записей: 2, пропущено: 5"));
    }
    EXPECT_TRUE(success_shown);

    QFile saved(report);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The report names a column where one cell is to blame, as in row 3, and just the row where
    // the whole row is, as with duplicates and a wrong field count.
    EXPECT_TRUE(text.contains(QStringLiteral("Строка 2: такая запись уже есть"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Строка 3, столбец «Дата»: такой даты нет: 31.02.2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Строка 6: в строке 3 полей, а должно быть 5")));
    EXPECT_TRUE(text.contains(QStringLiteral("Строка 8: такая запись уже есть")));
}

// An import is stored whole or not at all. A failure in the middle must leave no records, no
// journal entry that a later undo could pick up, and the window open with the error shown.
TEST_F(ImportDialogTest, StoreFailureHalfWayStoresNothing)
{
    open_window();
    // The trigger lets every row pass except the one described as "сбой". In SQLite, ABORT takes
    // back the failing statement but keeps earlier ones of the same transaction, so an empty table
    // afterwards shows that the import itself rolled back.
    exec_sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON incomes WHEN NEW.description = 'сбой' "
                            "BEGIN SELECT RAISE(ABORT, 'запись отклонена'); END"));
    QByteArray content("Дата;Тип дохода;Сумма;Описание\n");
    // Builds twenty rows with two-digit days, from 01.05.2026 to 20.05.2026. Day 12 carries the
    // refused description, so there are valid rows both before and after the failure.
    for (int day = 1; day <= 20; ++day) {
        content += QStringLiteral("%1.05.2026;Наработка ТС;1000;%2\n")
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(day == 12 ? QStringLiteral("сбой") : QStringLiteral("Рейс"))
                       .toUtf8();
    }
    const DialogRun run =
        import_file(write_file(QStringLiteral("f.csv"), content), [](ImportDialog &dialog) { click_import(dialog); });
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("запись отклонена"))) << prompt->last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")).toInt(), 0);
}

// The undo has to go by the records that the import created, not by the table's latest rows.
// Records entered by hand before and after the import must survive, and an imported record that is
// already gone must not upset the count.
TEST_F(ImportDialogTest, UndoRemovesExactlyTheImportedRecordsStillThere)
{
    db->add_tax({{QStringLiteral("date"), QStringLiteral("2026-01-01")},
                 {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                 {QStringLiteral("amount"), 10.0}});
    open_window();
    const QString path =
        write_file(QStringLiteral("taxes.csv"), QStringLiteral("Дата уплаты;Вид налога;Сумма;Описание\n"
                                                               "25.01.2026;НДС;1000;\n25.02.2026;НДС;2000;\n"
                                                               "25.03.2026;НДС;3000;\n")
                                                    .toUtf8());
    import_file(path, [](ImportDialog &dialog) { click_import(dialog); });
    // One tax entered by hand plus three imported.
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 4);
    // One of them deleted by hand meanwhile, one added by hand.
    exec_sql(QStringLiteral("DELETE FROM taxes WHERE amount = 2000"));
    db->add_tax({{QStringLiteral("date"), QStringLiteral("2026-04-01")},
                 {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                 {QStringLiteral("amount"), 20.0}});

    // Clears the messages of the import, so that the first one shown from here on is the question
    // of the undo.
    prompt->clear();
    trigger(QStringLiteral("Отменить последний импорт"));
    ASSERT_FALSE(prompt->shown().isEmpty());
    EXPECT_EQ(prompt->shown().first().text, QStringLiteral("Удалить записи последнего импорта (2)?"));
    // Still four, though not the same four as before: 10, 1000, 3000 and 20. No answer was queued,
    // so the question fell back to its default and nothing was removed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 4); // No is the default answer

    prompt->answer_question(QMessageBox::Yes);
    trigger(QStringLiteral("Отменить последний импорт"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Удалено записей: 2"));
    // Each amount occurs once, so the amounts alone tell which records are left: 10 and 20, the
    // two entered by hand.
    const RecordList left = rows(QStringLiteral("SELECT amount FROM taxes ORDER BY amount"));
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].value(QStringLiteral("amount")).toDouble(), 10.0);
    EXPECT_EQ(left[1].value(QStringLiteral("amount")).toDouble(), 20.0);

    // A finished undo can't be repeated. The earlier records are not offered for removal; the user
    // is told that there is nothing to undo.
    prompt->clear();
    trigger(QStringLiteral("Отменить последний импорт"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Нет импорта, который можно отменить."));
}

// What gets stored must be what the user has seen counted. If the file changes in between, the
// first click is refused and the new content is counted, and a second click is needed to import
// it.
TEST_F(ImportDialogTest, FileChangedWhileOpenStoresNothingUntilLookedAtAgain)
{
    open_window();
    const QString path =
        write_file(QStringLiteral("t.csv"), QByteArray("Дата;Вид налога;Сумма\n25.01.2026;НДС;1000\n"));
    const DialogRun run = import_file(path, [this](ImportDialog &dialog) {
        // Rewrites the same path while the window still shows a count of one row. The added second
        // row makes the new content recognisable by its count.
        write_file(QStringLiteral("t.csv"),
                   QByteArray("Дата;Вид налога;Сумма\n25.01.2026;НДС;1000\n26.01.2026;НДС;5\n"));
        click_import(dialog);
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(prompt->last().text.startsWith(QStringLiteral("Файл изменился")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 0);
        wait_counted(dialog);
        EXPECT_EQ(summary(dialog), QStringLiteral("Будет добавлено: 2 · с ошибками: 0 · уже есть: 0"));
        click_import(dialog);
    });
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 2);
}

// Files without usable rows must be turned down with an error before any window appears. Each case
// names a part of the message, so a file refused for the wrong reason fails too.
TEST_F(ImportDialogTest, BadFilesOpenNoWindowAndStoreNothing)
{
    open_window();
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString message_part;
    } cases[] = {
        {"empty.csv", QByteArray(), QStringLiteral("Файл пуст")},
        {"bom_only.csv", QByteArray("\xEF\xBB\xBF\r\n"), QStringLiteral("Файл пуст")},
        {"header.csv", QByteArray("Дата;Тип дохода;Сумма\r\n"), QStringLiteral("только заголовок")},
        {"binary.csv", QByteArray("PK\x03\x04\x00\x00garbage", 14), QStringLiteral("двоичные данные")},
        {"long_line.csv", QByteArray(10 * 1024 * 1024, 'x'), QStringLiteral("длиннее 1 МБ")},
    };
    // The callback is empty because no window should open. The log is cleared on each pass, so
    // last() can't return the message of the previous case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        const DialogRun run = import_file(write_file(QString::fromUtf8(c.name), c.bytes), [](ImportDialog &) {});
        EXPECT_FALSE(run.opened);
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(prompt->last().text.contains(c.message_part)) << prompt->last().text.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toInt(), 0);
}

// A sheet saved as CSV the way LibreOffice does on a Russian desktop: every
// row as wide as the sheet, numbers with a decimal comma and no grouping,
// texts quoted where they must be (or all of them), UTF-8.
QByteArray sheet_as_csv(const WorkbookReader &book, const QString &sheet, QChar delimiter, bool quote_all_texts)
{
    // A first pass finds the widest row, and the second pads the others to that width. This gives
    // every line the same number of delimiters, which matters because the import rejects a row
    // whose field count differs from the heading.
    int width = 0;
    for (const QVector<WorkbookReader::Cell> &row : book.sheet(sheet)) {
        width = std::max(width, static_cast<int>(row.size()));
    }
    QString csv;
    // Taken by value, since the row is resized and the book must stay as it was read.
    for (QVector<WorkbookReader::Cell> row : book.sheet(sheet)) {
        row.resize(width);
        QStringList cells;
        for (const WorkbookReader::Cell &cell : row) {
            if (cell.type == WorkbookReader::Cell::Number) {
                // Fifteen significant digits, as the spreadsheet shows a number;
                // quoted where the decimal comma is the delimiter too.
                const QString number =
                    QString::number(cell.text.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
                cells.append(number.contains(delimiter) ? QLatin1Char('"') + number + QLatin1Char('"') : number);
            } else if (cell.type == WorkbookReader::Cell::Empty) {
                cells.append(QString());
            } else {
                // A text that holds a quote is always quoted, so the doubling below never changes
                // a text written without quotes. For example, Аренда; "долгая" becomes "Аренда;
                // ""долгая""".
                const bool quote = quote_all_texts || cell.text.contains(delimiter) ||
                                   cell.text.contains(QLatin1Char('"')) || cell.text.contains(QLatin1Char('\n'));
                QString text = cell.text;
                text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                cells.append(quote ? QLatin1Char('"') + text + QLatin1Char('"') : text);
            }
        }
        csv += cells.join(delimiter) + QStringLiteral("\n");
    }
    return csv.toUtf8();
}

// Every row of the money tables as the user sees it: plates and cost items
// by name, not by id, so two databases compare.
QStringList money_rows(const RecordList &rows)
{
    // Each record turns into one line of key=value pairs. A NULL and an empty text both become an
    // empty value, so the comparison doesn't tell a missing description from an empty one.
    QStringList texts;
    for (const Record &row : rows) {
        QStringList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            values.append(it.key() + QLatin1Char('=') + it.value().toString());
        }
        texts.append(values.join(QLatin1Char('|')));
    }
    // The queries set no order and the two databases may return their rows differently, so sorting
    // makes the lists comparable.
    texts.sort();
    return texts;
}

RecordList read_money(const std::function<RecordList(const QString &)> &query)
{
    // The caller passes in how a query is run, so the same four statements can read both
    // databases. The constant in column t keeps records of different tables apart after they are
    // merged. The left joins keep records without a vehicle, which an inner join would drop.
    RecordList all;
    for (const char *sql :
         {"SELECT 'income' AS t, i.date, i.income_type AS kind, v.license_plate, i.amount, i.description "
          "FROM incomes i LEFT JOIN vehicles v ON v.id = i.vehicle_id",
          "SELECT 'expense' AS t, e.date, e.category AS kind, v.license_plate, e.amount, e.description "
          "FROM expenses e LEFT JOIN vehicles v ON v.id = e.vehicle_id",
          "SELECT 'tax' AS t, date, tax_type AS kind, amount, description FROM taxes",
          "SELECT 'infra' AS t, x.date, c.category_type, c.name AS kind, x.amount, x.description "
          "FROM infrastructure_expenses x JOIN infrastructure_categories c ON c.id = x.category_id"}) {
        all.append(query(QString::fromUtf8(sql)));
    }
    return all;
}

// Export and import have to agree on titles, number forms and names. The records go from one
// database into a workbook, from there into one CSV per sheet, and through the window into an
// empty database; then both are compared.
TEST_F(ImportDialogTest, TheProgramsOwnExportSavedAsCsvImportsBackEqual)
{
    // The records live in another database; this test's own starts empty.
    const QString source_folder = files.filePath(QStringLiteral("source"));
    {
        // This manager is gone at the end of the block. The comparison at the end opens the folder
        // anew, so it reads what was really stored on disk.
        DatabaseManager source(source_folder);
        const qint64 kamaz = source.add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                                                 {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                                 {QStringLiteral("model"), QStringLiteral("5490")},
                                                 {QStringLiteral("year"), 2019},
                                                 {QStringLiteral("current_mileage"), 154000}});
        const qint64 volvo = source.add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("Е777КХ99")},
                                                 {QStringLiteral("brand"), QStringLiteral("Volvo")},
                                                 {QStringLiteral("model"), QStringLiteral("FH")}});
        // The column holding the kind has a different name in each table, so it is passed in. An
        // invalid QVariant leaves vehicle_id out of the record altogether, which makes it a record
        // without a vehicle.
        const auto ledger = [](const char *date, const char *kind_column, const char *kind, const QVariant &vehicle,
                               double amount, const QString &description) {
            Record row{{QStringLiteral("date"), QString::fromUtf8(date)},
                       {QString::fromUtf8(kind_column), QString::fromUtf8(kind)},
                       {QStringLiteral("amount"), amount},
                       {QStringLiteral("description"), description}};
            if (vehicle.isValid()) {
                row.insert(QStringLiteral("vehicle_id"), vehicle);
            }
            return row;
        };
        // The sample texts are picked for what CSV makes difficult: a delimiter together with
        // quotes, a line break inside a cell and an empty description. The amounts run from 0.01
        // to ten million.
        source.add_income(ledger("2026-01-05", "income_type", "Наработка ТС", kamaz, 15000.5, QStringLiteral("Рейс")));
        source.add_income(
            ledger("2026-01-06", "income_type", "Аренда ТС", volvo, 1234567.89, QStringLiteral("Аренда; \"долгая\"")));
        source.add_income(ledger("2026-01-07", "income_type", "Прочие доходы", QVariant(), 0.01, QString()));
        source.add_expense(
            ledger("2026-01-05", "category", "Дизельное топливо", kamaz, 8750.3, QStringLiteral("две\nстроки")));
        source.add_expense(ledger("2026-01-09", "category", "Свой вид", QVariant(), 10000000.0, QStringLiteral("Max")));
        source.add_tax(ledger("2026-01-25", "tax_type", "НДС", QVariant(), 99999.99, QStringLiteral("IV кв.")));
        const OptionalId own_item =
            source.add_infrastructure_category(QStringLiteral("building"), QStringLiteral("Своя статья"));
        const qint64 coal = source.get_columns(QStringLiteral("infrastructure_categories"), {QStringLiteral("id")})
                                .first()
                                .value(QStringLiteral("id"))
                                .toLongLong(); // "Уголь", the first default item
        // The first pair spells out its type, and the second takes it from there. One record uses
        // a default item and the other an item added above, which the importing database has to
        // get by name.
        for (const auto &[item, amount] : {std::pair<qint64, double>{coal, 700.0}, {*own_item, 123.45}}) {
            source.add_infrastructure_expense({{QStringLiteral("date"), QStringLiteral("2026-02-01")},
                                               {QStringLiteral("category_id"), item},
                                               {QStringLiteral("amount"), amount},
                                               {QStringLiteral("description"), QStringLiteral("Зима")}});
        }
        ExcelExporter(source).export_to(files.filePath(QStringLiteral("export.xlsx")));
    }
    const WorkbookReader book(files.filePath(QStringLiteral("export.xlsx")));
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();

    open_window();
    // The table mixes both delimiters and both quoting styles. Sheet and kind have the same name
    // except for infrastructure, where the window uses a longer one.
    const struct
    {
        const char *sheet;
        const char *kind;
        QChar delimiter;
        bool quote_all;
    } sheets[] = {
        {"ТС", "ТС", u';', false},
        {"Доходы", "Доходы", u';', false},
        {"Расходы", "Расходы", u',', true},
        {"Налоги", "Налоги", u';', true},
        {"Инфраструктура", "Расходы на инфраструктуру", u';', false},
    };
    // The order matters: vehicles come first because incomes and expenses refer to them by plate,
    // and a plate that is not yet in the database would turn its row into an error.
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.sheet);
        const QString name = QString::fromUtf8(sheet.sheet);
        const QString path =
            write_file(name + QStringLiteral(".csv"), sheet_as_csv(book, name, sheet.delimiter, sheet.quote_all));
        const DialogRun run = import_file(path, [&sheet](ImportDialog &dialog) {
            EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_kind")->currentText(),
                      QString::fromUtf8(sheet.kind));
            // The number of added rows differs from sheet to sheet, so just the end of the summary
            // is checked: no errors and no duplicates.
            EXPECT_TRUE(summary(dialog).endsWith(QStringLiteral("с ошибками: 0 · уже есть: 0")))
                << summary(dialog).toStdString();
            click_import(dialog);
        });
        EXPECT_FALSE(run.still_open);
    }

    DatabaseManager source(source_folder);
    const RecordList imported = read_money([this](const QString &sql) { return rows(sql); });
    const RecordList original = read_money([&source](const QString &sql) {
        SQLite::Database connection = source.get_connection();
        return sql::query(connection, sql);
    });
    // Three incomes, two expenses, one tax and two infrastructure expenses. The count guards
    // against two empty lists that would compare as equal.
    EXPECT_EQ(imported.size(), 8);
    EXPECT_EQ(money_rows(imported), money_rows(original));
    // The comparison above sees nothing of a vehicle but its plate, so another of its fields is
    // checked separately.
    EXPECT_EQ(scalar(QStringLiteral("SELECT year FROM vehicles WHERE license_plate = 'А123ВС77'")).toInt(), 2019);
}

// A 1251 sheet of expenses as a spreadsheet writes it from a "₽" format: the
// kind and the category column known by their values and titles, a plate
// with spaces, a blank row counted, and the new category named before import.
TEST_F(ImportDialogTest, Windows1251ExpensesWithQuestionMarksSpacedPlatesAndSheetRowNumbers)
{
    // The file writes this plate once with spaces and once in small letters; both must find this
    // vehicle.
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"));
    open_window();
    // The question mark after an amount stands where the rouble sign was lost in the conversion to
    // Windows-1251. It must be ignored as a currency sign would be, so "101 920,13 ?" reads as
    // 101920.13.
    const QString path =
        write_file(QStringLiteral("расходы.csv"),
                   windows_1251(QStringLiteral("Дата;Статья расхода;Машина;Сумма\r\n"                      // 1
                                               "05.03.2026;Дизельное топливо;А 123 ВС 77;101 920,13 ?\r\n" // 2
                                               ";;;\r\n"                                                   // 3: blank
                                               "06.03.2026;Стоянка;а123вс77;1 500,00 ?\r\n"                // 4
                                               "31.03.2026;Дизельное топливо;;не сумма\r\n")));            // 5
    const QString report = files.filePath(QStringLiteral("report.txt"));
    const DialogRun run = import_file(path, [&](ImportDialog &dialog) {
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_kind")->currentText(), QStringLiteral("Расходы"));
        EXPECT_EQ(widget_driver::child<QComboBox>(dialog, "import_column_1")->currentText(),
                  QStringLiteral("Категория"));
        const auto *preview = widget_driver::child<QTableWidget>(dialog, "import_preview");
        // The blank row is left out of the preview but keeps its number, so the rows shown are 2,
        // 4 and 5. The user can then find a reported row in the spreadsheet under the same number.
        ASSERT_EQ(preview->rowCount(), 3);
        EXPECT_EQ(preview->verticalHeaderItem(1)->text(), QStringLiteral("4"));
        EXPECT_EQ(preview->verticalHeaderItem(2)->text(), QStringLiteral("5"));
        EXPECT_EQ(widget_reading::row_cells(preview, 0),
                  (QStringList{QStringLiteral("2026-03-05"), QStringLiteral("Дизельное топливо"),
                               QStringLiteral("А123ВС77"), QStringLiteral("101 920,13 ₽")}));
        EXPECT_EQ(summary(dialog), QStringLiteral("Будет добавлено: 2 · с ошибками: 1 · уже есть: 0"));
        // The five rows are the heading, one blank row and three rows with data. "Стоянка" is
        // listed as new so that a misspelt category can be noticed before it is stored.
        EXPECT_EQ(widget_driver::child<QLabel>(dialog, "import_summary_details")->text(),
                  QStringLiteral("Строк в файле: 5 (заголовок в строке 1, пустых: 1)\n"
                                 "Новые категории расходов: Стоянка"));
        // Both answers are consumed during the click below: yes to saving a report, then the path
        // for it.
        prompt->answer_question(QMessageBox::Yes);
        prompt->answer_input(report);
        click_import(dialog);
    });
    EXPECT_FALSE(run.still_open);
    const RecordList expenses = rows(QStringLiteral("SELECT category, vehicle_id, amount FROM expenses ORDER BY date"));
    ASSERT_EQ(expenses.size(), 2);
    EXPECT_EQ(expenses[0].value(QStringLiteral("amount")).toDouble(), 101920.13);
    EXPECT_EQ(expenses[0].value(QStringLiteral("vehicle_id")).toLongLong(), vehicle);
    EXPECT_EQ(expenses[1].value(QStringLiteral("category")).toString(), QStringLiteral("Стоянка"));
    EXPECT_EQ(expenses[1].value(QStringLiteral("amount")).toDouble(), 1500.0);
    QFile saved(report);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The report uses the number from the sheet as well: the bad amount is in row 5, although it
    // is the third row of the preview.
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Строка 5, столбец «Сумма»")));
}

// A file without the income type: one type typed for every row, key by key;
// a type the settings do not list is named before the import.
TEST_F(ImportDialogTest, RequiredFieldTheFileLacksTakesOneValueForEveryRow)
{
    open_window();
    const QString path =
        write_file(QStringLiteral("выручка.csv"), QByteArray("Дата;Сумма\n01.04.2026;1000\n02.04.2026;2000\n"));
    // Doesn't go through import_file(), because that waits for a finished count. Here the window
    // can't count until the income type is given, and first shows a summary starting with
    // "Выберите".
    prompt->answer_input(path);
    const DialogRun run = widget_driver::drive_dialog<ImportDialog>(
        [this] { trigger(QStringLiteral("Импорт из CSV…")); },
        [this](ImportDialog &dialog) {
            auto *label = widget_driver::child<QLabel>(dialog, "import_summary");
            ASSERT_TRUE(QTest::qWaitFor([label] { return label->text().startsWith(QStringLiteral("Выберите")); }));
            EXPECT_EQ(label->text(), QStringLiteral("Выберите столбец для полей: Тип дохода — или укажите значение "
                                                    "для всех строк"));
            auto *fixed = widget_driver::child<QComboBox>(dialog, "import_fixed_income_type");
            ASSERT_NE(fixed, nullptr);
            // Asks whether the box would be visible within its dialog, whatever the state of the
            // dialog itself. The box must be offered to the user, not merely exist.
            EXPECT_TRUE(fixed->isVisibleTo(&dialog));
            // findText() returns -1 for a text that is not in the list.
            EXPECT_GE(fixed->findText(QStringLiteral("Наработка ТС")), 0) << "the settings' types are offered";
            widget_driver::type_text(fixed->lineEdit(), QStringLiteral("Перевозка груза"));
            wait_counted(dialog);
            EXPECT_EQ(summary(dialog), QStringLiteral("Будет добавлено: 2 · с ошибками: 0 · уже есть: 0"));
            // The three rows include the heading, and blank rows are not mentioned because there
            // are none. The typed value appears twice: as the value for all rows and as a type
            // that is new.
            EXPECT_EQ(widget_driver::child<QLabel>(dialog, "import_summary_details")->text(),
                      QStringLiteral("Строк в файле: 3 (заголовок в строке 1)\n"
                                     "Тип дохода для всех строк: Перевозка груза\n"
                                     "Новые виды дохода: Перевозка груза"));
            click_import(dialog);
        });
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes WHERE income_type = 'Перевозка груза'")).toInt(), 2);
}

// Vehicles as the form stores them; a plate a removed vehicle holds is an
// error of its row, even with "Загружать повторы", and no SQLite text shows.
TEST_F(ImportDialogTest, VehiclePlatesAreStoredAsTheFormStoresThem)
{
    // Removing a vehicle keeps its row in the table, so its plate stays taken. The final count of
    // 2 relies on this: the removed vehicle and the one imported.
    const qint64 removed = add_vehicle(QStringLiteral("В555ОО77"));
    db->delete_vehicle(removed);
    open_window();
    // The first plate becomes valid once its spaces are dropped and its letters made capital. The
    // second belongs to the removed vehicle, and the third has 11 characters where 9 are allowed.
    const QString path = write_file(QStringLiteral("тс.csv"), QStringLiteral("Госномер;Марка;Модель;Дата ОСАГО\n"
                                                                             "а 123 вс 77;MAN;TGX;\n"
                                                                             "в555оо77;Volvo;FH;\n"
                                                                             "а1234567890;DAF;XF;\n")
                                                                  .toUtf8());
    const DialogRun run = import_file(path, [](ImportDialog &dialog) {
        // Allowing repeats doesn't help here: the plate that is taken still counts as an error of
        // its row and not as a duplicate, which is why the summary shows 2 errors and 0 already
        // there.
        QTest::mouseClick(widget_driver::child<QCheckBox>(dialog, "import_duplicates"), Qt::LeftButton);
        wait_counted(dialog);
        EXPECT_EQ(summary(dialog), QStringLiteral("Будет добавлено: 1 · с ошибками: 2 · уже есть: 0"));
        const auto *preview = widget_driver::child<QTableWidget>(dialog, "import_preview");
        EXPECT_TRUE(preview->item(1, 0)->toolTip().startsWith(QStringLiteral("ТС с таким госномером уже есть")));
        EXPECT_EQ(preview->item(2, 0)->toolTip(), QStringLiteral("госномер «а1234567890» длиннее 9 знаков"));
        click_import(dialog);
    });
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(scalar(QStringLiteral("SELECT license_plate FROM vehicles WHERE brand = 'MAN'")).toString(),
              QStringLiteral("А123ВС77"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles")).toInt(), 2);
}

} // namespace

namespace {

// The report of the skipped rows never lands on the database, its journal or
// a copy of it; the import itself is done all the same.
TEST_F(ImportDialogTest, TheReportIsNotWrittenOverTheDatabaseItsJournalOrACopy)
{
    open_window();
    const QString copy = DatabaseBackup::create(db->db_path(), files.path());
    // Taken before any import, to show afterwards that not a byte of the copy has changed.
    const QByteArray copy_bytes = file_bytes(copy);
    // SQLite names its rollback journal after the database with "-journal" added. A foreign file
    // under that name could be taken for the remains of a broken transaction, so the report must
    // not be written there either.
    const QString journal = db->db_path() + QStringLiteral("-journal");
    // One row with an impossible date gives the report something to say, and one valid row gives
    // the import something to store.
    const QString path = write_file(QStringLiteral("bad.csv"), QStringLiteral("Дата;Тип;Сумма;Описание;ТС\n"
                                                                              "31.02.2026;Наработка ТС;100;Рейс;\n"
                                                                              "10.01.2026;Наработка ТС;500;Рейс;\n")
                                                                   .toUtf8());
    struct Case
    {
        const char *name;
        QString target;
    };
    const std::vector<Case> cases = {{"the database", db->db_path()}, {"its journal", journal}, {"a copy of it", copy}};
    // The same file is imported once for each forbidden target, so every pass has to leave the
    // database as it found it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        const DialogRun run = import_file(path, [this, &c](ImportDialog &dialog) {
            prompt->answer_question(QMessageBox::Yes);
            prompt->answer_input(c.target);
            click_import(dialog);
        });
        EXPECT_FALSE(run.still_open);
        bool refused = false;
        // Searches the whole log, since the refusal need not be the last message shown. The path
        // is compared with the platform's own separators, as the message shows it.
        for (const ScriptedPrompt::Shown &shown : prompt->shown()) {
            refused = refused || shown.text == QStringLiteral("Не удалось сохранить отчёт: отчёт нельзя записать "
                                                              "поверх файла базы данных ") +
                                                   QDir::toNativeSeparators(c.target);
        }
        EXPECT_TRUE(refused);
        // Three different traces of a misplaced report are checked on every pass: a damaged
        // database, a file left under the journal's name, and a changed copy.
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(file_bytes(copy), copy_bytes);
        // The next run finds the row stored already.
        db->undo_last_import();
    }
}

} // namespace

namespace {

// The question before the undo names what was changed since the import.
TEST_F(ImportDialogTest, TheUndoQuestionNamesTheRecordsChangedSinceTheImport)
{
    // The import and the later edit get fixed times one day apart, so the edit falls after the
    // import however fast the test runs.
    Clock::pin(QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
    // Imports straight through the database, without a file or a window, since this test is about
    // the undo. The result is the number of records stored.
    ASSERT_EQ(db->import_records({QStringLiteral("drivers"),
                                  QStringLiteral("drivers.csv"),
                                  {{{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}},
                                   {{QStringLiteral("full_name"), QStringLiteral("Петров Пётр")}}},
                                  {}}),
              std::optional<int>(2));
    Clock::pin(QDateTime(QDate(2026, 1, 11), QTime(9, 0)));
    const RecordList drivers = rows(QStringLiteral("SELECT id FROM drivers WHERE full_name = 'Петров Пётр'"));
    ASSERT_EQ(drivers.size(), 1);
    ASSERT_TRUE(db->update_driver(drivers.first().value(QStringLiteral("id")).toLongLong(),
                                  {{QStringLiteral("phone"), QStringLiteral("+7 900 000-00-00")}}));
    open_window();
    prompt->clear();
    trigger(QStringLiteral("Отменить последний импорт"));
    // The clock is released before the next ASSERT, which may leave the test early, so that a
    // failure there doesn't pass the fixed time on to other tests.
    Clock::unpin();
    ASSERT_FALSE(prompt->shown().isEmpty());
    // Both records would be removed, but just the edited one is named, because the undo would also
    // discard what was entered by hand.
    EXPECT_EQ(prompt->shown().first().text,
              QStringLiteral("Удалить записи последнего импорта (2)?\n\nПосле импорта изменены: Петров Пётр. "
                             "Эти изменения тоже будут отменены вместе с записями."));
    // No answer was queued, so the question ended in its default, No, and both drivers are still
    // active.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM drivers WHERE is_active = 1")).toInt(), 2);
}

} // namespace
