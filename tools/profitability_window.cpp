/*
 * Shows income, costs and profit per vehicle over a chosen period as a sortable table above a
 * monthly chart, and prints or exports both. New figures enter through refresh(): it reads the
 * store, keeps the result in report_ and monthly_, derives one Line per vehicle, then sorts, fills
 * the table and redraws the chart, in that order. A header click repeats the sort and the fill
 * from the kept figures, and a new selection redraws just the chart. The flag filling_ stops the
 * selection changes a fill makes from redrawing the chart halfway. The constructor reads nothing,
 * so the table has no rows until refresh() succeeds.
 */
#include "tools/profitability_window.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "domain/formatters.h"
#include "domain/fuel_economy.h"
#include "domain/money_axis.h"
#include "store/database_manager.h"
#include "tools/busy_cursor.h"
#include "views/field_builders.h"
#include "views/print_action.h"
#include "views/record_table.h"

#include <QBrush>
#include <QColor>
#include <QDateEdit>
#include <QDebug>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <utility>

using namespace QtCharts;
using profitability_period::QuickChoice;

namespace {

const QString loss_colour = QStringLiteral("#F44336");
// Stands for a figure that cannot be worked out, which is different from a zero.
const QString dash = QStringLiteral("—");

QString iso(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QString percent_text(const std::optional<double> &percent)
{
    return percent ? format_rentability(*percent) : dash;
}

// Empty unless the whole is positive, which rules out division by zero and a percentage of a
// negative base. A profit of -50 on an income of 200 gives -25; the same loss on no income gives
// nothing and is shown as a dash.
std::optional<double> ratio(double part, double whole)
{
    if (whole > 0) {
        return part / whole * 100.0;
    }
    return std::nullopt;
}

// "2024-03" -> "03.2024"
QString month_label(const QString &month)
{
    return month.mid(5, 2) + QLatin1Char('.') + month.left(4);
}

// The trim removes the joining space when brand or model is empty, so a missing half leaves no
// stray blank that would also upset sorting by name.
QString vehicle_name(const VehicleProfit &vehicle)
{
    return QStringList{vehicle.brand, vehicle.model}.join(QLatin1Char(' ')).trimmed();
}

// Nothing sorts below a missing percentage.
bool less_optional(const std::optional<double> &a, const std::optional<double> &b)
{
    // Two missing values are equal, a missing one is less than a present one, and a present one is
    // never less than a missing one. That keeps the strict ordering std::stable_sort requires.
    if (!a || !b) {
        return !a && b;
    }
    return *a < *b;
}

constexpr int period_pause_ms = 300;

} // namespace

ProfitabilityWindow::ProfitabilityWindow(DatabaseManager &db, const QDate &start, const QDate &end, QWidget *parent)
    : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("profitability_window"));
    setWindowTitle(QStringLiteral("📈 Прибыльность ТС"));
    // Plain window flags give the dialog its minimise and maximise buttons; together with being
    // non-modal this lets it stay open beside the main window.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);
    // The window deletes itself on close, so it has to be created with new, and a plain pointer to
    // it is dangling after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1150, 780);

    auto *layout = new QVBoxLayout(this);
    // Must come before the dates are set below: this call creates start_date_ and end_date_.
    layout->addWidget(build_period_group());

    auto *splitter = new QSplitter(Qt::Vertical, this);
    table_ = field_builders::make_record_table(
        splitter, QStringLiteral("profitability_table"),
        {QStringLiteral("ID"), QStringLiteral("Гос. номер"), QStringLiteral("Марка и модель"), QStringLiteral("Доход"),
         QStringLiteral("Расходы"), QStringLiteral("в т.ч. дизель"), QStringLiteral("Прибыль"),
         QStringLiteral("Рентабельность"), QStringLiteral("Доля дохода"), QStringLiteral("Пробег, км"),
         QStringLiteral("Литры"), QStringLiteral("л/100 км"), QStringLiteral("Расходы на 1 км"),
         QStringLiteral("Доход на 1 км"), QStringLiteral("Прибыль на 1 км")});
    table_->setColumnHidden(id_column, true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row numbers would only mislead once the rows are sorted.
    table_->verticalHeader()->setVisible(false);
    QHeaderView *header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(sort_column_, sort_order_);
    // A click sorts lines_ and refills the table instead of sorting the cells: those hold
    // formatted text, and the two closing rows have to stay at the bottom.
    connect(header, &QHeaderView::sectionClicked, this, &ProfitabilityWindow::on_header_clicked);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A fill clears and restores the selection itself; reacting to that would redraw the chart
        // from a half-filled table.
        if (!filling_) {
            update_chart();
        }
    });

    // An empty chart to begin with, so that update_chart() has a previous one to replace on its
    // first run too. The view takes ownership of it.
    chart_ = new QChart();
    chart_view_ = new QChartView(chart_, splitter);
    chart_view_->setObjectName(QStringLiteral("profitability_chart"));
    chart_view_->setRenderHint(QPainter::Antialiasing);
    chart_view_->setMinimumHeight(260);

    splitter->addWidget(table_);
    splitter->addWidget(chart_view_);
    splitter->setSizes({360, 400});
    layout->addWidget(splitter, 1);

    // The dates are set before their signals are connected: building reads nothing.
    start_date_->setDate(start);
    end_date_->setDate(end);
    // Stepping a date with the keyboard passes through every day between:
    // the store is read once the period has stood still for a moment.
    period_pause_ = new QTimer(this);
    period_pause_->setSingleShot(true);
    period_pause_->setInterval(period_pause_ms);
    connect(period_pause_, &QTimer::timeout, this, &ProfitabilityWindow::refresh);
    // Starting a running timer restarts its wait: date changes at 0, 100 and 200 ms lead to one
    // read at about 500 ms.
    connect(start_date_, &QDateEdit::dateChanged, period_pause_, qOverload<>(&QTimer::start));
    connect(end_date_, &QDateEdit::dateChanged, period_pause_, qOverload<>(&QTimer::start));
}

// Creates the date fields as members and wires the buttons, but leaves the date signals to the
// constructor, which connects them once the first dates are in place.
QWidget *ProfitabilityWindow::build_period_group()
{
    auto *group = new QGroupBox(QStringLiteral("Период"), this);
    auto *layout = new QHBoxLayout(group);
    start_date_ = field_builders::make_date_edit(group, QStringLiteral("profitability_start_date"));
    end_date_ = field_builders::make_date_edit(group, QStringLiteral("profitability_end_date"));
    layout->addWidget(new QLabel(QStringLiteral("С:"), group));
    layout->addWidget(start_date_);
    layout->addWidget(new QLabel(QStringLiteral("По:"), group));
    layout->addWidget(end_date_);

    struct Quick
    {
        const char *name;
        QString text;
        QuickChoice choice;
    };
    const std::array<Quick, 5> quick_choices = {{
        {"period_this_month", QStringLiteral("Этот месяц"), QuickChoice::this_month},
        {"period_last_month", QStringLiteral("Прошлый месяц"), QuickChoice::last_month},
        {"period_this_quarter", QStringLiteral("Этот квартал"), QuickChoice::this_quarter},
        {"period_this_year", QStringLiteral("Этот год"), QuickChoice::this_year},
        {"period_last_12_months", QStringLiteral("Последние 12 месяцев"), QuickChoice::last_12_months},
    }};
    for (const Quick &quick : quick_choices) {
        QPushButton *button = field_builders::make_button(group, QLatin1String(quick.name), quick.text);
        // Enter in a date field must not press a button of the window.
        button->setAutoDefault(false);
        // Copied for the lambda to capture by value: quick refers to a local array that is gone by
        // the time the button is clicked.
        const QuickChoice choice = quick.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] { choose_period(choice); });
        layout->addWidget(button);
    }
    QPushButton *refresh_button = field_builders::make_button(group, QStringLiteral("profitability_refresh_button"),
                                                              QStringLiteral("🔄 Обновить"));
    refresh_button->setAutoDefault(false);
    connect(refresh_button, &QPushButton::clicked, this, &ProfitabilityWindow::refresh);
    layout->addWidget(refresh_button);
    layout->addStretch();
    QPushButton *print_button = field_builders::make_button(group, QStringLiteral("profitability_print_button"),
                                                            QStringLiteral("🖨️ Печать"));
    print_button->setAutoDefault(false);
    // The document is built at the click, so it carries the current sort order and the chart as it
    // is then displayed.
    connect(print_button, &QPushButton::clicked, this, [this] { PrintAction::preview(this, report_document()); });
    layout->addWidget(print_button);
    QPushButton *pdf_button =
        field_builders::make_button(group, QStringLiteral("profitability_pdf_button"), QStringLiteral("📄 PDF"));
    pdf_button->setAutoDefault(false);
    connect(pdf_button, &QPushButton::clicked, this,
            [this] { PrintAction::export_pdf(this, db_, report_document(), QStringLiteral("Прибыльность ТС")); });
    layout->addWidget(pdf_button);
    return group;
}

// Prints what the window shows, not a fresh read: the rows come from the table widget and the
// chart from the view, so the sort order and a chart narrowed to one vehicle both reach the paper.
PrintDocument ProfitabilityWindow::report_document() const
{
    const QString title = QStringLiteral("📈 Прибыльность ТС");
    PrintDocument document(title);
    document.add_heading(PrintAction::company_name(db_), title,
                         {format_period(start_date_->date(), end_date_->date())});
    // The money and the km side by side would not fit a page: two tables,
    // the second headed by the plate again.
    const PrintTable whole = PrintTable::from_table_widget(table_);
    // The column constants count the hidden ID column, while the indices here start at the plate,
    // hence the subtraction. With the plate at 1 and the km at 9 this gives 8: columns 0 to 7 go
    // to the money table, and 8 onwards to the second one.
    const int first_km = km_column - plate_column;
    const auto columns_of = [&whole](const QVector<int> &columns) {
        PrintTable part;
        for (const int column : columns) {
            // value() yields an empty entry for an index out of range, so a row shorter than the
            // headers prints a blank cell instead of failing.
            part.headers.append(whole.headers.value(column));
        }
        for (const QVector<PrintCell> &row : whole.rows) {
            QVector<PrintCell> cells;
            for (const int column : columns) {
                cells.append(row.value(column));
            }
            part.rows.append(cells);
        }
        return part;
    };
    QVector<int> money_columns;
    // Starts with column 0, the plate, so that each row of the second table still says which
    // vehicle it belongs to.
    QVector<int> km_columns{0};
    for (int column = 0; column < whole.headers.size(); ++column) {
        (column < first_km ? money_columns : km_columns).append(column);
    }
    document.add_table(columns_of(money_columns));
    document.add_space();
    document.add_line(QStringLiteral("Пробег и топливо"), PrintDocument::Style::subtitle);
    document.add_table(columns_of(km_columns));
    document.add_space();
    // Takes a picture of the chart widget at its present size; the title goes along as the caption
    // and names the vehicle or the fleet.
    document.add_image(chart_view_->grab().toImage(), chart_->title());
    return document;
}

void ProfitabilityWindow::choose_period(QuickChoice choice)
{
    // The preset is counted from the day of the click, so a window left open overnight moves on
    // with the date.
    const profitability_period::DatePeriod period = profitability_period::quick_period(choice, Clock::today());
    {
        // Two date changes would otherwise each start the pause timer and cause a second read
        // after the one below. The blockers end with this scope, so later edits by hand are
        // noticed again.
        const QSignalBlocker block_start(start_date_);
        const QSignalBlocker block_end(end_date_);
        start_date_->setDate(period.start);
        end_date_->setDate(period.end);
    }
    refresh();
}

// Returns false when the read fails. The table, the chart and the kept figures then still show the
// previous result, though the date fields already hold the new period.
bool ProfitabilityWindow::refresh()
{
    // Drops a wait still running from a date edit; without this a click on the refresh button
    // would be followed by a second read of the same period.
    period_pause_->stop();
    const QDate start = start_date_->date();
    const QDate end = end_date_->date();
    // The chart has its own range of dates, derived from the period, so its months need not begin
    // and end exactly where the table's figures do.
    const profitability_period::DatePeriod months = profitability_period::chart_period(start, end);
    // Filled inside the guarded call and copied to the members after it has succeeded, so an
    // exception halfway cannot leave report_ and monthly_ from different periods.
    ProfitabilityReport report;
    MonthlyProfitability monthly;
    // Before the window is visible the guard is given the parent widget instead, since a hidden
    // dialog is no use as the window to act on.
    const bool read = run_guarded(isVisible() ? this : parentWidget(), objectName(), [&] {
        // A year of a large fleet takes a noticeable moment.
        const BusyCursor busy;
        ProfitabilityFigures figures = db_.get_profitability(iso(start), iso(end), iso(months.start), iso(months.end));
        report = std::move(figures.report);
        monthly = std::move(figures.monthly);
    });
    if (!read) {
        return false;
    }
    report_ = report;
    monthly_ = monthly;

    const double total_income = report_.total_income();
    lines_.clear();
    for (const VehicleProfit &vehicle : report_.vehicles) {
        Line line;
        line.vehicle_id = vehicle.vehicle_id;
        line.plate = vehicle.license_plate;
        line.name = vehicle_name(vehicle);
        line.income = vehicle.income;
        line.expenses = vehicle.expenses;
        line.diesel = vehicle.diesel;
        line.profit = vehicle.profit();
        // Each ratio may be empty: a vehicle without income has no rentability, and no vehicle has
        // a share when the total income is zero.
        line.rentability = ratio(line.profit, line.income);
        line.share = ratio(line.income, total_income);
        line.km = vehicle.km;
        line.lower_readings = vehicle.lower_readings;
        // Zero litres are left empty, so the cell shows a dash and the vehicle sorts with those
        // that have no figure.
        if (vehicle.litres > 0.0) {
            line.litres = vehicle.litres;
        }
        line.consumption = vehicle.litres_per_100km();
        line.expenses_per_km = vehicle.expenses_per_km();
        line.income_per_km = vehicle.income_per_km();
        line.profit_per_km = vehicle.profit_per_km();
        lines_.append(line);
    }
    // The order matters: the table is filled from the sorted lines, and the chart reads the
    // selection that the fill has just restored. If the chosen vehicle is not in the new figures,
    // nothing is selected and the chart falls back to the whole fleet.
    sort_lines();
    fill_table();
    update_chart();
    return true;
}

// A second click on the same column reverses it; another column starts in its own natural order.
// The chart is not redrawn, as neither the figures nor the chosen vehicle change.
void ProfitabilityWindow::on_header_clicked(int column)
{
    if (column == sort_column_) {
        sort_order_ = sort_order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        sort_column_ = column;
        // Figures best first, names from A.
        const bool is_text = column == plate_column || column == name_column;
        sort_order_ = is_text ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
    // The header moves its arrow by its own rule when clicked, so it is set again to match the
    // order really used.
    table_->horizontalHeader()->setSortIndicator(sort_column_, sort_order_);
    sort_lines();
    fill_table();
}

// Sorts the vehicles alone; the closing rows are added later by fill_table(). Missing figures come
// first in ascending order and last in descending order, so "best first" never opens with dashes.
void ProfitabilityWindow::sort_lines()
{
    const int column = sort_column_;
    const auto less = [column](const Line &a, const Line &b) {
        const auto km_of = [](const Line &line) {
            return line.km ? std::optional<double>(static_cast<double>(*line.km)) : std::nullopt;
        };
        switch (column) {
        case km_column:
            return less_optional(km_of(a), km_of(b));
        case litres_column:
            return less_optional(a.litres, b.litres);
        case consumption_column:
            return less_optional(a.consumption, b.consumption);
        case expenses_per_km_column:
            return less_optional(a.expenses_per_km, b.expenses_per_km);
        case income_per_km_column:
            return less_optional(a.income_per_km, b.income_per_km);
        case profit_per_km_column:
            return less_optional(a.profit_per_km, b.profit_per_km);
        case plate_column:
            return a.plate < b.plate;
        case name_column:
            return a.name < b.name;
        case income_column:
            return a.income < b.income;
        case expenses_column:
            return a.expenses < b.expenses;
        case diesel_column:
            return a.diesel < b.diesel;
        case rentability_column:
            return less_optional(a.rentability, b.rentability);
        case share_column:
            return less_optional(a.share, b.share);
        // Covers the profit column and any column without a case of its own.
        default:
            return a.profit < b.profit;
        }
    };
    // Stable: equal values keep the plate order the store gave.
    if (sort_order_ == Qt::AscendingOrder) {
        std::stable_sort(lines_.begin(), lines_.end(), less);
    } else {
        // The arguments are swapped rather than the result negated: a negated "less" would be true
        // for equal values, which breaks the ordering the sort relies on and the stability with
        // it.
        std::stable_sort(lines_.begin(), lines_.end(), [&less](const Line &a, const Line &b) { return less(b, a); });
    }
}

void ProfitabilityWindow::fill_table()
{
    // Has to be read before the selection is cleared and the rows are rewritten, because it is
    // taken from the table's own cells.
    const std::optional<qint64> keep = selected_vehicle();
    const UnattachedProfit &unattached = report_.unattached;
    const double total_income = report_.total_income();

    // What no vehicle carries, then the whole business: always last, whatever the order.
    QVector<Line> rows = lines_;
    // This row and the total carry no vehicle_id. Their ID cell stays empty, and selecting either
    // of them shows the chart of the whole fleet.
    Line other;
    other.plate = QStringLiteral("Без привязки к ТС");
    other.income = unattached.income;
    other.expenses = unattached.costs();
    other.diesel = unattached.diesel;
    other.profit = unattached.profit();
    // Costs without a vehicle against the few incomes without one: a ratio
    // of the two says nothing about any vehicle or the business.
    other.rentability = std::nullopt;
    other.share = ratio(other.income, total_income);
    // The cell shows the sum of costs without a vehicle; the tooltip breaks it down into its three
    // parts.
    other.expenses_tip = QStringLiteral("Расходы без ТС: %1\nНалоги: %2\nИнфраструктура: %3")
                             .arg(format_currency(unattached.expenses), format_currency(unattached.taxes),
                                  format_currency(unattached.infrastructure));
    rows.append(other);
    Line total;
    total.plate = QStringLiteral("Итого");
    total.income = total_income;
    total.expenses = report_.total_costs();
    total.diesel = report_.total_diesel();
    total.profit = report_.total_profit();
    total.rentability = ratio(total.profit, total.income);
    total.share = ratio(total.income, total_income);
    // The fleet's km and litres; its consumption over the vehicles that have one.
    qint64 fleet_km = 0;
    double fleet_litres = 0.0;
    qint64 measured_km = 0;
    double measured_litres = 0.0;
    // Tells a fleet without any known km, shown as a dash, from one whose known km add up to zero.
    bool any_km = false;
    for (const VehicleProfit &vehicle : report_.vehicles) {
        fleet_litres += vehicle.litres;
        if (vehicle.km) {
            any_km = true;
            fleet_km += *vehicle.km;
        }
        // Litres of a vehicle without a consumption would inflate the fleet's figure. Say one
        // vehicle has 300 litres over 1,000 km and another 500 litres but no km: the total shows
        // 800 litres, yet the consumption is 30 per 100 km, not 80. The km can be read here
        // because a consumption implies them.
        if (vehicle.litres_per_100km()) {
            measured_km += *vehicle.km;
            measured_litres += vehicle.litres;
        }
    }
    if (any_km) {
        total.km = fleet_km;
    }
    if (fleet_litres > 0.0) {
        total.litres = fleet_litres;
    }
    total.consumption = fuel_economy::litres_per_100km(measured_litres, measured_km, true);
    total.is_total = true;
    rows.append(total);

    // Set before the selection is cleared and reset after it is restored, so none of the changes
    // in between reach update_chart(). Callers that need a new chart call it themselves.
    filling_ = true;
    table_->setUpdatesEnabled(false);
    table_->clearSelection();
    table_->setRowCount(rows.size());
    int keep_row = -1;
    for (int row = 0; row < rows.size(); ++row) {
        const Line &line = rows.at(row);
        const QStringList texts = {line.vehicle_id ? QString::number(*line.vehicle_id) : QString(), line.plate,
                                   line.name};
        record_table::set_row_items(table_, row, texts);
        // Every column gets an item in this loop body before tooltips, colours and fonts are
        // applied; item() returns null for a cell never set, and the code below uses the result
        // unchecked.
        table_->setItem(row, income_column, record_table::money_item(line.income));
        table_->setItem(row, expenses_column, record_table::money_item(line.expenses));
        table_->setItem(row, diesel_column, record_table::money_item(line.diesel));
        table_->setItem(row, profit_column, record_table::money_item(line.profit));
        QTableWidgetItem *rentability = record_table::text_item(percent_text(line.rentability));
        rentability->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, rentability_column, rentability);
        QTableWidgetItem *share = record_table::text_item(percent_text(line.share));
        share->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, share_column, share);
        const auto right_item = [](const QString &text) {
            QTableWidgetItem *item = record_table::text_item(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return item;
        };
        const auto money_or_dash = [](const std::optional<double> &value) {
            return value ? format_currency(*value) : dash;
        };
        table_->setItem(row, km_column, right_item(line.km ? format_mileage(static_cast<qlonglong>(*line.km)) : dash));
        if (line.lower_readings > 0) {
            table_->item(row, km_column)
                ->setToolTip(QStringLiteral("Показаний ниже предыдущего: %1 (такое падение не считается)")
                                 .arg(line.lower_readings));
        }
        table_->setItem(row, litres_column, right_item(line.litres ? format_amount(*line.litres) : dash));
        table_->setItem(row, consumption_column,
                        right_item(line.consumption ? fuel_economy::consumption_text(*line.consumption) : dash));
        table_->setItem(row, expenses_per_km_column, right_item(money_or_dash(line.expenses_per_km)));
        table_->setItem(row, income_per_km_column, right_item(money_or_dash(line.income_per_km)));
        table_->setItem(row, profit_per_km_column, right_item(money_or_dash(line.profit_per_km)));
        if (!line.expenses_tip.isEmpty()) {
            table_->item(row, expenses_column)->setToolTip(line.expenses_tip);
        }
        // Both cells turn red on a loss, even when the rentability is a dash because there was no
        // income.
        if (line.profit < 0) {
            const QBrush red{QColor(loss_colour)};
            table_->item(row, profit_column)->setForeground(red);
            table_->item(row, rentability_column)->setForeground(red);
        }
        if (line.is_total) {
            for (int column = 0; column < column_count; ++column) {
                QFont font = table_->item(row, column)->font();
                font.setBold(true);
                table_->item(row, column)->setFont(font);
            }
        }
        // The vehicle is found by its ID, not by its row, since sorting or a new read may have
        // moved it. The closing rows have no ID and cannot match.
        if (keep && line.vehicle_id == keep) {
            keep_row = row;
        }
    }
    // The fill clears any selection; the chosen vehicle is chosen again after it.
    record_table::finish_fill(table_);
    if (keep_row >= 0) {
        table_->selectRow(keep_row);
    }
    table_->setUpdatesEnabled(true);
    filling_ = false;
}

// Reads the ID from the hidden column of the selected row. Empty both when nothing is selected and
// when a closing row is, which callers take to mean the whole fleet.
std::optional<qint64> ProfitabilityWindow::selected_vehicle() const
{
    const int row = record_table::selected_row(table_);
    const QString id = row < 0 ? QString() : record_table::cell_text(table_, row, id_column);
    if (id.isEmpty()) {
        return std::nullopt;
    }
    return id.toLongLong();
}

void ProfitabilityWindow::update_chart()
{
    // Decides the scope of everything below: one vehicle's months and plate, or the fleet's months
    // when nothing specific is chosen.
    chart_vehicle_ = selected_vehicle();
    QString subject = QStringLiteral("весь автопарк");
    QVector<MonthFigures> figures = monthly_.fleet;
    if (chart_vehicle_) {
        figures = monthly_.for_vehicle(*chart_vehicle_);
        for (const VehicleProfit &vehicle : report_.vehicles) {
            if (vehicle.vehicle_id == *chart_vehicle_) {
                subject = vehicle.license_plate;
            }
        }
    }

    // A new chart each time: a reused one keeps drawing its old axes.
    QChart *previous = chart_;
    chart_ = new QChart();
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_view_->setChart(chart_);
    // Deleted after the view has its new chart: setChart() hands ownership of the old one back to
    // the caller, and the view must not be left pointing at a deleted chart.
    delete previous;
    QString range;
    if (!monthly_.months.isEmpty()) {
        range =
            QStringLiteral(" (%1 – %2)").arg(month_label(monthly_.months.first()), month_label(monthly_.months.last()));
    }
    chart_->setTitle(QStringLiteral("По месяцам: ") + subject + range);

    auto *income = new QBarSet(QStringLiteral("Доходы"));
    income->setColor(QColor(QStringLiteral("#4CAF50")));
    auto *costs = new QBarSet(QStringLiteral("Расходы"));
    costs->setColor(QColor(QStringLiteral("#FF9800")));
    auto *profit = new QLineSeries();
    profit->setName(QStringLiteral("Прибыль"));
    profit->setColor(QColor(QStringLiteral("#1976D2")));
    profit->setPointsVisible(true);
    // Both start from zero, so the zero line is within the range even if all the values lie on one
    // side. A month with income 100, costs 130 and profit -30 gives a range from -30 to 130.
    double low = 0.0;
    double high = 0.0;
    QStringList labels;
    for (int index = 0; index < figures.size(); ++index) {
        const MonthFigures &month = figures.at(index);
        income->append(month.income);
        costs->append(month.costs);
        // The line's x is the month's index, which is where a category axis centres that month's
        // bars, so each point sits over its own pair.
        profit->append(index, month.profit());
        low = std::min({low, month.income, month.costs, month.profit()});
        high = std::max({high, month.income, month.costs, month.profit()});
        // Relies on the figures having no more entries than monthly_.months and being in the same
        // order.
        labels.append(month_label(monthly_.months.at(index)));
    }
    auto *bars = new QBarSeries();
    bars->append(income);
    bars->append(costs);
    // Series and axes must be added to the chart before they are attached to each other; the chart
    // then owns them and deletes them with itself.
    chart_->addSeries(bars);
    chart_->addSeries(profit);

    auto *months_axis = new QBarCategoryAxis();
    months_axis->append(labels);
    chart_->addAxis(months_axis, Qt::AlignBottom);
    bars->attachAxis(months_axis);
    profit->attachAxis(months_axis);

    // Labelled in the unit of the range: "20 млн ₽" rather than "20000000".
    const MoneyAxisTicks ticks = money_axis_ticks(low, high);
    auto *money_axis = new QCategoryAxis();
    money_axis->setObjectName(QStringLiteral("money_axis"));
    money_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    money_axis->setRange(ticks.first, ticks.first + ticks.step * ticks.count);
    // One label more than there are steps, to mark both ends. With first -50, step 50 and count 3
    // the axis runs from -50 to 100 and is labelled at -50, 0, 50 and 100.
    for (int tick = 0; tick <= ticks.count; ++tick) {
        const double value = ticks.first + ticks.step * tick;
        money_axis->append(money_axis_label(value, ticks.step), value);
    }
    chart_->addAxis(money_axis, Qt::AlignLeft);
    // Bars and line share this axis, so a profit can be compared by eye with the income and costs
    // of the same month.
    bars->attachAxis(money_axis);
    profit->attachAxis(money_axis);
}
