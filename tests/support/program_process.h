#pragma once

#include <QProcess>
#include <QString>

#include <functional>

// The built program started as a child process, with $HOME at `home` and the
// offscreen platform, as a user starts it (no arguments); its temporary
// folder is inside `home`.
class ProgramProcess
{
public:
    explicit ProgramProcess(const QString &home);
    // Kills the program if it still runs.
    ~ProgramProcess();

    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    QProcess &process() { return process_; }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // SIGKILL, as a crash or the task manager would end it; waits for the end.
    void kill();
    // Everything it wrote to its standard streams so far.
    QString output();

    // Polls `condition` every 20 ms for up to `timeout_ms`; returns its last value.
    static bool wait_until(const std::function<bool()> &condition, int timeout_ms = 20000);

private:
    QProcess process_;
    QByteArray output_;
};
