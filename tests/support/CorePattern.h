#pragma once

// The trigger pattern a capture unit's debug core gets, read back from the configuration stream
// of IPCaptureCtrl::BuildStream: for trigger unit 0, the pattern symbols of `width` probe bits
// from bit `firstBit` of the unit's trigger signals, as one character per bit, most significant
// first ("0", "1", "R", "F", "B", "N", "X"; "?" for a code no "==" condition gives). The unit's
// data group selector must have no bits (one data group).

#include "capture/IPCaptureCtrl.h"

#include <QByteArray>
#include <QString>

inline QString CorePattern(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging, int unit,
                           int firstBit, int width)
{
    IPCaptureCtrl ctrl(core, debugging);
    ctrl.SetCaptureUnit(unit);
    const QByteArray stream = ctrl.BuildStream();
    static const char symbols[] = "01RFBN?X";
    QString pattern(width, QLatin1Char('?'));
    for (int bit = 0; bit < width; ++bit) {
        const int at = 3 * (firstBit + bit);
        int code = 0;
        for (int i = 0; i < 3; ++i) {
            const int pos = at + i;
            if (pos / 8 < stream.size() && ((quint8(stream.at(pos / 8)) >> (pos % 8)) & 1u))
                code |= 1 << i;
        }
        pattern[width - 1 - bit] = QLatin1Char(symbols[code]);
    }
    return pattern;
}
