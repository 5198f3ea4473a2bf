#pragma once

// The benchmarks' VCD file: a clock toggling every step, counters changing every step, buses and
// bits changing at 1 to 20 % of the steps, and static signals; half single bits, half buses of 4
// to 64 bits, in two scopes of two groups.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <random>
#include <vector>

namespace VcdBenchFile {

struct GenSignal
{
    QByteArray id;
    int width = 1;
    enum Kind { Clock, Counter, Random, Static } kind = Random;
    quint32 changeIn1000 = 0; // per step
    quint64 value = 0;
};

inline QByteArray Identifier(int n)
{
    QByteArray id;
    do {
        id.append(char(33 + n % 94));
        n /= 94;
    } while (n > 0);
    return id;
}

inline void AppendValue(QByteArray* out, const GenSignal& s)
{
    if (s.width == 1) {
        out->append(char('0' + (s.value & 1)));
    } else {
        out->append('b');
        for (int i = s.width - 1; i >= 0; --i)
            out->append(char('0' + ((s.value >> i) & 1)));
        out->append(' ');
    }
    out->append(s.id);
    out->append('\n');
}

// Writes the file; returns the number of value changes written.
inline quint64 Generate(const QString& path, quint64 steps, int nrOfSignals = 200)
{
    std::mt19937_64 rng(12345);
    std::vector<GenSignal> sigs;
    const int half = nrOfSignals / 2;
    for (int i = 0; i < nrOfSignals; ++i) {
        GenSignal s;
        s.id = Identifier(i);
        if (i < half) {
            s.width = 1;
            s.kind = i == 0 ? GenSignal::Clock : i < half * 4 / 5 ? GenSignal::Random : GenSignal::Static;
        } else {
            s.width = 4 + int(rng() % 61);
            const int k = (i - half) * 100 / qMax(1, nrOfSignals - half);
            s.kind = k < 8 ? GenSignal::Counter : k < 90 ? GenSignal::Random : GenSignal::Static;
        }
        s.changeIn1000 = 10 + quint32(rng() % 191);
        sigs.push_back(s);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QByteArray out;
    out += "$date today $end\n$version vcd_import bench $end\n$timescale 1ps $end\n";
    out += "$scope module bench $end\n";
    for (size_t i = 0; i < sigs.size(); ++i) {
        if (i == size_t(half / 2) || i == size_t(half + half / 2))
            out += "$scope module group" + QByteArray::number(int(i)) + " $end\n";
        out += "$var wire " + QByteArray::number(sigs[i].width) + " " + sigs[i].id + " s" +
               QByteArray::number(int(i));
        if (sigs[i].width > 1)
            out += " [" + QByteArray::number(sigs[i].width - 1) + ":0]";
        out += " $end\n";
        if (i == size_t(half - 1) || i == size_t(nrOfSignals - 1))
            out += "$upscope $end\n";
    }
    out += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    for (const GenSignal& s : sigs)
        AppendValue(&out, s);
    out += "$end\n";
    quint64 changes = sigs.size();
    for (quint64 step = 1; step < steps; ++step) {
        out += '#';
        out += QByteArray::number(step * 10);
        out += '\n';
        for (GenSignal& s : sigs) {
            bool change = false;
            switch (s.kind) {
            case GenSignal::Clock:
            case GenSignal::Counter:
                change = true;
                s.value = s.kind == GenSignal::Clock ? s.value ^ 1 : s.value + 1;
                break;
            case GenSignal::Random:
                change = rng() % 1000 < s.changeIn1000;
                if (change)
                    s.value = rng();
                break;
            case GenSignal::Static:
                break;
            }
            if (s.width < 64)
                s.value &= (quint64(1) << s.width) - 1;
            if (change) {
                AppendValue(&out, s);
                ++changes;
            }
        }
        if (out.size() > (1 << 22)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    return changes;
}

} // namespace VcdBenchFile
