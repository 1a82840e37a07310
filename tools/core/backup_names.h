#pragma once

#include <QDateTime>
#include <QString>

// Names of the backup files in the "backups" folder: a prefix, the local
// moment of the copy as YYYYMMDD_HHMMSS, and ".db" (a copy of the file) or
// ".dump" (pg_dump's copy of a server's database).
namespace backup_names {

// "trelvix_backup_": the copies the user makes from the menu.
QString manual_prefix();
// "trelvix_auto_": the daily copies the program makes by itself.
QString auto_prefix();

// ".db": a copy of the SQLite file.
QString database_suffix();
// ".dump": a server's database by pg_dump.
QString dump_suffix();

QString file_name(const QString &prefix, const QDateTime &moment, const QString &suffix = database_suffix());

// The moment a name "<prefix>YYYYMMDD_HHMMSS<suffix>" carries, or an invalid
// one when the name has another form.
QDateTime moment_of(const QString &file_name, const QString &prefix, const QString &suffix = database_suffix());

} // namespace backup_names
