/*
 * Forks a child that holds a SQLite transaction on a database until it is told to let go. Two
 * socket pairs join the processes: over one the child reports whether it got the lock, which the
 * constructor waits for, and over the other it takes its command. Releasing sends a last command,
 * closes that socket and reaps the child.
 */
#include "tests/reliability/lock_holder.h"

#include <SQLiteCpp/Database.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char ready_byte = 'R';
constexpr char failed_byte = 'F';
constexpr char release_now = 'N';
constexpr char release_delayed = 'D';

// Over a socket, so that writing to a child that has gone is an error, not SIGPIPE.
bool send_bytes(int fd, const void *data, size_t size)
{
    ssize_t sent;
    do {
        sent = ::send(fd, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

bool write_byte(int fd, char byte)
{
    return send_bytes(fd, &byte, 1);
}

// 0 on end of file or error.
char read_byte(int fd)
{
    char byte = 0;
    ssize_t got;
    do {
        got = ::read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? byte : 0;
}

[[noreturn]] void run_child(const std::string &path, LockHolder::Kind kind, int ready_fd, int command_fd)
{
    // Stays 1 unless the rollback went through; release() takes exit status 0 as a clean end.
    int status = 1;
    try {
        SQLite::Database connection(path, SQLite::OPEN_READWRITE);
        connection.exec(kind == LockHolder::Kind::immediate ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
        write_byte(ready_fd, ready_byte);
        int32_t delay_ms = 0;
        // End of file (the parent is gone) also lets go.
        if (read_byte(command_fd) == release_delayed) {
            ssize_t got;
            do {
                // MSG_WAITALL collects all four bytes of the delay. A delay of 500 then sleeps 500
                // * 1000 = 500000 microseconds.
                got = ::recv(command_fd, &delay_ms, sizeof delay_ms, MSG_WAITALL);
            } while (got < 0 && errno == EINTR);
            ::usleep(static_cast<useconds_t>(delay_ms) * 1000U);
        }
        connection.exec("ROLLBACK");
        status = 0;
    } catch (const std::exception &) {
        write_byte(ready_fd, failed_byte);
    }
    ::_exit(status);
}

} // namespace

LockHolder::LockHolder(const QString &db_path, Kind kind)
{
    int ready[2];
    int command[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ready) != 0) {
        // pid_ is still -1 here, so holding() and release() both return false.
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, command) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    // Converted before the fork, so that the child needs no Qt call.
    const QByteArray path_bytes = db_path.toUtf8();
    const std::string path(path_bytes.constData(), static_cast<size_t>(path_bytes.size()));
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(command[1]);
        run_child(path, kind, ready[1], command[0]);
    }
    ::close(ready[1]);
    ::close(command[0]);
    command_fd_ = command[1];
    if (pid_ > 0) {
        // If the child dies without answering, the read sees end of file and gives 0. That works
        // only because the parent has closed its own copy of ready[1]; otherwise it would block
        // here.
        holding_ = read_byte(ready[0]) == ready_byte;
    }
    ::close(ready[0]);
}

LockHolder::~LockHolder()
{
    release();
}

bool LockHolder::send(char command)
{
    return command_fd_ >= 0 && write_byte(command_fd_, command);
}

void LockHolder::release_later(int delay_ms)
{
    if (send(release_delayed)) {
        const int32_t delay = delay_ms;
        send_bytes(command_fd_, &delay, sizeof delay);
    }
}

bool LockHolder::release()
{
    if (released_ || pid_ <= 0) {
        return false;
    }
    // Makes a second call, such as the destructor's after an explicit release, return false
    // without waiting again.
    released_ = true;
    // After release_later() the child already has its command, and this byte goes unread.
    send(release_now);
    ::close(command_fd_);
    command_fd_ = -1;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    holding_ = false;
    return done == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
