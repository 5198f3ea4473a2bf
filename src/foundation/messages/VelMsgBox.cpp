/*
 * Routes each message box request to one of four outcomes: a fixed answer when dialogs are
 * switched off, the default answer when the run is unattended, a box shown directly on the GUI
 * thread, or a box shown there on behalf of a waiting worker thread. The public functions all go
 * through Ask, which makes that choice; Present then shows the box through the replaceable
 * presenter. The two flags and the presenter are shared by the whole process. A worker's request
 * travels as a queued signal, so the GUI thread must be running its event loop for the answer to
 * come back.
 */
#include "foundation/messages/VelMsgBox.h"

#include "foundation/messages/VelMsgBoxGuiWorker.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include "foundation/messages/VelMsgBoxHandOver.h"
#include <QThread>

#include <atomic>

namespace {

// Atomic because Ask reads both flags on whichever thread raises a box. They stay separate because
// they lead to different answers: the switch gives Yes or Ok, the unattended state gives the box's
// own default.
std::atomic<bool> g_showDialogs{true};
std::atomic<bool> g_unattended{false};

// Built on first use and guarded by no lock after that, so reading and replacing the presenter
// belong on the GUI thread.
VelMsgBox::Presenter &presenterSlot()
{
    static VelMsgBox::Presenter presenter;
    return presenter;
}

QMessageBox::StandardButton showQMessageBox(VelMsgBox::Kind kind, QWidget *parent,
                                            const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    switch (kind) {
    case VelMsgBox::Kind::Question:
        return QMessageBox::question(parent, title, text, buttons, defaultButton);
    case VelMsgBox::Kind::Warning:
        return QMessageBox::warning(parent, title, text, buttons, defaultButton);
    case VelMsgBox::Kind::Critical:
        return QMessageBox::critical(parent, title, text, buttons, defaultButton);
    case VelMsgBox::Kind::Information:
        // Information leaves the switch and shares the final return, so a value outside the enum
        // also gets an information box.
        break;
    }
    return QMessageBox::information(parent, title, text, buttons, defaultButton);
}

QString displayTitle()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

// Private, so instance() is the one way to build the object. That first call may come from a
// worker thread, which is why both objects are moved to the GUI thread below.
VelMsgBox::VelMsgBox()
{
    // Qt can queue a signal only if it knows how to copy its argument types, so the types are
    // registered before any request can be emitted. Without this the requests of worker threads
    // would not be delivered.
    qRegisterMetaType<QMessageBox::StandardButton>("QMessageBox::StandardButton");
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    qRegisterMetaType<QMessageBox::StandardButton *>("QMessageBox::StandardButton*");
    qRegisterMetaType<VelMsgBoxHandOver *>("VelMsgBoxHandOver*");
    qRegisterMetaType<VelMsgBox::Kind>("VelMsgBox::Kind");
    VelLog::RegisterMetaType();

    QCoreApplication *app = QCoreApplication::instance();
    // With no application object yet, the thread making the first call is taken as the GUI thread.
    m_guiThread = app ? app->thread() : QThread::currentThread();
    m_guiWorker = new VelMsgBoxGuiWorker;
    m_guiWorker->moveToThread(m_guiThread);
    moveToThread(m_guiThread);

    // These connections choose direct or queued delivery at each emit, by comparing the emitting
    // thread with the companion's. Ask emits from other threads, so the slots run later in the GUI
    // thread's event loop.
    connect(this, &VelMsgBox::informationReq, m_guiWorker, &VelMsgBoxGuiWorker::information);
    connect(this, &VelMsgBox::questionReq, m_guiWorker, &VelMsgBoxGuiWorker::question);
    connect(this, &VelMsgBox::warningReq, m_guiWorker, &VelMsgBoxGuiWorker::warning);
    connect(this, &VelMsgBox::criticalReq, m_guiWorker, &VelMsgBoxGuiWorker::critical);
}

VelMsgBox::~VelMsgBox()
{
    // The companion is not made a child of this object, so it has to be deleted by hand.
    delete m_guiWorker;
}

VelMsgBox *VelMsgBox::instance()
{
    // C++ initialises a static local once even when several threads arrive together; the object
    // then lives until the program exits.
    static VelMsgBox box;
    return &box;
}

bool VelMsgBox::ShowDialogs()
{
    // Both conditions must hold: with the switch on but the run unattended, the result is false.
    return g_showDialogs.load() && !g_unattended.load();
}

bool VelMsgBox::ShowDialogsSwitch()
{
    // Leaves the unattended state out, because Ask has to tell the two cases apart.
    return g_showDialogs.load();
}

void VelMsgBox::SetUnattended(bool on)
{
    g_unattended.store(on);
}

bool VelMsgBox::Unattended()
{
    return g_unattended.load();
}

QMessageBox::StandardButton VelMsgBox::DefaultAnswer(QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    // A default that is not among the buttons is ignored: Ok and Cancel with default Yes gives Ok,
    // from the list below.
    if (defaultButton != QMessageBox::NoButton && buttons.testFlag(defaultButton))
        return defaultButton;
    // The accepting buttons, in the order a Qt box looks for its default; then the escaping ones.
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Ok, QMessageBox::Save, QMessageBox::SaveAll, QMessageBox::Open, QMessageBox::Retry,
          QMessageBox::Ignore, QMessageBox::Cancel, QMessageBox::Close, QMessageBox::Abort, QMessageBox::No,
          QMessageBox::NoToAll})
        if (buttons.testFlag(button))
            return button;
    // Reached when no listed button is offered, for example with Yes, Discard or Help. The mask
    // visits the button bits from lowest to highest, so Yes with Discard gives Yes. An empty set
    // falls through to NoButton.
    for (uint mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1)
        if (buttons & mask)
            return QMessageBox::StandardButton(mask);
    return QMessageBox::NoButton;
}

QString VelMsgBox::ButtonName(QMessageBox::StandardButton button)
{
    // Matches single buttons. NoButton or a combination of buttons ends as "none".
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("Ok");
    case QMessageBox::Save:
        return QStringLiteral("Save");
    case QMessageBox::SaveAll:
        return QStringLiteral("Save All");
    case QMessageBox::Open:
        return QStringLiteral("Open");
    case QMessageBox::Yes:
        return QStringLiteral("Yes");
    case QMessageBox::YesToAll:
        return QStringLiteral("Yes to All");
    case QMessageBox::No:
        return QStringLiteral("No");
    case QMessageBox::NoToAll:
        return QStringLiteral("No to All");
    case QMessageBox::Abort:
        return QStringLiteral("Abort");
    case QMessageBox::Retry:
        return QStringLiteral("Retry");
    case QMessageBox::Ignore:
        return QStringLiteral("Ignore");
    case QMessageBox::Close:
        return QStringLiteral("Close");
    case QMessageBox::Cancel:
        return QStringLiteral("Cancel");
    case QMessageBox::Discard:
        return QStringLiteral("Discard");
    case QMessageBox::Help:
        return QStringLiteral("Help");
    case QMessageBox::Apply:
        return QStringLiteral("Apply");
    case QMessageBox::Reset:
        return QStringLiteral("Reset");
    case QMessageBox::RestoreDefaults:
        return QStringLiteral("Restore Defaults");
    default:
        break;
    }
    return QStringLiteral("none");
}

void VelMsgBox::SetShowDialogs(bool show)
{
    g_showDialogs.store(show);
}

// The caller must skip its dialog and act on the given answer when this returns false. Unattended
// is tested before the switch, so with both in force the text goes out on Unanswered; Ask tests
// them the other way round.
bool VelMsgBox::MayOpenDialog(QWidget *parent, const QString &title, const QString &asks, const QString &answer)
{
    if (ShowDialogs())
        return true;
    // Where nobody sees, this is said on the road of the boxes nobody answers whatever the switch:
    // the answer taken must reach the one who reads the run's report.
    if (Unattended()) {
        // NoButton tells receivers that no box button was chosen. For asks "Restore?" and answer
        // "nothing restored" the text is "Restore?", then on a new line "Nobody can answer this
        // dialog: nothing restored".
        emit instance()->Unanswered(parent, title, asks + QStringLiteral("\nNobody can answer this dialog: ") + answer,
                                    Kind::Question, QMessageBox::NoButton);
        return false;
    }
    // ShowDialogs was false and the run is not unattended, so the switch must be off here.
    const QString text = asks + QStringLiteral("\nDialogs are switched off: ") + answer;
    // MessageChannel carries one string, so the title is put in front of the text; an empty title
    // adds no stray ": ".
    emit instance()->MessageChannel(title.isEmpty() ? text : QStringLiteral("%1: %2").arg(title, text));
    return false;
}

bool VelMsgBox::IsGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // False as well while no application object exists.
    return app && QThread::currentThread() == app->thread();
}

VelMsgBox::Presenter VelMsgBox::SetPresenter(Presenter presenter)
{
    // The previous presenter is handed back so that a caller can put it in place again afterwards.
    Presenter previous = presenterSlot();
    presenterSlot() = std::move(presenter);
    return previous;
}

QMessageBox::StandardButton VelMsgBox::Present(Kind kind, QWidget *parent, const QString &title,
                                               const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    // Copied, so that a presenter may replace itself while its box is open.
    const Presenter presenter = presenterSlot();
    // An empty std::function tests false, which is how setting an empty presenter brings the
    // QMessageBox functions back.
    if (presenter)
        return presenter(kind, parent, title, text, buttons, defaultButton);
    return showQMessageBox(kind, parent, title, text, buttons, defaultButton);
}

// The order of the tests matters: the switch first, then the unattended state, and the thread
// last, so that the first two answer on the calling thread without waiting for the GUI thread.
QMessageBox::StandardButton VelMsgBox::Ask(Kind kind, QWidget *parent, const QString &title,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    // The buttons and the default are not consulted here. A question goes out on MessageChannel
    // alone and counts as Yes; the other kinds are also sent on Log with a matching type and
    // return Ok. The title is not passed on.
    if (!ShowDialogsSwitch()) {
        VelMsgBox *box = instance();
        emit box->MessageChannel(text);
        switch (kind) {
        case Kind::Question:
            return QMessageBox::Yes;
        case Kind::Information:
            emit box->Log(text, VelLog::Info, false);
            break;
        case Kind::Warning:
            emit box->Log(text, VelLog::Warning, false);
            break;
        case Kind::Critical:
            emit box->Log(text, VelLog::CriticalError, false);
            break;
        }
        return QMessageBox::Ok;
    }
    // Nobody can answer: the box's own default, without waiting for any thread.
    if (Unattended()) {
        // A question with Yes and No and no default button gives No here, while the switched-off
        // branch above gives Yes.
        const QMessageBox::StandardButton answer = DefaultAnswer(buttons, defaultButton);
        emit instance()->Unanswered(parent, title, text, kind, answer);
        return answer;
    }

    // The GUI thread has to show its box directly. If it queued the request and waited, it would
    // block the very event loop that should deliver it.
    if (IsGuiThread())
        return Present(kind, parent, title, text, buttons, defaultButton);

    // A worker thread: the companion shows the box on the GUI thread, writes the answer and then
    // releases the hand-over. Both live on this stack until the release has happened.
    VelMsgBox *box = instance();
    // Each call has its own answer and hand-over, so requests from several workers do not mix.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    VelMsgBoxHandOver done;
    const QString titleCopy = title;
    const QString textCopy = text;
    // The signals carry the same arguments; the kind is expressed by which signal is sent, and the
    // companion's slot turns it back into a Kind.
    switch (kind) {
    case Kind::Information:
        emit box->informationReq(parent, titleCopy, textCopy, buttons, defaultButton, &answer, &done);
        break;
    case Kind::Question:
        emit box->questionReq(parent, titleCopy, textCopy, buttons, defaultButton, &answer, &done);
        break;
    case Kind::Warning:
        emit box->warningReq(parent, titleCopy, textCopy, buttons, defaultButton, &answer, &done);
        break;
    case Kind::Critical:
        emit box->criticalReq(parent, titleCopy, textCopy, buttons, defaultButton, &answer, &done);
        break;
    }
    // Returning earlier would leave the queued request with pointers into a dead stack frame. The
    // GUI thread must not itself be waiting for this worker, or neither could go on.
    done.Wait();
    return answer;
}

// The public functions differ in the Kind they pass and in where the title comes from; everything
// else is decided in Ask.
QMessageBox::StandardButton VelMsgBox::information(QWidget *parent, const QString &title,
                                                   const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Information, parent, title, text, buttons, defaultButton);
}

// The overload without a title uses the application's display name instead.
QMessageBox::StandardButton VelMsgBox::information(QWidget *parent, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Information, parent, displayTitle(), text, buttons, defaultButton);
}

// Callers should compare the result with the button they need, since the answer may come from a
// rule and not from a user: Yes with dialogs switched off, the default answer when unattended.
QMessageBox::StandardButton VelMsgBox::question(QWidget *parent, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VelMsgBox::question(QWidget *parent, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Question, parent, displayTitle(), text, buttons, defaultButton);
}

// With dialogs switched off, the text is logged as VelLog::Warning and the call returns Ok,
// whichever buttons were offered.
QMessageBox::StandardButton VelMsgBox::warning(QWidget *parent, const QString &title,
                                               const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VelMsgBox::warning(QWidget *parent, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Warning, parent, displayTitle(), text, buttons, defaultButton);
}

// With dialogs switched off, the text is logged as VelLog::CriticalError, not as Error.
QMessageBox::StandardButton VelMsgBox::critical(QWidget *parent, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VelMsgBox::critical(QWidget *parent, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Critical, parent, displayTitle(), text, buttons, defaultButton);
}
