#pragma once

#include "foundation/messages/VelLog.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>

#include "foundation/messages/VelMsgBoxHandOver.h"
class QThread;
class VelMsgBoxGuiWorker;

// Message boxes that any thread may raise. On the GUI thread the box is shown at once; a worker
// thread hands the request to the companion in the GUI thread and waits until the user answered.
// With message boxes switched off (unattended, scripted runs) nothing is shown: the text goes out
// on MessageChannel and the call returns Ok (a question: Yes) at once. Where nobody can see a box
// (a shell-mode run on a display no one watches) nothing is shown either: each box takes its
// default answer at once and goes out on Unanswered.
//
// The process-wide object is never shown itself; it carries the signals and owns the companion.
class VelMsgBox : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Information, Question, Warning, Critical };

    // Shows one box on the GUI thread and returns the button that closed it. The default one runs
    // the QMessageBox function of the kind; tests put their own in place to answer a box.
    using Presenter = std::function<QMessageBox::StandardButton(
        Kind kind, QWidget *parent, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)>;

    static VelMsgBox *instance();

    static QMessageBox::StandardButton
    information(QWidget *parent, const QString &title, const QString &text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    information(QWidget *parent, const QString &text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    question(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::StandardButtons(QMessageBox::Yes |
                                                                                 QMessageBox::No),
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    question(QWidget *parent, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::StandardButtons(QMessageBox::Yes |
                                                                                 QMessageBox::No),
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    warning(QWidget *parent, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    warning(QWidget *parent, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    critical(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    critical(QWidget *parent, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Whether boxes and dialogs are shown: the show-dialogs switch is on and someone can see them.
    // The program's own dialogs consult it too.
    static bool ShowDialogs();
    // The show-dialogs switch (the scripts' "dialogs" property).
    static bool ShowDialogsSwitch();
    static void SetShowDialogs(bool show);
    // Asked before one of the program's own dialogs opens (one that a script, a link, a tool or a
    // timer may raise, not only a click): true when it may open. Where nobody can see it
    // (Unattended) it must not: what it asks (its title and text) and the answer the caller takes
    // in its place (a sentence: "no archive was restored") go out once on Unanswered, with no
    // button. With the show-dialogs switch off the same text goes out on MessageChannel. The answer
    // the caller takes is the one that changes nothing and loses nothing.
    static bool MayOpenDialog(QWidget *parent, const QString &title, const QString &asks, const QString &answer);
    // Nobody can see a box: set once at start, before any box, for the whole run.
    static void SetUnattended(bool on);
    static bool Unattended();
    // The answer of a box nobody answers: the default button when it is one of the buttons, else
    // the first button Return would press in a Qt box (Ok, Save, Save All, Open, Retry, Ignore),
    // else the one closing the box gives (Cancel, Close, Abort, No, No to All), else the first.
    static QMessageBox::StandardButton DefaultAnswer(QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton);
    // The name of a button as its box shows it ("Ok", "Yes", ...).
    static QString ButtonName(QMessageBox::StandardButton button);
    // True on the thread of the application object.
    static bool IsGuiThread();

    // Replaces the function that shows a box on the GUI thread (an empty one restores the
    // QMessageBox functions) and returns the one in place before. Set it on the GUI thread while
    // no box is open.
    static Presenter SetPresenter(Presenter presenter);
    // Shows one box on the calling (GUI) thread through the presenter in place.
    static QMessageBox::StandardButton Present(Kind kind, QWidget *parent, const QString &title,
                                               const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton);

    ~VelMsgBox() override;

signals:
    void MessageChannel(const QString &text);
    void informationReq(QWidget *parent, const QString &title, const QString &text,
                        QMessageBox::StandardButtons buttons,
                        QMessageBox::StandardButton defaultButton,
                        QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
    void questionReq(QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton defaultButton,
                     QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
    void warningReq(QWidget *parent, const QString &title, const QString &text,
                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                    QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
    void criticalReq(QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton defaultButton,
                     QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
    void Log(const QString &text, VelLog::MessageType type = VelLog::Info, bool msgBox = false);
    // A box nobody could see, with the answer it took (Unattended); from the asking thread. A dialog
    // of the program's own (MayOpenDialog) comes with the answer NoButton: its text ends with the
    // answer taken.
    void Unanswered(QWidget *parent, const QString &title, const QString &text, VelMsgBox::Kind kind,
                    QMessageBox::StandardButton answer);

private:
    VelMsgBox();

    static QMessageBox::StandardButton Ask(Kind kind, QWidget *parent, const QString &title,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);

    QThread *m_guiThread = nullptr;
    VelMsgBoxGuiWorker *m_guiWorker = nullptr;
};

// The answer and hand-over pointers of the requests travel through queued connections as they are.
Q_DECLARE_METATYPE(QMessageBox::StandardButton *)
Q_DECLARE_METATYPE(VelMsgBoxHandOver *)
Q_DECLARE_METATYPE(VelMsgBox::Kind)
