#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// Root ignores file permissions, so a read-only file is only read-only to
// somebody else. When the tests run as root this scope switches the effective
// user of the whole process to "nobody" (the real and saved ids stay root, so
// the switch is undone when the scope ends); otherwise it does nothing.
// Files the scope must reach need permissions for "other": the folders in
// `reachable` are opened up (0755) for that user before the switch.
class UnprivilegedScope
{
public:
    static constexpr uid_t nobody = 65534;

    explicit UnprivilegedScope(const QStringList &reachable = {});
    ~UnprivilegedScope();

    UnprivilegedScope(const UnprivilegedScope &) = delete;
    UnprivilegedScope &operator=(const UnprivilegedScope &) = delete;

    // False when the switch was needed and failed; why() says why.
    bool active() const { return active_; }
    const QString &why() const { return why_; }

    // Whether the process may open `path` for writing now (the check the
    // kernel makes, including root's override).
    static bool can_write(const QString &path);

private:
    bool switched_ = false;
    bool active_ = true;
    QString why_;
};
