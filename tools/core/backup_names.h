#pragma once

#include <QDateTime>
#include <QString>

// Names of the backup files in the "backups" folder: a prefix, the local
// moment of the copy as YYYYMMDD_HHMMSS, and ".db".
namespace backup_names {

// "trelvix_backup_": the copies the user makes from the menu.
QString manual_prefix();
// "trelvix_auto_": the daily copies the program makes by itself.
QString auto_prefix();

QString file_name(const QString &prefix, const QDateTime &moment);

// The moment a name "<prefix>YYYYMMDD_HHMMSS.db" carries, or an invalid one
// when the name has another form.
QDateTime moment_of(const QString &file_name, const QString &prefix);

} // namespace backup_names
