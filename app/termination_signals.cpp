/*
 * Turns SIGTERM and SIGHUP into a Qt signal: the handler writes the number as one byte into a
 * socket pair, the notifier wakes on the other end, and read_signal emits it from the event loop.
 * The pair is shared by the whole process, so only one object may exist at a time.
 */
#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] written by the handler, [1] read by the notifier.
std::array<int, 2> signal_pair = {-1, -1};
constexpr std::array<int, 2> handled = {SIGTERM, SIGHUP};

void on_signal(int signal_number)
{
    const auto byte = static_cast<unsigned char>(signal_number);
    // Only what is safe in a signal handler; a full pipe drops the byte, and
    // the first one is enough.
    [[maybe_unused]] const ssize_t written = ::write(signal_pair[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // On failure no handler is installed, so the signals keep their former effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pair.data()) != 0) {
        return;
    }
    ::fcntl(signal_pair[0], F_SETFL, ::fcntl(signal_pair[0], F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(signal_pair[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::read_signal);
    struct sigaction action
    {
    };
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : handled) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    // The handlers go first, so that none writes to an end closed below; the notifier goes before
    // its descriptor.
    for (const int signal_number : handled) {
        std::signal(signal_number, SIG_DFL);
    }
    notifier_.reset();
    for (int &end : signal_pair) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

void TerminationSignals::read_signal()
{
    unsigned char byte = 0;
    if (::read(signal_pair[1], &byte, 1) == 1) {
        Q_EMIT received(byte);
    }
}
