#pragma once

#include "store/profitability_report.h"
#include "tools/core/profitability_period.h"
#include "views/print_document.h"

#include <QDate>
#include <QDialog>
#include <QVector>

#include <optional>

class DatabaseManager;
class QDateEdit;
class QTableWidget;
class QTimer;

namespace QtCharts {
class QChart;
class QChartView;
} // namespace QtCharts

// "📈 Прибыльность ТС": income, costs and profit per vehicle for a period,
// with a month-by-month chart of the fleet or of the selected vehicle.
// Non-modal; the main window keeps at most one open and asks it to re-read
// whenever the overview figures are refreshed.
class ProfitabilityWindow : public QDialog
{
    Q_OBJECT

public:
    // Builds the window for the period; reads nothing yet.
    ProfitabilityWindow(DatabaseManager &db, const QDate &start, const QDate &end, QWidget *parent);

    // Re-reads the period and the chart's months. On a failed read the
    // warning is shown and everything keeps its previous contents; returns
    // whether the read succeeded.
    bool refresh();

    // Sets both dates and re-reads once. A date changed in its field is read
    // once the period has stood still for 300 ms.
    void choose_period(profitability_period::QuickChoice choice);

    QTableWidget *table() const { return table_; }
    QtCharts::QChart *chart() const { return chart_; }
    QDateEdit *start_date_edit() const { return start_date_; }
    QDateEdit *end_date_edit() const { return end_date_; }
    // The vehicle whose months the chart shows; nothing for the whole fleet.
    std::optional<qint64> chart_vehicle() const { return chart_vehicle_; }

    // The table's columns.
    enum Column
    {
        id_column,
        plate_column,
        name_column,
        income_column,
        expenses_column,
        diesel_column,
        profit_column,
        rentability_column,
        share_column,
        km_column,
        litres_column,
        consumption_column,
        expenses_per_km_column,
        income_per_km_column,
        profit_per_km_column,
        column_count,
    };

private:
    // One line of the table, with the values it is sorted by.
    struct Line
    {
        std::optional<qint64> vehicle_id;
        QString plate;
        QString name;
        double income = 0.0;
        double expenses = 0.0;
        double diesel = 0.0;
        double profit = 0.0;
        std::optional<double> rentability;
        std::optional<double> share;
        std::optional<qint64> km;
        int lower_readings = 0;
        std::optional<double> litres;
        std::optional<double> consumption;
        std::optional<double> expenses_per_km;
        std::optional<double> income_per_km;
        std::optional<double> profit_per_km;
        QString expenses_tip;
        bool is_total = false;
    };

    QWidget *build_period_group();
    // The period, the table as sorted (with its unassigned and total rows)
    // and the chart as shown.
    PrintDocument report_document() const;
    void on_header_clicked(int column);
    void sort_lines();
    void fill_table();
    void update_chart();
    std::optional<qint64> selected_vehicle() const;

    DatabaseManager &db_;
    QDateEdit *start_date_ = nullptr;
    QDateEdit *end_date_ = nullptr;
    QTableWidget *table_ = nullptr;
    QtCharts::QChartView *chart_view_ = nullptr;
    QtCharts::QChart *chart_ = nullptr;

    ProfitabilityReport report_;
    MonthlyProfitability monthly_;
    QVector<Line> lines_;
    int sort_column_ = profit_column;
    Qt::SortOrder sort_order_ = Qt::DescendingOrder;
    std::optional<qint64> chart_vehicle_;
    bool filling_ = false;
    // Runs refresh once a changed date has stood still for 300 ms.
    QTimer *period_pause_ = nullptr;
};
