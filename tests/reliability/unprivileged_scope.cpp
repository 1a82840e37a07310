#include "tests/reliability/unprivileged_scope.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

UnprivilegedScope::UnprivilegedScope()
{
    if (::geteuid() != 0) {
        return;
    }
    if (::seteuid(nobody) != 0) {
        active_ = false;
        why_ = QStringLiteral("seteuid(%1) failed: %2").arg(nobody).arg(QString::fromUtf8(std::strerror(errno)));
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
