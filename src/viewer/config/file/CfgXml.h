#pragma once

#include <QColor>
#include <QString>

// The attribute encodings of the wave configuration file: decimal numbers, flags "1" / "0" (any
// number but 0 reads true), colours "r,g,b,a". Numbers that do not parse read as 0.
namespace CfgXml {

QString ColorText(const QColor &color);
// The colour of "r,g,b,a"; fewer than four parts leave fallback; a part outside 0..255 gives an
// invalid colour.
QColor ParseColor(const QString &text, const QColor &fallback);
QString FlagText(bool flag);
bool ParseFlag(const QString &text);
quint64 ParseUnsigned(const QString &text);

} // namespace CfgXml
