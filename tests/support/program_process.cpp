/*
 * Starts the built program in an isolated home and gathers its merged output; a test can poll for
 * a state with wait_until() and end the program at any moment with a hard kill.
 */
#include "tests/support/program_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

ProgramProcess::ProgramProcess(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Its temporary files and its local socket, which a killed copy leaves
    // behind, go into the home that the test removes, not into /tmp.
    const QString temporary = QDir(home).filePath(QStringLiteral(".tmp"));
    // Made before the start, because a program does not create the folder that TMPDIR names and
    // could put no temporary files there.
    QDir().mkpath(temporary);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(TRELVIX_BINARY), QStringList());
    process_.waitForStarted(10000);
}

ProgramProcess::~ProgramProcess()
{
    kill();
}

void ProgramProcess::kill()
{
    if (running()) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

QString ProgramProcess::output()
{
    // readAll() empties the process's buffer, so the bytes are collected and decoded as a whole: a
    // Cyrillic letter split between two reads still comes out right.
    output_ += process_.readAll();
    return QString::fromUtf8(output_);
}

bool ProgramProcess::wait_until(const std::function<bool()> &condition, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout_ms) {
            // One last look, as the condition may have come true since the check that opened this
            // round.
            return condition();
        }
        QThread::msleep(20);
    }
    return true;
}
