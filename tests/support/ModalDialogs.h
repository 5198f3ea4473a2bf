#pragma once

// Answers modal dialogs from a test: the next dialog that becomes modal is handed to a function
// that fills it in and closes it. The wait is a chain of zero-time timers inside the dialog's
// own event loop, so no test sleeps.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalDialogs {

namespace Detail {

// Polls for the modal widget, in event-loop turns, for as long as `watching` says (forever when
// it is null).
inline void Poll(std::function<void(QWidget *)> handle, QWidget *ignore, int turns,
                 std::shared_ptr<bool> watching)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [handle, ignore, poll, watching](int left) {
        if (watching && !*watching) {
            *poll = nullptr;
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != ignore) {
            // The poll lets go of itself (and of what it holds) before the dialog is handled.
            const std::function<void(QWidget *)> handleNow = handle;
            *poll = nullptr;
            handleNow(modal);
            return;
        }
        if (left > 0) {
            QTimer::singleShot(0, [poll, left] {
                if (*poll)
                    (*poll)(left - 1);
            });
        }
    };
    QTimer::singleShot(0, [poll, turns] {
        if (*poll)
            (*poll)(turns);
    });
}

} // namespace Detail

// Calls handle(dialog) once a modal widget other than `ignore` is up (within the given number of
// event-loop turns).
inline void WhenModal(std::function<void(QWidget *)> handle, QWidget *ignore = nullptr,
                      int turns = 100000)
{
    Detail::Poll(std::move(handle), ignore, turns, nullptr);
}

// WhenModal for one test row. The watch ends with this object, so a row that fails before its
// dialog came leaves nothing behind to answer a later row's dialog; and a dialog the handler
// leaves open (one it did not expect) is rejected right after it, so that a failing row never
// waits on a modal loop nobody answers. Seen() tells whether a dialog came.
class Watch
{
public:
    explicit Watch(const std::function<void(QWidget *)> &handle, QWidget *ignore = nullptr)
        : m_watching(std::make_shared<bool>(true)), m_seen(std::make_shared<bool>(false))
    {
        const std::shared_ptr<bool> seen = m_seen;
        Detail::Poll(
            [seen, handle](QWidget *modal) {
                *seen = true;
                const QPointer<QWidget> left(modal);
                handle(modal);
                if (!left || !left->isVisible())
                    return;
                if (auto *dialog = qobject_cast<QDialog *>(left.data()))
                    dialog->reject();
                else
                    left->close();
            },
            ignore, 100000, m_watching);
    }
    ~Watch() { *m_watching = false; }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    bool Seen() const { return *m_seen; }

private:
    std::shared_ptr<bool> m_watching;
    std::shared_ptr<bool> m_seen;
};

// The dialogs shown as windows of their own at this moment.
inline QList<QDialog *> VisibleDialogs()
{
    QList<QDialog *> dialogs;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w))
            if (d->isVisible())
                dialogs.append(d);
    return dialogs;
}

// While it lives, a modal window that opens is closed at the first turn of its own event loop and
// its title remembered: a test of "no dialog opens" fails instead of waiting on one.
class Watchdog
{
public:
    Watchdog()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_opened << modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start(0);
    }
    // The titles of the modal windows that opened.
    QStringList Opened() const { return m_opened; }

private:
    QTimer m_timer;
    QStringList m_opened;
};

} // namespace ModalDialogs
