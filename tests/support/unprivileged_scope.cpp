/*
 * Lowers the effective user id for the life of the object and raises it again in the destructor. A
 * failed step clears active_, leaves the reason in why_ and skips the switch back, so a test must
 * look at active() before it relies on permissions. A process that is not root counts as active,
 * since permissions bind it already.
 */
#include "tests/support/unprivileged_scope.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failure(const QString &what)
{
    return QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(std::strerror(errno)));
}

} // namespace

UnprivilegedScope::UnprivilegedScope(const QStringList &reachable)
{
    if (::geteuid() != 0) {
        return;
    }
    // Changing the mode of root's folders takes root, hence the place before the switch. The 0755
    // stays after the scope ends.
    for (const QString &path : reachable) {
        if (::chmod(QFile::encodeName(path).constData(), 0755) != 0) {
            active_ = false;
            why_ = failure(QStringLiteral("chmod(%1)").arg(path));
            return;
        }
    }
    if (::seteuid(nobody) != 0) {
        active_ = false;
        why_ = failure(QStringLiteral("seteuid(%1)").arg(nobody));
        return;
    }
    switched_ = true;
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (switched_) {
        // The saved id is still root, so this cannot be refused.
        [[maybe_unused]] const int restored = ::seteuid(0);
    }
}

bool UnprivilegedScope::can_write(const QString &path)
{
    // The effective ids decide, as they do for open().
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}
