/*
 * Builds the dashboard page, reads its data in one guarded step and shows it in cards, clickable
 * alert lines and two tables. The constructor lays out the widgets, then connects the date fields,
 * then asks for the first fill. refresh() gathers the data into local variables and passes them to
 * the show_ and fill_ methods once the reads have succeeded, so a failed read leaves the widgets
 * alone. Data handed in through use_once() stands in for a read during a single refresh. The card
 * list ties the page together: its keys link the grid, the value labels and the printout. Printing
 * takes its text from the widgets, not from the store.
 */
#include "views/overview/overview_tab.h"

#include "domain/clock.h"
#include "domain/formatters.h"
#include "domain/fuel_economy.h"
#include "store/database_manager.h"
#include "views/field_builders.h"
#include "views/oil_status_colours.h"
#include "views/overview/important_events.h"
#include "views/overview/quick_access_panel.h"
#include "views/overview/stat_card.h"
#include "views/record_table.h"
#include "views/text_contrast.h"

#include <QBrush>
#include <QColor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The document window of the events list and the length of the operations list.
constexpr int upcoming_days = 7;
constexpr int recent_limit = 15;

// One card of the statistics grid. The title also serves as the row label in the printout, and the
// two colours go into the card's style rule.
struct CardDefinition
{
    // Names the value label and is its key in stat_cards_. show_stats() looks labels up by the
    // same text, so a key changed here has to change there too.
    const char *key;
    QString title;
    QString background;
    QString border;
};

// Row by row, three per row.
const QVector<CardDefinition> &card_definitions()
{
    // Built on the first call and shared afterwards. The order decides both the place in the grid
    // and the order of the printed rows: the fifth entry, total_profit, has position 4 and so
    // lands in row 1, column 1, counted from zero.
    static const QVector<CardDefinition> definitions = {
        {"total_income", QStringLiteral("💰 Доходы"), QStringLiteral("#E8F5E9"), QStringLiteral("#4CAF50")},
        {"total_expense", QStringLiteral("💸 Расходы (без налогов)"), QStringLiteral("#FFF3E0"),
         QStringLiteral("#FF9800")},
        {"diesel_expense", QStringLiteral("⛽ Дизельное топливо"), QStringLiteral("#E3F2FD"), QStringLiteral("#2196F3")},
        {"total_infrastructure", QStringLiteral("🏢 Инфраструктура"), QStringLiteral("#F3E5F5"),
         QStringLiteral("#9C27B0")},
        {"total_profit", QStringLiteral("📈 Прибыль (с налогами)"), QStringLiteral("#FFFDE7"),
         QStringLiteral("#FFEB3B")},
        {"rentability", QStringLiteral("📊 Рентабельность"), QStringLiteral("#FFEBEE"), QStringLiteral("#F44336")},
        {"total_taxes", QStringLiteral("💼 Налоги"), QStringLiteral("#E0F2F1"), QStringLiteral("#009688")},
        {"active_vehicles", QStringLiteral("🚚 Активных ТС"), QStringLiteral("#F9FBE7"), QStringLiteral("#CDDC39")},
        {"events_today", QStringLiteral("⏰ Событий сегодня"), QStringLiteral("#FCE4EC"), QStringLiteral("#E91E63")},
    };
    return definitions;
}

// The paint of one table row. Without a background the cells keep the table's own.
struct RowColours
{
    QBrush text;
    std::optional<QBrush> background;
};

// The text colour of a document event. The switch has no default, so a compiler that checks enum
// switches can point out a kind added later.
const char *document_colour(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::osago:
        return "#FF9800";
    case DocumentKind::inspection:
        return "#F44336";
    case DocumentKind::platon:
        return "#2196F3";
    case DocumentKind::tachograph:
        return "#9C27B0";
    case DocumentKind::driver_license:
        return "#4CAF50";
    // Leaves the switch for the final return, which also serves a value outside the enumeration.
    case DocumentKind::medical_certificate:
        break;
    }
    return "#009688";
}

// An oil event is painted by its status, a document event by its kind.
RowColours event_colours(const UpcomingEvent &event)
{
    // The oil status is tested first, so an event carrying both a status and a document kind takes
    // the status colours, background included.
    if (event.oil_status) {
        const OilStatusColours colours = oil_status_colours(*event.oil_status);
        return {QBrush(colours.text), QBrush(colours.background)};
    }
    if (event.document) {
        return {QBrush(QColor(QLatin1String(document_colour(*event.document)))), std::nullopt};
    }
    // An event with neither a status nor a document kind is plain black.
    return {QBrush(QColor(QStringLiteral("#000000"))), std::nullopt};
}

// The text colour of an operation's row. The last return is reached by a value outside the
// enumeration alone, since the listed kinds return from the switch.
QBrush operation_colour(OperationKind kind)
{
    switch (kind) {
    case OperationKind::income:
        return QBrush(QColor(QStringLiteral("#4CAF50")));
    case OperationKind::expense:
        return QBrush(QColor(QStringLiteral("#F44336")));
    case OperationKind::tax:
        return QBrush(QColor(QStringLiteral("#FF9800")));
    case OperationKind::infrastructure:
        return QBrush(QColor(QStringLiteral("#9C27B0")));
    case OperationKind::maintenance:
        return QBrush(QColor(QStringLiteral("#2196F3")));
    }
    return QBrush(QColor(QStringLiteral("#000000")));
}

// The item is created without an owner. The table takes it over in setItem(), so a caller has to
// place it there.
QTableWidgetItem *make_item(const QString &text, const RowColours &colours)
{
    auto *item = new QTableWidgetItem(text);
    item->setForeground(colours.text);
    if (colours.background) {
        item->setBackground(*colours.background);
    }
    return item;
}

// Repaints once after a fill instead of once per cell.
class FillGuard
{
public:
    // Painting stays off from here until the guard leaves its scope, so the guard must be created
    // before the first change to the table.
    explicit FillGuard(QTableWidget *table) : table_(table) { table_->setUpdatesEnabled(false); }
    // Runs on every way out of the fill, an exception included. The finishing step comes while
    // updates are still off, so its changes fall into the same single repaint.
    ~FillGuard()
    {
        record_table::finish_fill(table_);
        table_->setUpdatesEnabled(true);
    }
    // A copy would finish the fill and switch updates back on a second time, possibly in the
    // middle of the work.
    FillGuard(const FillGuard &) = delete;
    FillGuard &operator=(const FillGuard &) = delete;

private:
    // Not owned; the table has to outlive the guard.
    QTableWidget *table_;
};

} // namespace

// The order of the addWidget() calls is the order on the page from top to bottom. The build_
// methods also set the member pointers that refresh() uses, so they have to run before the first
// fill.
OverviewTab::OverviewTab(DatabaseManager &db, QWidget *parent) : TabBase(db, parent)
{
    setObjectName(QStringLiteral("overview_tab"));

    // On a small screen the page scrolls rather than squeezing its cards
    // below their size.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("overview_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow with the window. Without it the page would stay at its own size inside
    // the scroll area.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("overview_page"));

    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 10);
    // Hidden once a vehicle exists (show_stats).
    first_start_hint_ = new QLabel(
        QStringLiteral("Добавьте первое ТС (Ctrl+N) или загрузите данные из CSV: Файл → Импорт из CSV…"), page);
    first_start_hint_->setObjectName(QStringLiteral("first_start_hint"));
    first_start_hint_->setWordWrap(true);
    first_start_hint_->setStyleSheet(QStringLiteral("background-color: #E3F2FD; color: #0D47A1; border: 1px solid "
                                                    "#90CAF9; border-radius: 5px; padding: 6px; font-weight: bold;"));
    first_start_hint_->hide();
    layout->addWidget(first_start_hint_);
    layout->addWidget(build_period_group(page));
    layout->addWidget(build_stats_group(page));
    expired_line_ = new QPushButton(page);
    expired_line_->setObjectName(QStringLiteral("expired_documents_line"));
    expired_line_->setFlat(true);
    expired_line_->setCursor(Qt::PointingHandCursor);
    expired_line_->hide();
    // The flag is read at the moment of the click, so the signal carries what the latest
    // show_expired() found.
    connect(expired_line_, &QPushButton::clicked, this,
            [this] { Q_EMIT expired_documents_requested(expired_drivers_only_); });
    layout->addWidget(expired_line_);
    // The stretch of 1 gives the tables the spare height; the other parts of the page have none.
    layout->addWidget(build_tables(page), 1);

    quick_access_panel_ = new QuickAccessPanel(page);
    layout->addWidget(quick_access_panel_);
    // Set after the page has its layout, as QScrollArea expects. The scroll area owns the page
    // from here on.
    scroll->setWidget(page);

    // The dates are in place before the signals are connected, so this is
    // the only fill of the construction.
    connect(overview_start_date_, &QDateEdit::dateChanged, this, &OverviewTab::refresh);
    connect(overview_end_date_, &QDateEdit::dateChanged, this, &OverviewTab::refresh);
    request_refresh();
}

// Creates the two date fields and the button. The fields get their dates here, while their change
// signals are still unconnected.
QWidget *OverviewTab::build_period_group(QWidget *page)
{
    auto *group = new QGroupBox(QStringLiteral("Период для статистики"), page);
    auto *layout = new QHBoxLayout(group);

    // Read once, so that both ends of the period come from the same day even around midnight.
    const QDate today = Clock::today();
    // The wheel scrolls the page unless a date field has the focus.
    overview_start_date_ = field_builders::make_date_edit(group, QStringLiteral("overview_start_date"));
    // addMonths() falls back to the last day of a shorter month: with 31 March 2025 as today, the
    // period starts on 28 February 2025.
    overview_start_date_->setDate(first_start(today));
    overview_end_date_ = field_builders::make_date_edit(group, QStringLiteral("overview_end_date"));
    overview_end_date_->setDate(today);

    refresh_button_ = new QPushButton(QStringLiteral("🔄 Обновить"), group);
    refresh_button_->setObjectName(QStringLiteral("overview_refresh_button"));
    connect(refresh_button_, &QPushButton::clicked, this, &OverviewTab::refresh);

    layout->addWidget(new QLabel(QStringLiteral("С:"), group));
    layout->addWidget(overview_start_date_);
    layout->addWidget(new QLabel(QStringLiteral("По:"), group));
    layout->addWidget(overview_end_date_);
    layout->addWidget(refresh_button_);
    layout->addStretch();
    return group;
}

// Makes the cards and gathers their style rules in one pass. The joined sheet is set on the group
// once, after the loop, and reaches the cards through their object names.
QWidget *OverviewTab::build_stats_group(QWidget *page)
{
    auto *group = new QGroupBox(QStringLiteral("Статистика за период"), page);
    auto *grid = new QGridLayout(group);
    constexpr int per_row = 3;
    int position = 0;
    QString style;
    for (const CardDefinition &definition : card_definitions()) {
        const QString key = QLatin1String(definition.key);
        auto *card = new StatCard(definition.title, group);
        // The suffix keeps the card's name apart from its value label's, which is the bare key.
        // The style rule selects by this name, so it must be set before style_rule() is called.
        card->setObjectName(key + QStringLiteral("_card"));
        style += StatCard::style_rule(card->objectName(), definition.background, definition.border);
        card->value_label()->setObjectName(key);
        stat_cards_.insert(key, card->value_label());
        // Division gives the row and the remainder the column: position 7 goes to row 2, column 1.
        grid->addWidget(card, position / per_row, position % per_row);
        ++position;
    }
    group->setStyleSheet(style);
    return group;
}

// The two groups share a splitter, so the user can shift width between events and operations.
QWidget *OverviewTab::build_tables(QWidget *page)
{
    auto *splitter = new QSplitter(Qt::Horizontal, page);
    // Low enough that the quick-access panel stays in sight on a laptop screen.
    splitter->setMinimumHeight(150);

    auto *events_group = new QGroupBox(QStringLiteral("📅 Предстоящие события (7 дней)"), splitter);
    auto *events_layout = new QVBoxLayout(events_group);
    // The fuel that does not add up heads the coming events.
    fuel_box_ = new QWidget(events_group);
    fuel_box_->setObjectName(QStringLiteral("fuel_anomaly_lines"));
    auto *fuel_layout = new QVBoxLayout(fuel_box_);
    fuel_layout->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until show_fuel_anomalies() has lines to put into it, so that an empty box
    // takes no room above the table.
    fuel_box_->hide();
    events_layout->addWidget(fuel_box_);
    events_table_ = make_table(
        QStringLiteral("events_table"),
        {QStringLiteral("Дата"), QStringLiteral("Событие"), QStringLiteral("ТС/Водитель"), QStringLiteral("Детали")},
        events_group);
    events_layout->addWidget(events_table_);

    auto *operations_group = new QGroupBox(QStringLiteral("🔄 Последние операции"), splitter);
    auto *operations_layout = new QVBoxLayout(operations_group);
    operations_table_ = make_table(QStringLiteral("operations_table"),
                                   {QStringLiteral("Дата"), QStringLiteral("Тип"), QStringLiteral("Категория"),
                                    QStringLiteral("ТС"), QStringLiteral("Сумма")},
                                   operations_group);
    operations_layout->addWidget(operations_table_);

    splitter->addWidget(events_group);
    splitter->addWidget(operations_group);
    // Equal numbers work as equal weights: the splitter shares out its real width in this
    // proportion.
    splitter->setSizes({400, 400});
    return splitter;
}

QTableWidget *OverviewTab::make_table(const QString &object_name, const QStringList &headers, QWidget *parent)
{
    // Read-only like every record table: an edit in place would never be
    // stored and would vanish at the next refresh. A cut cell (the oil
    // details) shows its whole text as a tool tip.
    QTableWidget *table = field_builders::make_record_table(parent, object_name, headers);
    // Row numbers tell nothing here and take the width the details need.
    table->verticalHeader()->hide();
    return table;
}

// Static and free of widgets: it works from its arguments alone, so a caller can fetch the figures
// before a tab exists. The dates travel with the result, which lets refresh() tell whether it fits
// the period on the page.
OverviewFigures OverviewTab::read_figures(const DatabaseManager &db, const QDate &start, const QDate &end)
{
    OverviewFigures figures;
    figures.start = start;
    figures.end = end;
    figures.stats = db.get_dashboard_stats(start.toString(Qt::ISODate), end.toString(Qt::ISODate));
    // Takes a limit and no dates: the latest operations do not depend on the chosen period.
    figures.operations = db.get_recent_operations(recent_limit);
    return figures;
}

// Runs for a changed date and for the button as well as for the first fill. The dates are read
// once at the top, so the whole refresh works on one period.
void OverviewTab::refresh()
{
    const QDate start = overview_start_date_->date();
    const QDate end = overview_end_date_->date();
    DashboardStats stats;
    QVector<UpcomingEvent> events;
    QVector<RecentOperation> operations;
    QVector<ExpiredDocument> expired;
    QVector<FuelAnomaly> fuel;
    // Nothing is replaced until all the reads have succeeded.
    std::optional<EventReads> preset;
    // The swap empties the member before anything else happens. Data handed in is thus spent by
    // this refresh even if it does not fit or a read fails, and the next refresh goes to the
    // store.
    std::swap(preset, preset_reads_);
    std::optional<OverviewFigures> figures;
    std::swap(figures, preset_figures_);
    const bool read = run_guarded([&] {
        // The user may have changed a date since the figures were read. Both ends must match,
        // otherwise they are dropped and read again.
        if (figures && figures->start == start && figures->end == end) {
            stats = figures->stats;
            // Moving is fine here, because the local copy is not used after this block.
            operations = std::move(figures->operations);
        } else {
            const OverviewFigures fresh = read_figures(db_, start, end);
            stats = fresh.stats;
            operations = fresh.operations;
        }
        // Decided apart from the figures: one of the two sets may come from use_once() while the
        // other is read now.
        if (preset) {
            events = std::move(preset->upcoming);
            expired = std::move(preset->expired);
            fuel = std::move(preset->fuel);
        } else {
            events = db_.get_upcoming_events(upcoming_days);
            expired = db_.get_expired_documents();
            fuel = db_.get_fuel_anomalies();
        }
    });
    // Leaves before the first widget is touched, so cards and tables cannot show a mix of old and
    // new data.
    if (!read) {
        return;
    }
    show_stats(stats);
    show_expired(expired);
    show_fuel_anomalies(fuel);
    fill_events(events);
    fill_operations(operations);
}

// Reads made for another number of days are ignored, and the next refresh then fetches its own. A
// later call with fitting reads replaces what an earlier one left.
void OverviewTab::use_once(const EventReads &reads)
{
    if (reads.days == upcoming_days) {
        preset_reads_ = reads;
    }
}

// The period is not checked here but in refresh(), since the date fields can still change in
// between.
void OverviewTab::use_once(const OverviewFigures &figures)
{
    preset_figures_ = figures;
}

QGroupBox *OverviewTab::quick_access_group() const
{
    return quick_access_panel_;
}

// Puts the figures into the value labels that build_stats_group() registered, then sets the tone
// of today's events.
void OverviewTab::show_stats(const DashboardStats &stats)
{
    const auto set_text = [this](const char *key, const QString &text) {
        // The key has to be one from card_definitions(): value() gives a null pointer for an
        // unknown key, and the result is used without a test.
        stat_cards_.value(QLatin1String(key))->setText(text);
    };
    set_text("total_income", format_currency(stats.total_income));
    set_text("total_expense", format_currency(stats.total_expense));
    set_text("diesel_expense", format_currency(stats.diesel_expense));
    set_text("total_infrastructure", format_currency(stats.total_infrastructure));
    set_text("total_profit", format_currency(stats.total_profit));
    set_text("rentability", format_rentability(stats.rentability));
    set_text("total_taxes", format_currency(stats.total_taxes));
    set_text("active_vehicles", QString::number(stats.active_vehicles));
    first_start_hint_->setVisible(stats.active_vehicles == 0);
    set_text("events_today", QString::number(stats.events_today));

    // The light theme keeps #999 and #E91E63; on the dark theme deeper tones
    // read at 4.5 : 1 on the card's pale background.
    const bool dark = text_contrast::is_dark(palette());
    const QString quiet = dark ? QStringLiteral("#666") : QStringLiteral("#999");
    const QString loud = dark ? QStringLiteral("#C2185B") : QStringLiteral("#E91E63");
    // A sheet on the label itself outranks the group's rule, so the colour changes while the
    // background and border still come from the card. In the light theme 0 events read in #999,
    // and 3 events in bold #E91E63.
    stat_cards_.value(QStringLiteral("events_today"))
        ->setStyleSheet(stats.events_today == 0 ? QStringLiteral("color: %1;").arg(quiet)
                                                : QStringLiteral("color: %1; font-weight: bold;").arg(loud));
}

// Updates the alert line, its tool tip and the flag that its click sends along.
void OverviewTab::show_expired(const QVector<ExpiredDocument> &expired)
{
    // One vehicle document is enough to make this false: two drivers' documents and one of a
    // vehicle lead to the vehicles' register. For an empty list the result is true, which has no
    // effect because the line is hidden then.
    expired_drivers_only_ =
        std::all_of(expired.begin(), expired.end(), [](const ExpiredDocument &document) { return document.of_driver; });
    expired_line_->setText(QStringLiteral("⚠ Просрочено документов: %1").arg(expired.size()));
    QStringList lines;
    for (const ExpiredDocument &document : expired) {
        lines.append(ImportantEvents::expired_line(document));
    }
    // One document per line, in the wording of the start-up alert.
    expired_line_->setToolTip(lines.join(QLatin1Char('\n')));
    // On the dark theme a red that reads on its window; a theme switch refreshes the tab.
    const QColor plain_red(QStringLiteral("#D32F2F"));
    const QColor red = text_contrast::is_dark(palette())
                           ? text_contrast::readable_on(plain_red, palette().color(QPalette::Window))
                           : plain_red;
    expired_line_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: bold; text-align: left; padding: 2px; }")
            .arg(red.name()));
    expired_line_->setVisible(!expired.isEmpty());
}

// Rebuilds the buttons from scratch on each refresh, so their number and order follow the list
// given.
void OverviewTab::show_fuel_anomalies(const QVector<FuelAnomaly> &anomalies)
{
    // Deleting a widget also takes it out of its parent and layout. The list must be cleared
    // straight after, as it would otherwise hold pointers to deleted buttons.
    qDeleteAll(fuel_lines_);
    fuel_lines_.clear();
    // Orange that reads on the theme's window; a theme switch refreshes the tab.
    const QColor orange =
        text_contrast::readable_on(QColor(QStringLiteral("#E65100")), palette().color(QPalette::Window));
    for (const FuelAnomaly &anomaly : anomalies) {
        auto *line = new QPushButton(fuel_economy::anomaly_line(anomaly.license_plate, anomaly.figure), fuel_box_);
        line->setObjectName(QStringLiteral("fuel_anomaly_line"));
        line->setFlat(true);
        line->setCursor(Qt::PointingHandCursor);
        line->setToolTip(QStringLiteral("Показать заправки ТС"));
        line->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; font-weight: bold; text-align: left; padding: 2px; }")
                .arg(orange.name()));
        // Copied for the click handler: the anomaly belongs to the list of this refresh and may be
        // gone by the time of a click.
        const qint64 vehicle = anomaly.vehicle_id;
        connect(line, &QPushButton::clicked, this, [this, vehicle] { Q_EMIT fuel_entries_requested(vehicle); });
        fuel_box_->layout()->addWidget(line);
        fuel_lines_.append(line);
    }
    fuel_box_->setVisible(!anomalies.isEmpty());
}

// Writes the four cells of each row anew; the table deletes an item when another is set in its
// place.
void OverviewTab::fill_events(const QVector<UpcomingEvent> &events)
{
    FillGuard guard(events_table_);
    // Set before the items, because setItem() needs an existing row. A shorter list drops the
    // surplus rows with their items.
    events_table_->setRowCount(events.size());
    for (int row = 0; row < events.size(); ++row) {
        const UpcomingEvent &event = events.at(row);
        const RowColours colours = event_colours(event);
        // The vehicle takes precedence when both are present; with neither, the cell is empty.
        const QString subject = event.vehicle ? *event.vehicle : event.driver.value_or(QString());
        events_table_->setItem(row, 0, make_item(event.date, colours));
        events_table_->setItem(row, 1, make_item(event.description, colours));
        events_table_->setItem(row, 2, make_item(subject, colours));
        events_table_->setItem(row, 3, make_item(event.extra_info.value_or(QString()), colours));
        // On a narrow screen the details column is the one cut short: the
        // whole row shows them as its tool tip.
        if (event.extra_info && !event.extra_info->isEmpty()) {
            // item() returns null for a cell never filled, so this loop has to follow the four
            // setItem() calls, and a new column needs an item as well.
            for (int column = 0; column < events_table_->columnCount(); ++column) {
                events_table_->item(row, column)->setToolTip(*event.extra_info);
            }
        }
    }
}

// Works like fill_events(), with a text colour by kind and no background of its own.
void OverviewTab::fill_operations(const QVector<RecentOperation> &operations)
{
    FillGuard guard(operations_table_);
    operations_table_->setRowCount(operations.size());
    for (int row = 0; row < operations.size(); ++row) {
        const RecentOperation &operation = operations.at(row);
        const RowColours colours{operation_colour(operation.kind), std::nullopt};
        // An absent amount reaches the formatter as a null QVariant, not as 0, so the two remain
        // distinct for it.
        const QString amount = operation.amount ? format_currency(*operation.amount) : format_currency(QVariant());
        operations_table_->setItem(row, 0, make_item(operation.date, colours));
        operations_table_->setItem(row, 1, make_item(operation.type, colours));
        operations_table_->setItem(row, 2, make_item(operation.category, colours));
        operations_table_->setItem(row, 3, make_item(operation.license_plate.value_or(QString()), colours));
        QTableWidgetItem *amount_item = make_item(amount, colours);
        // Right-aligned, so that amounts of different length line up at their last digit.
        amount_item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        operations_table_->setItem(row, 4, amount_item);
    }
}

// Collects what the page shows now without reading the store, so after a failed refresh the
// printed cards and tables hold the contents that were kept.
TablePrintout OverviewTab::printout() const
{
    TablePrintout printout;
    printout.filters.append(format_period(overview_start_date_->date(), overview_end_date_->date()));
    PrintTable figures;
    figures.headers = QStringList{QStringLiteral("Показатель"), QStringLiteral("Значение")};
    for (const CardDefinition &definition : card_definitions()) {
        // Unlike show_stats(), this lookup allows for a missing label and prints an empty value.
        const QLabel *value = stat_cards_.value(QLatin1String(definition.key));
        figures.rows.append({PrintCell{definition.title, Qt::AlignLeft, {}, {}, false},
                             PrintCell{value ? value->text() : QString(), Qt::AlignRight, {}, {}, true}});
    }
    printout.sections.append({QStringLiteral("Статистика за период"), figures});
    printout.sections.append(
        {QStringLiteral("📅 Предстоящие события (7 дней)"), PrintTable::from_table_widget(events_table_)});
    printout.sections.append(
        {QStringLiteral("🔄 Последние операции"), PrintTable::from_table_widget(operations_table_)});
    return printout;
}
