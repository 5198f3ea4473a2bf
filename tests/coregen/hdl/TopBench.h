#pragma once

// The whole generated core under GHDL (tb_top.vhd) with the program's register classes on its I2C
// road, and the program's download of the rows the probe side takes off its lanes.

#include "../../capture/BlockStream.h"
#include "../../capture/CaptureTestProject.h"
#include "CoreBenchSupport.h"
#include "GeneratedCore.h"
#include "LinkReceiver.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/download/BlocksToSamples.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"
#include "sim/probe/SimUpstreamFrames.h"

// The generated core of a one-unit project (1024 rows, a 16-bit and a 1-bit probe, I2C), the
// project the program's register classes configure (CaptureTestProject, the same unit), and the
// register road that records their transactions.
struct TopBench
{
    // `units` capture units of trigger probes of the given widths (CaptureTestProject); what the
    // caller sets on p's units before Make (counter, qualification, trigger units, input pipes,
    // data groups and their probes) the core gets.
    explicit TopBench(int units = 1, const QList<int> &widths = {16, 1}) : p(units, widths, 1) {}

    CaptureTestProject p;
    CfgDB project;
    QTemporaryDir dir;
    QString src;
    RegisterRoad road;
    IPRegAccessCtrl access;
    int wordBits = 32;
    // The link's reference clock given to the project (and to p) by Make; the bench runs it, and the
    // core clock the generated start-up clock divides from it, at this frequency (whole picoseconds
    // of period).
    qint64 refClockHz = 100000000;

    bool Make(int lanes, bool wide, bool laneDown = false)
    {
        for (int l = 0; l < 6; ++l)
            p.core.LinkSettings()->Upstream()->SetEnableMGT(l, l < lanes);
        HdlProjects::Make(project, 0);
        CfgDBCoreInsertion *core = project.CoreInsertion();
        core->SetProbesDictionary(project.ProbesDictionary());
        for (int l = 0; l < 6; ++l)
            core->LinkSettings()->Upstream()->SetEnableMGT(l, l < lanes);
        core->LinkSettings()->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
        core->LinkSettings()->RefClock()->SetLineRate(wide ? 10312500000LL : 6600000000LL);
        core->LinkSettings()->RefClock()->SetFrequency(refClockHz);
        wordBits = wide ? 64 : 32;
        if (laneDown) {
            // register road over the downstream lane, received on upstream lane 0
            core->LinkSettings()->Downstream()->SetLinkType(1);
            core->LinkSettings()->Downstream()->SetLinkRateDivision(2);
            for (int l = 0; l < 6; ++l)
                core->LinkSettings()->Downstream()->SetEnableMGT(l, l == 0);
            core->LinkSettings()->Connector()->SetType(1);
        }
        p.core.LinkSettings()->RefClock()->SetLineRate(core->LinkSettings()->RefClock()->LineRate());
        p.core.LinkSettings()->RefClock()->SetFrequency(refClockHz);
        for (int u = 0; u < p.core.CaptureUnits()->NrOfCaptureUnits(); ++u) {
            core->CaptureUnits()->AddCaptureUnit(true);
            CfgDBCaptureUnit *unit = core->CaptureUnits()->CaptureUnit(u);
            const CfgDBCaptureUnit *model = p.Unit(u);
            unit->SetFifoDepth(model->FifoDepth());
            unit->SetCounterWidth(model->CounterWidth());
            unit->SetStorageQualification(model->StorageQualification());
            unit->SetNrOfTriggerUnits(model->NrOfTriggerUnits());
            unit->SetNrOfPipes(model->NrOfPipes());
            unit->SetNrOfDataGroups(model->NrOfDataGroups());
            for (int g = 0; g < model->NrOfDataGroups(); ++g) {
                for (int i = 0; i < model->DataGroup(g)->NrOfSignals(); ++i) {
                    const CfgDBCaptureUnitSignal *from = model->DataGroup(g)->Signal(i);
                    auto *s = new CfgDBCaptureUnitSignal;
                    s->SetProbe(from->Probe());
                    s->SetTrigger(from->Trigger());
                    s->SetData(from->Data());
                    unit->DataGroup(g)->AppendSignal(s);
                }
            }
        }
        project.DesignDebugging()->SetProbesDictionary(project.ProbesDictionary());
        project.DesignDebugging()->Synchronize(core->CaptureUnits());
        src = Generate(project, dir, QStringLiteral("20.1.0_Pro"), false);
        if (src.isEmpty() || !WriteMemoryModels(src, project) || !CopyCoreModels(src))
            return false;
        for (const char *bench : {"tb_pkg.vhd", "tb_top.vhd"})
            if (!QFile::copy(GhdlBench::Source(QStringLiteral("tests/coregen/hdl/") + QLatin1String(bench)),
                             src + QLatin1Char('/') + QLatin1String(bench)))
                return false;
        road.Wire(access);
        return road.link.Open() == 0;
    }

    // The capture of the settings as the program sets it up and starts it.
    bool Start()
    {
        access.Init();
        access.SetClearSR();
        IPCaptureCtrl ctrl(&p.core, &p.debugging);
        road.Wire(ctrl);
        ctrl.SetCaptureUnit(0);
        IPMemoryCtrl mem(&p.core, &p.debugging, &p.system);
        road.Wire(mem);
        mem.SetCaptureUnit(0);
        IPCaptureRunCtrl run;
        road.Wire(run);
        run.SetNrOfCaptureUnits(1);
        run.Init();
        run.SetStart(0, true);
        if (access.Write() != 0 || ctrl.Write() != 0 || mem.Write() != 0 || run.Write() != 0)
            return false;
        access.Init();
        access.SetLoadCtrl();
        return access.Write() == 0;
    }

    // Plays `script` on the core; false with GHDL's output in `log`.
    bool Run(const QByteArray &script, const QStringList &generics, QString *log)
    {
        if (!TestFiles::Write(src + "/script.txt", script))
            return false;
        const QStringList sources = QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name);
        QStringList run{"-r", "--std=08", "tb_top"};
        run << QStringLiteral("-gg_REF_PERIOD_PS=%1").arg(Q_INT64_C(1000000000000) / refClockHz);
        for (const QString &g : generics)
            run << QStringLiteral("-g") + g;
        run << "--stop-time=20ms" << "--ieee-asserts=disable";
        return GhdlBench::RunIn(src, QStringList{"-i", "--std=08"} + sources, log) &&
               GhdlBench::RunIn(src, {"-m", "--std=08", "tb_top"}, log) && GhdlBench::RunIn(src, run, log) &&
               !log->contains("stopped by --stop-time");
    }

    // The register replies the core sent upstream (frames of kind 3, one per read transaction) as
    // the reply file of the recording core.
    QByteArray LaneReplies(int lanes, QString *error) const
    {
        SimUpstreamFrames frames(wordBits);
        if (!Frames(lanes, &frames, error))
            return {};
        QByteArray replies;
        for (const SimUpstreamFrames::Frame &f : frames.Frames()) {
            if (f.kind != SimUpstreamFrames::RegisterReply)
                continue;
            if (!f.crcOk) {
                *error = QStringLiteral("a corrupt reply frame");
                return {};
            }
            QByteArray line;
            for (quint64 w : f.payload)
                line += QByteArray::number(quint8(w)) + ' ';
            replies += line.trimmed() + '\n';
        }
        return replies + "END\n";
    }

    // The frames the probe side takes off the recorded lanes; false with the reason in `error`.
    bool Frames(int lanes, SimUpstreamFrames *frames, QString *error) const
    {
        return ReceiveLanes(TestFiles::Read(src + "/lanes.txt"), lanes, wordBits, true, frames, error);
    }
};

// The rows of a download as the program's download turns them into the unit's database: blocks of
// two 16-bit words per row (bit 0 of the row in bit 0 of the first) through BlocksToSamples, then
// read back: every probe of the unit's group at every sample (the first probe in the row's low
// bits), and the trigger position. False with the reason in `error`.
inline bool RowsThroughTheDownload(const QList<quint64> &rows, const CfgDBCaptureUnit *unit, int segments,
                            int triggerPosition, const QString &folder, QString *error)
{
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), folder);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("proj"));
    QDir().mkpath(folder + QStringLiteral("/proj"));
    CfgDBDataGroup group;
    group.SetNumber(0);
    group.SetName(QStringLiteral("grp"));
    for (int i = 0; i < unit->DataGroup(0)->NrOfSignals(); ++i) {
        auto *s = new CfgDBCaptureUnitSignal;
        s->SetProbe(unit->DataGroup(0)->Signal(i)->Probe());
        s->SetData(true);
        group.AppendSignal(s);
    }
    CfgDBWaveViewer viewer;
    CfgDBCaptureSettings settings;
    BlocksToSamples conv;
    QStringList logs;
    QObject::connect(&conv, qOverload<QString, uint, bool>(&BlocksToSamples::Log),
                     [&logs](const QString &t, uint, bool) { logs << t; });
    conv.SetCaptureUnit(0);
    conv.SetCaptureSettings(&settings);
    conv.SetDataGroup(&group);
    conv.SetWaveViewer(&viewer);
    conv.SetSampleWords(2);
    conv.SetBlockRows(256);
    conv.SetNrOfCaptures(quint64(segments));
    conv.SetTriggerPosition(triggerPosition);
    if (conv.Open() != 0)
        return *error = QStringLiteral("the download did not open"), false;
    conv.SetExpectedSamples(quint64(rows.size()));
    QVector<quint16> stream;
    for (int b = 0; b * 256 < rows.size(); ++b) {
        QVector<BlockStream::Row> block;
        for (int r = b * 256; r < qMin(rows.size(), (b + 1) * 256); ++r)
            block << BlockStream::Row{quint16(rows[r]), quint16(rows[r] >> 16)};
        BlockStream::AppendBlock(stream, BlockStream::Header(quint32(b), quint32(block.size())), block, 2);
    }
    for (const PacketType &p : BlockStream::Packets(stream, {509}))
        if (conv.Packet_DDR3(&p) != 0)
            return *error = QStringLiteral("a packet was refused: %1").arg(logs.join('\n')), false;
    if (!conv.AllSamplesReceived() || conv.Finish(false) != 0)
        return *error = QStringLiteral("the download did not end whole: %1").arg(logs.join('\n')), false;

    SdfFileLocal sdf(viewer.SdfFile());
    SignalDataBaseDecoder decoder;
    if (decoder.Open(&sdf) != 0 || decoder.GetSamplesInfo()->GetNrOfSamples() != quint64(rows.size()))
        return *error = QStringLiteral("the database holds another number of samples"), false;
    if (decoder.GetSamplesInfo()->GetTriggerPosition() != quint64(triggerPosition))
        return *error = QStringLiteral("the database holds another trigger position"), false;
    for (int k = 0; k < rows.size(); ++k) {
        int offset = 0;
        for (int i = 0; i < group.NrOfSignals(); ++i) {
            const int width = group.Signal(i)->Probe()->Width();
            SignalValueRequest r;
            r.signalId = quint32(i + 1);
            r.sample = quint64(k);
            SignalValue *v = decoder.GetValue(&r);
            if (v == nullptr)
                return *error = QStringLiteral("no value of signal %1 at sample %2").arg(i + 1).arg(k), false;
            const uchar *d = v->GetData(0);
            quint64 got = 0;
            for (int b = 0; b < (width + 7) / 8; ++b)
                got |= quint64(d[b]) << (8 * b);
            got &= (quint64(1) << width) - 1;
            const quint64 want = rows[k] >> offset & ((quint64(1) << width) - 1);
            if (got != want)
                return *error = QStringLiteral("signal %1 sample %2: %3, want %4").arg(i + 1).arg(k).arg(got).arg(want), false;
            offset += width;
        }
    }
    return true;
}

