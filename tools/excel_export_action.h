#pragma once

class DatabaseManager;
class QWidget;

// "Экспорт в Excel": asks for the file, writes the workbook with a busy
// cursor (and a progress window when it takes longer than a moment), and
// reports the outcome in a box.
class ExcelExportAction
{
public:
    // How long the export runs before the progress window appears.
    static constexpr int progress_delay_ms = 400;

    static void run(QWidget *parent, const DatabaseManager &db);
};
