// Times the transceiver model work behind a user's click, in ms per action, without and with a
// DbgCfg.ini beside the program (every 7-series PLL model reads it when built):
//   - the reference-clock dialog's fill: the 22 presets asked of both ends, then the user end's
//     clocks for the first rate both support;
//   - the link page's refresh: the Arria 10 fPLL's line rates at 100 MHz, then the probe asked
//     about each of them;
//   - solving the probe's dividers for every clock listed for every preset;
//   - the largest searches, on the 145-value feedback lists (the UltraScale+ GTY quad PLLs, both
//     bands, and the GTM channel PLL): the clocks for a rate, then the dividers for each of them.
//   bench_transceivers

#include "devices/FrequencyValues.h"
#include "devices/transceivers/link/MgtAltIP.h"
#include "devices/transceivers/link/MgtXilProbe.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/ultrascaleplus/CPll_Virtex_UltraScalePlus_Gtm.h"
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/zevod/fPll_Arria10.h"
#include "project/CfgDBLinkSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Rates as text, turned into numbers by ParseGigaValue. Order matters: the dialog fill takes the
// first entry that both ends support, so moving entries can change which rate's clocks are timed.
// The "22 presets" in a report label below is fixed text and has to follow the length of this
// list.
const char *const Presets[] = {"12.5", "11.1", "10.3125", "10.0", "9.95", "9.6", "8.0", "6.6",
                               "6.4",  "6.375", "6.25", "6.0",  "5.4",  "5.0", "4.976", "4.0",
                               "3.125", "3.0", "2.7",  "1.62", "1.5",  "1.25"};

// Milliseconds for one action, taken over all its runs.
struct Figures
{
    double Median;
    double Worst;
};

// Times each run separately, so the vector's growth and the sort stay outside the figures. Needs
// at least one run, since the median and the worst are read from the sorted list without an empty
// check. No warm-up run is dropped, so a slow first call counts.
Figures Time(int runs, const std::function<void()> &action)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With an even count this is the upper of the two middle values: 20 runs give index 10, the
    // 11th smallest, and 5 runs give index 2.
    return {ms[ms.size() / 2], ms.back()};
}

void Report(const char *what, const Figures &f)
{
    std::printf("  %-58s median %8.2f ms, worst %8.2f ms\n", what, f.Median, f.Worst);
}

// One set of settings serves both ends, so a change made through link in one measurement is still
// there in the next. link is declared before probe and ip, which hold its address, and is
// therefore destroyed after them.
void RunAll(int runs)
{
    CfgDBLinkSettings link;
    link.Fpga()->SetFamily(QStringLiteral("Arria 10"));
    link.RefClock()->SetFrequency(100000000);
    MgtXilProbe probe;
    probe.SetLinkCfg(&link);
    MgtAltIP ip;
    ip.SetLinkCfg(&link);
    std::vector<quint64> presets;
    for (const char *p : Presets)
        presets.push_back(ParseGigaValue(QLatin1String(p)));

    Report("dialog fill (22 presets x both ends, then clocks)", Time(runs, [&] {
               quint64 first = 0;
               for (quint64 rate : presets) {
                   // !first stands last so that the search goes on after a match: every preset is
                   // still put to the user end, and the probe is asked about each one that end
                   // accepts.
                   if (ip.IsLineRateSupported(rate) && probe.IsLineRateSupported(rate) && !first)
                       first = rate;
               }
               // The volatile store keeps the result in use, so the compiler cannot discard it as
               // dead.
               volatile int n = ip.RefClocksForLineRate(first).size();
               (void)n;
           }));

    Report("link page refresh (fPLL rates, probe on each of 318)", Time(runs, [&] {
               // Built inside the action, so each run pays for construction as well as for listing
               // the rates.
               fPll_Arria10 pll(&link);
               pll.SetRefClk(100000000);
               int supported = 0;
               for (quint64 rate : pll.LineRates())
                   supported += probe.IsLineRateSupported(rate) ? 1 : 0;
               volatile int n = supported;
               (void)n;
           }));

    int solved = 0;
    int listed = 0;
    Report("probe dividers for every listed clock of every preset", Time(runs, [&] {
               // Reset on every run, so the line printed afterwards gives the counts of a single
               // pass and not the sum over all runs.
               solved = listed = 0;
               for (quint64 rate : presets) {
                   const QList<quint64> clocks = probe.RefClocksForLineRate(rate);
                   listed += clocks.size();
                   for (quint64 clock : clocks) {
                       PllSettings s;
                       // Set back for each clock, because the one before may have left it true.
                       // The second setting is tried only when the first finds no dividers, and
                       // the continue keeps a clock from being counted twice.
                       link.Upstream()->SetProbeUsesQpll(false);
                       if (probe.PllSettings(clock, rate, &s) == 0) {
                           ++solved;
                           continue;
                       }
                       link.Upstream()->SetProbeUsesQpll(true);
                       solved += probe.PllSettings(clock, rate, &s) == 0 ? 1 : 0;
                   }
               }
           }));
    std::printf("  (%d clocks listed, %d solved)\n", listed, solved);
}

void RunWideLists(int runs)
{
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(false);
    QPll_Kintex_UltraScalePlus_Gty gty(&link);
    CPll_Virtex_UltraScalePlus_Gtm gtm(&link);
    // The casts give both list elements one type, which the braced list needs for deduction.
    for (PllXil *pll : {static_cast<PllXil *>(&gty), static_cast<PllXil *>(&gtm)}) {
        pll->SetSpeedGrade(QStringLiteral("-2"));
        pll->SetUserSide(1);
        const char *name = pll == &gty ? "GTY quad PLL" : "GTM channel PLL";
        for (const char *text : {"10.3125", "16.375", "25.78125"}) {
            const quint64 rate = ParseGigaValue(QLatin1String(text));
            // Filled by the first measurement and read by the second, so the two must stay in this
            // order. Each run assigns the whole list, leaving that of the last run.
            QList<quint64> clocks;
            char what[96];
            std::snprintf(what, sizeof what, "%s %s Gb/s: clocks", name, text);
            Report(what, Time(runs, [&] { clocks = pll->RefClocksForLineRate(rate); }));
            int solved = 0;
            std::snprintf(what, sizeof what, "%s %s Gb/s: dividers of %d clocks", name, text,
                          int(clocks.size()));
            Report(what, Time(runs, [&] {
                       solved = 0;
                       for (quint64 clock : clocks) {
                           PllSettings s;
                           solved += pll->SolveDividers(clock, rate, &s) == 0 ? 1 : 0;
                       }
                   }));
            // Prints only on a shortfall. An empty clock list passes silently, as 0 equals 0, and
            // its divider time is then that of an empty loop.
            if (solved != clocks.size())
                std::printf("  (only %d of them solved)\n", solved);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int Runs = 20;
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/DbgCfg.ini");
    // The benchmark writes and later deletes this very path, so it stops here rather than destroy
    // a file the user put there. A run broken off before the removal leaves its own file behind,
    // and the next start ends here too.
    if (QFileInfo::exists(ini)) {
        std::fprintf(stderr, "%s exists already; remove it to run the benchmark\n", qPrintable(ini));
        return 1;
    }
    std::printf("without DbgCfg.ini (%d runs)\n", Runs);
    RunAll(Runs);

    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ini));
        return 1;
    }
    // 40 filler lines and the LinkWidth line make up the 41 announced below.
    for (int i = 0; i < 40; ++i)
        file.write(QByteArrayLiteral("SomeOtherSwitch = true\n"));
    file.write(QByteArrayLiteral("LinkWidth = 64\n"));
    // Closing flushes the buffered text, so the models built in RunAll find the complete file on
    // disk.
    file.close();
    std::printf("with a DbgCfg.ini of 41 lines\n");
    RunAll(Runs);
    // Removed before the largest searches, which therefore run without the file, like the first
    // pass.
    QFile::remove(ini);
    std::printf("largest searches\n");
    RunWideLists(5);
    return 0;
}
