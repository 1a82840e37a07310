#pragma once

#include <QString>

#include <memory>

class HiddenTempFile;

// A file written under a temporary name beside its target and renamed over
// the target only once it is complete, so a failed write never destroys or
// damages a file already there. The temporary file is removed unless
// commit() succeeded; the temporary file is locked while it is written (see
// HiddenTempFile). Every failure throws std::runtime_error.
class ReplacedFile
{
public:
    // Refuses a target its owner made read-only (renaming would replace it),
    // removes what a killed write of a file of the same kind left beside it
    // and creates the empty temporary file.
    explicit ReplacedFile(const QString &target_path);
    ~ReplacedFile();

    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    // Where the content is written before commit().
    const QString &temp_path() const;
    const QString &target_path() const { return target_path_; }

    // Flushes the finished temporary file to disk, gives it the permission
    // bits of the file it replaces and renames it into place.
    void commit();

    // Whether both paths name the same existing file (also through a link).
    static bool same_file(const QString &first, const QString &second);

private:
    QString target_path_;
    std::unique_ptr<HiddenTempFile> temp_;
};
