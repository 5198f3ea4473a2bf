// The script context capture_control of a capture-unit tab: runs only with the probe and the
// core's link up and only as the panel's own run (its checks refuse with "Failed to start
// capture."), the data, trigger, status and auto-export properties through the panel, keywords
// compared exactly, a text that is no number refused naming it, and the panel's notices appended.
// While the page keeps captures off (a core that is not the project's), no way of starting a run
// starts one.

#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/chDesignDebugging.h"

#include "DebuggingTestProject.h"
#include "ScriptRun.h"
#include "capture/control/CaptureProgress.h"
#include "project/CfgDBCaptureSettings.h"
#include "support/BoxRecorder.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Drives the capture panel of a debugging page through script commands and checks the answers
// against the panel, the project's record and the page's signals. Each test builds a fresh Unit
// and sends commands to its root handler with Exec, Get and Set, under the path prefix held here.
// A run that is let through leaves the page as a StartCapture signal, which a signal spy counts in
// the engine's place; progress is fed in by hand. The connection flags and the unattended mode of
// the message boxes outlive a test, so Unit sets the flags anew and the test that turns the mode
// on turns it off again.
const QString Cc = QStringLiteral("design_debugging.capture_unit.capture_control.");

// One unit of an 8-bit probe whose core is archived, so runs pass the configuration check; probe
// and link up.
struct Unit
{
    // With a probeWidth of 0 the unit has no probes, and with archived false the configuration
    // check finds no archive. Both serve the tests of refused runs; the defaults give a unit whose
    // runs start.
    explicit Unit(int probeWidth = 8, bool archived = true) : project({1}, probeWidth)
    {
        // The store is one instance for the whole process, so what an earlier test removed or set
        // to false is still there. Writing the name and both flags here makes the tests
        // independent of their order.
        SetOpenProject(QStringLiteral("demo"));
        SetConnected(true, true);
        if (archived)
            project.ArchiveCore();
        // The page is given a pointer to the project's database, so the project is filled and
        // archived first and the page shows its final state.
        page.SetConfiguration(&project.db);
        page.Refresh();
        // Captures are turned on here by hand, as the engine would after identifying the core.
        // Tests of the off state call EnableDebugging(false) afterwards.
        page.EnableDebugging(true);
    }
    // Commands enter at the page's handler, so a test also covers the way down from the page to
    // the unit's panel.
    ScriptCmdHandler *Root() { return page.ScriptHandler(); }
    CaptureSettingsWidget *Panel() { return page.Tab(0)->CaptureSettings(); }

    // Declared first and so destroyed last: message boxes raised by the page find the recorder
    // during the page's whole life.
    BoxRecorder boxes;
    DebuggingTestProject project;
    // Must stay after project. Members are destroyed in reverse order, so the page goes before the
    // database it points to.
    DesignDebugging page;
};

using Starts = QSignalSpy;

} // namespace

// Qt Test runs the private slots in the order declared and pairs a test with the slot of the same
// name plus "_data", so the two have to be renamed together. A data slot's rows each run the test
// once, with a Unit of their own.
class CaptureControlScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void runsNeedProbeAndLink_data();
    void runsNeedProbeAndLink();
    void runsGoThroughThePanel();
    void aStopOnceTheCaptureHasEndedIsAnsweredAsSuch();
    void capturesOffStartNothing_data();
    void capturesOffStartNothing();
    void aStartSaysWhyCapturesAreOff_data();
    void aStartSaysWhyCapturesAreOff();
    void aRunThePanelRefusesFails_data();
    void aRunThePanelRefusesFails();
    void dataSettings();
    void triggerSettings();
    void aValueBeyondTheUnitIsSaid_data();
    void aValueBeyondTheUnitIsSaid();
    void statusWithoutMarkUp();
    void autoExportKeywords_data();
    void autoExportKeywords();
    void autoExportTexts();
};

void CaptureControlScriptTest::runsNeedProbeAndLink_data()
{
    QTest::addColumn<QVariant>("probe");
    QTest::addColumn<QVariant>("ip");
    // An invalid QVariant stands for a key that is missing from the store, which is a different
    // case from a key that holds false.
    const QVariant absent;
    QTest::newRow("probe up, no link key") << QVariant(true) << absent;
    QTest::newRow("no probe key, link up") << absent << QVariant(true);
    QTest::newRow("both false") << QVariant(false) << QVariant(false);
    QTest::newRow("probe false") << QVariant(false) << QVariant(true);
    QTest::newRow("link false") << QVariant(true) << QVariant(false);
    QTest::newRow("no keys") << absent << absent;
}

void CaptureControlScriptTest::runsNeedProbeAndLink()
{
    QFETCH(QVariant, probe);
    QFETCH(QVariant, ip);
    // Unit's constructor sets both flags to true, so it has to come before the loop that writes
    // the row's flags; the other way round, each row would run connected.
    Unit u;
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    for (const auto &[key, value] : {std::make_pair("Probe/Connected", probe), std::make_pair("IP/Connected", ip)}) {
        // A missing key is produced by removing it. Storing the invalid value instead could leave
        // the key present and would not test the same thing.
        if (value.isValid())
            store->setValue(QLatin1String(key), value);
        else
            store->remove(QLatin1String(key));
    }
    QSignalSpy starts(&u.page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture));
    QSignalSpy stops(&u.page, qOverload<QList<quint32>>(&DesignDebugging::StopCapture));
    // Stop is refused with the same text as the two starts, although no run is going: the
    // connection is checked before the state of the panel.
    for (const char *command : {"start", "single", "stop"}) {
        const ScriptAnswer a = Exec(u.Root(), Cc + QLatin1String(command));
        QVERIFY(a.handled);
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, QStringLiteral("VELDRIX IP is not connected."));
    }
    // The answers alone would not show that a command was refused before it acted, so the signals
    // and the panel's running state are checked too.
    QCOMPARE(starts.count(), 0);
    QCOMPARE(stops.count(), 0);
    QVERIFY(!u.Panel()->IsRunning());
}

void CaptureControlScriptTest::runsGoThroughThePanel()
{
    // A signal spy can only record arguments whose types the meta-type system knows, and the start
    // and stop signals carry a list of quint32.
    qRegisterMetaType<QList<quint32>>();
    Unit u;
    QSignalSpy starts(&u.page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture));
    QSignalSpy stops(&u.page, qOverload<QList<quint32>>(&DesignDebugging::StopCapture));

    // Nothing runs yet, so the stop fails with its own message and not with the one for a missing
    // connection.
    QCOMPARE(Exec(u.Root(), Cc + "stop").message, QStringLiteral("Failed to stop capture."));
    QCOMPARE(Exec(u.Root(), Cc + "start").result, QStringLiteral("Started capture."));
    QCOMPARE(starts.count(), 1);
    // The signal's first argument tells the two kinds of run apart: "start" sends false here,
    // "single" sends true further down.
    QCOMPARE(starts.at(0).at(0).toBool(), false);
    QVERIFY(u.Panel()->IsRunning());
    // A run is going: neither kind starts another.
    for (const char *command : {"start", "single"}) {
        const ScriptAnswer a = Exec(u.Root(), Cc + QLatin1String(command));
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, QStringLiteral("Failed to start capture."));
    }
    QCOMPARE(starts.count(), 1);
    QCOMPARE(Exec(u.Root(), Cc + "stop").result, QStringLiteral("Stopped capture."));
    QCOMPARE(stops.count(), 1);

    // The test plays the engine's part and tells the panel that the run is over. A panel that
    // still counts as running would refuse "single", as the loop above shows.
    u.Panel()->SetRunning(false);
    QCOMPARE(Exec(u.Root(), Cc + "single").result, QStringLiteral("Started capture."));
    QCOMPARE(starts.count(), 2);
    QCOMPARE(starts.at(1).at(0).toBool(), true);
    // None of the refusals above came with a message box; the script learns of them from the
    // answer alone.
    QVERIFY(u.boxes.boxes.isEmpty());
}

// Once the capture has ended and its data is being stored, the script's stop is answered as
// such, succeeds and reaches neither the engine nor the panel's run; the run ends as it would have.
void CaptureControlScriptTest::aStopOnceTheCaptureHasEndedIsAnsweredAsSuch()
{
    qRegisterMetaType<QList<quint32>>();
    Unit u;
    QSignalSpy stops(&u.page, qOverload<QList<quint32>>(&DesignDebugging::StopCapture));
    QCOMPARE(Exec(u.Root(), Cc + "single").result, QStringLiteral("Started capture."));
    // The second of two captures is in its transfer: the capturing itself is over, but the run has
    // not yet reported Done. This is the interval in which a stop has nothing left to stop.
    CaptureProgress progress;
    progress.SetNrOfCaptures(2);
    progress.SetCaptureNr(2);
    progress.SetNrOfSamples(64);
    progress.SetStatus(CaptureProgress::Transferring);
    // Goes in through the page with the unit's index 0, so the page's passing on of progress to
    // the panel is covered as well.
    u.page.Progress(0, &progress);
    const ScriptAnswer answer = Exec(u.Root(), Cc + "stop");
    QCOMPARE(answer.code, 0);
    QCOMPARE(answer.result, QStringLiteral("The capture has ended; its data is being stored."));
    QCOMPARE(stops.count(), 0);
    // The panel stays in its run and does not note a stop request. Had it noted one, the run could
    // be reported as stopped although its data is complete.
    QVERIFY(u.Panel()->IsRunning());
    QVERIFY(!u.Panel()->StopAsked());
    progress.SetStatus(CaptureProgress::Done);
    u.page.Progress(0, &progress);
    QCOMPARE(Get(u.Root(), Cc + "status.status").Text(), QStringLiteral("Done"));
    // The total is expected to be the number_of_captures setting, read back here, and not the 2
    // that the progress object carries.
    QCOMPARE(Get(u.Root(), Cc + "status.capture").Text(),
             QStringLiteral("2 of %1").arg(Get(u.Root(), Cc + "data.number_of_captures").Text()));
}

void CaptureControlScriptTest::capturesOffStartNothing_data()
{
    QTest::addColumn<QString>("way");
    // The row names double as keys of the map in the test. A name missing there would yield an
    // empty std::function, and calling it throws.
    for (const char *way : {"trigger run button", "immediate run button", "script start", "script single",
                            "all units, trigger run", "all units, immediate run"})
        QTest::newRow(way) << QString(QLatin1String(way));
}

void CaptureControlScriptTest::capturesOffStartNothing()
{
    QFETCH(QString, way);
    qRegisterMetaType<QList<quint32>>();
    Unit u;
    // The identification of the core did not match the project: the page turns captures off.
    u.page.EnableDebugging(false);
    // Created after captures are turned off, so it counts only what the way under test sends.
    QSignalSpy starts(&u.page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture));
    MultipleCaptureWidget *all = u.page.MultipleCapture();
    // Each way gives the script's answer code; the buttons have none (0).
    const QMap<QString, std::function<int()>> ways = {
        {"trigger run button", [&] { return u.Panel()->TriggerRun_Clicked(), 0; }},
        {"immediate run button", [&] { return u.Panel()->ImmediateRun_Clicked(), 0; }},
        {"script start", [&] { return Exec(u.Root(), Cc + "start").code; }},
        {"script single", [&] { return Exec(u.Root(), Cc + "single").code; }},
        {"all units, trigger run", [&] { return all->TriggerRun_Clicked(), 0; }},
        {"all units, immediate run", [&] { return all->ImmediateRun_Clicked(), 0; }},
    };
    // Only script commands have an answer to fail with. The buttons' lambdas return a fixed 0, so
    // for them the signal count is the actual check.
    const bool script = way.startsWith(QLatin1String("script"));
    QCOMPARE(ways.value(way)(), script ? -1 : 0);
    QCOMPARE(starts.count(), 0);
    QVERIFY(!u.Panel()->IsRunning());
    // Turned on again, the same way starts the unit.
    u.page.EnableDebugging(true);
    // The counterpart to the check above: it shows that the way does start a run when it may.
    // Without it, a way that never worked would pass the first half.
    QCOMPARE(ways.value(way)(), 0);
    QCOMPARE(starts.count(), 1);
}

void CaptureControlScriptTest::aStartSaysWhyCapturesAreOff_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    const QString unknown = QStringLiteral("Failed to start capture.\nCaptures are off until the VELDRIX IP is "
                                           "identified as the one of the open project.");
    // With no reason given, the answer falls back on the general text about an unidentified core.
    QTest::newRow("the core is not identified") << QString() << unknown;
    // The engine knows more: the FPGA holds an archived core of the project.
    const QString archived = QStringLiteral("Captures are off: the FPGA holds the VELDRIX IP of the project's archive "
                                            "dated 2026.12.15 - 09:03:03 with IP uuid 5d0f, not the project's current "
                                            "one (uuid 1111).\nTo capture, restore the archive in the window.");
    // A reason from the engine replaces the general text; the first line of the message is the
    // same in both cases.
    QTest::newRow("an archived core") << archived << "Failed to start capture.\n" + archived;
}

void CaptureControlScriptTest::aStartSaysWhyCapturesAreOff()
{
    QFETCH(QString, reason);
    QFETCH(QString, message);
    Unit u;
    // The engine tells the reason before it turns captures off.
    u.page.SetCaptureOffReason(reason);
    u.page.EnableDebugging(false);
    // Both commands are tried, which also shows that the reason is still there after the first
    // refusal has used it.
    for (const QString &command : {QStringLiteral("start"), QStringLiteral("single")}) {
        const ScriptAnswer answer = Exec(u.Root(), Cc + command);
        QCOMPARE(answer.code, -1);
        QCOMPARE(answer.message, message);
    }
    // Captures on and off again without a reason: the reason is gone with the state it explained.
    u.page.EnableDebugging(true);
    u.page.EnableDebugging(false);
    // Only the end is compared: it belongs to the general text, so the row's own reason must have
    // been dropped.
    QVERIFY(Exec(u.Root(), Cc + "start").message.endsWith("identified as the one of the open project."));
}

void CaptureControlScriptTest::aRunThePanelRefusesFails_data()
{
    QTest::addColumn<int>("probeWidth");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("changedSince");
    // The title of the expected message box, or empty when no box may appear; reason is the text
    // the script gets in either case.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no probes") << 0 << true << false << "No Probes Defined"
                               << "A capture can not be started if no probes are defined.";
    QTest::newRow("no archive of the core") << 8 << false << false << "Missing Archive"
                                            << "The current IP configuration could not be checked.\n"
                                               "Please regenerate and insert the IP in the target design.";
    // Nobody sees the question whether to restore the archived configuration: it takes its
    // default, No, and nothing is restored.
    QTest::newRow("changed since generated, nobody to answer")
        << 8 << true << true << "" << "The current configuration does not match the IP configuration.";
}

void CaptureControlScriptTest::aRunThePanelRefusesFails()
{
    QFETCH(int, probeWidth);
    QFETCH(bool, archived);
    QFETCH(bool, changedSince);
    QFETCH(QString, box);
    QFETCH(QString, reason);
    Unit u(probeWidth, archived);
    if (changedSince) {
        // Unit has archived the core already, so flipping this setting now makes the project
        // differ from its archive. Any earlier change would have been archived with it.
        u.project.Unit(0)->SetStorageQualification(!u.project.Unit(0)->StorageQualification());
        // In this mode the question is not shown but reported through the Unanswered signal, so
        // the test does not hang on a dialog that nobody closes.
        VelMsgBox::SetUnattended(true);
    }
    QSignalSpy starts(&u.page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture));
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    // The messages are only collected here and compared later. A failing QCOMPARE returns from the
    // function at once, and between the two SetUnattended calls that would leave the mode on for
    // the tests that follow.
    QStringList messages;
    for (const char *command : {"start", "single"})
        messages << Exec(u.Root(), Cc + QLatin1String(command)).message;
    VelMsgBox::SetUnattended(false);
    // The page's reason comes with the refusal.
    const QString refusal = QStringLiteral("Failed to start capture.\n") + reason;
    QCOMPARE(messages, (QStringList{refusal, refusal}));
    QCOMPARE(starts.count(), 0);
    // One box for each of the two commands, or none at all in the row where the question goes
    // unanswered.
    QCOMPARE(u.boxes.boxes.size(), box.isEmpty() ? 0 : 2);
    if (!box.isEmpty())
        QCOMPARE(u.boxes.boxes.at(0).title, box);
    if (changedSince) {
        QCOMPARE(unanswered.count(), 2);
        // Argument 1 of the signal is the question's title and argument 4 the answer taken for it.
        QCOMPARE(unanswered.at(0).at(1).toString(), QStringLiteral("Configuration Mismatch"));
        QCOMPARE(unanswered.at(0).at(4).toInt(), int(QMessageBox::No));
    }
}

void CaptureControlScriptTest::dataSettings()
{
    Unit u;
    const QString mode = Cc + "data.transfer_mode";
    QCOMPARE(Get(u.Root(), mode).Text(), QStringLiteral("burst"));
    ScriptAnswer a = Set(u.Root(), mode, QStringLiteral("Burst"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Command transfer_mode accepts two paramaters: burst or stream."));
    // Mode 0 is burst. The capital letter in "Burst" must not be forgiven, so the mode the unit
    // started with is still set.
    QCOMPARE(u.Panel()->TransferMode(), 0);

    // Burst sizes are the list's entries only.
    const QString samples = Cc + "data.samples_per_capture";
    // A burst size that is not in the list is refused, whereas the stream field further down takes
    // the same 1000 and rounds it.
    a = Set(u.Root(), samples, QStringLiteral("1000"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Failed to set samples per capture to 1000."));
    // The trigger position follows the shorter capture, and the answer says where it went.
    QCOMPARE(Set(u.Root(), samples, QStringLiteral("256")).Text(),
             QStringLiteral("Set samples per capture to 256.\nTrigger position Value will be changed to 254."));
    QCOMPARE(Get(u.Root(), samples).Text(), QStringLiteral("256"));
    QCOMPARE(Get(u.Root(), Cc + "trigger.trigger_position").Text(), QStringLiteral("254"));
    // The record keeps burst and stream sizes in separate fields, so the check has to read the one
    // for the current mode.
    QCOMPARE(u.project.Settings(0)->SamplesPerSegmentBurst(), quint64(256));

    QCOMPARE(Set(u.Root(), mode, QStringLiteral("stream")).Text(), QStringLiteral("Set transfer mode to stream."));
    QCOMPARE(Get(u.Root(), mode).Text(), QStringLiteral("stream"));
    // The stream field takes whole FIFO chunks: the panel's notice follows the confirmation.
    QCOMPARE(Set(u.Root(), samples, QStringLiteral("1000")).Text(),
             QStringLiteral("Set samples per capture to 1000.\nSamples per capture Value will be changed to 1024."));
    // With 16-bit samples a chunk of 512 bytes holds 256 samples; 1000 samples need 4 chunks,
    // which is 1024.
    QCOMPARE(Get(u.Root(), samples).Text(), QStringLiteral("1024"));

    // 0 goes to the panel, whose notice follows the confirmation.
    const QString captures = Cc + "data.number_of_captures";
    a = Set(u.Root(), captures, QStringLiteral("0"));
    QCOMPARE(a.code, 0);
    QCOMPARE(a.result, QStringLiteral("Set number of captures to 0.\nNumber of captures Value will be changed to 1."));
    QCOMPARE(Get(u.Root(), captures).Text(), QStringLiteral("1"));
    a = Set(u.Root(), captures, QStringLiteral("4"));
    // A value taken as written gets the confirmation alone, with no notice after it.
    QCOMPARE(a.result, QStringLiteral("Set number of captures to 4."));
    QCOMPARE(u.project.Settings(0)->NumberOfSegments(), quint64(4));
}

void CaptureControlScriptTest::triggerSettings()
{
    Unit u;
    // Both counters, 8 bits wide.
    u.project.Unit(0)->SetCounterWidth(8);
    u.project.Unit(0)->SetStorageQualification(true);
    // The counters were configured behind the page's back, in the project itself; the refresh lets
    // the panel pick them up before the script uses them.
    u.page.Refresh();
    const QString position = Cc + "trigger.trigger_position";
    QCOMPARE(Set(u.Root(), position, QStringLiteral("5")).Text(), QStringLiteral("Set trigger position to 5."));
    QCOMPARE(Get(u.Root(), position).Text(), QStringLiteral("5"));
    QCOMPARE(u.project.Settings(0)->TriggerPosition(), quint64(5));

    struct Counter
    {
        const char *name;
        const char *title;
        // A pointer to the panel's getter, so that one loop body can check the matching flag for
        // either counter.
        bool (CaptureSettingsWidget::*enabled)() const;
    };
    for (const Counter &c : {Counter{"trigger", "Trigger", &CaptureSettingsWidget::TriggerCounterEnabled},
                             Counter{"qualification", "Qualification",
                                     &CaptureSettingsWidget::QualificationCounterEnabled}}) {
        // The lower-case name builds the paths and the texts that mention the counter
        // mid-sentence; title is used where the answer begins with it.
        const QString name = QLatin1String(c.name);
        const QString enable = Cc + "trigger." + name + "_counter_enable";
        // Keywords are compared with their case, so "TRUE" is no substitute for "true".
        const ScriptAnswer refused = Set(u.Root(), enable, QStringLiteral("TRUE"));
        QCOMPARE(refused.code, -1);
        QCOMPARE(refused.message, QStringLiteral("Command %1_counter_enable accepts two paramaters: true or false.").arg(name));
        QCOMPARE(Set(u.Root(), enable, QStringLiteral("true")).Text(),
                 QStringLiteral("%1 counter enabled : true.").arg(QLatin1String(c.title)));
        QVERIFY((u.Panel()->*c.enabled)());
        QCOMPARE(Get(u.Root(), enable).Text(), QStringLiteral("true"));

        const QString value = Cc + "trigger." + name + "_counter_value";
        QCOMPARE(Set(u.Root(), value, QStringLiteral("12")).Text(), QStringLiteral("Set %1 counter value to 12.").arg(name));
        QCOMPARE(Get(u.Root(), value).Text(), QStringLiteral("12"));
        // A counter counts from 1: 0 is refused and changes nothing.
        const ScriptAnswer zero = Set(u.Root(), value, QStringLiteral("0"));
        QCOMPARE(zero.code, -1);
        QVERIFY2(zero.message.startsWith(QStringLiteral("%1 counter value of 0 is invalid!\n").arg(QLatin1String(c.title))),
                 qPrintable(zero.message));
        QCOMPARE(Get(u.Root(), value).Text(), QStringLiteral("12"));
        // Sets the smallest value allowed, and at the same time leaves 1 as the value that the
        // refused text below must not disturb.
        QCOMPARE(Set(u.Root(), value, QStringLiteral("1")).Text(), QStringLiteral("Set %1 counter value to 1.").arg(name));
        // A text that is no number is refused, naming it, and changes nothing.
        const ScriptAnswer notANumber = Set(u.Root(), value, QStringLiteral("x"));
        QCOMPARE(notANumber.code, -1);
        QCOMPARE(notANumber.message,
                 QStringLiteral("Command %1_counter_value takes an unsigned decimal number of up to 32 bits: \"x\" is "
                                "not one.")
                     .arg(name));
        QCOMPARE(Get(u.Root(), value).Text(), QStringLiteral("1"));
    }
}

void CaptureControlScriptTest::aValueBeyondTheUnitIsSaid_data()
{
    // The transfer mode, the property set and its value, and the whole answer. The unit: FIFO
    // depth 1024, 16-bit samples, 8 GiB of probe memory; 10 captures of 1024 samples (burst) or
    // 10240 (stream), trigger position 256.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("answer");

    // More captures than the memory holds even at the smallest burst: the captures the memory holds
    // at 32 samples, the burst size and the trigger position that had to follow.
    const QString tooMany = "Number of captures Value will be changed to 67108864."
                            "\nSamples per capture Value will be changed to 32."
                            "\nTrigger position Value will be changed to 30.";
    // All three exceed 32 bits and must end at the same limit. Cut to 32 bits, 4294967296 would
    // become 0 and be answered with 1 capture. The limit fits 128 bytes per capture: 64 for 32
    // samples and 64 more, and 8 GiB / 128 = 67108864. By the same sum 30000000 captures leave 286
    // bytes each, enough for 64 samples (192) but not for 128 (320).
    for (const char *value : {"30000000000", "4294967296", "18446744073709551615"})
        QTest::addRow("burst: %s captures", value)
            << "burst" << "data.number_of_captures" << value
            << QStringLiteral("Set number of captures to %1.\n%2").arg(QLatin1String(value), tooMany);
    // Within the memory at a smaller burst size: the captures as written, the burst size and the
    // trigger position said.
    QTest::newRow("burst: captures that fit 64 samples")
        << "burst" << "data.number_of_captures" << "30000000"
        << "Set number of captures to 30000000.\nSamples per capture Value will be changed to 64."
           "\nTrigger position Value will be changed to 62.";
    // A FIFO-deep capture with its trigger past the first chunk takes 5 chunks of 512 bytes.
    QTest::newRow("stream: more captures than the memory holds")
        << "stream" << "data.number_of_captures" << "18446744073709551615"
        << "Set number of captures to 18446744073709551615.\nNumber of captures Value will be changed to 3273603."
           "\nSamples per capture Value will be changed to 1024.";
    // Here the captures give way to the samples: their number drops to 1 so that a single capture
    // can use the memory. The trigger position of 256 still fits and is not mentioned.
    QTest::newRow("stream: more samples than the memory holds")
        << "stream" << "data.samples_per_capture" << "18446744073709551615"
        << "Set samples per capture to 18446744073709551615."
           "\nNumber of captures Value will be changed to 1."
           "\nSamples per capture Value will be changed to 4294966784.";
    // 2^32 samples of 2 bytes would fill the 8 GiB exactly. The largest size accepted is 512
    // samples less, 4294966784, the same as for the far larger value above.
    QTest::newRow("stream: samples past 2^32")
        << "stream" << "data.samples_per_capture" << "4294967296"
        << "Set samples per capture to 4294967296."
           "\nNumber of captures Value will be changed to 1."
           "\nSamples per capture Value will be changed to 4294966784.";
    // The last position allowed is two below the capture size, here 1024 - 2 = 1022. Cut to 32
    // bits, the value would read as 0 and pass unnoticed.
    QTest::newRow("burst: a trigger position past 2^32")
        << "burst" << "trigger.trigger_position" << "4294967296"
        << "Set trigger position to 4294967296.\nTrigger position Value will be changed to 1022.";
    // The largest 64-bit number: adding 2 to it wraps round to 1, so a limit tested as position +
    // 2 against the size would let it through. Expected is 10240 - 2 = 10238.
    QTest::newRow("stream: a trigger position past 2^64 - 2")
        << "stream" << "trigger.trigger_position" << "18446744073709551615"
        << "Set trigger position to 18446744073709551615.\nTrigger position Value will be changed to 10238.";
    // Values the unit takes as written are answered without a remark.
    QTest::newRow("burst: captures that fit") << "burst" << "data.number_of_captures" << "4067203"
                                              << "Set number of captures to 4067203.";
    // 20480 is a whole number of 256-sample chunks, so there is no rounding to report either.
    QTest::newRow("stream: samples that fit") << "stream" << "data.samples_per_capture" << "20480"
                                              << "Set samples per capture to 20480.";
}

void CaptureControlScriptTest::aValueBeyondTheUnitIsSaid()
{
    QFETCH(QString, mode);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, answer);
    Unit u;
    const QString captures = Cc + "data.number_of_captures";
    const QString samples = Cc + "data.samples_per_capture";
    const QString position = Cc + "trigger.trigger_position";
    // The mode comes first because each mode has a sample size of its own, and the position last
    // because a change of the sample size can move it.
    QCOMPARE(Set(u.Root(), Cc + "data.transfer_mode", mode).code, 0);
    QCOMPARE(Set(u.Root(), captures, QStringLiteral("10")).code, 0);
    QCOMPARE(Set(u.Root(), samples, mode == "stream" ? QStringLiteral("10240") : QStringLiteral("1024")).code, 0);
    QCOMPARE(Set(u.Root(), position, QStringLiteral("256")).code, 0);
    // Taken before the command under test, to tell a value that was left alone from one that
    // changed without being mentioned.
    const QMap<QString, QString> before = {{"Number of captures", Get(u.Root(), captures).Text()},
                                           {"Samples per capture", Get(u.Root(), samples).Text()},
                                           {"Trigger position", Get(u.Root(), position).Text()}};

    const ScriptAnswer a = Set(u.Root(), Cc + property, value);
    QCOMPARE(a.code, 0);
    QCOMPARE(a.result, answer);

    // Each value is what the answer said it became, else what was written, else what it was; and
    // the unit's record holds the same.
    QMap<QString, QString> said;
    // The first line is the confirmation; each line after it has to be a notice, or the check
    // below fails.
    for (const QString &line : a.result.split('\n').mid(1)) {
        const int at = line.indexOf(QStringLiteral(" Value will be changed to "));
        QVERIFY2(at > 0, qPrintable(line));
        // 26 is the length of the text searched for, so what follows it is the new value, without
        // the closing full stop. "Trigger position Value will be changed to 62." gives "Trigger
        // position" and "62".
        said.insert(line.left(at), line.mid(at + 26).chopped(1));
    }
    // Turns the path of the property into the field name the notices use, so that it can serve as
    // a key in the maps.
    const QString written = property.endsWith("number_of_captures")   ? QStringLiteral("Number of captures")
                            : property.endsWith("samples_per_capture") ? QStringLiteral("Samples per capture")
                                                                       : QStringLiteral("Trigger position");
    // The record is read directly, besides the script's getters, so a panel that shows one value
    // and stores another is caught.
    const CfgDBCaptureSettings *record = u.project.Settings(0);
    const QMap<QString, QPair<QString, quint64>> now = {
        {"Number of captures", {Get(u.Root(), captures).Text(), record->NumberOfSegments()}},
        {"Samples per capture",
         {Get(u.Root(), samples).Text(),
          mode == "stream" ? record->SamplesPerSegmentStream() : record->SamplesPerSegmentBurst()}},
        {"Trigger position", {Get(u.Root(), position).Text(), record->TriggerPosition()}}};
    for (auto field = now.cbegin(); field != now.cend(); ++field) {
        // For 30000000 burst captures the notices name 64 samples and position 62, and the
        // captures are expected as written. A field that is neither mentioned nor written must
        // still have its old value, so a silent change fails here.
        const QString expected = said.value(field.key(), field.key() == written ? value : before.value(field.key()));
        QVERIFY2(field.value().first == expected, qPrintable(field.key() + ": " + field.value().first));
        QCOMPARE(QString::number(field.value().second), expected);
    }
}

void CaptureControlScriptTest::statusWithoutMarkUp()
{
    Unit u;
    // The total shown in the capture status follows this setting, so it is set to match the 10 in
    // the progress object.
    QCOMPARE(Set(u.Root(), Cc + "data.number_of_captures", QStringLiteral("10")).code, 0);
    CaptureProgress progress;
    // The status is a set of flags; an aborted run keeps the flag of the phase it was in, and the
    // text names both.
    progress.SetStatus(CaptureProgress::Capturing | CaptureProgress::Aborted);
    progress.SetNrOfCaptures(10);
    progress.SetCaptureNr(3);
    progress.SetNrOfSamples(1024);
    progress.SetSampleNr(17);
    u.Panel()->Progress(&progress);
    // Makes sure the panel's own text does contain mark-up. Otherwise the plain text expected
    // below would prove nothing.
    QVERIFY(u.Panel()->StatusText().contains(QLatin1String("<font")));

    QCOMPARE(Get(u.Root(), Cc + "status.status").Text(), QStringLiteral("Aborted - Capturing"));
    QCOMPARE(Get(u.Root(), Cc + "status.capture").Text(), QStringLiteral("3 of 10"));
    QCOMPARE(Get(u.Root(), Cc + "status.capture_samples").Text(), QStringLiteral("17 of 1024"));
}

void CaptureControlScriptTest::autoExportKeywords_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("words");
    // The words are listed as the getter returns them; done has a %1 for the word, and refusal is
    // the whole message for any other text.
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("file_handling") << "file_handling" << QStringList{"overwrite", "add_timestamp"}
                                   << "Set file handling to %1."
                                   << "Command file_handling accepts two paramaters: overwrite or add_timestamp.";
    // All four formats the getter names can be set.
    QTest::newRow("file_format") << "file_format"
                                 << QStringList{"binary", "comma_separated", "comma_separated_value_transitions_only",
                                                "vcd_format"}
                                 << "Set export file format to %1."
                                 << "Command file_format accepts four paramaters: binary, comma_separated, "
                                    "comma_separated_value_transitions_only or vcd_format.";
    QTest::newRow("radix") << "radix"
                           << QStringList{"binary", "hexadecimal", "unsigned", "signed_twos_complement",
                                          "signed_sign_bit"}
                           << "Set export radix to %1."
                           << "Command radix accepts five paramaters: binary, hexadecimal, unsigned, "
                              "signed_twos_complement or signed_sign_bit.";
    QTest::newRow("enable") << "enable" << QStringList{"true", "false"} << "Set enable auto export to %1."
                            << "Command enable accepts two paramaters: true or false.";
    QTest::newRow("disable_wave_viewer") << "disable_wave_viewer" << QStringList{"true", "false"}
                                         << "Set disable wave viewer to %1."
                                         << "Command disable_wave_viewer accepts two paramaters: true or false.";
}

void CaptureControlScriptTest::autoExportKeywords()
{
    QFETCH(QString, property);
    QFETCH(QStringList, words);
    QFETCH(QString, done);
    QFETCH(QString, refusal);
    Unit u;
    const QString path = Cc + "auto_export." + property;
    // The export rows need auto export on (the panel enables its fields with it).
    QCOMPARE(Set(u.Root(), Cc + "auto_export.enable", QStringLiteral("true")).code, 0);
    // Running through the words backwards and then forwards sets each one twice, and the first
    // word twice in a row. For "enable", which was just set to true, the first step is a real
    // change to false.
    QStringList order = words;
    std::reverse(order.begin(), order.end());
    for (const QString &word : order + words) {
        const ScriptAnswer a = Set(u.Root(), path, word);
        QCOMPARE(a.code, 0);
        QCOMPARE(a.result, done.arg(word));
        QCOMPARE(Get(u.Root(), path).Text(), word);
    }
    // The loop ended on the last word, while the wrong texts below are variants of the first. If
    // one were accepted after ignoring case or spaces, the value would change and the final
    // comparison would show it.
    const QString before = Get(u.Root(), path).Text();
    // For file_handling these are "OVERWRITE", an empty text and "overwrite " with a space at the
    // end.
    for (const QString &wrong : {words.first().toUpper(), QString(), words.first() + QLatin1Char(' ')}) {
        const ScriptAnswer a = Set(u.Root(), path, wrong);
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, refusal);
    }
    QCOMPARE(Get(u.Root(), path).Text(), before);
}

void CaptureControlScriptTest::autoExportTexts()
{
    Unit u;
    const QString folder = Cc + "auto_export.output_folder";
    const QString file = Cc + "auto_export.file_name";
    // The space is part of the path: it must reach the panel whole and come back the same, not be
    // split into two arguments.
    QCOMPARE(Set(u.Root(), folder, QStringLiteral("/tmp/out dir")).Text(),
             QStringLiteral("Set export output folder to \"/tmp/out dir\"."));
    QCOMPARE(Get(u.Root(), folder).Text(), QStringLiteral("/tmp/out dir"));
    // A folder that cannot take files is refused with its reason; the folder in use stays.
    QTemporaryDir dir;
    // A plain file is put where the path needs a folder, so "file/out" cannot be created whatever
    // rights the test runs with.
    QVERIFY(TestFiles::Write(dir.filePath("file"), "x"));
    const QString below = dir.filePath("file/out");
    const ScriptAnswer refused = Set(u.Root(), folder, below);
    QCOMPARE(refused.code, -1);
    // The two-argument form of arg fills in both places in one pass, so a percent sign in the
    // temporary path is not taken for another place marker.
    QCOMPARE(refused.Text(), QStringLiteral("Failed to set export output folder to \"%1\".\nThe folder \"%1\" cannot take "
                                            "the exported captures: %2 is a file, not a folder.")
                                 .arg(below, dir.filePath("file")));
    QCOMPARE(Set(u.Root(), folder, QString()).Text(),
             QStringLiteral("Failed to set export output folder to \"\".\nThe folder \"\" cannot take the exported "
                            "captures: no folder is given."));
    // Checked after both refusals, so neither the unusable path nor the empty one has replaced the
    // folder.
    QCOMPARE(Get(u.Root(), folder).Text(), QStringLiteral("/tmp/out dir"));
    QCOMPARE(Set(u.Root(), file, QStringLiteral("run 1")).Text(), QStringLiteral("Set export file name to \"run 1\"."));
    QCOMPARE(Get(u.Root(), file).Text(), QStringLiteral("run 1"));
}

// Supplies main with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(CaptureControlScriptTest)
#include "tst_CaptureControlScript.moc"
