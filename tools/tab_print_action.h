#pragma once

#include <optional>

class DatabaseManager;
class PrintDocument;
class QTabWidget;
class QWidget;

// "Печать…" and "Экспорт в PDF…" of the current tab: a record tab's list
// under its filters (a capped list with every record of its filters, not only
// the ones listed), the overview's figures and lists, the manual of the help
// tab.
class TabPrintAction
{
public:
    static void print(QWidget *parent, const DatabaseManager &db, const QTabWidget *tabs);
    static void export_pdf(QWidget *parent, const DatabaseManager &db, const QTabWidget *tabs);

    // The current tab's document, or nothing (and a notice) for a tab with
    // nothing to print.
    static std::optional<PrintDocument> current_document(QWidget *parent, const DatabaseManager &db,
                                                         const QTabWidget *tabs);
};
