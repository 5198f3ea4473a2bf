#include "foundation/platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;
volatile sig_atomic_t g_graceSeconds = TerminationSignals::GraceSeconds;
// The signals this object handles: those the program was not started with ignored.
bool g_handled[NSIG] = {};

// Only async-signal-safe calls here.
void OnSignal(int signal)
{
    if (g_received != 0)
        return;
    g_received = signal;
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (::write(g_pipe[1], &number, 1) < 0) {
        // Nobody can be told: end as the signal would have ended the program.
        ::_exit(128 + signal);
    }
    // The last resort, should the handling never come to an end.
    ::alarm(unsigned(g_graceSeconds));
    errno = saved;
}

void OnGraceOver(int)
{
    ::_exit(128 + int(g_received));
}

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    // Each handler runs with the others held back: the first signal's test-and-set in OnSignal
    // is never interrupted by a second one, which would write its number too and end the program
    // with a status other than the first's.
    sigemptyset(&action.sa_mask);
    for (int held : kSignals)
        sigaddset(&action.sa_mask, held);
    sigaddset(&action.sa_mask, SIGALRM);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject *parent, int graceSeconds) : QObject(parent)
{
#ifdef Q_OS_UNIX
    g_graceSeconds = qMax(1, graceSeconds);
    // Closed on exec: the tools the program starts never hold the pipe.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_received = 0;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Read);
    Handle(SIGALRM, OnGraceOver);
    for (int signal : kSignals) {
        // A signal ignored from the start (nohup ignores SIGHUP) stays ignored.
        struct sigaction before = {};
        g_handled[signal] = ::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN;
        if (g_handled[signal])
            Handle(signal, OnSignal);
    }
#else
    Q_UNUSED(graceSeconds);
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    for (int signal : kSignals) {
        if (g_handled[signal])
            Handle(signal, SIG_DFL);
        g_handled[signal] = false;
    }
    ::alarm(0);
    Handle(SIGALRM, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

QString TerminationSignals::Name(int signal)
{
#ifdef Q_OS_UNIX
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        break;
    }
#endif
    return QStringLiteral("signal %1").arg(signal);
}

void TerminationSignals::Read()
{
#ifdef Q_OS_UNIX
    unsigned char number = 0;
    if (::read(g_pipe[0], &number, 1) != 1)
        return;
    // One signal is handled; later ones are ignored by the handler.
    m_notifier->setEnabled(false);
    emit Received(int(number));
#endif
}
