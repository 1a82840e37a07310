#pragma once

#include <QString>

class DatabaseManager;
class PrintDocument;
class QWidget;

// "🖨️ Печать" and "📄 PDF" of a document: the print preview, from which the
// user prints, and the PDF written where the user chooses.
class PrintAction
{
public:
    // Opens Qt's print preview of `document`, laid out in the orientation
    // it wants; its print dialog proposes the exports folder and the name
    // of proposed_file_name for a print to a file. A failure to paint is
    // logged and shown as "Ошибка".
    static void preview(QWidget *parent, const PrintDocument &document);

    // Asks for the file, proposing `base_name` and today's date
    // ("Доходы_2026-12-21.pdf") in the exports folder beside the database,
    // and writes the PDF; "Успех" or "Ошибка" after. The database file is
    // refused as a target.
    static void export_pdf(QWidget *parent, const DatabaseManager &db, const PrintDocument &document,
                           const QString &base_name);

    // "Доходы_2026-12-21.pdf" for "Доходы": without the leading emoji and
    // characters a file name cannot hold.
    static QString proposed_file_name(const QString &base_name);

    // Company details' short name, or nothing when unset or unreadable.
    static QString company_name(const DatabaseManager &db);
};
