#pragma once

// The benchmarks' VCD file: a clock toggling every step, counters changing every step, buses and
// bits changing at 1 to 20 % of the steps, and static signals; half single bits, half buses of 4
// to 64 bits, in two scopes of two groups. The values of every n-th signal can be kept as they
// were written, to check an import against.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QVector>

#include <random>
#include <vector>

namespace VcdBenchFile {

struct GenSignal
{
    QByteArray id;
    QString name; // full name, "/bench/group50/s60"
    int width = 1;
    enum Kind { Clock, Counter, Random, Static } kind = Random;
    quint32 changeIn1000 = 0; // per step
    quint64 value = 0;
};

// The values a signal took, at their times; a value is kept only where it differs from the one
// before.
struct Written
{
    int width = 1;
    QVector<quint64> times;
    QVector<quint64> values;

    void Add(quint64 time, quint64 value)
    {
        if (!values.isEmpty() && values.last() == value)
            return;
        times.append(time);
        values.append(value);
    }
};
// Written values by full name.
using Sample = QMap<QString, Written>;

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

// Writes the file; returns the number of value changes written. With a sample, the values of
// every sampleEvery-th signal go there too.
inline quint64 Generate(const QString& path, quint64 steps, int nrOfSignals = 200,
                        Sample* sample = nullptr, int sampleEvery = 1)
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
    QString scope = QStringLiteral("/bench");
    for (size_t i = 0; i < sigs.size(); ++i) {
        if (i == size_t(half / 2) || i == size_t(half + half / 2)) {
            out += "$scope module group" + QByteArray::number(int(i)) + " $end\n";
            scope = QStringLiteral("/bench/group%1").arg(i);
        }
        out += "$var wire " + QByteArray::number(sigs[i].width) + " " + sigs[i].id + " s" +
               QByteArray::number(int(i));
        sigs[i].name = QStringLiteral("%1/s%2").arg(scope).arg(i);
        if (sigs[i].width > 1)
            out += " [" + QByteArray::number(sigs[i].width - 1) + ":0]";
        out += " $end\n";
        if (i == size_t(half - 1) || i == size_t(nrOfSignals - 1)) {
            out += "$upscope $end\n";
            scope = QStringLiteral("/bench");
        }
    }
    // The sampled signals, and where their values go.
    std::vector<Written*> kept(sigs.size(), nullptr);
    for (size_t i = 0; sample && i < sigs.size(); i += size_t(qMax(1, sampleEvery))) {
        kept[i] = &(*sample)[sigs[i].name];
        kept[i]->width = sigs[i].width;
    }
    out += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    for (size_t i = 0; i < sigs.size(); ++i) {
        AppendValue(&out, sigs[i]);
        if (kept[i])
            kept[i]->Add(0, sigs[i].value);
    }
    out += "$end\n";
    quint64 changes = sigs.size();
    for (quint64 step = 1; step < steps; ++step) {
        out += '#';
        out += QByteArray::number(step * 10);
        out += '\n';
        for (size_t i = 0; i < sigs.size(); ++i) {
            GenSignal& s = sigs[i];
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
                if (kept[i])
                    kept[i]->Add(step * 10, s.value);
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
