#pragma once

// Answers modal dialogs from a test: the next dialog that becomes modal is handed to a function
// that fills it in and closes it. The wait is a chain of zero-time timers inside the dialog's
// own event loop, so no test sleeps.

#include <QApplication>
#include <QDialog>
#include <QList>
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

} // namespace ModalDialogs
