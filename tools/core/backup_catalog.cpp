/*
 * Finds backups by parsing the names in a folder; a file's content plays no part in whether it is
 * listed. One scan, sorted newest first, serves both the retention of automatic copies and the
 * restore list, which can then add figures read from inside each copy. Clearing half-written files
 * and formatting sizes stand apart from that scan.
 */
#include "tools/core/backup_catalog.h"

#include "store/copy_contents.h"
#include "store/hidden_temp_file.h"
#include "tools/core/backup_names.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct Named
{
    QFileInfo file;
    QDateTime moment;
    bool automatic = false;
};

QVector<Named> named_files(const QString &folder, bool with_manual,
                           const QString &suffix = backup_names::database_suffix())
{
    QVector<Named> found;
    // Hidden files are not returned without QDir::Hidden, so copies still being written under
    // hidden names stay out. A missing folder gives an empty list.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files) {
        QDateTime moment = backup_names::moment_of(file.fileName(), backup_names::auto_prefix(), suffix);
        // Invalid for a foreign name and also for an impossible moment such as month 13; such
        // files are skipped.
        if (moment.isValid()) {
            found.append({file, moment, true});
            continue;
        }
        if (!with_manual) {
            continue;
        }
        moment = backup_names::moment_of(file.fileName(), backup_names::manual_prefix(), suffix);
        if (moment.isValid()) {
            found.append({file, moment, false});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Named &a, const Named &b) {
        if (a.moment != b.moment) {
            return a.moment > b.moment;
        }
        // A tie-break for equal moments: an automatic and a manual copy of the same second come as
        // "trelvix_backup_…", then "trelvix_auto_…".
        return a.file.fileName() > b.file.fileName();
    });
    return found;
}

} // namespace

QStringList BackupCatalog::automatic_copies(const QString &folder, const QString &suffix)
{
    QStringList paths;
    // Passing false keeps manual backups out, and AutoBackup deletes from this list, so that is
    // what protects the user's own copies.
    for (const Named &named : named_files(folder, false, suffix)) {
        // Absolute, because AutoBackup::remove_old_copies compares these paths with the absolute
        // path of the copy it must keep.
        paths.append(named.file.absoluteFilePath());
    }
    return paths;
}

QVector<BackupEntry> BackupCatalog::list_files(const QString &folder)
{
    QVector<BackupEntry> entries;
    for (const Named &named : named_files(folder, true)) {
        BackupEntry entry;
        entry.path = named.file.absoluteFilePath();
        entry.moment = named.moment;
        entry.automatic = named.automatic;
        entry.size = named.file.size();
        entries.append(entry);
    }
    return entries;
}

void BackupCatalog::set_figures(BackupEntry &entry, const CopyContents &contents)
{
    entry.vehicles = contents.active_vehicles;
    entry.incomes = contents.incomes;
}

QVector<BackupEntry> BackupCatalog::list(const QString &folder)
{
    QVector<BackupEntry> entries = list_files(folder);
    for (BackupEntry &entry : entries) {
        // Listed all the same when it cannot be read; the check before a
        // restore says what is wrong.
        set_figures(entry, CopyContents::read(entry.path));
    }
    return entries;
}

int BackupCatalog::remove_leftovers(const QString &folder, const std::function<bool()> &go_on)
{
    // Repeats the shape backup_names::file_name gives, eight digits, an underscore and six digits,
    // so a change of the moment format has to be made here as well. A ".dump" name does not match.
    const QString name = QStringLiteral("(?:%1|%2)\\d{8}_\\d{6}\\.db")
                             .arg(QRegularExpression::escape(backup_names::auto_prefix()),
                                  QRegularExpression::escape(backup_names::manual_prefix()));
    return HiddenTempFile::remove_leftovers(folder, QRegularExpression(name), go_on);
}

QString BackupCatalog::size_text(qint64 bytes)
{
    constexpr double kilobyte = 1024.0;
    const auto with_comma = [](double value) {
        return QLocale::c().toString(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    // Whole bytes up to 1023, then one decimal: 12800 / 1024 gives "12,5 КБ", and 1572864 bytes
    // are 1536 kilobytes, shown as "1,5 МБ". Megabytes are the largest unit.
    if (bytes < 1024) {
        return QStringLiteral("%1 Б").arg(bytes);
    }
    const double kilobytes = static_cast<double>(bytes) / kilobyte;
    if (kilobytes < kilobyte) {
        return with_comma(kilobytes) + QStringLiteral(" КБ");
    }
    return with_comma(kilobytes / kilobyte) + QStringLiteral(" МБ");
}
