#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// The process-wide table of status-code texts.
//
// A status code is 0 for success, otherwise 0x80SSGGNN (area, group, number). Every layer passes
// the code upward unchanged; the caller that reports it takes the text from GetMessageWithId and
// logs it as an error. The table is built once, on first use, and never changes afterwards, so
// lookups need no lock.
class ReturnMessages
{
public:
    // The table, built on the first call (thread-safe).
    static ReturnMessages *instance();

    // The code's text, or the fallback text (which carries the id line) for an unknown code.
    virtual QString GetMessage(quint32 code) const;
    // The code's text followed by "\nMessage id : 0x%1", or the fallback text.
    virtual QString GetMessageWithId(quint32 code) const;
    // The same with the reason the code has this time after the code's text (nothing when empty).
    QString GetMessageWithId(quint32 code, const QString &reason) const;
    // Whether the table holds the code.
    bool Contains(quint32 code) const;
    // "\nMessage id : 0x" and the code as eight lower-case hexadecimal digits.
    static QString IdLine(quint32 code);

private:
    ReturnMessages();
    ReturnMessages(const ReturnMessages &) = delete;
    ReturnMessages &operator=(const ReturnMessages &) = delete;

    // Every code has one finished text; GetMessage and GetMessageWithId both start from it.
    QHash<quint32, QString> m_texts;
};
