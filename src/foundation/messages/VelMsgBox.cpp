#include "foundation/messages/VelMsgBox.h"

#include "foundation/messages/VelMsgBoxGuiWorker.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include "foundation/messages/VelMsgBoxHandOver.h"
#include <QThread>

#include <atomic>

namespace {

std::atomic<bool> g_showDialogs{true};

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
        break;
    }
    return QMessageBox::information(parent, title, text, buttons, defaultButton);
}

QString displayTitle()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

VelMsgBox::VelMsgBox()
{
    qRegisterMetaType<QMessageBox::StandardButton>("QMessageBox::StandardButton");
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    qRegisterMetaType<QMessageBox::StandardButton *>("QMessageBox::StandardButton*");
    qRegisterMetaType<VelMsgBoxHandOver *>("VelMsgBoxHandOver*");
    VelLog::RegisterMetaType();

    QCoreApplication *app = QCoreApplication::instance();
    m_guiThread = app ? app->thread() : QThread::currentThread();
    m_guiWorker = new VelMsgBoxGuiWorker;
    m_guiWorker->moveToThread(m_guiThread);
    moveToThread(m_guiThread);

    connect(this, &VelMsgBox::informationReq, m_guiWorker, &VelMsgBoxGuiWorker::information);
    connect(this, &VelMsgBox::questionReq, m_guiWorker, &VelMsgBoxGuiWorker::question);
    connect(this, &VelMsgBox::warningReq, m_guiWorker, &VelMsgBoxGuiWorker::warning);
    connect(this, &VelMsgBox::criticalReq, m_guiWorker, &VelMsgBoxGuiWorker::critical);
}

VelMsgBox::~VelMsgBox()
{
    delete m_guiWorker;
}

VelMsgBox *VelMsgBox::instance()
{
    static VelMsgBox box;
    return &box;
}

bool VelMsgBox::ShowDialogs()
{
    return g_showDialogs.load();
}

void VelMsgBox::SetShowDialogs(bool show)
{
    g_showDialogs.store(show);
}

bool VelMsgBox::CheckShowDialogs(const QString &text)
{
    if (ShowDialogs())
        return true;
    emit instance()->MessageChannel(text);
    return false;
}

bool VelMsgBox::IsGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

VelMsgBox::Presenter VelMsgBox::SetPresenter(Presenter presenter)
{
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
    if (presenter)
        return presenter(kind, parent, title, text, buttons, defaultButton);
    return showQMessageBox(kind, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VelMsgBox::Ask(Kind kind, QWidget *parent, const QString &title,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    if (!CheckShowDialogs(text)) {
        VelMsgBox *box = instance();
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

    if (IsGuiThread())
        return Present(kind, parent, title, text, buttons, defaultButton);

    // A worker thread: the companion shows the box on the GUI thread, writes the answer and then
    // releases the hand-over. Both live on this stack until the release has happened.
    VelMsgBox *box = instance();
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    VelMsgBoxHandOver done;
    const QString titleCopy = title;
    const QString textCopy = text;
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
    done.Wait();
    return answer;
}

QMessageBox::StandardButton VelMsgBox::information(QWidget *parent, const QString &title,
                                                   const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VelMsgBox::information(QWidget *parent, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return Ask(Kind::Information, parent, displayTitle(), text, buttons, defaultButton);
}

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
