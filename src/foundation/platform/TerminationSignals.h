#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// The signals that tell the program to end (SIGTERM, SIGINT, SIGHUP), brought to the thread that
// made this object. Their handler does nothing but write the signal's number to a pipe; a notifier
// on the pipe emits Received on this object's thread, where the program can stop what it runs and
// end. The first signal counts; later ones are ignored while it is handled. Should the program not
// end within the grace time of that first signal (its thread stuck), it ends at once with
// 128 + the signal. A signal the program was started with ignored (SIGHUP under nohup) stays
// ignored. One object per process; its destructor gives the signals their default handling back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    static constexpr int GraceSeconds = 20;

    // graceSeconds: the grace time (tests shorten it).
    explicit TerminationSignals(QObject *parent = nullptr, int graceSeconds = GraceSeconds);
    ~TerminationSignals() override;

    // False when the handlers could not be installed (no pipe).
    bool IsInstalled() const { return m_notifier != nullptr; }
    // "SIGTERM", "SIGINT", "SIGHUP"; else "signal <number>".
    static QString Name(int signal);

signals:
    void Received(int signal);

private:
    void Read();

    QSocketNotifier *m_notifier = nullptr;
};
