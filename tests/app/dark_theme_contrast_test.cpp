/*
 * Checks that text in the dark theme can be read, by measuring colours instead of comparing
 * pictures. A test fills the store, builds the window and opens its tabs; shown_pairs then gathers
 * text and background colours from the live widgets, and expect_readable holds each pair to the
 * minimum ratio. The tests differ in when the theme is set: before the window exists, or while its
 * pages are already filled.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tools/help_tab.h"
#include "views/text_contrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <vector>

namespace {

using text_contrast::minimum_ratio;
using text_contrast::ratio;

// `where` serves the failure message alone; the check itself uses the two colours.
struct Pair
{
    std::string where;
    QColor text;
    QColor background;
};

class DarkThemeContrastTest : public MainWindowFixture
{
protected:
    // Data whose cells carry colours of their own: a red expired date, an
    // orange one due soon, an overdue oil change, the three infrastructure kinds.
    void arrange()
    {
        // The two dates need a current day that lies after the first and shortly before the
        // second; otherwise the red and orange cells do not both appear.
        const qint64 truck = add_vehicle(QStringLiteral("А001АА77"),
                                         {{QStringLiteral("current_mileage"), 250000},
                                          {QStringLiteral("osago_date"), QStringLiteral("2024-03-01")},
                                          {QStringLiteral("inspection_date"), QStringLiteral("2024-03-18")}});
        // At 250000 the truck is 50000 km past this change at 200000, more than the 38000 given
        // here.
        db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-01-10")},
                            {QStringLiteral("vehicle_id"), truck},
                            {QStringLiteral("mileage"), 200000},
                            {QStringLiteral("next_change_km"), 38000}});
        db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-10")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), 1000.0},
                        {QStringLiteral("vehicle_id"), truck}});
        // The three items share one title and one amount, so the kind is what sets their rows
        // apart.
        for (const char *kind : {"purchase", "salary", "building"}) {
            const OptionalId item = db->add_infrastructure_category(QLatin1String(kind), QStringLiteral("Статья"));
            db->add_infrastructure_expense({{QStringLiteral("date"), QStringLiteral("2024-03-10")},
                                            {QStringLiteral("category_id"), static_cast<qlonglong>(*item)},
                                            {QStringLiteral("amount"), 100.0}});
        }
    }

    // Every text colour the window shows against the background it stands on.
    std::vector<Pair> shown_pairs() const
    {
        // Pairs come from four places in turn: the window's palette, its text widgets, its table
        // cells and the manual. A colour may be listed many times, which costs nothing but a
        // repeated check.
        std::vector<Pair> pairs;
        const QPalette palette = window->palette();
        // These pairs are taken whether or not a widget shows them now. That covers tool tips,
        // selections and placeholders, which the walk over the widgets below does not look for.
        const auto role_pair = [&](const char *name, QPalette::ColorRole text, QPalette::ColorRole background) {
            pairs.push_back({name, palette.color(text), palette.color(background)});
        };
        role_pair("window text", QPalette::WindowText, QPalette::Window);
        role_pair("text", QPalette::Text, QPalette::Base);
        role_pair("text on alternate rows", QPalette::Text, QPalette::AlternateBase);
        role_pair("button text", QPalette::ButtonText, QPalette::Button);
        role_pair("selection", QPalette::HighlightedText, QPalette::Highlight);
        role_pair("tool tip", QPalette::ToolTipText, QPalette::ToolTipBase);
        role_pair("link", QPalette::Link, QPalette::Base);
        role_pair("placeholder", QPalette::PlaceholderText, QPalette::Base);

        for (const QWidget *widget : window->findChildren<QWidget *>()) {
            const bool is_text = qobject_cast<const QLabel *>(widget) ||
                                 qobject_cast<const QAbstractButton *>(widget) ||
                                 qobject_cast<const QGroupBox *>(widget);
            // A page behind the current tab is hidden relative to the window, so its labels and
            // buttons are skipped here. The loop over the tables has no such test and reads the
            // hidden pages too.
            if (!is_text || !widget->isVisibleTo(window.get())) {
                continue;
            }
            // A style sheet reaches a widget's palette when the widget is polished; a palette read
            // earlier could still hold the old colours.
            widget->ensurePolished();
            const QPalette own = widget->palette();
            // A text stands on the background its own style sheet (or one
            // above it) paints, else on the window.
            bool painted = false;
            // Climbs from the widget itself through its parents and stops at the first style sheet
            // that mentions a background. The word is searched as plain text, so
            // "background-color" counts as well.
            for (const QWidget *above = widget; above && !painted; above = above->parentWidget()) {
                painted = above->styleSheet().contains(QStringLiteral("background"));
            }
            // A widget that paints no background lets the window show through, so its own
            // background role would be the wrong colour to measure against.
            const QColor background = painted ? own.color(widget->backgroundRole()) : palette.color(QPalette::Window);
            pairs.push_back({widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString(),
                             own.color(widget->foregroundRole()), background});
        }

        for (const QTableWidget *table : window->findChildren<QTableWidget *>()) {
            const QPalette own = table->palette();
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    const QTableWidgetItem *item = table->item(row, column);
                    // item() gives null for a cell that was never set, and an empty cell has no
                    // text to read.
                    if (!item || item->text().isEmpty()) {
                        continue;
                    }
                    // The role is asked first because foreground() on a cell without a colour of
                    // its own returns a default brush, whose colour is black and not what the
                    // table draws.
                    const QColor text = item->data(Qt::ForegroundRole).isValid() ? item->foreground().color()
                                                                                 : own.color(QPalette::Text);
                    const std::string where =
                        table->objectName().toStdString() + " " + std::to_string(row) + "," + std::to_string(column);
                    // A cell with its own background gives one pair. Without one it may stand on
                    // either row colour, so both are required: cell 0,3 is listed as "0,3" and
                    // again as "0,3 (alternate)".
                    if (item->data(Qt::BackgroundRole).isValid()) {
                        pairs.push_back({where, text, item->background().color()});
                    } else {
                        pairs.push_back({where, text, own.color(QPalette::Base)});
                        pairs.push_back({where + " (alternate)", text, own.color(QPalette::AlternateBase)});
                    }
                }
            }
        }

        const auto *help = window->findChild<QTextBrowser *>(QStringLiteral("help_browser"));
        // ASSERT_NE cannot be used in a function that returns a value, hence the expectation
        // followed by a plain test of the pointer.
        EXPECT_NE(help, nullptr);
        if (help) {
            const QColor base = help->palette().color(QPalette::Base);
            for (QTextBlock block = help->document()->begin(); block.isValid(); block = block.next()) {
                const QTextBlockFormat format = block.blockFormat();
                // The nearest colour wins: a fragment's own background, then its block's, then the
                // browser's base. Reading the brush without asking for the property would give a
                // default colour instead.
                const QColor background =
                    format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : base;
                for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                    const QTextCharFormat chars = fragment.fragment().charFormat();
                    const QColor text = chars.hasProperty(QTextFormat::ForegroundBrush)
                                            ? chars.foreground().color()
                                            : help->palette().color(QPalette::Text);
                    // The first 30 characters are enough to find the passage in the manual.
                    pairs.push_back(
                        {"help: " + fragment.fragment().text().left(30).toStdString(), text,
                         chars.hasProperty(QTextFormat::BackgroundBrush) ? chars.background().color() : background});
                }
            }
        }
        return pairs;
    }

    void expect_readable() const
    {
        const std::vector<Pair> pairs = shown_pairs();
        // Guards the loop below, which would pass without checking anything if the walk found no
        // pairs.
        EXPECT_GT(pairs.size(), 100u);
        for (const Pair &pair : pairs) {
            // EXPECT rather than ASSERT, so one run lists every pair that falls short.
            EXPECT_GE(ratio(pair.text, pair.background), minimum_ratio)
                << pair.where << ": " << pair.text.name().toStdString() << " on "
                << pair.background.name().toStdString();
        }
    }
};

TEST_F(DarkThemeContrastTest, EveryTextReadsAtFourAndAHalfToOne)
{
    arrange();
    db->set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    // A fatal failure inside build_window returns from that function alone; the macro ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(build_window());
    // Pages are built when first needed, so the tables of an unopened tab would be missing from
    // the walk.
    widget_driver::open_every_tab(window->tab_widget());
    // Without this a window that stayed light could pass the contrast check and prove nothing
    // about the dark theme.
    ASSERT_TRUE(text_contrast::is_dark(window->palette()));
    expect_readable();
}

TEST_F(DarkThemeContrastTest, SwitchingToDarkWhileOpenRecoloursWhatIsShown)
{
    arrange();
    ASSERT_NO_FATAL_FAILURE(build_window());
    // The tabs are opened before the switch on purpose: a page built after it would start out dark
    // and would not show that existing cells are recoloured.
    widget_driver::open_every_tab(window->tab_widget());
    db->set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    window->apply_theme();
    // Lets events queued by the theme change arrive before the colours are read.
    QApplication::processEvents();
    expect_readable();

    // Back to light: the cells take their own colours again.
    db->set_setting(QStringLiteral("theme"), QStringLiteral("light"));
    window->apply_theme();
    QApplication::processEvents();
    auto *vehicles = window->findChild<QTableWidget *>(QStringLiteral("vehicles_table"));
    ASSERT_NE(vehicles, nullptr);
    ASSERT_GE(vehicles->rowCount(), 1);
    bool red_found = false;
    for (int column = 0; column < vehicles->columnCount(); ++column) {
        // Row 0 is the only vehicle arrange() adds. Any red cell will do, so the test does not
        // depend on the order of the columns.
        red_found = red_found || vehicles->item(0, column)->foreground().color() == QColor(QStringLiteral("#FF0000"));
    }
    EXPECT_TRUE(red_found);
}

} // namespace
