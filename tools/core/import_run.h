#pragma once

#include "tools/core/csv_reader.h"
#include "tools/core/import_checker.h"

#include <QString>

#include <functional>
#include <optional>

class DatabaseManager;

// One import of a CSV file, from the store's records read afresh to the last
// row stored: what the import window runs once the user presses
// "Импортировать", and what the benchmark times.
class ImportRun
{
public:
    struct Outcome
    {
        enum class Result
        {
            // Rows were stored; `stored` says how many.
            stored,
            // The file holds no new row without errors.
            nothing_new,
            // Cancelled through the progress: nothing stored.
            cancelled,
            // The file is no longer the one read (`stamp` differs).
            file_changed,
            // Reading or storing failed: nothing stored; `failure` says why in Russian.
            failed,
        };
        Result result = Result::cancelled;
        std::optional<ImportCheck> check;
        int stored = 0;
        QString failure;
    };

    // Progress from 0 to 1000; false cancels.
    using Progress = std::function<bool(int value)>;

    // Reads the records the check needs afresh (they may have changed since
    // the window opened), checks the file, compares its stamp with `stamp`,
    // then stores the rows in one transaction: those of a file of up to
    // 16 MB as checked, those of a larger file streamed from a second
    // reading, never held whole. When another workstation's import or undo
    // was committed after the check began, nothing is stored and the file is
    // checked again (the progress starts over); after a few such rounds,
    // `failed`, with a message that asks for the import again.
    static Outcome run(DatabaseManager &db, const QString &path, const ImportSettings &settings,
                       const CsvFileStamp &stamp, const Progress &progress = {});

    // Writes the report of the skipped rows of `source_name` to `target`
    // (replaced whole or left as it was); the reason in Russian on failure.
    static std::optional<QString> write_report(const QString &target, const QString &source_name,
                                               const QVector<SkippedRow> &skipped);
};
