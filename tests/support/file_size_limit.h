#pragma once

#include <sys/resource.h>

// A full disk, made with the file size limit of the process: while it lives,
// every write that would make a file larger than `bytes` fails (SIGXFSZ is
// ignored, so the write returns EFBIG instead of ending the process).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool active_ = false;
};
