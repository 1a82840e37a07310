/*
 * Runs the print, preview and PDF export actions of the main window, and the page painter
 * directly, then reads the resulting PDF back to check its text, fonts, page count and
 * orientation. Tests of the window fill the database first, open a tab, give the scripted prompt
 * its answer and only then trigger the action, because the prompt is asked during the trigger. The
 * later tests build a PrintDocument by hand and pass it to PagePainter::write_pdf. Failure tests
 * also check that the target file, the database and the folder are left as they were.
 */
#include "store/database_manager.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/widget_driver.h"
#include "views/page_painter.h"
#include "views/print_document.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <stdexcept>

namespace {

using widget_driver::child;

class PrintTest : public MainWindowFixture
{
protected:
    // Output goes into the temporary home, next to which the tests also look for leftovers of a
    // failed write.
    QString out_path(const QString &name) const { return QDir(home->path()).filePath(name); }

    // The number sets the day, the amount and the text, so that a printed row can be traced to its
    // record: 7 gives 2024-03-07, 1007.0 and "Рейс №7 Москва–Тула". It has to be a day of March, 1
    // to 31.
    void add_income(int number, const QVariant &vehicle_id)
    {
        db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-%1").arg(number, 2, 10, QLatin1Char('0'))},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("amount"), 1000.0 + number},
                        {QStringLiteral("description"), QStringLiteral("Рейс №%1 Москва–Тула").arg(number)}});
    }

    // A fatal assertion leaves only this method, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. Records must be in the database before the call,
    // since the window is built here.
    void open_tab(const char *name)
    {
        ASSERT_NO_FATAL_FAILURE(build_window());
        QWidget *page = page_named(name);
        ASSERT_NE(page, nullptr) << name;
        window->tab_widget()->setCurrentWidget(page);
        QApplication::processEvents();
        // Messages from building the window are dropped, so that a test counts only those of its
        // own action.
        prompt->clear();
    }

    void trigger(const char *action_name)
    {
        // Found by object name, which does not change with the visible text of the menu.
        auto *action = window->findChild<QAction *>(QLatin1String(action_name));
        ASSERT_NE(action, nullptr) << action_name;
        action->trigger();
    }

    // "Экспорт в PDF…" of the current tab into `path`.
    void export_pdf(const QString &path)
    {
        // The answer is queued before the trigger, because the action asks for the file name while
        // it runs.
        prompt->answer_input(path);
        trigger("action_export_pdf");
    }
};

TEST_F(PrintTest, IncomesListAsPdfHoldsHeadingRowsSummaryAndPageNumber)
{
    db->save_company_info({{QStringLiteral("short_name"), QStringLiteral("ООО «Ромашка»")}});
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"));
    for (int number = 1; number <= 12; ++number) {
        add_income(number, vehicle);
    }
    ASSERT_NO_FATAL_FAILURE(open_tab("incomes_tab"));
    const QString path = out_path(QStringLiteral("доходы.pdf"));
    ASSERT_NO_FATAL_FAILURE(export_pdf(path));

    // At least the question for the file name and the message about the result.
    ASSERT_GE(prompt->shown().size(), 2);
    EXPECT_EQ(prompt->shown().first().kind, QStringLiteral("save"));
    // The prompt's text holds the proposed path, then "|" and more. Comparing up to the bar pins
    // the whole file name and leaves the rest open.
    EXPECT_TRUE(prompt->shown().first().text.startsWith(
        QDir(home->data_folder()).filePath(QStringLiteral("exports/Доходы_2024-03-15.pdf")) + QLatin1Char('|')))
        << qPrintable(prompt->shown().first().text);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Успех")) << qPrintable(prompt->last().text);

    const QString text = pdf_reading::text(path);
    // The line breaks around "Доходы" demand a line of its own, so that the word inside some other
    // text does not count as the heading.
    for (const QString &expected :
         {QStringLiteral("ООО «Ромашка»"), QStringLiteral("\nДоходы\n"),
          QStringLiteral("Период: 15.02.2024 – 15.03.2024"), QStringLiteral("Категория: Все"),
          QStringLiteral("ТС: Все"), QStringLiteral("Напечатано: 15.03.2024 12:00"), QStringLiteral("Тип дохода"),
          QStringLiteral("Всего: "), QStringLiteral("Стр. 1 из 1")}) {
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    }
    for (int number = 1; number <= 12; ++number) {
        EXPECT_TRUE(text.contains(QStringLiteral("Рейс №%1 Москва–Тула").arg(number))) << number;
        // The rest of the amount is padded to three digits: record 7 has 1007.0 and is printed as
        // "1 007,00 ₽".
        EXPECT_TRUE(text.contains(QStringLiteral("1 %1,00 ₽").arg(number, 3, 10, QLatin1Char('0')))) << number;
    }
    EXPECT_EQ(pdf_reading::page_count(path), 1);
    EXPECT_FALSE(pdf_reading::landscape(path));
    const QStringList fonts = pdf_reading::fonts(path);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString &font : fonts) {
        // Counted from the end of the line, because a font's name or type may itself contain
        // spaces and shift the columns counted from the start.
        const QStringList columns = font.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5) << qPrintable(font);
        EXPECT_EQ(columns.at(columns.size() - 5), QStringLiteral("yes")) << "not embedded: " << qPrintable(font);
    }
}

TEST_F(PrintTest, ACappedMoneyTabPrintsEveryRecordOfItsPeriodWithTheirTotals)
{
    // 150 records of the period (the list shows 100), 3 of the month before.
    const char *fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 153) "
        "INSERT INTO %1 (date, %2, amount, description) "
        "SELECT CASE WHEN i <= 150 THEN date('2024-03-01', '+' || (i % 14) || ' days') ELSE '2024-01-10' END, "
        "'Прочее', 100, 'Запись-' || substr('000' || i, -4) || '.' FROM n";
    // The three tables name their category column differently and print their totals differently,
    // so both are part of the case.
    struct Case
    {
        const char *tab;
        const char *table;
        const char *category_column;
        QString summary;
    };
    // 150 records of 100 make 15 000,00 in each table. If the 3 records outside the period were
    // counted, it would be 15 300,00; if only the 100 listed ones were, 10 000,00.
    const Case cases[] = {
        {"incomes_tab", "incomes", "income_type",
         QStringLiteral("Всего: 15 000,00 ₽ | Прочее: 15 000,00 ₽ (150 шт.)")},
        {"expenses_tab", "expenses", "category", QStringLiteral("Всего: 15 000,00 ₽ · записей: 150")},
        {"taxes_tab", "taxes", "tax_type", QStringLiteral("Всего: 15 000,00 ₽ · записей: 150")},
    };
    for (const Case &c : cases) {
        // The two-argument arg() fills both places in one step. Plain SQL puts the rows in before
        // the window is built to read them.
        exec_sql(QString::fromUtf8(fill).arg(QLatin1String(c.table), QLatin1String(c.category_column)));
    }
    ASSERT_NO_FATAL_FAILURE(build_window());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        window->tab_widget()->setCurrentWidget(page_named(c.tab));
        QApplication::processEvents();
        prompt->clear();
        const QString path = out_path(QLatin1String(c.table) + QStringLiteral(".pdf"));
        ASSERT_NO_FATAL_FAILURE(export_pdf(path));
        ASSERT_EQ(prompt->last().title, QStringLiteral("Успех")) << qPrintable(prompt->last().text);

        const QString text = pdf_reading::text(path);
        EXPECT_TRUE(text.contains(QStringLiteral("Период: 15.02.2024 – 15.03.2024")));
        // simplified() turns line breaks into single spaces, so a summary wrapped over two lines
        // still matches.
        EXPECT_TRUE(text.simplified().contains(c.summary)) << qPrintable(text.right(400));
        for (int number = 1; number <= 153; ++number) {
            const QString record = QStringLiteral("Запись-%1.").arg(number, 4, 10, QLatin1Char('0'));
            // One comparison checks both sides: records up to 150 must be there, and 151 to 153
            // must not.
            ASSERT_EQ(text.contains(record), number <= 150) << qPrintable(record);
        }
    }
}

TEST_F(PrintTest, AFailedReadOfThePrintedRecordsSaysErrorAndPrintsNothing)
{
    ASSERT_NO_FATAL_FAILURE(open_tab("expenses_tab"));
    // Renamed only after the tab has loaded, so that the read made for printing is the one that
    // fails.
    exec_sql(QStringLiteral("ALTER TABLE expenses RENAME TO expenses_away"));
    const QString path = out_path(QStringLiteral("расходы.pdf"));
    prompt->print_previews_to(path);
    trigger("action_print");
    // One message means that the error came alone: a preview would have been recorded as a second
    // one.
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_FALSE(QFileInfo::exists(path));
    exec_sql(QStringLiteral("ALTER TABLE expenses_away RENAME TO expenses"));
}

// Printed to a file named as the database, its journal or a copy: refused
// before the painter empties it.
TEST_F(PrintTest, APrintToAFileThatHoldsTheDataIsRefusedAndTheFileKept)
{
    ASSERT_NO_FATAL_FAILURE(open_tab("incomes_tab"));
    const QString copy = out_path(QStringLiteral("копия.db"));
    // Copied from the live database under another name, so a check of the path alone would not
    // recognise it as data.
    ASSERT_TRUE(QFile::copy(db->db_path(), copy));
    for (const QString &target : {db->db_path(), db->db_path() + QStringLiteral("-journal"), copy}) {
        SCOPED_TRACE(target.toStdString());
        QFile before_file(target);
        // A target that cannot be opened counts as empty, here and after the print. A journal that
        // does not exist at the time therefore compares as empty with empty.
        const QByteArray before = before_file.open(QIODevice::ReadOnly) ? before_file.readAll() : QByteArray();
        before_file.close();
        prompt->clear();
        prompt->print_previews_to(target);
        trigger("action_print");
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, QStringLiteral("Ошибка при печати: документ нельзя записать поверх файла "
                                                      "базы данных ") +
                                           QDir::toNativeSeparators(target));
        QFile after(target);
        EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), before);
    }
    // The files were compared byte by byte; this asks SQLite itself, which answers "ok" when it
    // finds no damage.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(PrintTest, CtrlPFromTheFocusedTableOpensThePreviewOfTheList)
{
    add_income(3, add_vehicle(QStringLiteral("А123ВС77")));
    ASSERT_NO_FATAL_FAILURE(open_tab("incomes_tab"));
    QApplication::setActiveWindow(window.get());
    // Qt delivers a window's shortcuts only while that window is active, so the key has to wait
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *table = child<QTableWidget>(*window, "incomes_table");
    ASSERT_NE(table, nullptr);
    table->setFocus();
    const QString path = out_path(QStringLiteral("preview.pdf"));
    prompt->print_previews_to(path);

    QTest::keyClick(table, Qt::Key_P, Qt::ControlModifier);

    // Only the preview: no question for a file name and no message about the result.
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("preview"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("💰 Доходы"));
    EXPECT_TRUE(pdf_reading::text(path).contains(QStringLiteral("Рейс №3 Москва–Тула")));
}

TEST_F(PrintTest, ThePrintDialogOfThePreviewProposesTheExportsFolderAndANameWithoutEmoji)
{
    ASSERT_NO_FATAL_FAILURE(open_tab("incomes_tab"));
    QString proposed;
    // The callback runs while the preview is open and gets its printer. The assertion inside
    // leaves only the callback; `proposed` then stays empty and the comparison after the trigger
    // fails.
    prompt->during_preview([&](QWidget *parent, QPrinter *printer) {
        QPrintDialog dialog(printer, parent);
        dialog.show();
        auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        proposed = file->text();
        // Rejected, so that nothing is printed; only the proposed name matters.
        dialog.reject();
    });
    trigger("action_print");
    ASSERT_EQ(prompt->last().kind, QStringLiteral("preview"));
    EXPECT_EQ(proposed, QDir(home->data_folder()).filePath(QStringLiteral("exports/Доходы_2024-03-15.pdf")));

    // A print dialog opened after the preview is Qt's own again.
    QPrinter printer;
    // The same title as in the preview, so that a changed proposal could come only from something
    // the preview left behind.
    printer.setDocName(QStringLiteral("💰 Доходы"));
    QPrintDialog later(&printer);
    later.show();
    EXPECT_FALSE(later.findChild<QLineEdit *>(QStringLiteral("filename"))->text().contains(QStringLiteral("exports")));
    later.reject();
}

TEST_F(PrintTest, OverviewPrintsFiguresAndListsAndHelpTabPrintsTheManual)
{
    ASSERT_NO_FATAL_FAILURE(open_tab("overview_tab"));
    const QString overview = out_path(QStringLiteral("overview.pdf"));
    ASSERT_NO_FATAL_FAILURE(export_pdf(overview));
    const QString overview_text = pdf_reading::text(overview);
    // Emoji of the basic plane come back as text; Qt 5's PDF writer maps no
    // others to their characters.
    for (const QString &expected : {QStringLiteral("Статистика за период"), QStringLiteral("⛽ Дизельное топливо"),
                                    QStringLiteral("Предстоящие события"), QStringLiteral("Последние операции")}) {
        EXPECT_TRUE(overview_text.contains(expected)) << qPrintable(expected);
    }

    // The manual opens as the current tab, and the export acts on the current tab.
    window->show_manual();
    prompt->clear();
    const QString manual = out_path(QStringLiteral("manual.pdf"));
    ASSERT_NO_FATAL_FAILURE(export_pdf(manual));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Успех"));
    const QString manual_text = pdf_reading::text(manual);
    EXPECT_TRUE(manual_text.contains(QStringLiteral("Горячие клавиши")));
    EXPECT_TRUE(manual_text.contains(QStringLiteral("Ctrl+P - печать")));
    const int pages = pdf_reading::page_count(manual);
    EXPECT_GT(pages, 1);
    // Both places take the same number, which is the footer of the last page: of 7 pages it reads
    // "Стр. 7 из 7".
    EXPECT_TRUE(manual_text.contains(QStringLiteral("Стр. %1 из %1").arg(pages)));
}

TEST_F(PrintTest, FailedWriteSaysErrorAndLeavesTargetAndDatabaseAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(open_tab("vehicles_tab"));
    // The bytes are taken before the export, to be compared with the file after the refusal.
    const QByteArray database = [&] {
        QFile file(db->db_path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    ASSERT_NO_FATAL_FAILURE(export_pdf(db->db_path()));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("базы данных"))) << qPrintable(prompt->last().text);
    QFile file(db->db_path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), database);

    // A folder where the file should go: renaming over it fails.
    const QString folder = out_path(QStringLiteral("taken.pdf"));
    // The folder has something in it, so it can neither be replaced by a file nor vanish
    // unnoticed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    prompt->clear();
    ASSERT_NO_FATAL_FAILURE(export_pdf(folder));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    // Temporary files would lie beside the target under a name with a leading dot, which
    // entryList() returns only with QDir::Hidden.
    EXPECT_EQ(QDir(home->path()).entryList({QStringLiteral(".taken.pdf.*")}, QDir::Files | QDir::Hidden),
              QStringList());

    // A disk that fills up while the pages are written: the PDF is cut short.
    const QString kept = out_path(QStringLiteral("kept.pdf"));
    {
        // The inner block closes the file, and so flushes it, before the painter gets the path.
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous file");
    }
    PrintDocument long_document(QStringLiteral("Длинный"));
    PrintTable table;
    table.headers = QStringList{QStringLiteral("Описание")};
    // 400 different rows, so that the PDF outgrows the 8192 bytes allowed below.
    for (int row = 0; row < 400; ++row) {
        table.rows.append(
            {PrintCell{QStringLiteral("Строка %1 с длинным текстом").arg(row), Qt::AlignLeft, {}, {}, false}});
    }
    long_document.add_table(table);
    {
        // The block keeps the limit to this one write. The painter is called directly here, so the
        // failure arrives as an exception and not as a message of the prompt.
        const FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.active());
        EXPECT_THROW(PagePainter::write_pdf(long_document, kept), std::runtime_error);
    }
    QFile after(kept);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The target keeps its old content although the new PDF was begun, and the folder must show no
    // rest of it.
    EXPECT_EQ(after.readAll(), QByteArray("the previous file"));
    EXPECT_EQ(QDir(home->path()).entryList({QStringLiteral(".kept.pdf.*")}, QDir::Files | QDir::Hidden), QStringList());
}

// Builds a table whose first column numbers the rows from "№0001" and whose other cells all hold
// the filler, in red and to the right. The number cell is added whatever the column count is, so
// `columns` must be at least 1 for the cells to match the headers.
PrintTable numbered_table(int rows, int columns, const QString &filler)
{
    PrintTable table;
    for (int column = 0; column < columns; ++column) {
        table.headers.append(QStringLiteral("Графа%1").arg(column + 1));
    }
    for (int row = 1; row <= rows; ++row) {
        QVector<PrintCell> cells;
        // Four digits keep the numbers apart in a text search: an unpadded "№1" would also be
        // found in "№10".
        cells.append(PrintCell{QStringLiteral("№%1").arg(row, 4, 10, QLatin1Char('0')), Qt::AlignLeft, {}, {}, false});
        for (int column = 1; column < columns; ++column) {
            cells.append(PrintCell{filler, Qt::AlignRight, QColor(Qt::red), {}, false});
        }
        table.rows.append(cells);
    }
    return table;
}

TEST_F(PrintTest, ThousandRowsRunOverPagesWithTheHeaderOnEach)
{
    PrintDocument document(QStringLiteral("Список"));
    document.add_heading(QString(), QStringLiteral("Список"), {});
    document.add_table(numbered_table(1000, 3, QStringLiteral("12 345,00 ₽")));
    const QString path = out_path(QStringLiteral("long.pdf"));
    PagePainter::write_pdf(document, path);

    const int pages = pdf_reading::page_count(path);
    // Enough pages for the repeated header and the page numbers to be tested on more than the
    // first and the last.
    ASSERT_GT(pages, 5);
    EXPECT_FALSE(pdf_reading::landscape(path));
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdf_reading::text(path, page, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Графа1")) && text.contains(QStringLiteral("Графа3"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Стр. %1 из %2").arg(page).arg(pages))) << page;
    }
    const QString all = pdf_reading::text(path);
    // A row lost or cut at a page break would be missing from the joined text of all pages.
    for (int row = 1; row <= 1000; ++row) {
        ASSERT_TRUE(all.contains(QStringLiteral("№%1").arg(row, 4, 10, QLatin1Char('0')))) << row;
    }
}

TEST_F(PrintTest, WideTablesTurnTheSheetAndLongTextsWrapWhole)
{
    QString long_text;
    for (int word = 1; word <= 80; ++word) {
        long_text += QStringLiteral("слово%1 ").arg(word);
    }
    // The last word offers no space to wrap at, and ends in an emoji that must survive wherever
    // the word is broken.
    long_text += QStringLiteral("безпробеловбезпробеловбезпробеловбезпробеловбезпробеловбезпробелов⛽");
    PrintDocument document(QStringLiteral("Широкий"));
    // Nine columns of long text need the sheet turned, whereas the three short columns of the test
    // above stay upright.
    document.add_table(numbered_table(3, 9, QStringLiteral("Техническое обслуживание")));
    PrintTable wrapped;
    wrapped.headers = QStringList{QStringLiteral("Описание")};
    wrapped.rows.append({PrintCell{long_text, Qt::AlignLeft, {}, {}, false}});
    document.add_table(wrapped);
    const QString path = out_path(QStringLiteral("wide.pdf"));
    PagePainter::write_pdf(document, path);

    EXPECT_TRUE(pdf_reading::landscape(path));
    const QString text = pdf_reading::text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("№0003"))) << qPrintable(text);
    QString joined = text;
    // Without its line breaks, a word split between two lines reads whole again.
    joined.remove(QLatin1Char('\n'));
    for (int word = 1; word <= 80; ++word) {
        EXPECT_TRUE(text.contains(QStringLiteral("слово%1").arg(word))) << word;
    }
    EXPECT_TRUE(joined.contains(QStringLiteral("безпробелов⛽"))) << qPrintable(text);
}

TEST_F(PrintTest, AChartStaysOnThePageOfItsHeadingWhereverTheTableAboveEnds)
{
    QImage chart(600, 300, QImage::Format_RGB32);
    chart.fill(Qt::darkGreen);
    const QString caption = QStringLiteral("По месяцам: весь автопарк");
    // Tables of every length that leaves the first page a few lines or less.
    for (int rows = 30; rows <= 56; rows += 2) {
        SCOPED_TRACE(rows);
        PrintDocument document(QStringLiteral("Прибыльность ТС"));
        document.add_table(numbered_table(rows, 3, QStringLiteral("1 000,00 ₽")));
        document.add_space();
        document.add_image(chart, caption);
        const QString path = out_path(QStringLiteral("chart.pdf"));
        PagePainter::write_pdf(document, path);

        const int pages = pdf_reading::page_count(path);
        // Pages count from 1, so 0 means that the caption was found nowhere.
        int caption_page = 0;
        for (int page = 1; page <= pages; ++page) {
            if (pdf_reading::text(path, page, page).contains(caption)) {
                caption_page = page;
            }
        }
        ASSERT_GT(caption_page, 0);
        // The chart has to be on the very page that holds its caption; 0 here would mean that the
        // break fell between the two.
        EXPECT_EQ(pdf_reading::image_count(path, caption_page), 1);
    }
}

} // namespace
