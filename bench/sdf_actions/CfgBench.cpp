/*
 * Writes a signal database and a matching wave configuration into the folder, then times reading
 * the configuration, reconciling it with the database and storing it. The configuration is built
 * with known differences, so reconciling must report a change or the run fails. One open SdfIntf
 * serves all the steps, and the nested group files later overwrite the same configuration path.
 * Every store therefore has to be finished before that last part begins.
 */
#include "CfgBench.h"

#include "common/ProcessMemory.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Keep this a multiple of 8: a row packs one bit per signal, and Signals / 8 must cover them all
// (10,000 bits are 1,250 bytes). Database ids run from 1 to Signals, and the ids just above are
// used for the swapped signals.
const int Signals = 10000;

bool WriteDatabase(const QString &path)
{
    EncSignalDefinitionList definitions;
    for (int i = 0; i < Signals; ++i) {
        EncSignalDefinition d;
        d.SetId(1 + i);
        d.SetFlags(1);
        d.SetWidth(1);
        d.SetBitOffset(i);
        d.SetName(QStringLiteral("top/core/sig%1").arg(i));
        definitions.Add(d);
    }
    const int rowSize = Signals / 8;
    std::vector<quint8> rows(size_t(rowSize) * 4);
    // From one row to the next the same byte grows by 1250 * 37 mod 256 = 170, so the four rows
    // differ and the signals have changes to encode.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = quint8(i * 37);
    // One timestamp per row. The count of 4 also appears in the buffer size, the sample info and
    // the write call, and these must agree.
    std::vector<quint64> samples{0, 1, 2, 3};
    SamplesInfo info;
    info.SetNrOfSamples(4);
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(rowSize);
    encoder.SetTimestamped(true);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    // A failed step skips the ones after it, but Close stands first in the return expression and
    // so runs in every case.
    bool ok = encoder.Open(false) == 0;
    ok = ok && encoder.WriteSamplesWithTimestamps(rows.data(), samples.data(), 4) == 0;
    ok = ok && encoder.Flush() == 0;
    return encoder.Close(&options) == 0 && ok;
}

QByteArray CfgText()
{
    QByteArray text("<!DOCTYPE SdbCfg>\n<Root>\n <Global ShortSignalNames=\"0\"/>\n <SdfActionList>\n");
    // Action i swaps signal 1 + i into the new id 10001 + i, so the 100 results take ids 10001 to
    // 10100, clear of the database's own.
    for (int i = 0; i < 100; ++i) {
        text += QStringLiteral("  <SdfAction Type=\"SwapBus\" SrcId=\"%1\" DstId=\"%2\"/>\n")
                    .arg(1 + i)
                    .arg(Signals + 1 + i)
                    .toUtf8();
    }
    text += " </SdfActionList>\n";
    // Every 100th signal is missing, every 100th (shifted) was renamed.
    for (int i = 0; i < Signals; ++i) {
        // Skips sig7, sig107 and so on, which leaves 9,900 waves here. sig3, sig103 and so on keep
        // their id but carry an old database name, so id and name disagree.
        if (i % 100 == 7)
            continue;
        const QString name = QStringLiteral("top/core/sig%1").arg(i);
        const QString sdfName = i % 100 == 3 ? QStringLiteral("old/sig%1").arg(i) : name;
        text += QStringLiteral(" <Wave Name=\"%1\" SdfName=\"%2\" SignalId=\"%3\"/>\n")
                    .arg(name, sdfName)
                    .arg(1 + i)
                    .toUtf8();
    }
    // These waves point at ids that only the swap actions define, not the database. They bring the
    // total back to 10,000.
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral(" <Wave Name=\"swapped%1\" SignalId=\"%2\"/>\n").arg(i).arg(Signals + 1 + i).toUtf8();
    text += "</Root>\n";
    return text;
}

// The goal is only printed beside the time. Missing it does not change the return value.
void Report(const char *what, double ms, const char *goal)
{
    std::printf("%-22s %9.2f ms   %s\n", what, ms, goal);
}

// A file of depth nested groups with one wave inside, as a damaged or hostile file holds them.
QByteArray NestedGroupsText(int depth)
{
    // A depth of 2 gives two opening groups, the wave, then two closing groups.
    return "<Root>" + QByteArray("<Group Name=\"g\">").repeated(depth) + "<Wave SignalId=\"1\"/>"
           + QByteArray("</Group>").repeated(depth) + "</Root>";
}

// Reading nested groups: the time per level stays flat as the depth grows.
bool RunNestedGroups(SdfIntf &intf, const QString &cfgPath)
{
    // The depth doubles each time, so linear reading shows as a time that roughly doubles too. A
    // fourfold step would mean quadratic cost.
    for (int depth : {25000, 50000, 100000}) {
        QFile out(cfgPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(NestedGroupsText(depth)) < 0)
            return false;
        // Closing flushes the buffered text, without which the read below could see a truncated
        // file.
        out.close();
        int counter = 1;
        // A new configuration with its own counter for each depth, so no groups from the previous
        // pass add to the time.
        WavesCfg cfg(&intf);
        cfg.SetIdCounter(&counter);
        cfg.ClearAll(true);
        QElapsedTimer timer;
        timer.start();
        cfg.ReadCfgFile();
        const double ms = timer.nsecsElapsed() / 1e6;
        char what[64];
        std::snprintf(what, sizeof what, "cfg %d nested groups", depth);
        Report(what, ms, "goal: linear in depth");
    }
    return true;
}

} // namespace

int RunCfgBench(const QString &folder)
{
    const QString sdf = QDir(folder).filePath(QStringLiteral("waves.sdf"));
    // WavesCfg is given only the SdfIntf and no path, so the text must be written under the name
    // derived from the database file.
    const QString cfgPath = SdfIntf::MakeCfgFileName(sdf);
    if (!WriteDatabase(sdf)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sdf));
        return 1;
    }
    QFile out(cfgPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(CfgText()) < 0)
        return 1;
    out.close();

    SdfIntf intf;
    if (intf.Open(new SdfFileLocal(sdf)) != 0)
        return 1;
    // Declared before cfg, which is handed its address, so that it outlives it.
    int counter = 1;
    WavesCfg cfg(&intf);
    cfg.SetIdCounter(&counter);
    cfg.ClearAll(true);

    // Taken across both read and reconcile, to set against the sum of their wall-clock times.
    const double cpuStart = ProcessMemory::CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    if (cfg.ReadCfgFile() != 0)
        return 1;
    const double readMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    bool changed = false;
    cfg.ReconcileWithDatabase(&changed);
    const double reconcileMs = timer.nsecsElapsed() / 1e6;
    const double loadCpuMs = (ProcessMemory::CpuSeconds() - cpuStart) * 1e3;
    timer.restart();
    cfg.StoreCfg(false);
    // The clock is not restarted after this reading, so the written time below includes the
    // caller's part.
    const double callerMs = timer.nsecsElapsed() / 1e6;
    cfg.WaitCfgIoDone();
    const double storeMs = timer.nsecsElapsed() / 1e6;
    // As the panel stores: again and again (after every scroll), with the writer thread running.
    std::vector<double> again;
    std::vector<double> againCpu;
    // An odd number of stores makes the middle element the exact median: 21 / 2 is index 10, with
    // ten values on either side.
    for (int i = 0; i < 21; ++i) {
        const double threadCpu = ProcessMemory::ThreadCpuSeconds();
        timer.restart();
        cfg.StoreCfg(false);
        again.push_back(timer.nsecsElapsed() / 1e6);
        againCpu.push_back((ProcessMemory::ThreadCpuSeconds() - threadCpu) * 1e3);
    }
    // Pending writes must end here, since a late one could replace the nested group files written
    // to the same path.
    cfg.WaitCfgIoDone();
    std::sort(again.begin(), again.end());
    std::sort(againCpu.begin(), againCpu.end());

    std::printf(".cfg of %d waves (1 %% renamed, 1 %% missing, 100 actions)\n", Signals);
    Report("cfg read", readMs, "");
    Report("cfg reconcile", reconcileMs, "");
    Report("cfg read + reconcile", readMs + reconcileMs, "goal < 100 ms");
    Report("  (cpu)", loadCpuMs, "");
    Report("cfg store (caller)", callerMs, "goal < 5 ms");
    Report("cfg store (written)", storeMs, "");
    Report("cfg store (caller, median of 21 more)", again[again.size() / 2], "goal < 5 ms");
    Report("  (caller's cpu, median)", againCpu[againCpu.size() / 2], "");
    return changed && RunNestedGroups(intf, cfgPath) ? 0 : 1;
}
