#pragma once

#include <QString>

// One message of an operation's result: an id, a text and a severity, plus whether it has been
// reported already and whether reporting it should also raise a message box.
class VelResMessage
{
public:
    enum Severity { Debug = 1, Logging = 2, Warning = 3, Error = 4, Critical = 5 };

    VelResMessage() = default;
    VelResMessage(int id, const QString &text, int severity, bool handled, bool showMessageBox);

    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    QString Text() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    int Severity() const { return m_severity; }
    void SetSeverity(int severity) { m_severity = severity; }
    bool IsHandled() const { return m_handled; }
    void SetHandled(bool handled) { m_handled = handled; }
    bool ShowMessageBox() const { return m_showMessageBox; }
    void SetShowMessageBox(bool show) { m_showMessageBox = show; }

    // Error and Critical messages make their result a failure.
    bool IsFailure() const { return m_severity > Warning; }

    // "Debug", "Logging", "Warning", "Error", "Critical"; "None" for any other value.
    static QString SeverityName(int severity);

private:
    int m_id = 0;
    QString m_text;
    int m_severity = Error;
    bool m_handled = false;
    bool m_showMessageBox = false;
};
