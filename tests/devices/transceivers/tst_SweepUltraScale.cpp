// Every UltraScale and UltraScale+ PLL class (and the GTM channel PLL, built directly) at a range
// of speed grades and core supplies: the sweep of TransceiverSweep.h against the UltraScale
// transceiver guides and data sheets (CPLL VCO 2.0 to 6.25 GHz, QPLL0 9.8 to 16.375 GHz, QPLL1 8.0
// to 13.0 GHz, GTM VCO 9.8 to 14.5 GHz).

#include "TransceiverSweep.h"
#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/CPll_Virtex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/CPll_Virtex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascale/QPll_Virtex_UltraScale_Gth.h"
#include "devices/transceivers/ultrascale/QPll_Virtex_UltraScale_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Artix_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Artix_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Virtex_UltraScalePlus_Gtm.h"
#include "devices/transceivers/ultrascaleplus/CPll_Virtex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Artix_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Artix_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Virtex_UltraScalePlus_Gty.h"
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gth.h"
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gty.h"
#include "project/CfgDBLinkSettings.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace TransceiverTest;

namespace {

constexpr quint64 G = 1000000000;
constexpr quint64 M = 1000000;

QList<int> Range(int from, int to)
{
    QList<int> list;
    for (int n = from; n <= to; ++n)
        list << n;
    return list;
}

const GuideFacts Cpll{{1, 2}, {1, 2, 3, 4, 5}, {4, 5}, {1, 2, 4, 8}, 1, {{2 * G, 6250 * M}}, 60 * M};
const GuideFacts QpllGth{{1, 2, 3, 4},
                         {16, 20, 32, 40, 60, 64, 66, 80, 84, 90, 96, 100, 112, 120, 125, 150, 160},
                         {1}, {1, 2, 4, 8, 16}, 2, {{9800 * M, 16375 * M}, {8 * G, 13 * G}}, 60 * M};
const GuideFacts QpllWide{{1, 2, 3, 4}, Range(16, 160), {1}, {1, 2, 4, 8, 16}, 2,
                          {{9800 * M, 16375 * M}, {8 * G, 13 * G}}, 60 * M};
const GuideFacts Gtm{{1, 2, 3, 4}, Range(16, 160), {1}, {1, 2}, 1, {{9800 * M, 14500 * M}}, 60 * M};

struct ClassCase
{
    const char *Name;
    Maker Make;
    const GuideFacts *Guide;
};

const QList<ClassCase> &Classes()
{
    static const QList<ClassCase> classes = {
        {"CPll_Kintex_UltraScale_Gth", MakerOf<CPll_Kintex_UltraScale_Gth>(), &Cpll},
        {"CPll_Kintex_UltraScale_Gty", MakerOf<CPll_Kintex_UltraScale_Gty>(), &Cpll},
        {"CPll_Virtex_UltraScale_Gth", MakerOf<CPll_Virtex_UltraScale_Gth>(), &Cpll},
        {"CPll_Virtex_UltraScale_Gty", MakerOf<CPll_Virtex_UltraScale_Gty>(), &Cpll},
        {"QPll_Kintex_UltraScale_Gth", MakerOf<QPll_Kintex_UltraScale_Gth>(), &QpllGth},
        {"QPll_Kintex_UltraScale_Gty", MakerOf<QPll_Kintex_UltraScale_Gty>(), &QpllWide},
        {"QPll_Virtex_UltraScale_Gth", MakerOf<QPll_Virtex_UltraScale_Gth>(), &QpllGth},
        {"QPll_Virtex_UltraScale_Gty", MakerOf<QPll_Virtex_UltraScale_Gty>(), &QpllWide},
        {"CPll_Kintex_UltraScalePlus_Gth", MakerOf<CPll_Kintex_UltraScalePlus_Gth>(), &Cpll},
        {"CPll_Zynq_UltraScalePlus_Gth", MakerOf<CPll_Zynq_UltraScalePlus_Gth>(), &Cpll},
        {"CPll_Kintex_UltraScalePlus_Gty", MakerOf<CPll_Kintex_UltraScalePlus_Gty>(), &Cpll},
        {"CPll_Virtex_UltraScalePlus_Gty", MakerOf<CPll_Virtex_UltraScalePlus_Gty>(), &Cpll},
        {"CPll_Zynq_UltraScalePlus_Gty", MakerOf<CPll_Zynq_UltraScalePlus_Gty>(), &Cpll},
        {"CPll_Artix_UltraScalePlus_Gth", MakerOf<CPll_Artix_UltraScalePlus_Gth>(), &Cpll},
        {"CPll_Artix_UltraScalePlus_Gty", MakerOf<CPll_Artix_UltraScalePlus_Gty>(), &Cpll},
        {"CPll_Virtex_UltraScalePlus_Gtm", MakerOf<CPll_Virtex_UltraScalePlus_Gtm>(), &Gtm},
        {"QPll_Kintex_UltraScalePlus_Gth", MakerOf<QPll_Kintex_UltraScalePlus_Gth>(), &QpllGth},
        {"QPll_Zynq_UltraScalePlus_Gth", MakerOf<QPll_Zynq_UltraScalePlus_Gth>(), &QpllGth},
        {"QPll_Kintex_UltraScalePlus_Gty", MakerOf<QPll_Kintex_UltraScalePlus_Gty>(), &QpllWide},
        {"QPll_Virtex_UltraScalePlus_Gty", MakerOf<QPll_Virtex_UltraScalePlus_Gty>(), &QpllWide},
        {"QPll_Zynq_UltraScalePlus_Gty", MakerOf<QPll_Zynq_UltraScalePlus_Gty>(), &QpllWide},
        {"QPll_Artix_UltraScalePlus_Gth", MakerOf<QPll_Artix_UltraScalePlus_Gth>(), &QpllWide},
        {"QPll_Artix_UltraScalePlus_Gty", MakerOf<QPll_Artix_UltraScalePlus_Gty>(), &QpllWide},
    };
    return classes;
}

const QList<quint64> ClockGrid = {100000000, 125000000, 156250000, 161132812, 312500000};

} // namespace

class tst_SweepUltraScale : public QObject
{
    Q_OBJECT
private slots:
    void sweep_data();
    void sweep();
};

void tst_SweepUltraScale::sweep_data()
{
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QString>("speedGrade");
    QTest::addColumn<int>("millivolts"); // 0: the class's own
    for (int c = 0; c < Classes().size(); ++c) {
        for (const char *grade : {"-1", "-2", "-3", "-2L"}) {
            for (int mv : {0, 720, 900, 950}) {
                QTest::addRow("%s %s %d mV", Classes().at(c).Name, grade, mv)
                    << c << QString::fromLatin1(grade) << mv;
            }
        }
    }
}

void tst_SweepUltraScale::sweep()
{
    QFETCH(int, classIndex);
    QFETCH(QString, speedGrade);
    QFETCH(int, millivolts);
    const ClassCase &cls = Classes().at(classIndex);
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(false);
    std::unique_ptr<PllXil> pll(cls.Make(&link));
    pll->SetSpeedGrade(speedGrade);
    if (millivolts)
        pll->SetCoreVoltage(millivolts);
    pll->SetUserSide(1);
    // The quad PLLs reach thousands of rates from the grid: take a spread of them; their 145-value
    // feedback lists list hundreds of clocks per rate: solve a spread of those too.
    const bool quad = cls.Guide->F == 2;
    const bool wide = cls.Guide->N2s.size() > 100;
    int solved = 0;
    const QString fault =
        SweepPll(pll.get(), *cls.Guide, ClockGrid, quad || wide ? 30 : 0, wide ? 8 : 0, &solved);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(tst_SweepUltraScale)
#include "tst_SweepUltraScale.moc"
