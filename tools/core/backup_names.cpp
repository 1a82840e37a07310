/*
 * Builds and parses backup file names, with one moment format shared by both directions so that a
 * name written by file_name is read back by moment_of.
 */
#include "tools/core/backup_names.h"

#include <QLocale>

namespace {

// Its 15 characters are also the length of the text it produces; moment_of relies on that to
// measure and cut the stamp.
const QString moment_format = QStringLiteral("yyyyMMdd_HHmmss");

} // namespace

namespace backup_names {

QString manual_prefix()
{
    return QStringLiteral("trelvix_backup_");
}

QString auto_prefix()
{
    return QStringLiteral("trelvix_auto_");
}

QString database_suffix()
{
    return QStringLiteral(".db");
}

QString dump_suffix()
{
    return QStringLiteral(".dump");
}

QString file_name(const QString &prefix, const QDateTime &moment, const QString &suffix)
{
    // The C locale keeps the digits ASCII whatever the system's locale.
    return prefix + QLocale::c().toString(moment, moment_format) + suffix;
}

QDateTime moment_of(const QString &file_name, const QString &prefix, const QString &suffix)
{
    // The exact length, 13 + 15 + 3 = 31 for an automatic ".db" copy, rules out names with extra
    // text around the stamp.
    if (!file_name.startsWith(prefix) || !file_name.endsWith(suffix) ||
        file_name.size() != prefix.size() + moment_format.size() + suffix.size()) {
        return {};
    }
    const QString stamp = file_name.mid(prefix.size(), moment_format.size());
    for (const QChar c : stamp) {
        if (c != QLatin1Char('_') && (c < QLatin1Char('0') || c > QLatin1Char('9'))) {
            return {};
        }
    }
    return QLocale::c().toDateTime(stamp, moment_format);
}

} // namespace backup_names
