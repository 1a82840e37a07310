#include "tools/core/auto_backup.h"

#include "domain/clock.h"
#include "store/store_error_text.h"
#include "tools/core/backup_catalog.h"
#include "tools/core/backup_names.h"
#include "tools/core/backup_writer.h"
#include "tools/core/statement_interrupt.h"

#include <SQLiteCpp/Database.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// A damaged database copies faithfully; such a copy must not take the place
// of a sound older one. An unchecked copy goes like a damaged one.
QString check_source(SQLite::Database &source)
{
    const QString problem = BackupWriter::quick_check(source);
    if (problem.isEmpty()) {
        return {};
    }
    return QStringLiteral("база данных повреждена, копия не сохранена (%1)").arg(problem);
}

} // namespace

bool AutoBackup::made_on(const QString &folder, const QDate &day, const QString &suffix)
{
    for (const QString &path : BackupCatalog::automatic_copies(folder, suffix)) {
        if (backup_names::moment_of(QFileInfo(path).fileName(), backup_names::auto_prefix(), suffix).date() == day) {
            return true;
        }
    }
    return false;
}

std::optional<QString> AutoBackup::run(const QString &database_path, const QString &backups_folder,
                                       const BackupWriter::Progress &progress)
{
    const QDateTime now = Clock::now();
    if (made_on(backups_folder, now.date())) {
        return std::nullopt;
    }
    if (!QDir().mkpath(backups_folder)) {
        throw std::runtime_error(
            QStringLiteral("не удалось создать папку %1").arg(QDir::toNativeSeparators(backups_folder)).toStdString());
    }
    const QString target =
        QFileInfo(QDir(backups_folder).filePath(backup_names::file_name(backup_names::auto_prefix(), now)))
            .absoluteFilePath();
    BackupWriter::copy_database(
        database_path, target, [&progress](int percent) { return !progress || progress(percent); }, check_source,
        BackupWriter::OnStop::leave_for_next_start);
    if (progress) {
        progress(100);
    }
    remove_old_copies(backups_folder, target, now);
    return target;
}

void AutoBackup::remove_old_copies(const QString &folder, const QString &newest, const QDateTime &now)
{
    const QString suffix =
        newest.endsWith(backup_names::dump_suffix()) ? backup_names::dump_suffix() : backup_names::database_suffix();
    const QString kept_path = QFileInfo(newest).absoluteFilePath();
    // The new copy stays even when the clock was set back and older names
    // look newer. A copy dated after now (made while the clock was set
    // ahead) neither counts nor goes: it would push out the real ones.
    int kept = 1;
    for (const QString &path : BackupCatalog::automatic_copies(folder, suffix)) {
        if (path == kept_path ||
            backup_names::moment_of(QFileInfo(path).fileName(), backup_names::auto_prefix(), suffix) > now) {
            continue;
        }
        if (kept < kept_copies) {
            ++kept;
            continue;
        }
        if (!QFile::remove(path)) {
            qWarning().noquote() << "auto_backup: не удалось удалить старую копию" << QDir::toNativeSeparators(path);
        }
    }
}

QString AutoBackup::failure_text(const QString &reason)
{
    return QStringLiteral("Не удалось создать автоматическую резервную копию: ") + reason;
}
