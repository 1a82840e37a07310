/*
 * Copies a database into a temporary home and points HOME there only once the copy has succeeded,
 * so a failed open() leaves the environment as it was.
 */
#include "demo/demo_home.h"

#include "demo/data_generator.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

bool DemoHome::open(const QString &source, const char *program)
{
    try {
        if (!home_.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        demo_data::copy_database(source, data_folder());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return false;
    }
    // Changes this process's environment, so it must run before anything looks up the home folder.
    qputenv("HOME", QFile::encodeName(home_.path()));
    return true;
}

QString DemoHome::data_folder() const
{
    return QDir(home_.path()).filePath(QStringLiteral("Documents/Трелвикс"));
}
