// Times BigNumberText on the drawing and export path: one converter formats many values of one
// width, as a bus wave or the CSV writer does.
//
// Usage: bench_bignum_text [values per width]

#include "foundation/text/BigNumberText.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Pairs a printed label with the converter method it stands for, so one loop in main can time
// every text reading; a method added here must share this signature.
struct Reading
{
    const char *name;
    QString (BigNumberText::*text)(const uchar *, quint32);
};

} // namespace

int main(int argc, char **argv)
{
    // Text that is not a number parses as 0; raising it to 1 keeps the per-value divisions below
    // from dividing by zero.
    const int values = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const Reading readings[] = {
        {"unsigned", &BigNumberText::ToUnsignedText},
        {"two's complement", &BigNumberText::ToTwosComplementText},
        {"sign and magnitude", &BigNumberText::ToSignBitText},
    };

    std::printf("%-6s %-20s %12s %14s\n", "width", "reading", "ns/value", "values/s");
    for (const quint32 width : {64u, 1000u, 4096u}) {
        const int bytesPerValue = int((width + 7) / 8);
        // Seeded with the width, so each run converts the same samples and its figures can be
        // compared.
        QRandomGenerator random(width);
        QVector<QByteArray> samples;
        for (int i = 0; i < values; ++i) {
            QByteArray bytes(bytesPerValue, Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random.bounded(256));
            // Clears the bits above the width in the last byte: 12 bits take 2 bytes, and the mask
            // 0x0F keeps the low 4 bits of the second.
            if (width % 8)
                bytes.back() = char(uchar(bytes.back()) & ((1u << (width % 8)) - 1));
            samples << bytes;
        }

        BigNumberText converter;
        for (const Reading &reading : readings) {
            // Printing this sum keeps every conversion's result in use, so the compiler has no
            // grounds to drop the timed work.
            qint64 characters = 0;
            QElapsedTimer timer;
            timer.start();
            for (const QByteArray &bytes : qAsConst(samples)) {
                const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
                characters += (converter.*reading.text)(data, width).size();
            }
            // For example, 20000 values in 50 ms give 2500 ns per value, or 400000 values/s.
            const double ns = double(timer.nsecsElapsed()) / values;
            std::printf("%-6u %-20s %12.0f %14.0f   (%lld characters)\n", width, reading.name, ns,
                        1e9 / ns, static_cast<long long>(characters));
        }

        // Allocated before the clock starts and overwritten by each value.
        QByteArray out(bytesPerValue, 0);
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray &bytes : qAsConst(samples)) {
            converter.SignBitToOffsetBytes(reinterpret_cast<const uchar *>(bytes.constData()), width,
                                           reinterpret_cast<uchar *>(out.data()));
        }
        const double ns = double(timer.nsecsElapsed()) / values;
        std::printf("%-6u %-20s %12.0f %14.0f\n", width, "offset binary bytes", ns, 1e9 / ns);
    }
    return 0;
}
