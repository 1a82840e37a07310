/*
 * Runs the built program as a child of the test. The constructor starts it, output() gathers what
 * it writes, and the destructor ends it if it is still running.
 */
#include "tests/support/program_process.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

ProgramProcess::ProgramProcess(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    // Reading drains the process's buffer, so the bytes pile up here. Decoding the whole pile
    // keeps a letter split between two reads intact.
    output_ += process_.readAll();
    return QString::fromUtf8(output_);
}

bool ProgramProcess::wait_until(const std::function<bool()> &condition, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout_ms) {
            // One last look, for a change during the final sleep.
            return condition();
        }
        QThread::msleep(20);
    }
    return true;
}
