#pragma once

#include <QString>
#include <QStringList>

// The items as a sentence lists them, the last two joined by the conjunction ("and", "or"):
// "a", "a or b", "a, b or c"; empty for none.
QString ListedInWords(const QStringList &items, const QString &conjunction);
