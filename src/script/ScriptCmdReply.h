#pragma once

#include <QMetaType>
#include <QString>

// The answer to one script command: a result text on success (code 0), else a non-zero code and
// a message.
class ScriptCmdReply
{
public:
    QString Result() const { return m_result; }
    void SetResult(const QString &result) { m_result = result; }
    qint32 Code() const { return m_code; }
    void SetCode(qint32 code) { m_code = code; }
    QString Message() const { return m_message; }
    void SetMessage(const QString &message) { m_message = message; }
    void Clear();

private:
    QString m_result;
    qint32 m_code = 0;
    QString m_message;
};

Q_DECLARE_METATYPE(ScriptCmdReply)
