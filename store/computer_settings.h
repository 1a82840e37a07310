#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The program's one settings file on this computer (in the user's
// configuration folder): what cannot or should not live in the data. With
// the data on a server it holds each person's own settings (the theme, the
// start-up alert, the window's size and last tab), so that one person's
// choice is not forced on the others; the office's stay in the database.
namespace computer_settings {

// "<configuration folder>/trelvix/trelvix.ini", found anew each time.
QString path();

// Whether `key` of the settings table is a person's own rather than the office's.
bool is_personal(const QString &key);

// A person's setting as this computer keeps it; nothing when never set here.
std::optional<QString> personal(const QString &key);
void set_personal(const QString &key, const QString &value);

// What the window keeps of itself on this computer (on a server only).
QVariant window_value(const QString &name);
void set_window_value(const QString &name, const QVariant &value);

} // namespace computer_settings
