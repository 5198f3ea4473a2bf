// simcapture <project.vpj> [--timeout SECONDS] [--immediate]
//
// With VELDRIX_USBHOST=sim: connects to the simulated probe (whose FPGA holds the debug core of
// VELDRIX_SIM_PROJECT, else of the project given), waits for the link to the core, captures with
// every capture unit of the project and downloads each one into its database in the project's
// folder, "CU<unit>.<data group>.sdf". Prints the log as it goes and one line per database;
// exits with 0 when every unit's database was written completely, 1 when the capture failed and
// 2 for a wrong command line.

#include "capture/control/SystemControl.h"
#include "capture/download/SystemGetData.h"
#include "capture/link/SystemConfiguration.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "probe/connection/ProbeIntf.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBWaveViewer.h"
#include "sim/bus/SimBench.h"

#include "probe/usb/DevicesSharedMemory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

void Print(const QString &text, quint32 level)
{
    // The position in the table is the level: 0 Info, 1 Warning, 2 Error. Higher levels are
    // clamped to the last entry, so level 7 prints as Error instead of reading past the array.
    static const char *const kinds[] = {"Info", "Warning", "Error"};
    std::fprintf(stderr, "%s : %s\n", kinds[qMin(level, 2u)], qPrintable(text));
}

// Runs events until the condition holds or the time is up.
bool WaitFor(const std::function<bool()> &done, int seconds)
{
    // The seconds are widened before the multiplication, because 3000000 s already gives
    // 3000000000 ms, more than a 32-bit int holds.
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running any events, and one fulfilled by the last round of events still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // The signals that fulfil the conditions can be delivered here, on the calling thread. The
        // call returns at once when nothing is pending, so the short sleep after it keeps the loop
        // from occupying a processor core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// The process that has claimed the probe on that port in the table shared by every running
// instance, or 0 when it is free (or claimed by this process).
qint64 HolderOf(const ConnectProbeDialog &dialog, quint32 port)
{
    DevicesSharedMemory *table = dialog.SharedTable();
    if (!table)
        return 0;
    for (const DeviceInfo &entry : table->Entries()) {
        // A claim counts only if it is for this port, is in use and belongs to another process;
        // this process's own entry is passed over.
        if (entry.DeviceId == qint32(port) && entry.InUse && entry.OwnerPid != QCoreApplication::applicationPid())
            return entry.OwnerPid;
    }
    return 0;
}

} // namespace

// Runs in stages: check the command line and environment (2 on error), read the project and
// publish its paths, install the simulated bench, wire probe, control and dialog together, then
// connect, wait for the link, capture and report.
int main(int argc, char *argv[])
{
    // Has to be set before the application object is constructed, since Qt chooses its platform
    // plugin there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Captures with every capture unit of a project on the simulated probe and its debug core, as "
        "VELDRIX Dashboard does it, and downloads each unit into \"CU<unit>.<data group>.sdf\" in the "
        "project's folder. Prints one line per database; exit code 0 when all were written, 1 when "
        "the capture failed, 2 for a wrong command line.\n\n"
        "Environment: VELDRIX_USBHOST=sim (required); VELDRIX_SIM_PROJECT=<file.vpj> names the "
        "project whose debug core the simulated FPGA holds (default: the project given).");
    parser.addHelpOption();
    parser.addPositionalArgument("project.vpj", "The project file whose capture units capture.");
    const QCommandLineOption timeoutOption("timeout", "Seconds to wait for the link, and again for the capture (default 60).",
                                           "SECONDS", "60");
    const QCommandLineOption immediateOption("immediate", "Capture at once, without waiting for the trigger.");
    parser.addOption(timeoutOption);
    parser.addOption(immediateOption);
    // parse() reports errors to the caller, whereas process() would end the program itself with
    // status 1; a wrong command line has to give 2. For the same reason the help option is handled
    // by hand below.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    bool timeoutOk = false;
    const int timeout = parser.value(timeoutOption).toInt(&timeoutOk);
    const bool immediate = parser.isSet(immediateOption);
    // Text that is not a number, such as "abc", clears timeoutOk; zero and negative times are
    // refused as well.
    if (args.size() != 1 || !timeoutOk || timeout <= 0) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    if (qEnvironmentVariable("VELDRIX_USBHOST") != QLatin1String("sim")) {
        std::fprintf(stderr, "simcapture runs on the simulated probe only: set VELDRIX_USBHOST=sim.\n");
        return 2;
    }

    const QString file = QFileInfo(args.first()).absoluteFilePath();
    CfgDB project;
    // Any status other than zero means that reading failed, and it is printed in hexadecimal.
    if (const quint32 status = project.ReadProjectFile(file, true)) {
        std::fprintf(stderr, "%s cannot be read (0x%08x).\n", qPrintable(file), status);
        return 1;
    }
    const QFileInfo info(file);
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    // For /work/demo.vpj the three values are demo, /work and /work/demo.vpj. Only the last suffix
    // is dropped from the name, so a.b.vpj gives a.b.
    store->setValue(QStringLiteral("Project/Name"), info.completeBaseName());
    store->setValue(QStringLiteral("Project/Path"), info.absolutePath());
    store->setValue(QStringLiteral("Project/FilePath"), info.absoluteFilePath());

    // Answers each message box with the default button its caller supplied, so that no box waits
    // for a click.
    VelMsgBox::SetPresenter([](VelMsgBox::Kind, QWidget *, const QString &title, const QString &text,
                               QMessageBox::StandardButtons, QMessageBox::StandardButton fallback) {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
        return fallback;
    });
    const QString simProject = qEnvironmentVariable("VELDRIX_SIM_PROJECT");
    SimBench::InstallDefault(simProject.isEmpty() ? file : simProject);

    // Starts as failure, so the error branches below only have to print their message; it becomes
    // 0 only once every unit has reported its end.
    int result = 1;
    {
        // The inner scope destroys dialog, control and probe, in that order, before the bench is
        // uninstalled. Control and dialog are given pointers to the probe or its parts, so the
        // probe is declared first and goes last.
        ProbeIntf probe;
        SystemControl control(&project, &probe);
        probe.SetSampleDataReceiver(control.GetSystemGetData()->GetSampleQueue());
        ConnectProbeDialog dialog;
        dialog.SetProbe(project.CoreInsertion()->LinkSettings(), probe.GetDriver(), probe.GetMMRAccess(),
                        probe.GetSPIFlash(), probe.GetPacketIntf(), probe.GetOscillator());
        // All connections are made before the scan and the connect, so that no signal emitted
        // during those steps is missed.
        QObject::connect(&dialog, &ConnectProbeDialog::ProbeStartup, &control, &SystemControl::ProbeStartup);
        QObject::connect(&dialog, &ConnectProbeDialog::DisableCheckIpLink, &control, &SystemControl::DisableCheckIpLink);
        QObject::connect(&control, &SystemControl::DisconnectDevice, &dialog, &ConnectProbeDialog::UsbDisconnected);
        QObject::connect(&probe, &ProbeIntf::Message, &control, &SystemControl::Message);
        QObject::connect(&dialog, qOverload<QString, quint32, bool>(&ConnectProbeDialog::Log),
                         [](const QString &t, quint32 level, bool) { Print(t, level); });
        QObject::connect(&control, qOverload<QString, quint32, bool>(&SystemControl::Log),
                         [](const QString &t, quint32 level, bool) { Print(t, level); });
        QObject::connect(&control, qOverload<QString, quint32>(&SystemControl::Log),
                         [](const QString &t, quint32 level) { Print(t, level); });
        bool linkUp = false;
        // Keeps the latest state only: a link that comes up and drops again before the wait tests
        // it counts as down.
        QObject::connect(&control, &SystemControl::IpLinkStateChange, [&](bool up) { linkUp = up; });
        // Keyed by unit, so a second report for the same unit replaces the first and the size is
        // the number of different units that have ended, whether well or badly.
        QMap<uint, bool> ends;
        QObject::connect(&control, &SystemControl::SdfEncodingDone, [&](uint unit, bool ok) { ends[unit] = ok; });
        control.GetSystemConfiguration()->HandleEvent(SystemConfiguration::ProjectOpened);

        dialog.ScanUsb();
        const QStringList serials = dialog.DeviceSerials();
        // Looked up before connecting, so that a probe in use elsewhere is reported with the
        // process that holds it rather than as a plain connection failure.
        const qint64 holder = HolderOf(dialog, SimBench::DefaultPort);
        if (holder > 0) {
            std::fprintf(stderr,
                         "Device Conflict: the simulated probe is held by another process (pid %lld), "
                         "such as a VELDRIX Dashboard window connected to it. Disconnect it there (Connect Device, "
                         "Disconnect) or close that window, then run simcapture again.\n",
                         holder);
        } else if (serials.isEmpty() || !dialog.ConnectToSerial(serials.first())) {
            std::fprintf(stderr, "No simulated probe could be connected.\n");
        } else if (!WaitFor([&] { return linkUp; }, timeout)) {
            std::fprintf(stderr, "The link to the debug core did not come up in %d s.\n", timeout);
        } else {
            QList<quint32> units;
            for (int u = 0; u < project.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits(); ++u)
                units << quint32(u);
            control.StartCapture(immediate, units);
            // The wait gets the full timeout again, whatever the link took. A unit that failed
            // also counts as ended; its outcome is judged below.
            if (!WaitFor([&] { return ends.size() == units.size(); }, timeout)) {
                std::fprintf(stderr, "The capture did not end in %d s.\n", timeout);
            } else {
                result = 0;
                // The loop goes on after a failure so that each unit gets its line: with unit 0
                // written and unit 1 not, it prints "CU0 ok" and "CU1 FAILED", each with its path,
                // and the result is 1.
                for (quint32 u : units) {
                    CfgDBCaptureUnitSettings *e = project.DesignDebugging()->CaptureUnitSettings(int(u));
                    const QString sdf = e->DataGroups()->DataGroupSettings(e->DataGroup())->WaveViewer()->SdfFile();
                    std::printf("CU%u %s %s\n", u, ends.value(u) ? "ok" : "FAILED",
                                qPrintable(QDir::toNativeSeparators(sdf)));
                    if (!ends.value(u))
                        result = 1;
                }
            }
            // Reached after a finished capture and after one that ran out of time.
            dialog.Disconnect();
        }
        // The sample queue was obtained through control, which is destroyed before the probe, so
        // the probe has to let go of it while both still exist.
        probe.SetSampleDataReceiver(nullptr);
    }
    SimBench::Uninstall();
    return result;
}
