// The limits of the UltraScale and UltraScale+ PLL classes over every speed grade form, core
// supply (700 to 1000 mV, the thresholds 720 and 850 mV on both sides), quad PLL number and
// output divider, against a reference written from the families' tables.

#include "TransceiverTest.h"
#include "devices/FrequencyValues.h"
#include "devices/transceivers/pll/DeviceAC.h"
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

using TransceiverTest::Maker;
using TransceiverTest::MakerOf;

namespace {

// A limit pair as texts; "0" for none.
struct Limits
{
    const char *Min;
    const char *Max;
};
const Limits None{"0", "0"};

struct Ask
{
    bool One, Two, Three; // the speed grade holds the digit
    int Mv;
    int Number; // quad PLL number
    int D;
};

// One table row per output divider 1, 2, 4, 8, 16.
using Row = QList<const char *>;
int Index(int d)
{
    const QList<int> ds = {1, 2, 4, 8, 16};
    return ds.indexOf(d);
}
Limits FromRows(const Row &mins, const Row &maxes, int d)
{
    const int i = Index(d);
    if (i < 0 || i >= mins.size() || !mins.at(i))
        return None;
    return {mins.at(i), maxes.isEmpty() || !maxes.at(i) ? "0" : maxes.at(i)};
}

const Row CMin = {"4.0", "2.0", "1.0", "0.5"};
const Row CWide = {"12.5", "6.25", "3.125", "1.5625"};
const Row CNarrow = {"8.5", "4.25", "2.125", "1.0625"};
const Row Q0Min = {"9.8", "4.9", "2.45", "1.225", "0.6125"};
const Row Q1Min = {"8.0", "4.0", "2.0", "1.0", "0.5"};

struct Reference
{
    const char *Name;
    TransceiverTest::Maker Make;
    std::function<Limits(const Ask &)> Vco;
    std::function<Limits(const Ask &)> Rate;
    int DefaultMv;
};

Limits QuadVco(const Ask &a)
{
    return a.Number == 1 ? Limits{"9.8", "16.375"} : Limits{"8.0", "13.0"};
}

Limits Quad(const Ask &a, const Row &q0Max, const Row &q1Max)
{
    if (a.Number == 1)
        return FromRows(Q0Min, q0Max, a.D);
    if (a.Number == 2)
        return FromRows(Q1Min, q1Max, a.D);
    return None;
}

// UltraScale channel PLLs.
Limits UsCpllRate(const Ask &a, const Row *row)
{
    return row ? FromRows(CMin, *row, a.D) : None;
}
Limits KusGthCpllRate(const Ask &a)
{
    const Row *row = nullptr;
    if (a.Mv == 950)
        row = a.Two ? &CWide : a.One ? &CNarrow : nullptr;
    else if (a.Mv == 1000)
        row = &CWide;
    else if (a.Mv == 900)
        row = &CNarrow;
    return UsCpllRate(a, row);
}
Limits KusGtyCpllRate(const Ask &a)
{
    return UsCpllRate(a, a.Two ? &CWide : a.One ? &CNarrow : nullptr);
}
Limits KusCpllVco(const Ask &a)
{
    return {"2.0", a.One ? "4.25" : "6.25"};
}
Limits VusCpllVco(const Ask &a)
{
    return {"2.0", a.One && a.Mv == 950 ? "4.25" : "6.25"};
}
Limits VusCpllRate(const Ask &a)
{
    return FromRows(CMin, a.One && a.Mv == 950 ? CNarrow : CWide, a.D);
}

// UltraScale quad PLLs.
Limits KusGthQpllRate(const Ask &a)
{
    const bool top = a.Three || a.Two;
    return Quad(a, {top ? "16.375" : "12.5", "8.1875", "4.0938", "2.0469", "1.0234"},
                {top ? "13.0" : "12.5", "6.5", "3.25", "1.625", "0.8125"});
}
Limits KusGtyQpllRate(const Ask &a)
{
    return Quad(a, {a.Two ? "16.375" : "12.5", "8.1875", "4.0938", "2.0469", "1.0234"},
                {a.Three || a.Two ? "13.0" : "12.5", "6.5", "3.25", "1.625", "0.8125"});
}
Limits VusGthQpllRate(const Ask &a)
{
    const bool low = a.One && a.Mv == 950;
    return Quad(a, {low ? "12.5" : "16.375", "8.1875", "4.0938", "2.0469", "1.0234"},
                {low ? "12.5" : "13.0", "6.5", "3.25", "1.625", "0.8125"});
}
Limits VusGtyQpllRate(const Ask &a)
{
    const bool low = a.One && a.Mv == 950;
    return Quad(a, {low ? "12.5" : "16.375", "8.1875", "4.09375", "2.04688", "1.02344"},
                {low ? "12.5" : "13.0", "6.5", "3.25", "1.625", "0.8125"});
}

// UltraScale+ channel PLLs.
bool W850(const Ask &a)
{
    return a.Three || (a.Mv >= 850 && a.Two);
}
bool W720(const Ask &a)
{
    return a.Three || (a.Mv >= 720 && a.Two);
}
bool A850(const Ask &a)
{
    return a.Mv >= 850 && a.Two;
}
Limits UspCpllRate(const Ask &a, bool wide)
{
    const bool narrow = !wide && a.Mv >= 720 && a.One;
    return FromRows(CMin, wide ? CWide : narrow ? CNarrow : Row{}, a.D);
}
Limits UspCpllVco(bool wide)
{
    return {"2.0", wide ? "6.25" : "4.25"};
}

// UltraScale+ quad PLLs.
const Row Q0Top = {"16.375", "8.1875", "4.0938", "2.0469", "1.0234"};
const Row Q0Mid1 = {"12.5", "8.15", "4.075", "2.0375", "1.0188"};
const Row Q0Mid2 = {"12.5", "8.1875", "4.0938", "2.0469", "1.0234"};
const Row Q0Low = {"10.3125", "8.15", "4.075", "2.0375", "1.0188"};
const Row Q1Top = {"13.0", "6.5", "3.25", "1.625", "0.8125"};

Limits KuspGthQpllRate(const Ask &a)
{
    Row q0;
    if (W850(a))
        q0 = Q0Top;
    else if (a.Mv >= 850 && a.One)
        q0 = Q0Mid1;
    else if (a.Mv >= 720 && a.Two)
        q0 = Q0Mid2;
    else if (a.Mv >= 720 && a.One)
        q0 = Q0Low;
    const bool q1High = (a.Mv >= 850 && a.One) || (a.Mv >= 720 && a.Two);
    const Row q1 = W850(a) ? Q1Top : Row{q1High ? "12.5" : "10.3125", "6.5", "3.25", "1.625", "0.8125"};
    return Quad(a, q0, q1);
}
Limits KuspGtyQpllRate(const Ask &a)
{
    return Quad(a, {W720(a) ? "16.375" : "12.5", "8.1875", "4.09375", "2.04688", "1.02344"},
                {W720(a) ? "13.0" : "12.5", "6.5", "3.25", "1.625", "0.8125"});
}
Limits AuspGthQpllRate(const Ask &a)
{
    Row q0;
    if (A850(a))
        q0 = Q0Top;
    else if (a.Mv >= 850 && a.One)
        q0 = Q0Mid1;
    else if (a.Mv >= 720 && a.One)
        q0 = Q0Low;
    return Quad(a, q0, A850(a) ? Q1Top : Row{"10.3125", "6.5", "3.25", "1.625", "0.8125"});
}
Limits AuspGtyQpllRate(const Ask &a)
{
    return Quad(a, {a.Mv >= 850 ? "16.375" : "12.5", "8.1875", "4.09375", "2.04688", "1.02344"},
                {A850(a) ? "13.0" : "12.5", "6.5", "3.25", "1.625", "0.8125"});
}

Limits GtmRate(const Ask &a)
{
    const Row mins = {"19.60", "10.30"};
    if (a.Three)
        return FromRows(mins, {"29.0", "14.50"}, a.D);
    if (a.Two)
        return FromRows(mins, {"28.21", "14.105"}, a.D);
    if (a.One)
        return FromRows(mins, {"26.60", "13.30"}, a.D);
    return FromRows(mins, {}, a.D);
}

const QList<Reference> &References()
{
    static const QList<Reference> refs = {
        {"CPll_Kintex_UltraScale_Gth", MakerOf<CPll_Kintex_UltraScale_Gth>(), KusCpllVco, KusGthCpllRate, 1000},
        {"CPll_Kintex_UltraScale_Gty", MakerOf<CPll_Kintex_UltraScale_Gty>(), KusCpllVco, KusGtyCpllRate, 1000},
        {"CPll_Virtex_UltraScale_Gth", MakerOf<CPll_Virtex_UltraScale_Gth>(), VusCpllVco, VusCpllRate, 1000},
        {"CPll_Virtex_UltraScale_Gty", MakerOf<CPll_Virtex_UltraScale_Gty>(), VusCpllVco, VusCpllRate, 1000},
        {"QPll_Kintex_UltraScale_Gth", MakerOf<QPll_Kintex_UltraScale_Gth>(), QuadVco, KusGthQpllRate, 1000},
        {"QPll_Kintex_UltraScale_Gty", MakerOf<QPll_Kintex_UltraScale_Gty>(), QuadVco, KusGtyQpllRate, 1000},
        {"QPll_Virtex_UltraScale_Gth", MakerOf<QPll_Virtex_UltraScale_Gth>(), QuadVco, VusGthQpllRate, 1000},
        {"QPll_Virtex_UltraScale_Gty", MakerOf<QPll_Virtex_UltraScale_Gty>(), QuadVco, VusGtyQpllRate, 1000},
        {"CPll_Kintex_UltraScalePlus_Gth", MakerOf<CPll_Kintex_UltraScalePlus_Gth>(),
         [](const Ask &a) { return UspCpllVco(W850(a)); }, [](const Ask &a) { return UspCpllRate(a, W850(a)); }, 1000},
        {"CPll_Zynq_UltraScalePlus_Gth", MakerOf<CPll_Zynq_UltraScalePlus_Gth>(),
         [](const Ask &a) { return UspCpllVco(W850(a)); }, [](const Ask &a) { return UspCpllRate(a, W850(a)); }, 1000},
        {"CPll_Kintex_UltraScalePlus_Gty", MakerOf<CPll_Kintex_UltraScalePlus_Gty>(),
         [](const Ask &a) { return UspCpllVco(W720(a)); }, [](const Ask &a) { return UspCpllRate(a, W720(a)); }, 1000},
        {"CPll_Virtex_UltraScalePlus_Gty", MakerOf<CPll_Virtex_UltraScalePlus_Gty>(),
         [](const Ask &a) { return UspCpllVco(W720(a)); }, [](const Ask &a) { return UspCpllRate(a, W720(a)); }, 1000},
        {"CPll_Zynq_UltraScalePlus_Gty", MakerOf<CPll_Zynq_UltraScalePlus_Gty>(),
         [](const Ask &a) { return UspCpllVco(W720(a)); }, [](const Ask &a) { return UspCpllRate(a, W720(a)); }, 1000},
        {"CPll_Artix_UltraScalePlus_Gth", MakerOf<CPll_Artix_UltraScalePlus_Gth>(),
         [](const Ask &a) { return UspCpllVco(A850(a)); }, [](const Ask &a) { return UspCpllRate(a, W850(a)); }, 1000},
        {"CPll_Artix_UltraScalePlus_Gty", MakerOf<CPll_Artix_UltraScalePlus_Gty>(),
         [](const Ask &a) { return UspCpllVco(A850(a)); }, [](const Ask &a) { return UspCpllRate(a, A850(a)); }, 1000},
        {"CPll_Virtex_UltraScalePlus_Gtm", MakerOf<CPll_Virtex_UltraScalePlus_Gtm>(),
         [](const Ask &) { return Limits{"9.8", "14.5"}; }, GtmRate, 1000},
        {"QPll_Kintex_UltraScalePlus_Gth", MakerOf<QPll_Kintex_UltraScalePlus_Gth>(), QuadVco, KuspGthQpllRate, 900},
        {"QPll_Zynq_UltraScalePlus_Gth", MakerOf<QPll_Zynq_UltraScalePlus_Gth>(), QuadVco, KuspGthQpllRate, 900},
        {"QPll_Kintex_UltraScalePlus_Gty", MakerOf<QPll_Kintex_UltraScalePlus_Gty>(), QuadVco, KuspGtyQpllRate, 900},
        {"QPll_Virtex_UltraScalePlus_Gty", MakerOf<QPll_Virtex_UltraScalePlus_Gty>(), QuadVco, KuspGtyQpllRate, 900},
        {"QPll_Zynq_UltraScalePlus_Gty", MakerOf<QPll_Zynq_UltraScalePlus_Gty>(), QuadVco, KuspGtyQpllRate, 900},
        {"QPll_Artix_UltraScalePlus_Gth", MakerOf<QPll_Artix_UltraScalePlus_Gth>(), QuadVco, AuspGthQpllRate, 1000},
        {"QPll_Artix_UltraScalePlus_Gty", MakerOf<QPll_Artix_UltraScalePlus_Gty>(), QuadVco, AuspGtyQpllRate, 1000},
    };
    return refs;
}

QString Text(quint64 min, quint64 max)
{
    return FormatGigaValue(min) + QStringLiteral(" to ") + FormatGigaValue(max);
}

QString Text(const Limits &l)
{
    return Text(ParseGigaValue(QLatin1String(l.Min)), ParseGigaValue(QLatin1String(l.Max)));
}

} // namespace

class tst_UltraScaleLimits : public QObject
{
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void closeTextsStayDistinct();
    void refClockLimits();
};

void tst_UltraScaleLimits::ranges_data()
{
    QTest::addColumn<int>("cls");
    for (int i = 0; i < References().size(); ++i)
        QTest::newRow(References().at(i).Name) << i;
}

void tst_UltraScaleLimits::ranges()
{
    QFETCH(int, cls);
    const Reference &ref = References().at(cls);
    CfgDBLinkSettings link;
    std::unique_ptr<PllXil> pll(ref.Make(&link));
    QCOMPARE(pll->CoreVoltage(), ref.DefaultMv);
    auto *qpll = dynamic_cast<QPll *>(pll.get());
    int checked = 0;
    for (const char *grade : {"-1", "-2", "-3", "-2L", "-1LV", "-12", "-3E", "-L", ""}) {
        const QString g = QLatin1String(grade);
        pll->SetSpeedGrade(g);
        for (int mv : {700, 719, 720, 800, 849, 850, 900, 950, 1000}) {
            pll->SetCoreVoltage(mv);
            for (int number : {1, 2, 3}) {
                if (qpll)
                    qpll->SetQpllIndex(number - 1);
                else if (number > 1)
                    continue;
                Ask a{g.contains('1'), g.contains('2'), g.contains('3'), mv, number, 0};
                quint64 min = 1, max = 1;
                pll->VcoRange(&min, &max);
                const QString where = QStringLiteral("%1 %2 mV QPLL%3").arg(g).arg(mv).arg(number - 1);
                QVERIFY2(Text(min, max) == Text(ref.Vco(a)),
                         qPrintable(where + QStringLiteral(" VCO ") + Text(min, max)));
                for (int d : {1, 2, 4, 8, 16, 32}) {
                    a.D = d;
                    min = max = 1;
                    pll->LineRateRange(&min, &max, d);
                    QVERIFY2(Text(min, max) == Text(ref.Rate(a)),
                             qPrintable(where + QStringLiteral(" D %1: %2, expected %3")
                                                    .arg(d).arg(Text(min, max), Text(ref.Rate(a)))));
                    ++checked;
                }
            }
        }
    }
    QVERIFY(checked >= 9 * 9 * 6);
}

void tst_UltraScaleLimits::closeTextsStayDistinct()
{
    CfgDBLinkSettings link;
    QPll_Virtex_UltraScale_Gth gth(&link);
    QPll_Virtex_UltraScale_Gty gty(&link);
    QPll_Kintex_UltraScalePlus_Gth plusGth(&link);
    for (QPll *pll : {static_cast<QPll *>(&gth), static_cast<QPll *>(&gty), static_cast<QPll *>(&plusGth)})
        pll->SetSpeedGrade(QStringLiteral("-1"));
    quint64 min = 0, max = 0;
    gth.LineRateRange(&min, &max, 4);
    QCOMPARE(max, Q_UINT64_C(4093800000));
    gty.LineRateRange(&min, &max, 4);
    QCOMPARE(max, Q_UINT64_C(4093750000));
    gty.LineRateRange(&min, &max, 8);
    QCOMPARE(max, Q_UINT64_C(2046880000));
    plusGth.SetCoreVoltage(850); // Q0-mid1
    plusGth.LineRateRange(&min, &max, 2);
    QCOMPARE(max, Q_UINT64_C(8150000000));
    plusGth.SetSpeedGrade(QStringLiteral("-2"));
    plusGth.SetCoreVoltage(800); // Q0-mid2
    plusGth.LineRateRange(&min, &max, 2);
    QCOMPARE(max, Q_UINT64_C(8187500000));
}

void tst_UltraScaleLimits::refClockLimits()
{
    CfgDBLinkSettings link;
    for (const Reference &ref : References()) {
        std::unique_ptr<PllXil> pll(ref.Make(&link));
        pll->SetPackage(QStringLiteral("ffvb676"));
        pll->SetSpeedGrade(QStringLiteral("-2"));
        DeviceAC *ac = pll->DeviceAc();
        QCOMPARE(ac->MinRefClock(), Q_UINT64_C(60000000));
        QCOMPARE(ac->MaxRefClock(), Q_UINT64_C(650000000));
        // The quad PLLs load the part into their limits; the channel PLLs hand them out as they are.
        QCOMPARE(ac->Package(), pll->PllKind() == 1 ? QStringLiteral("ffvb676") : QString());
    }
}

QTEST_GUILESS_MAIN(tst_UltraScaleLimits)
#include "tst_UltraScaleLimits.moc"
