#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary home folder holding a copy of a generated database, for the
// programs that picture the demo data: the original is never touched.
class DemoHome
{
public:
    // Copies <source>/trelvix_data.db into <home>/Documents/Трелвикс and
    // points $HOME there. False (and the reason on stderr) on failure.
    bool open(const QString &source, const char *program);

    QString data_folder() const;

private:
    QTemporaryDir home_;
};
