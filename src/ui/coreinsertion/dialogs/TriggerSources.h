#pragma once

#include <QString>
#include <QStringList>

// The trigger sources of one capture unit and their equation terms: "Trigger Unit %1" for the
// trigger units, then "Capture Unit %1" for the other capture units (the unit's own one left out);
// a term is "TU" or "CU" with the unit's number, after "!" when inverted.
namespace TriggerSources {

QStringList Names(int nrTriggerUnits, int nrCaptureUnits, int ownIndex);
// The term of a source name; empty for a name that is neither kind.
QString Term(const QString &name, bool inverted);

struct ParsedTerm
{
    QString name; // empty when the text is no term
    bool inverted = false;
};
// Reads a term back: "!" is optional, then "TU" or "CU" and a whole decimal number.
ParsedTerm Parse(QString text);

// The bit of source list index i in the masks and tap numbers: the own capture unit keeps its place.
inline int SourceNumber(int index, int nrTriggerUnits, int ownIndex)
{
    return index >= nrTriggerUnits + ownIndex ? index + 1 : index;
}

} // namespace TriggerSources
