#pragma once

#include <QString>
#include <QStringList>

// The FPGA families this build's edition generates the debug core for: those whose devices the
// edition's vendor tools build. The device database beside the program holds other vendors'
// families too; the link configuration page offers only these and an insertion run refuses a
// device of any other family before a tool starts.
namespace EditionFamilies {

// The families' display names as the device database names them, in natural order.
QStringList Names();
// True when the family (a display name, compared exactly) is one of them.
bool Contains(const QString &family);
// Their names for a sentence: "Arria 10, Cyclone 10 and Stratix 10".
QString Listed();

} // namespace EditionFamilies
