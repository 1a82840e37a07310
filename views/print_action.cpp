/*
 * Takes a finished document to the print preview or to a PDF file, with PagePainter doing the
 * drawing in both cases. Both routes refuse a target that holds the database, and both turn
 * exceptions into a log entry and a warning, so painting errors do not reach the caller. They also
 * share proposed_file_name() for the suggested name.
 */
#include "views/print_action.h"

#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "store/data_folder.h"
#include "store/database_files.h"
#include "store/database_manager.h"
#include "views/page_painter.h"
#include "views/print_document.h"
#include "views/print_file_proposal.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>

#include <exception>
#include <optional>
#include <stdexcept>

void PrintAction::preview(QWidget *parent, const PrintDocument &document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title());
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Only the starting orientation: paint() measures the printer on each call, so a change made
    // in the preview is laid out afresh.
    printer.setPageOrientation(PagePainter::wants_landscape(document) ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Printed to a file, it goes where the PDFs go, under a name without emoji.
    const PrintFileProposal proposal(QDir(DataFolder::exports_path()).filePath(proposed_file_name(document.title())));
    std::optional<QString> failure;
    // The lambda holds references to locals of preview() and so must not be kept after this call.
    // It only records a failure; the warning waits until the preview has returned.
    UserPrompt::print_preview(parent, &printer, [&document, &failure](QPrinter *target) {
        // Printed to a file, never over the data: the painter would empty it first.
        const QString file = target->outputFileName();
        // An empty output name means a real printer, with no file to protect. The check belongs in
        // the callback because the user can choose the file after the preview has opened.
        if (!file.isEmpty() && DatabaseFiles::holds_data(file, DataFolder::database_path())) {
            failure = QStringLiteral("документ нельзя записать поверх файла базы данных %1")
                          .arg(QDir::toNativeSeparators(file));
            return;
        }
        try {
            PagePainter::paint(document, *target);
        } catch (const std::exception &error) {
            // Qt does not support exceptions passing through its event handling, so they stop here
            // and travel on as text.
            failure = QString::fromUtf8(error.what());
        }
    });
    if (failure) {
        qWarning().noquote() << "print" << *failure;
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), QStringLiteral("Ошибка при печати: ") + *failure);
    }
}

void PrintAction::export_pdf(QWidget *parent, const DatabaseManager &db, const PrintDocument &document,
                             const QString &base_name)
{
    const QString folder = QFileInfo(db.db_path()).dir().filePath(QStringLiteral("exports"));
    const std::optional<QString> path = UserPrompt::get_save_file_name(
        parent, QStringLiteral("Экспорт в PDF"), QDir(folder).filePath(proposed_file_name(base_name)),
        QStringLiteral("PDF Files (*.pdf)"));
    // A cancelled dialog or an empty name ends the export without a message.
    if (!path || path->isEmpty()) {
        return;
    }
    try {
        // Thrown inside the outer try, so a refusal is logged and shown just like a failed write,
        // before anything is written.
        if (DatabaseFiles::holds_data(*path, db.db_path())) {
            throw std::runtime_error(QStringLiteral("документ нельзя записать поверх файла базы данных %1")
                                         .arg(QDir::toNativeSeparators(*path))
                                         .toStdString());
        }
        // The wait cursor while the pages are written: a year of records
        // takes a second or so.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Override cursors form a stack, so each one set needs exactly one restore. This inner try
        // restores it before the outer handler opens its warning, which would otherwise appear
        // under the wait cursor.
        try {
            PagePainter::write_pdf(document, *path);
        } catch (...) {
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
    } catch (const std::exception &error) {
        // The messages were made with toStdString(), which yields UTF-8, so they are read back as
        // UTF-8 to keep the Cyrillic intact.
        const QString message = QString::fromUtf8(error.what());
        qWarning().noquote() << "export_pdf" << message;
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), QStringLiteral("Ошибка при экспорте в PDF: ") + message);
        return;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"), QStringLiteral("Документ сохранен в ") + *path);
}

QString PrintAction::proposed_file_name(const QString &base_name)
{
    QString name = base_name;
    // "💰 Доходы" → "Доходы": the emoji and the space after it go.
    int start = 0;
    // An emoji outside the basic plane is two QChars, neither a letter nor a digit: "💰 Доходы"
    // gives start = 3. A name of symbols alone is skipped entirely.
    while (start < name.size() && !name.at(start).isLetterOrNumber()) {
        ++start;
    }
    // Trimmed before the replacement below, or a trailing space would become an underscore.
    name = name.mid(start).trimmed();
    for (QChar &character : name) {
        // Replaced one for one, without merging: "Отчет: май/июнь" becomes "Отчет__май_июнь".
        if (character == QLatin1Char('/') || character == QLatin1Char('\\') || character == QLatin1Char(':') ||
            character.isSpace()) {
            character = QLatin1Char('_');
        }
    }
    // Keeps a name made only of symbols from yielding just an underscore and the date.
    if (name.isEmpty()) {
        name = QStringLiteral("Документ");
    }
    return name + QLatin1Char('_') + Clock::today_text() + QStringLiteral(".pdf");
}

QString PrintAction::company_name(const DatabaseManager &db)
{
    try {
        return db.get_company_info().value(QStringLiteral("short_name")).toString().trimmed();
    } catch (const std::exception &error) {
        // An unreadable name costs no more than its line in the heading: add_heading() leaves out
        // an empty company.
        qWarning().noquote() << "company_name" << error.what();
        return {};
    }
}
