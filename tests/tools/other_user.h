#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs `work` as a user other than the owner of the test's files, so that
// permission bits apply: root ignores them, so as root the effective user is
// "nobody" while `work` runs (the folders in `reachable` are opened up for
// that user first); otherwise `work` runs as it is. False when the switch
// failed.
bool run_as_other_user(const QStringList &reachable, const std::function<void()> &work);
