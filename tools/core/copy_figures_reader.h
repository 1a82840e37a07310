#pragma once

#include "store/copy_contents.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

// Reads the figures of several copies on a thread of Qt's pool, so that a
// slow or crafted copy never holds up the window that lists them. The
// reading goes on (each copy within its time limit) when the object goes
// first; its results are dropped then.
class CopyFiguresReader
{
public:
    explicit CopyFiguresReader(const QStringList &paths, int time_limit_ms = CopyContents::default_time_limit_ms);
    ~CopyFiguresReader();

    CopyFiguresReader(const CopyFiguresReader &) = delete;
    CopyFiguresReader &operator=(const CopyFiguresReader &) = delete;

    // Waits up to `timeout_ms` for every copy to be read; whether all are.
    bool wait(int timeout_ms) const;
    bool finished() const;
    // The figures of the copy at `index` of the paths, once read.
    std::optional<CopyContents> figures(int index) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
