#pragma once

// Answers modal dialogs from a test: the next dialog that becomes modal is handed to a function
// that fills it in and closes it. The wait is a chain of zero-time timers inside the dialog's
// own event loop, so no test sleeps.

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalDialogs {

namespace Detail {

// The test row running now, as the test library names it: its function and its data tag. Outside
// any row (no test function runs) the function is empty.
struct Row
{
    QByteArray function;
    QByteArray tag;

    static Row Current()
    {
        const char *function = QTest::currentTestFunction();
        const char *tag = QTest::currentDataTag();
        return Row{QByteArray(function), QByteArray(tag)};
    }
    // Still this row (or, for a watch armed outside any row, always).
    bool Goes() const
    {
        if (function.isEmpty())
            return true;
        const char *now = QTest::currentTestFunction();
        const char *tagNow = QTest::currentDataTag();
        return now != nullptr && function == now && tag == QByteArray(tagNow);
    }
};

// Counts its poll as waiting for as long as the poll holds it, within the row that armed it.
class Awaited
{
public:
    Awaited() : m_row(Row::Current()) { All().append(this); }
    ~Awaited() { All().removeOne(this); }
    Awaited(const Awaited &) = delete;
    Awaited &operator=(const Awaited &) = delete;

    static QList<const Awaited *> &All()
    {
        static QList<const Awaited *> all;
        return all;
    }
    const Row &ArmedIn() const { return m_row; }

private:
    Row m_row;
};

// How many polls of the running row wait for a dialog at this moment: a dialog that opens
// meanwhile is theirs, not one the row does not expect (Tripwire). A poll left by a row before
// waits for nothing any more.
inline int Awaiting()
{
    int awaiting = 0;
    for (const Awaited *awaited : Awaited::All())
        awaiting += awaited->ArmedIn().Goes() ? 1 : 0;
    return awaiting;
}

// Polls for the modal widget, in event-loop turns, for as long as `watching` says (forever when
// it is null) and never past the test row that armed it: a row that ends, however it ends (its
// dialog never came, a check failed), takes its poll with it, so that nothing of it (its locals
// above all) answers a later row's dialog. It waits for a dialog until it has handed one on or
// has given up.
inline void Poll(std::function<void(QWidget *)> handle, QWidget *ignore, int turns,
                 std::shared_ptr<bool> watching)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    const auto awaited = std::make_shared<Awaited>();
    *poll = [handle, ignore, poll, watching, awaited](int left) {
        if ((watching && !*watching) || !awaited->ArmedIn().Goes()) {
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
        if (left <= 0) {
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(0, [poll, left] {
            if (*poll)
                (*poll)(left - 1);
        });
    };
    QTimer::singleShot(0, [poll, turns] {
        if (*poll)
            (*poll)(turns);
    });
}

} // namespace Detail

// Calls handle(dialog) once a modal widget other than `ignore` is up (within the given number of
// event-loop turns, and within the test row that calls it).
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

// While it lives, a modal dialog (other than a progress dialog) that opens while no watch of the row
// waits for one (Watch, WhenModal) fails the running row at once, naming the dialog, and is turned down at the first turn
// of its own event loop: the row goes on to its end instead of waiting for an answer that nobody
// gives until the suite is killed. A suite whose rows must never meet a dialog they do not expect
// keeps one for its whole run.
class Tripwire : public QObject
{
public:
    Tripwire() { QCoreApplication::instance()->installEventFilter(this); }
    ~Tripwire() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

    // The dialogs that opened unexpected, as the failures named them.
    QStringList Opened() const { return m_opened; }

    // The words that name a dialog in a failure: its title, its class and object name, and the
    // text of a message box.
    static QString Named(const QWidget &dialog)
    {
        QString name = QStringLiteral("\"%1\" (%2").arg(dialog.windowTitle(), dialog.metaObject()->className());
        if (!dialog.objectName().isEmpty())
            name += QStringLiteral(" ") + dialog.objectName();
        name += QLatin1Char(')');
        if (const auto *box = qobject_cast<const QMessageBox *>(&dialog))
            name += QStringLiteral(": ") + box->text();
        return name;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || Detail::Awaiting() > 0 || !watched->isWidgetType())
            return false;
        auto *dialog = static_cast<QWidget *>(watched);
        // A progress dialog asks nothing: it goes when its work is done.
        if (!dialog->isWindow() || !dialog->isModal() || qobject_cast<QProgressDialog *>(dialog))
            return false;
        const QString name = Named(*dialog);
        m_opened << name;
        QTest::qFail(qPrintable(QStringLiteral("A dialog the row does not expect opened: ") + name), __FILE__,
                     __LINE__);
        const QPointer<QWidget> left(dialog);
        QTimer::singleShot(0, [left] {
            if (!left || !left->isVisible())
                return;
            if (auto *box = qobject_cast<QDialog *>(left.data()))
                box->reject();
            else
                left->close();
        });
        return false;
    }

private:
    QStringList m_opened;
};

} // namespace ModalDialogs
