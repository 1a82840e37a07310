#include "tools/core/import_run.h"

#include "store/database_manager.h"
#include "store/import_overtaken_error.h"
#include "store/store_error_text.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace {

// The largest file whose rows are held between the check and the storing
// (about ten times its size in memory).
constexpr qint64 held_file_bytes = 16LL * 1024 * 1024;

// How many times an import checks its file when other workstations' imports
// keep coming between its check and its storing.
constexpr int checks_before_refusing = 3;

// Another workstation's import (or undo) came between this one's check and
// its storing: the rows checked may now be duplicates, so none is stored.
QString overtaken_text()
{
    return QStringLiteral("Во время проверки файла другой пользователь импортировал данные или отменил импорт. "
                          "Ничего не сохранено. Повторите импорт: уже сохранённые строки будут пропущены.");
}

} // namespace

ImportRun::Outcome ImportRun::run(DatabaseManager &db, const QString &path, const ImportSettings &settings,
                                  const CsvFileStamp &stamp, const Progress &progress)
{
    const auto step = [&progress](int value) {
        return !progress || progress(value);
    };
    // Overtaken, the import checks the file again against the records as
    // they are now: the other's rows are then duplicates. Only when it is
    // overtaken again and again is the user asked to repeat it.
    for (int round = 1;; ++round) {
        Outcome outcome;
        try {
            // Taken before the records the check compares with are read.
            const ImportJournalMark checked_at = db.import_journal_mark();
            const ImportContext context = ImportContext::load(db, settings.kind);
            // A file of ordinary size keeps its checked rows, and is read once;
            // a larger one is read again to stream them, in bounded memory.
            const bool held = QFileInfo(path).size() <= held_file_bytes;
            outcome.check = ImportChecker::check_file(
                path, settings, context,
                [&step](qint64 done, qint64 total) {
                    return step(total > 0 ? static_cast<int>(done * 500 / total) : 500);
                },
                held);
            if (!outcome.check) {
                outcome.result = Outcome::Result::cancelled;
                return outcome;
            }
            if (outcome.check->stamp != stamp) {
                outcome.result = Outcome::Result::file_changed;
                return outcome;
            }
            if (outcome.check->rows_to_store == 0) {
                outcome.result = Outcome::Result::nothing_new;
                return outcome;
            }
            const ImportCheck &found = *outcome.check;
            const std::optional<int> stored =
                held ? db.import_records(
                           found.batch,
                           [&step](int done, int total) {
                               return step(500 + (total > 0 ? static_cast<int>(qint64{done} * 500 / total) : 500));
                           },
                           checked_at)
                     : db.import_streamed(
                           found.batch.table, found.batch.file_name,
                           [&](const ImportChunkWriter &write) {
                               return ImportChecker::write_file(
                                   path, settings, context, found, write, [&step](qint64 done, qint64 total) {
                                       return step(500 + (total > 0 ? static_cast<int>(done * 500 / total) : 500));
                                   });
                           },
                           checked_at);
            if (!stored) {
                outcome.result = Outcome::Result::cancelled;
                return outcome;
            }
            outcome.stored = *stored;
            outcome.result = *stored > 0 ? Outcome::Result::stored : Outcome::Result::nothing_new;
        } catch (const ImportOvertakenError &) {
            if (round < checks_before_refusing) {
                continue;
            }
            outcome.result = Outcome::Result::failed;
            outcome.failure = overtaken_text();
        } catch (const CsvReadError &error) {
            outcome.result = Outcome::Result::failed;
            outcome.failure = QString::fromStdString(error.what());
        } catch (const std::exception &error) {
            qWarning().noquote() << "import_from_csv" << error.what();
            const QString reason = settings.kind == ImportKind::vehicles ? StoreErrorText::for_vehicle_write(error)
                                                                         : StoreErrorText::for_user(error);
            outcome.result = Outcome::Result::failed;
            outcome.failure =
                QStringLiteral("Не удалось импортировать данные: ") + reason + QStringLiteral("\nНичего не сохранено.");
        }
        return outcome;
    }
}

std::optional<QString> ImportRun::write_report(const QString &target, const QString &source_name,
                                               const QVector<SkippedRow> &skipped)
{
    QSaveFile file(target);
    const QByteArray bytes = ImportChecker::report_text(source_name, skipped).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}
