#pragma once

#include "script/QConsole.h"
#include "script/TclInterp.h"

#include <QMutex>

// The script console's text widget: a QConsole whose commands run in the Tcl interpreter on its
// own thread. Tcl's parser decides when a typed command is complete; command names complete from
// the interpreter and file names from the folders; "!N" runs history entry N again; a command
// started while one runs is refused. One per process.
class QtclConsole : public QConsole
{
    Q_OBJECT

public:
    // The console, created on the first call with the parent and welcome text (later calls
    // ignore their arguments); a new one after the previous was destroyed.
    static QtclConsole *Instance(QWidget *parent, const QString &welcomeText);
    ~QtclConsole() override;

    // Attaches the root handler to the interpreter, hands it the command history and shows the
    // texts the handler relays.
    void SetRootHandler(QObject *root);

    TclInterp *Interp() { return &m_interp; }

signals:
    // "exit" ran in a console whose owner handles it (TclInterp::SetOwnerHandlesExit), with the
    // status it was given (0 without one).
    void ExitRequested(int status);

protected:
    bool CommandIsComplete(const QString &command) override;
    QString EvaluateCommand(const QString &command, int &code) override;
    // The file is evaluated as tclsh evaluates its script, so that an error says where it failed
    // as tclsh says it.
    QString EvaluateFile(const QString &fileName, const QString &command, int &code) override;
    QStringList CompleteCommandName(const QString &command, QString &prefix) override;
    QStringList CompleteFileName(const QString &command, QString &prefix) override;

private:
    QtclConsole(QWidget *parent, const QString &welcomeText);

    QMutex m_busy;
    TclInterp m_interp;
};
