/*
 * Converts between the full names of trigger sources, such as "Trigger Unit 2", and the short
 * terms an equation uses, such as "TU2" or "!CU3".
 */
#include "ui/coreinsertion/dialogs/TriggerSources.h"

namespace TriggerSources {

QStringList Names(int nrTriggerUnits, int nrCaptureUnits, int ownIndex)
{
    QStringList names;
    for (int i = 1; i <= nrTriggerUnits; ++i)
        names << QStringLiteral("Trigger Unit %1").arg(i);
    // Unit numbers start at 1 but ownIndex starts at 0, hence the + 1: with 3 capture units and
    // ownIndex 1, units 1 and 3 are listed.
    for (int i = 1; i <= nrCaptureUnits; ++i)
        if (i != ownIndex + 1)
            names << QStringLiteral("Capture Unit %1").arg(i);
    return names;
}

QString Term(const QString &name, bool inverted)
{
    static const QString tu = QStringLiteral("Trigger Unit");
    static const QString cu = QStringLiteral("Capture Unit");
    QString rest = name;
    QString kind;
    if (name.contains(tu)) {
        kind = QStringLiteral("TU");
        rest.remove(tu);
    } else if (name.contains(cu)) {
        kind = QStringLiteral("CU");
        rest.remove(cu);
    } else {
        return QString();
    }
    return (inverted ? QStringLiteral("!") : QString()) + QStringLiteral("%1%2").arg(kind).arg(rest.trimmed().toInt());
}

ParsedTerm Parse(QString text)
{
    ParsedTerm term;
    // A lone "!" or an unknown kind still comes back with inverted set, so callers must test the
    // name.
    if (text.startsWith(QLatin1Char('!'))) {
        term.inverted = true;
        text.remove(0, 1);
    }
    const QString kind = text.left(2);
    bool ok = false;
    const int number = text.mid(2).toInt(&ok, 10);
    // toInt also accepts a sign or leading blanks, so the digit test is what refuses "TU-1" and
    // "TU 1".
    if (!ok || text.size() < 3 || !text.at(2).isDigit())
        return term;
    if (kind == QLatin1String("TU"))
        term.name = QStringLiteral("Trigger Unit %1").arg(number);
    else if (kind == QLatin1String("CU"))
        term.name = QStringLiteral("Capture Unit %1").arg(number);
    return term;
}

} // namespace TriggerSources
