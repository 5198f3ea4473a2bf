// Every 7-series PLL class at every speed grade, core supply and starting quad PLL: for the line
// rates a grid of reference clocks reaches (and rates next to them), a rate is supported exactly
// when clocks are listed for it, and every listed clock solves to a divider set that the
// transceiver guides' relations confirm. The Zevod fPLLs get the same check.

#include "TransceiverSweep.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/series7/CPll_Kintex7.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/CPll_Virtex7_Gtx.h"
#include "devices/transceivers/series7/CPll_Zynq7000_Kintex7.h"
#include "devices/transceivers/series7/QPll_Artix7.h"
#include "devices/transceivers/series7/QPll_Kintex7.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gth.h"
#include "devices/transceivers/series7/QPll_Virtex7_Gtx.h"
#include "devices/transceivers/series7/QPll_Zynq7000_Artix7.h"
#include "devices/transceivers/series7/QPll_Zynq7000_Kintex7.h"
#include "devices/transceivers/zevod/fPll_Arria10.h"
#include "devices/transceivers/zevod/fPll_Cyclone10.h"
#include "devices/transceivers/zevod/fPll_Stratix10.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace TransceiverTest;

namespace {

constexpr quint64 G = 1000000000;
constexpr quint64 M = 1000000;

// What the guides say about each transceiver type: the divider values and the VCO bands.
const GuideFacts GtxCpll{{1, 2}, {1, 2, 3, 4, 5}, {4, 5}, {1, 2, 4, 8}, 1, {{1600 * M, 3300 * M}}, 60 * M};
const GuideFacts GtpPll{{1, 2}, {1, 2, 3, 4, 5}, {4, 5}, {1, 2, 4, 8}, 1, {{1600 * M, 3300 * M}}, 60 * M};
const GuideFacts GtxQpll{{1, 2, 3, 4}, {16, 20, 32, 40, 64, 66, 80, 100}, {1}, {1, 2, 4, 8, 16}, 2,
                         {{5930 * M, 8 * G}, {9800 * M, 12500 * M}}, 60 * M};
const GuideFacts GthCpll{{1, 2}, {1, 2, 3, 4, 5}, {4, 5}, {1, 2, 4, 8}, 1, {{1600 * M, 5160 * M}}, 60 * M};
const GuideFacts GthQpll{{1, 2, 3, 4}, {16, 20, 32, 40, 64, 66, 80, 100}, {1}, {1, 2, 4, 8, 16}, 2,
                         {{8 * G, 13100 * M}}, 60 * M};

struct ClassCase
{
    const char *Name;
    Maker Make;
    const GuideFacts *Guide;
};

const QList<ClassCase> &Classes()
{
    static const QList<ClassCase> classes = {
        {"CPll_Kintex7", MakerOf<CPll_Kintex7>(), &GtxCpll},
        {"CPll_Zynq7000_Kintex7", MakerOf<CPll_Zynq7000_Kintex7>(), &GtxCpll},
        {"CPll_Virtex7_Gtx", MakerOf<CPll_Virtex7_Gtx>(), &GtxCpll},
        {"CPll_Virtex7_Gth", MakerOf<CPll_Virtex7_Gth>(), &GthCpll},
        {"QPll_Kintex7", MakerOf<QPll_Kintex7>(), &GtxQpll},
        {"QPll_Zynq7000_Kintex7", MakerOf<QPll_Zynq7000_Kintex7>(), &GtxQpll},
        {"QPll_Virtex7_Gtx", MakerOf<QPll_Virtex7_Gtx>(), &GtxQpll},
        {"QPll_Virtex7_Gth", MakerOf<QPll_Virtex7_Gth>(), &GthQpll},
        {"QPll_Artix7", MakerOf<QPll_Artix7>(), &GtpPll},
        {"QPll_Zynq7000_Artix7", MakerOf<QPll_Zynq7000_Artix7>(), &GtpPll},
    };
    return classes;
}

// Reference clocks within every 7-series family's limits.
const QList<quint64> ClockGrid = {62500000,  100000000, 122880000, 125000000,
                                  156250000, 161132812, 250000000, 312500000};

} // namespace

class tst_SweepSevenSeries : public QObject
{
    Q_OBJECT
private slots:
    void sweep_data();
    void sweep();
    void fPll_data();
    void fPll();
};

void tst_SweepSevenSeries::sweep_data()
{
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QString>("speedGrade");
    QTest::addColumn<int>("millivolts");
    QTest::addColumn<int>("qpllIndex");
    for (int c = 0; c < Classes().size(); ++c) {
        const bool quad = QByteArray(Classes().at(c).Name).startsWith("QPll");
        for (const char *grade : {"-1", "-2", "-3", "-2L"}) {
            for (int mv : {900, 1000}) {
                for (int index = 0; index < (quad ? 2 : 1); ++index) {
                    QTest::addRow("%s %s %d mV QPLL%d", Classes().at(c).Name, grade, mv, index)
                        << c << QString::fromLatin1(grade) << mv << index;
                }
            }
        }
    }
}

void tst_SweepSevenSeries::sweep()
{
    QFETCH(int, classIndex);
    QFETCH(QString, speedGrade);
    QFETCH(int, millivolts);
    QFETCH(int, qpllIndex);
    const ClassCase &cls = Classes().at(classIndex);

    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(false);
    std::unique_ptr<PllXil> pll(cls.Make(&link));
    pll->SetPackage(QStringLiteral("ffg1156"));
    pll->SetSpeedGrade(speedGrade);
    pll->SetCoreVoltage(millivolts);
    pll->SetUserSide(1);
    auto *qpll = dynamic_cast<QPll *>(pll.get());
    if (qpll)
        qpll->SetQpllIndex(qpllIndex);

    const QString fault = SweepPll(pll.get(), *cls.Guide, ClockGrid);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (qpll)
        QVERIFY(qpll->QpllNumber() == 1 || qpll->QpllNumber() == 2);
}

void tst_SweepSevenSeries::fPll_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("Cyclone 10") << "Cyclone 10";
    QTest::newRow("Arria 10") << "Arria 10";
    QTest::newRow("Stratix 10") << "Stratix 10";
}

void tst_SweepSevenSeries::fPll()
{
    QFETCH(QString, family);
    CfgDBLinkSettings link;
    link.Fpga()->SetFamily(family);
    std::unique_ptr<PllAlt> pll;
    if (family == QLatin1String("Cyclone 10"))
        pll.reset(new fPll_Cyclone10(&link));
    else if (family == QLatin1String("Arria 10"))
        pll.reset(new fPll_Arria10(&link));
    else
        pll.reset(new fPll_Stratix10(&link));

    QList<quint64> rates;
    for (quint64 f : {Q_UINT64_C(100000000), Q_UINT64_C(156250000)}) {
        pll->SetRefClk(f);
        const QList<quint64> reached = pll->LineRates();
        // Every 16th rate, the first and the last, each with its neighbour.
        for (int i = 0; i < reached.size(); ++i) {
            if (i % 16 == 0 || i == reached.size() - 1)
                rates << reached.at(i) << reached.at(i) + 1;
        }
    }
    rates << 0 << 18 * G;
    quint64 vcoMin = 0, vcoMax = 0;
    pll->VcoRange(&vcoMin, &vcoMax);
    for (quint64 rate : qAsConst(rates)) {
        const QList<quint64> clocks = pll->RefClocksForLineRate(rate);
        QCOMPARE(pll->IsLineRateSupported(rate), !clocks.isEmpty());
        // Every listed clock on a few rates, a spread of them on the others.
        const int step = rates.indexOf(rate) < 4 ? 1 : qMax(1, clocks.size() / 24);
        for (int i = 0; i < clocks.size(); i += step) {
            const quint64 clock = clocks.at(i);
            const FPllCounters c = pll->SolveCounters(clock, rate);
            QVERIFY2(c.N >= 1 && c.N <= 32 && c.M >= 8 && c.M <= 127
                         && QList<int>({1, 2, 4, 8}).contains(c.L),
                     qPrintable(QStringLiteral("%1 Hz for %2 bit/s").arg(clock).arg(rate)));
            // VCO = 2 x M x f / N, rate = VCO / L: within 0.1 ppm (the clock was truncated once).
            const quint64 vco = 2 * quint64(c.M) * clock / quint64(c.N);
            QVERIFY(vco >= vcoMin - vcoMin / 10000000 && vco <= vcoMax);
            QVERIFY(WithinTenthPpm(2 * quint64(c.M) * clock, quint64(c.N) * quint64(c.L), rate, 1));
            const quint64 h = rate / 2;
            if ((h * quint64(c.L)) % quint64(c.M) == 0 && rate % 2 == 0)
                QCOMPARE(2 * quint64(c.M) * clock, rate * quint64(c.N) * quint64(c.L));
        }
    }
}

QTEST_GUILESS_MAIN(tst_SweepSevenSeries)
#include "tst_SweepSevenSeries.moc"
