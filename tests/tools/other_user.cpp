#include "tests/tools/other_user.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool run_as_other_user(const QStringList &reachable, const std::function<void()> &work)
{
    if (::geteuid() != 0) {
        work();
        return true;
    }
    for (const QString &path : reachable) {
        if (::chmod(QFile::encodeName(path).constData(), 0755) != 0) {
            return false;
        }
    }
    constexpr uid_t nobody = 65534;
    if (::seteuid(nobody) != 0) {
        return false;
    }
    work();
    // The saved id is still root, so this cannot be refused.
    return ::seteuid(0) == 0;
}
