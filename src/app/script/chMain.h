#pragma once

#include "script/ScriptCmdHandler.h"

#include <QObject>
#include <QString>

class MainWindow;
class MMRAccess;
class Oscillator;
class StatusIndicators;

// The root of the script handler tree. It answers the application-wide properties (the current
// context, the dialogs switch, the window mode, the link state, raw probe registers and the
// probe's oscillator), makes other paths relative to the current context (paths starting with
// project or probe excepted), offers them to its children and reports an unknown context when
// nobody answered. It also relays the texts of message boxes suppressed while dialogs are off.
// One per process; GUI thread only.
class chMain : public QObject, public ScriptCmdHandler
{
    Q_OBJECT

public:
    // The root, created on the first call with these objects; a root whose window has gone takes
    // the objects of the next window that asks for it.
    static chMain *Instance(MainWindow *window, MMRAccess *registers, Oscillator *oscillator,
                            StatusIndicators *indicators);
    // The main window is going: forget it, its probe objects and the children it added.
    void Detach();

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

    QString Context() const { return m_context; }

signals:
    void MessageChannel(const QString &text);

private:
    chMain() = default;

    void Fail(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &message);
    void Answer(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &result);
    void ContextProperty(ScriptCmd &cmd, ScriptCmdReply &reply);
    void ShowDialogs(ScriptCmd &cmd, ScriptCmdReply &reply);
    void UiModeProperty(ScriptCmd &cmd, ScriptCmdReply &reply);
    void IpLinkUp(ScriptCmd &cmd, ScriptCmdReply &reply);
    void WriteRegister(ScriptCmd &cmd, ScriptCmdReply &reply);
    void ReadRegister(ScriptCmd &cmd, ScriptCmdReply &reply);
    void OscillatorStep(ScriptCmd &cmd, ScriptCmdReply &reply);

    MainWindow *m_window = nullptr;
    MMRAccess *m_registers = nullptr;
    Oscillator *m_oscillator = nullptr;
    StatusIndicators *m_indicators = nullptr;
    QString m_context;
};
