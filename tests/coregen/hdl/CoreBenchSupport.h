#pragma once

// What the core's GHDL suites share: the program's register road through the simulated probe to a
// recording core, and the benches' sample source.

#include "../../probe/SimLink.h"
#include "GhdlBench.h"
#include "RecordingCore.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// One probe connection whose I2C channel 4 holds the recording core at 0x08.
struct RegisterRoad
{
    SimLink link;
    std::shared_ptr<RecordingCore> core = std::make_shared<RecordingCore>();

    RegisterRoad() { link.probe->AttachI2cDevice(4, 0x08, core); }

    template <typename T> void Wire(T &reg) { reg.SetI2CMaster(link.i2c.get()); }

    // Runs the accesses once to record them, plays them on the VHDL core and runs them again on
    // its answers. Fails the test (returning false) when the bench or the replay goes wrong.
    bool OnCore(GhdlBench &bench, const QStringList &generics, const std::function<void()> &accesses)
    {
        accesses();
        if (!bench.WriteFile("script.txt", core->Script())) {
            qWarning("cannot write the script");
            return false;
        }
        if (!bench.Run(generics, QStringLiteral("200ms"))) {
            qWarning("%s", qPrintable(bench.Log()));
            return false;
        }
        QString error;
        if (!core->StartReplay(bench.ReadFile("replies.txt"), &error)) {
            qWarning("%s\n%s", qPrintable(error), qPrintable(bench.Log()));
            return false;
        }
        accesses();
        if (!core->ReplayMatchesRecord()) {
            qWarning("the replayed run sent other transactions than the recorded one");
            return false;
        }
        return true;
    }
};

// The benches' sample source (tb_pkg.next_sample): bits 0-15 the sample index, the bits above those
// of a 32-bit Galois LFSR (taps 0x80200003, seed 1).
inline QVector<quint64> BenchSources(int width, int samples)
{
    QVector<quint64> v(samples);
    quint32 lfsr = 1;
    for (int n = 0; n < samples; ++n) {
        quint64 x = quint64(n & 0xFFFF);
        for (int b = 16; b < width && b < 48; ++b)
            x |= quint64((lfsr >> (b - 16)) & 1) << b;
        v[n] = x;
        lfsr = (lfsr & 1) ? ((lfsr >> 1) ^ 0x80200003u) : (lfsr >> 1);
    }
    return v;
}

// A value as the binary string of a probe of that width.
inline QString Bin(quint32 v, int width)
{
    return QString::number(v, 2).rightJustified(width, QLatin1Char('0'));
}

// The benches' condition marks (g_COND_START) for trigger probes of these widths in list order:
// '1' on the first bit of each probe, the first character for bit 0.
inline QString ConditionMarks(const QList<int> &probeWidths)
{
    QString marks;
    for (int w : probeWidths)
        marks += QLatin1Char('1') + QString(qMax(0, w - 1), QLatin1Char('0'));
    return marks;
}
