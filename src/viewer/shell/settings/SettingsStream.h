#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The viewer settings of a settings bundle ("Global.cfg"): key and value pairs one after the
// other as a QDataStream of Qt 5.12 writes them (big-endian, no count, no terminator), the values
// of the plain types a settings store holds: none, bool, the integers, double and text.
class SettingsStream
{
public:
    using Pairs = QList<QPair<QString, QVariant>>;

    static bool IsPlain(const QVariant &value);
    // The pairs with plain values; others are left out.
    static QByteArray Write(const Pairs &pairs);
    // Every pair of the bytes; false (and no pair) when a value is of another type or a length
    // reaches past the bytes there are, so a damaged stream costs no more than its size.
    static bool Read(const QByteArray &bytes, Pairs *pairs);
};
