#pragma once

// Answers modal dialogs from a test: the next dialog that becomes modal is handed to a function
// that fills it in and closes it. The wait is a chain of zero-time timers inside the dialog's
// own event loop, so no test sleeps.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalDialogs {

// Calls handle(dialog) once a modal widget other than `ignore` is up (within the given number of
// event-loop turns).
inline void WhenModal(std::function<void(QWidget *)> handle, QWidget *ignore = nullptr,
                      int turns = 100000)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [handle, ignore, poll](int left) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != ignore) {
            handle(modal);
            *poll = nullptr;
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
