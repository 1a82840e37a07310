#pragma once

class DatabaseManager;
class QWidget;

// "Экспорт в Excel" and "Экспорт в Excel за период…": ask for the file (the
// second for the period first), write the workbook with a busy cursor (and a
// progress window when it takes longer than a moment), and report the
// outcome in a box.
class ExcelExportAction
{
public:
    // How long the export runs before the progress window appears.
    static constexpr int progress_delay_ms = 400;

    // The snapshot; its message says the lists hold only the latest records.
    static void run(QWidget *parent, const DatabaseManager &db);
    // Every record of a chosen period.
    static void run_for_period(QWidget *parent, const DatabaseManager &db);
};
