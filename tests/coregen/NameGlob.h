#pragma once

// The name filters of the vendor tools' constraint commands (Quartus's get_registers and
// get_nets patterns, Vivado's "NAME =~"): "*" stands for any text, hierarchy separators
// included, every other character for itself; names compare without regard to case, as VHDL's.

#include <QRegularExpression>
#include <QStringList>

inline bool NameGlobMatchesAny(const QStringList &names, const QString &glob)
{
    QString pattern;
    for (const QChar ch : glob)
        pattern += ch == QLatin1Char('*') ? QStringLiteral(".*") : QRegularExpression::escape(QString(ch));
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
    for (const QString &n : names) {
        if (re.match(n).hasMatch())
            return true;
    }
    return false;
}
