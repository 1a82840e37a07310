#pragma once

#include <QString>

#include <functional>

class QRegularExpression;

// The file a writer fills before renaming it over its target: "." and the
// target's name and "." and six random characters, beside the target. The
// writer holds a lock on it while it lives, so a writer at work is told from
// the leftover of one that was killed.
class HiddenTempFile
{
public:
    // Creates the empty file and locks it. Throws std::runtime_error.
    explicit HiddenTempFile(const QString &target);
    // Removes the file (and a journal SQLite may have left beside it) unless
    // it was kept, and lets the lock go.
    ~HiddenTempFile();

    HiddenTempFile(const HiddenTempFile &) = delete;
    HiddenTempFile &operator=(const HiddenTempFile &) = delete;

    const QString &path() const { return path_; }
    // The file was renamed into place: nothing to remove.
    void keep() { kept_ = true; }

    // Removes in `folder` the temporary files (and their journals) of targets
    // whose whole name matches `target_name`, unless a writer still holds
    // them. Returns how many files went. With `go_on`, a large file is shrunk
    // a step at a time and `go_on` asked between steps: false stops the
    // clean-up, what is left going the next time.
    static int remove_leftovers(const QString &folder, const QRegularExpression &target_name,
                                const std::function<bool()> &go_on = {});

private:
    QString path_;
    int fd_ = -1;
    bool kept_ = false;
};
