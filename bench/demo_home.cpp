/*
 * Puts a copy of the database into a home folder of its own, then points HOME there, so that paths
 * worked out from HOME afterwards lead to the copy. A failure leaves HOME unchanged.
 */
#include "bench/demo_home.h"

#include <QDir>
#include <QFile>

#include <cstdio>

bool DemoHome::open(const QString &source, const char *program)
{
    if (!home_.isValid() || !QDir().mkpath(data_folder()) ||
        !QFile::copy(QDir(source).filePath(QStringLiteral("trelvix_data.db")),
                     QDir(data_folder()).filePath(QStringLiteral("trelvix_data.db")))) {
        std::fprintf(stderr, "%s: cannot copy the database of %s\n", program, qPrintable(source));
        return false;
    }
    qputenv("HOME", QFile::encodeName(home_.path()));
    return true;
}

QString DemoHome::data_folder() const
{
    return QDir(home_.path()).filePath(QStringLiteral("Documents/Трелвикс"));
}
