#pragma once

// A VCD file through the waveform converters: vcd2fst makes an FST file beside it, fst2vcd writes
// it back as VCD text. An empty result means a converter refused the file or failed.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace FstRoundTrip {

inline QByteArray Run(const QString &vcd, int timeoutMs = 60000)
{
    const QString fst = vcd + QStringLiteral(".fst");
    if (QProcess::execute(QStringLiteral("vcd2fst"), {vcd, fst}) != 0)
        return QByteArray();
    QProcess back;
    back.start(QStringLiteral("fst2vcd"), {fst});
    if (!back.waitForFinished(timeoutMs) || back.exitStatus() != QProcess::NormalExit ||
        back.exitCode() != 0)
        return QByteArray();
    return back.readAllStandardOutput();
}

} // namespace FstRoundTrip
