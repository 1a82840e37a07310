/*
 * Checks how the main window's help tab is reached, how its manual is built and worded, and what
 * the menu actions for the about box, the export and the backup do. The fixture gives each test a
 * fresh window, a temporary home, a pinned clock and a scripted prompt whose record of shown boxes
 * the tests read. One table of expected sections serves both the contents test and the emoji test.
 * Structure is read from the browser's text document, while the scrolling tests work through the
 * scroll bar and simulated input.
 */
#include "app/base/base_dialog.h"
#include "app/main_window.h"
#include "domain/clock.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tests/support/widget_driver.h"
#include "tools/help_tab.h"
#include "trelvix_version.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <memory>

namespace {

// Keeps the window under test together with its surroundings. The help and browser pointers refer
// to widgets inside the window, so they are valid from the end of SetUp until TearDown resets it.
class HelpTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is pinned before the window is built, so code that runs during construction
        // already sees the fixed moment.
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
        window = std::make_unique<MainWindow>();
        QApplication::setActiveWindow(window.get());
        // Keyboard focus belongs to the active window, so the tests wait for activation. A fatal
        // failure in SetUp makes GoogleTest skip the test body but still run TearDown, which is
        // why the bodies use help and browser without checking them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        help = window->help_tab();
        ASSERT_NE(help, nullptr);
        browser = help->findChild<QTextBrowser *>(QStringLiteral("help_browser"));
        ASSERT_NE(browser, nullptr);
    }

    void TearDown() override
    {
        // The window is destroyed while the clock is still pinned and while the home and the
        // prompt still exist.
        window.reset();
        Clock::unpin();
    }

    // Looks in the top-level menu at the given position for an action with exactly this text. A
    // miss is recorded as a test failure and returns null, so callers assert on the pointer before
    // triggering it.
    QAction *menu_action(int menu, const QString &text) const
    {
        const QMenu *m = window->menuBar()->actions().value(menu)->menu();
        EXPECT_NE(m, nullptr);
        // An entry without a menu yields an empty list, so the loop is skipped and the failure
        // below is reported.
        for (QAction *action : m ? m->actions() : QList<QAction *>()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // The key is sent to the page in front, so the shortcut has to work from inside whichever tab
    // is current.
    void press_f1() { QTest::keyClick(window->tab_widget()->currentWidget(), Qt::Key_F1); }

    // The block whose text is `text`, or an invalid block.
    QTextBlock block_with_text(const QString &text) const
    {
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
            // The whole block is compared, so a heading with its emoji is not confused with a
            // contents link that has the same words. The first match wins.
            if (block.text() == text) {
                return block;
            }
        }
        return {};
    }

    // Declared ahead of the window, the home and the prompt are constructed before it and outlive
    // it.
    TempHome home;
    ScriptedPrompt prompt;
    std::unique_ptr<MainWindow> window;
    HelpTab *help = nullptr;
    QTextBrowser *browser = nullptr;
};

// One expected section of the manual. The anchor is stored without the '#' of its link, and the
// heading is the emoji, a space and the link text, as in "🖩 14. Калькулятор".
struct Section
{
    const char *anchor;
    QString link;
    QString emoji;
};

// The order matters: the contents test compares complete lists, so a section that is added,
// dropped or moved in the manual needs the same change here. The table is built on the first call
// and shared afterwards.
const std::vector<Section> &sections()
{
    static const std::vector<Section> all = {
        {"overview", QStringLiteral("1. Вкладка \"Обзор\""), QStringLiteral("📊")},
        {"vehicles", QStringLiteral("2. Управление ТС"), QStringLiteral("🚚")},
        {"drivers", QStringLiteral("3. Управление водителями"), QStringLiteral("👨")},
        {"assignments", QStringLiteral("4. Назначения водителей"), QStringLiteral("📋")},
        {"incomes", QStringLiteral("5. Учет доходов"), QStringLiteral("💰")},
        {"expenses", QStringLiteral("6. Учет расходов"), QStringLiteral("💸")},
        {"taxes", QStringLiteral("7. Учет налогов"), QStringLiteral("💼")},
        {"infrastructure", QStringLiteral("8. Инфраструктура"), QStringLiteral("🏢")},
        {"maintenance", QStringLiteral("9. Техобслуживание"), QStringLiteral("🔧")},
        {"oil", QStringLiteral("10. Замена моторного масла"), QStringLiteral("🛢️")},
        {"equipment", QStringLiteral("11. Учет оборудования"), QStringLiteral("📦")},
        {"salary", QStringLiteral("12. Расчет зарплаты"), QStringLiteral("💰")},
        {"calendar", QStringLiteral("13. Календарь"), QStringLiteral("📅")},
        {"calculator", QStringLiteral("14. Калькулятор"), QStringLiteral("🖩")},
        {"company", QStringLiteral("15. Сведения о предприятии"), QStringLiteral("🏢")},
        {"settings", QStringLiteral("16. Настройки программы"), QStringLiteral("⚙️")},
        {"export", QStringLiteral("17. Экспорт и резервное копирование"), QStringLiteral("📁")},
        {"colors", QStringLiteral("18. Цветовая индикация масла"), QStringLiteral("🎨")},
        {"import", QStringLiteral("19. Импорт из CSV"), QStringLiteral("📥")},
        {"print", QStringLiteral("20. Печать и PDF"), QStringLiteral("🖨️")},
        {"profitability", QStringLiteral("21. Прибыльность ТС"), QStringLiteral("📈")},
    };
    return all;
}

TEST_F(HelpTabTest, F1AndTheMenuItemShowTheHelpTab)
{
    QTabWidget *tabs = window->tab_widget();
    ASSERT_EQ(tabs->widget(tabs->count() - 1), help);
    EXPECT_EQ(tabs->tabText(tabs->count() - 1), QStringLiteral("📚 Справка"));
    EXPECT_TRUE(browser->isReadOnly());

    // Starting from another tab makes the switch to help the work of the key.
    tabs->setCurrentIndex(4);
    press_f1();
    EXPECT_EQ(tabs->currentWidget(), help);

    // F1 on the help tab changes nothing, not even the scroll position.
    browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum() / 2);
    const int scrolled = browser->verticalScrollBar()->value();
    // At position 0 a jump to the top would go unnoticed, so the page has to be scrolled before
    // the key is pressed again.
    ASSERT_GT(scrolled, 0);
    press_f1();
    EXPECT_EQ(tabs->currentWidget(), help);
    EXPECT_EQ(browser->verticalScrollBar()->value(), scrolled);

    tabs->setCurrentIndex(0);
    QAction *open_manual = menu_action(2, QStringLiteral("Открыть справку"));
    ASSERT_NE(open_manual, nullptr);
    open_manual->trigger();
    EXPECT_EQ(tabs->currentWidget(), help);
    // Coming back through the menu returns the reader to the same place and not to the top.
    EXPECT_EQ(browser->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(prompt.shown().isEmpty());
}

TEST_F(HelpTabTest, ContentsLinkEveryAnchoredSection)
{
    const QString html = browser->document()->toHtml();
    QStringList links;
    QStringList anchors;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text with one character format, so links and anchors are found by
        // walking the fragments of each block in document order.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // An href that starts with '#' jumps within the manual; other links are not collected.
            if (format.isAnchor() && format.anchorHref().startsWith(QLatin1Char('#'))) {
                // Target and text are joined, as in "#oil 10. Замена моторного масла", so a link
                // with the right words but the wrong target also fails the comparison.
                links.append(format.anchorHref() + QLatin1Char(' ') + it.fragment().text());
            }
            // This appends the names one by one and adds nothing for a fragment that has none. It
            // stands outside the link check because a jump target need not be a link.
            anchors.append(format.anchorNames());
        }
    }
    QStringList expected_links;
    QStringList expected_anchors;
    for (const Section &section : sections()) {
        SCOPED_TRACE(section.anchor);
        expected_links.append(QLatin1Char('#') + QLatin1String(section.anchor) + QLatin1Char(' ') + section.link);
        expected_anchors.append(QLatin1String(section.anchor));
        // Each section's heading repeats the link text behind its emoji.
        EXPECT_TRUE(block_with_text(section.emoji + QLatin1Char(' ') + section.link).isValid());
    }
    EXPECT_EQ(links, expected_links);
    EXPECT_EQ(anchors, expected_anchors);

    // The version macro is joined into the literal at compile time, so the expected title follows
    // the version header.
    for (const char *heading : {"🚚 Трелвикс v" TRELVIX_VERSION, "Подробное руководство по работе с программой",
                                "📋 СОДЕРЖАНИЕ", "📌 Горячие клавиши:", "📈 Расчет рентабельности:"}) {
        EXPECT_TRUE(block_with_text(QString::fromUtf8(heading)).isValid()) << heading;
    }
}

// A unit of a surrogate pair without its partner.
bool has_lone_surrogate(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete pair, such as the two units of 🚚, is stepped over together so that its low
        // half is not judged alone. A high half at the end of the text, or a low half with no high
        // half before it, reaches the next branch.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

TEST_F(HelpTabTest, HeadingsKeepTheirEmojiWhole)
{
    // Each piece of text is drawn on its own: one that ends or begins inside
    // a surrogate pair shows as replacement glyphs.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            EXPECT_FALSE(has_lone_surrogate(it.fragment().text())) << block.text().toStdString();
        }
    }
    for (const Section &section : sections()) {
        SCOPED_TRACE(section.anchor);
        const QTextBlock heading = block_with_text(section.emoji + QLatin1Char(' ') + section.link);
        ASSERT_TRUE(heading.isValid());
        const QTextFragment first = heading.begin().fragment();
        // Some of these emoji, such as 🛢️, end in a variation selector, which is not a surrogate.
        // Asking the first fragment to hold the whole string also catches a split in front of that
        // selector.
        EXPECT_TRUE(first.text().startsWith(section.emoji)) << first.text().toStdString();
    }
    const QString text = browser->toPlainText();
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    EXPECT_FALSE(has_lone_surrogate(text));
}

TEST_F(HelpTabTest, ClickingAContentsEntryScrollsToItsSection)
{
    window->show_manual();
    // Pending events run here, so the page can be shown and laid out before positions are taken
    // from it.
    QTest::qWait(0);
    // The search runs from the top and stops at the first occurrence. The contents come before the
    // sections, and the anchor check below confirms that a link was found.
    QTextCursor link = browser->document()->find(QStringLiteral("14. Калькулятор"));
    ASSERT_FALSE(link.isNull());
    ASSERT_TRUE(link.charFormat().isAnchor());
    // The click point is in viewport coordinates and the later check looks for movement away from
    // 0, so the view has to start at the top.
    ASSERT_EQ(browser->verticalScrollBar()->value(), 0);
    // After a search the cursor sits at the end of the match, where a click could miss the link.
    // Three characters in, the point lies on its text.
    link.setPosition(link.selectionStart() + 3);
    const QPoint point = browser->cursorRect(link).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);

    const QTextBlock heading = block_with_text(QStringLiteral("🖩 14. Калькулятор"));
    ASSERT_TRUE(heading.isValid());
    // The block's top is measured in document coordinates, which the scroll bar value also
    // follows, so the two can be compared. The tolerance of 30 leaves room for spacing around the
    // heading.
    const int heading_top = static_cast<int>(browser->document()->documentLayout()->blockBoundingRect(heading).top());
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    EXPECT_NEAR(browser->verticalScrollBar()->value(), heading_top, 30);
    EXPECT_EQ(window->tab_widget()->currentWidget(), help);
}

TEST_F(HelpTabTest, ManualHoldsTheLegendTheKeysAndTheFormula)
{
    const QString text = browser->toPlainText();
    for (const char *line : {
             "🔴 КРАСНЫЙ - срочная замена масла (пробег превышен)",
             "🟠 ОРАНЖЕВЫЙ - скорая замена (осталось менее 5000 км)",
             "🟢 ЗЕЛЕНЫЙ - в норме (более 5000 км до замены)",
             "Ctrl+N - новое ТС",
             "Ctrl+D - новый водитель",
             "Ctrl+I - новый доход",
             "Ctrl+E - новый расход",
             "Ctrl+T - новый налог",
             "Ctrl+K - калькулятор",
             "Ctrl+L - календарь",
             "F1 - справка",
             "Рентабельность рассчитывается по формуле: (Доходы - (Расходы + Налоги + Инфраструктура)) / Доходы * 100%",
             "Все налоги и расходы на инфраструктуру автоматически включаются в общие расходы.",
         }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    }
    // The section names the backups the program makes by itself and the restore.
    const int start = text.indexOf(QStringLiteral("📁 17."));
    const int end = text.indexOf(QStringLiteral("🎨 18."));
    // A missing marker gives -1, and mid() with a negative length runs to the end of the text, so
    // words from a later section could satisfy the checks. Both presence and order are therefore
    // tested first.
    ASSERT_TRUE(start >= 0 && end > start);
    const QString export_section = text.mid(start, end - start);
    EXPECT_TRUE(export_section.contains(QStringLiteral(".xlsx")));
    EXPECT_TRUE(export_section.contains(QStringLiteral("Создать резервную копию")));
    EXPECT_TRUE(export_section.contains(QStringLiteral("Автоматическая копия")));
    EXPECT_TRUE(export_section.contains(QStringLiteral("14 последних")));
    EXPECT_TRUE(export_section.contains(QStringLiteral("Восстановить из резервной копии…")));

    // The sections a newcomer looks for: the import, printing, the profitability window.
    const struct
    {
        const char *from;
        const char *to;
        QStringList topics;
    } later[] = {
        {"📥 19.",
         "🖨️ 20.",
         {QStringLiteral("Импорт из CSV…"), QStringLiteral("Windows-1251"), QStringLiteral("Загружать повторы"),
          QStringLiteral("Отменить последний импорт")}},
        {"🖨️ 20.",
         "📈 21.",
         {QStringLiteral("Ctrl+P"), QStringLiteral("Показать все"), QStringLiteral("все записи периода"),
          QStringLiteral("exports"), QStringLiteral("Экспорт в Excel за период…")}},
        {"📈 21.",
         "📌 Горячие клавиши",
         {QStringLiteral("Прибыльность ТС"), QStringLiteral("Последние 12 месяцев"),
          QStringLiteral("Без привязки к ТС")}},
    };
    for (const auto &section : later) {
        SCOPED_TRACE(section.from);
        const int from = text.indexOf(QString::fromUtf8(section.from));
        const int to = text.indexOf(QString::fromUtf8(section.to));
        ASSERT_TRUE(from >= 0 && to > from);
        const QString body = text.mid(from, to - from);
        for (const QString &topic : section.topics) {
            EXPECT_TRUE(body.contains(topic)) << qPrintable(topic);
        }
    }
}

TEST_F(HelpTabTest, AboutBoxFromTheMenuAndFromARecordDialog)
{
    QAction *about = menu_action(2, QStringLiteral("О программе"));
    ASSERT_NE(about, nullptr);
    about->trigger();
    ASSERT_EQ(prompt.shown().size(), 1);
    const ScriptedPrompt::Shown box = prompt.last();
    EXPECT_EQ(box.kind, QStringLiteral("about"));
    EXPECT_EQ(box.title, QStringLiteral("О программе"));
    QTextDocument rendered;
    rendered.setHtml(box.text);
    // The box text is HTML, so it is rendered before its lines are compared. Dropping empty parts
    // keeps blank lines from shifting the indices below.
    const QStringList lines = rendered.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION));
    EXPECT_EQ(lines.at(1), QStringLiteral("Версия: " TRELVIX_VERSION));
    EXPECT_EQ(lines.at(2), QStringLiteral("Дата выпуска: 2026"));
    // The markup itself is checked on the raw text, since rendering to plain text removes the
    // tags.
    EXPECT_TRUE(box.text.contains(QStringLiteral("<h2>")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("<b>Версия:</b>")));
    EXPECT_EQ(box.text.count(QStringLiteral("<hr>")), 2);
    EXPECT_TRUE(box.text.contains(QStringLiteral("<i>")));

    // A record dialog of the main window asks the window for the same box.
    BaseDialog dialog(window.get());
    // Qt sends this event when the "?" button in a dialog's title bar is used. sendEvent returns
    // the handler's result, so true means the dialog accepted it.
    QEvent whats_this(QEvent::EnterWhatsThisMode);
    EXPECT_TRUE(QApplication::sendEvent(&dialog, &whats_this));
    ASSERT_EQ(prompt.shown().size(), 2);
    EXPECT_EQ(prompt.last().kind, QStringLiteral("about"));
    EXPECT_EQ(prompt.last().text, box.text);
}

TEST_F(HelpTabTest, FileMenuRunsTheExportAndTheBackup)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString book = out.filePath(QStringLiteral("книга.xlsx"));
    // The answer is set before the action is triggered, because the file question comes up during
    // trigger().
    prompt.answer_input(book);
    QAction *export_action = menu_action(0, QStringLiteral("Экспорт в Excel"));
    ASSERT_NE(export_action, nullptr);
    export_action->trigger();
    // The two prompts are the file question and then the report of the result.
    ASSERT_EQ(prompt.shown().size(), 2);
    EXPECT_EQ(prompt.shown().at(0).kind, QStringLiteral("save"));
    EXPECT_EQ(prompt.last().text, QStringLiteral("Данные экспортированы в ") + book +
                                      QStringLiteral("\nДоходы, Расходы, Налоги: последние 100 записей каждого вида"));
    EXPECT_TRUE(QFileInfo(book).size() > 0);

    QAction *backup_action = menu_action(0, QStringLiteral("Создать резервную копию"));
    ASSERT_NE(backup_action, nullptr);
    backup_action->trigger();
    // The name carries the time pinned in SetUp: 15 March 2024 at 12:00:00 becomes
    // 20240315_120000.
    const QString backup = home.data_folder() + QStringLiteral("/backups/trelvix_backup_20240315_120000.db");
    EXPECT_EQ(prompt.last().title, QStringLiteral("Успех"));
    EXPECT_EQ(prompt.last().text, QStringLiteral("Резервная копия создана: ") + backup);
    EXPECT_TRUE(QFileInfo::exists(backup));
}

} // namespace
