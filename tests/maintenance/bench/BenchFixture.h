#pragma once

// A connected simulated probe with a probe bench on its connection, and a log sink for the bench.

#include "ConnectionBench.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "maintenance/bench/DebugCommandPacket.h"
#include "maintenance/bench/DebugFan.h"
#include "maintenance/bench/DebugSensors.h"
#include "VirtualFlashClock.h"
#include "maintenance/flash/SPIFlash.h"
#include "maintenance/bench/ProbeBench.h"
#include "probe/packet/PacketEncoder.h"
#include "probe/transport/PacketIntf.h"
#include "sim/probe/SimFan.h"
#include "sim/probe/SimI2cMemory.h"
#include "sim/probe/SimSpiFlash.h"
#include "support/BoxRecorder.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSlider>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Collects the bench's log lines (its Log slot is called by name).
class LogSink : public QObject
{
    Q_OBJECT
public:
    QStringList lines;
    QList<uint> levels;

    QStringList At(uint level) const
    {
        QStringList out;
        for (int i = 0; i < lines.size(); ++i)
            if (levels.at(i) == level)
                out << lines.at(i);
        return out;
    }

public slots:
    void Log(const QString &text, uint level)
    {
        lines << text;
        levels << level;
    }
};

namespace {

constexpr quint32 Port = 7;

inline QByteArray RandomBytes(int n)
{
    QByteArray bytes(n, 0);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A connected simulated probe with a bench on its connection; the probe records what it receives.
struct Fixture
{
    Fixture()
    {
        QVERIFY(folder.isValid());
        if (conn.Open(Port) != 0)
            qFatal("the simulated probe did not open");
        sim = conn.SimOn(Port);
        ProbeIntf *intf = conn.intf.get();
        // Replies come at once unless a test mutes the probe (Mute); on a busy machine a short
        // time-out would fail reads that were answered.
        intf->GetMMRAccess()->SetReadTimeoutMs(Waits::ReplyMs);
        bench = std::make_unique<ProbeBench>(&sink, intf->GetDriver(), intf->GetPacketIntf(), intf->GetMMRAccess(),
                                             intf->GetMessageDispatcher(), intf->GetI2CMaster(),
                                             intf->GetOscillator(), intf->GetFan(), intf->GetSensors(),
                                             intf->GetSPIFlash());
        sim->SetRecording(true);
        Received();
    }

    template <class T> T *Find(const char *name) { return bench->findChild<T *>(name); }

    // A muted probe answers nothing: its reads are given up after a short time-out.
    void Mute(bool on)
    {
        conn.intf->GetMMRAccess()->SetReadTimeoutMs(on ? MutedReadTimeoutMs : Waits::ReplyMs);
        sim->SetMute(on);
    }
    static constexpr int MutedReadTimeoutMs = 200;

    QString WriteFile(const QString &name, const QByteArray &text)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    // Points a tab's file at path (as the file dialog would) and presses its Execute button.
    void Execute(const char *pathEdit, const char *settingsKey, const char *button, const QString &path)
    {
        AppPersistentSettings().setValue(settingsKey, path);
        bench.reset(new ProbeBench(&sink, conn.intf->GetDriver(), conn.intf->GetPacketIntf(),
                                   conn.intf->GetMMRAccess(), conn.intf->GetMessageDispatcher(),
                                   conn.intf->GetI2CMaster(), conn.intf->GetOscillator(), conn.intf->GetFan(),
                                   conn.intf->GetSensors(), conn.intf->GetSPIFlash()));
        QCOMPARE(Find<QLineEdit>(pathEdit)->text(), path);
        Received(); // what the new bench sent when it was built (the fan tab's mode)
        Find<QPushButton>(button)->click();
    }
    void ExecuteMmr(const QString &path)
    {
        Execute("mmrFileAccessPath_lineEdit", "ProbeDebug/DebugMMRAccess/MMR access file",
                "mmrFileAccessExecute_pushButton", path);
    }
    void ExecutePacket(const QString &path)
    {
        Execute("packetFile_lineEdit", "ProbeDebug/DebugCommandPackets/Packet file", "packetFileExecute_pushButton",
                path);
    }

    // A register read through the connection: proves the transmit path is free and that every
    // packet sent before it has been executed by the probe.
    quint16 ReadBack(quint8 reg)
    {
        quint16 value = 0xDEAD;
        const quint32 status = conn.intf->GetMMRAccess()->Read(reg, &value);
        if (status != 0)
            qWarning("read back of register %u failed: %x", reg, status);
        return value;
    }

    // The packets the probe received, without the read-back's own packet at the end.
    QVector<QVector<quint16>> Received(quint8 readBackReg = 0)
    {
        ReadBack(readBackReg);
        QVector<QVector<quint16>> out;
        for (const SimProbe::OutPacket &p : sim->TakeOutPackets())
            out << p.words;
        if (!out.isEmpty())
            out.removeLast();
        return out;
    }

    // The probe's flash and the Mictor board's second flash, on a virtual clock shared with the
    // connection's flash worker.
    void VirtualFlashes()
    {
        probeFlash = SimSpiFlash::Install(sim, [this] { return clock.NowMs(); });
        mictorFlash = SimSpiFlash::InstallSecond(sim, probeFlash, [this] { return clock.NowMs(); });
        conn.intf->GetSPIFlash()->SetClock(&clock);
    }

    QTemporaryDir folder;
    ConnectionBench conn;
    VirtualFlashClock clock;
    std::shared_ptr<SimSpiFlash> probeFlash;
    std::shared_ptr<SimSpiFlash> mictorFlash;
    std::shared_ptr<SimProbe> sim;
    LogSink sink;
    BoxRecorder boxes;
    std::unique_ptr<ProbeBench> bench;
};

} // namespace

