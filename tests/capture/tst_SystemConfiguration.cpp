// The configuration check at link-up: the core's identification ROM (read from the simulated core)
// against the open project, the boxes and texts of every outcome, the archive choice, the engineering
// switch and the events that drive the check.

#include "LinkBench.h"
#include "support/ModalDialogs.h"
#include "capture/link/SystemConfiguration.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/ArchiveManagerDialog.h"
#include "project/CfgDB.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The fixture behind the tests: a project, a simulated core generated from it, and the check under
// test, with the outcomes recorded in plain lists. The tests change the core or the project, drive
// check through IpLinkStateChange or HandleEvent, then compare the lists. It also sets
// process-wide state in VelMsgBox and AppRuntimeSettings, which the destructor puts back, so a
// test that returns early on a failed QVERIFY still cleans up.
struct ConfigBench : LinkBench
{
    CfgDB cfg;
    QTemporaryDir dir;
    // Declared after cfg and dir because members are destroyed in reverse order: the check goes
    // first, while the project it points to still exists.
    std::unique_ptr<SystemConfiguration> check;
    // logged, levels and boxes grow together, one entry per Log signal, so the same index in the
    // three lists describes the same message.
    QStringList logged;
    QList<quint32> levels;
    QList<bool> boxes;
    QStringList shownBoxes;
    // One entry per signal, repeats included. Comparing the whole list therefore also proves how
    // many times captures were switched, not just the final state.
    QList<bool> enables;
    // Why captures are off, as told before each enable.
    QStringList reasons;
    int reconfigs = 0;
    int updates = 0;
    int inits = 0;
    QList<bool> outputPower;

    // A null ini, the default, writes no file although the path is still handed to the check. An
    // empty but non-null array would create an empty file, which is a different case.
    explicit ConfigBench(const QByteArray &ini = QByteArray())
    {
        // The project needs its own uuid before Generate, since the core is loaded from the
        // insertion as it stands at that moment. Later changes to cfg do not reach the core until
        // Generate is called again.
        cfg.CoreInsertion()->SetUuid(QUuid::createUuid());
        cfg.CoreInsertion()->LinkSettings()->RefClock()->SetLineRate(6600000000LL);
        // This is the value events() expects back through HdmiOutputPower.
        cfg.CoreInsertion()->LinkSettings()->Connector()->SetOutputPower(true);
        Generate(0x0104);
        const QString iniPath = dir.filePath("DbgCfg.ini");
        if (!ini.isNull()) {
            // The QFile closes at the end of this block, which flushes the text to disk before the
            // check is constructed with the path.
            QFile f(iniPath);
            f.open(QIODevice::WriteOnly);
            f.write(ini);
        }
        // The setting outlives a single bench, so a value left from before is dropped ahead of
        // building the check.
        AppRuntimeSettings::instance()->remove("IP/Rom/DisableCheck");
        check = std::make_unique<SystemConfiguration>(&cfg, &rom, iniPath);
        // Log is overloaded, so qOverload picks the signature with text, level and box flag. The
        // connections have no receiver object and last until check is destroyed.
        QObject::connect(check.get(), qOverload<QString, quint32, bool>(&SystemConfiguration::Log),
                         [this](const QString &t, quint32 level, bool box) {
                             logged << t;
                             levels << level;
                             boxes << box;
                         });
        QObject::connect(check.get(), &SystemConfiguration::SetCaptureEnable, [this](bool on) { enables << on; });
        QObject::connect(check.get(), &SystemConfiguration::CaptureOffReason,
                         [this](const QString &reason) { reasons << reason; });
        QObject::connect(check.get(), &SystemConfiguration::ReconfigProbe, [this] { ++reconfigs; });
        QObject::connect(check.get(), &SystemConfiguration::UpdateCfg, [this] { ++updates; });
        QObject::connect(check.get(), &SystemConfiguration::InitProbe, [this] { ++inits; });
        // QVERIFY inside a lambda returns from the lambda alone: a null result pointer marks the
        // test as failed and leaves the value unrecorded, but the test function carries on.
        QObject::connect(check.get(), &SystemConfiguration::HdmiOutputPower, [this](qint32 *res, bool on) {
            QVERIFY(res != nullptr);
            outputPower << on;
        });
        VelMsgBox::SetShowDialogs(true);
        // The presenter stands in for message boxes and answers Ok at once, so a test does not
        // block on them. It captures this, which is why the destructor has to remove it.
        VelMsgBox::SetPresenter([this](VelMsgBox::Kind kind, QWidget *, const QString &title, const QString &text,
                                       QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            // Other kinds of box are answered without being recorded, so an empty shownBoxes means
            // no critical box rather than no box.
            if (kind == VelMsgBox::Kind::Critical)
                shownBoxes << title + "|" + text;
            return QMessageBox::Ok;
        });
    }

    ~ConfigBench()
    {
        // Some tests switch unattended mode on halfway through and leave it to this line to switch
        // it off for the next test.
        VelMsgBox::SetUnattended(false);
        VelMsgBox::SetPresenter(nullptr);
        AppRuntimeSettings::instance()->remove("IP/Rom/DisableCheck");
    }

    // The core in the FPGA generated from the project as it is now.
    void Generate(quint16 version, const QUuid &uuid = QUuid())
    {
        // Replaces what the simulated core holds. Rows that should match the project leave uuid
        // null, while a freshly created uuid makes the core foreign to it.
        SimDebugCore::Identity id;
        id.version = version;
        id.uuid = uuid;
        core->LoadProject(*cfg.CoreInsertion(), id);
    }

    int RomReads() const
    {
        int n = 0;
        // Counts over the core's whole frame record, so expected values are running totals:
        // events() sees 0, then 2, then 3.
        for (const QByteArray &frame : core->Frames())
            n += frame.startsWith(QByteArray::fromHex("40af")) ? 1 : 0;
        return n;
    }
};

// What the offer of an archive says where nobody can answer it: what the FPGA holds, and how to go on.
QString UnseenOffer(const QString &holds, const QString &goOn)
{
    // arg() is applied to the literal before goOn is appended, so goOn is added as it is and is
    // not searched for place markers.
    return QStringLiteral("The current configuration doesn't match the detected IP: %1.\n"
                          "Restore the archive to run captures with it?\n"
                          "Nobody can answer this dialog: No; no archive is restored and captures stay off. ")
               .arg(holds) +
           goOn;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data supplies the rows for the
// slot of the same name. The tests build their own ConfigBench, so no project, core or recorded
// list carries over from one row to the next.
class TestSystemConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void checkAtLinkUp_data();
    void checkAtLinkUp();
    void matchingArchiveOffered();
    void archiveOfferNobodySees();
    void anEditSinceTheCoreWasMadeIsNamed();
    void romReadFailure();
    void disableSwitch_data();
    void disableSwitch();
    void events();
    void aRestoreOutsideTheOfferIsCheckedAtOnce_data();
    void aRestoreOutsideTheOfferIsCheckedAtOnce();
};

void TestSystemConfiguration::checkAtLinkUp_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("foreignUuid");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("warning");

    // %1 takes the detected version as four hex digits. The limits 0x0103 and 0x0108 are part of
    // the text, so a change of the supported range has to be followed here and in the rows around
    // the limits.
    const QString expected = "Detected VELDRIX IP version is 0x%1.\nExpected VELDRIX IP version between 0x0103 and 0x0108.\n";
    QTest::newRow("generated from the project") << 0x0104 << false << true << QString() << QString();
    QTest::newRow("newest supported") << 0x0108 << false << true << QString() << QString();
    // 0x0102 lies one below the lower limit and 0x0109 one above the upper, so together with the
    // 0x0108 row they pin the edges of the range.
    QTest::newRow("too old") << 0x0102 << false << false
                             << "Outdated VELDRIX IP|The detected VELDRIX IP is too old for the current version of "
                                "VELDRIX Dashboard.\n"
                                    + expected.arg("0102")
                                    + "Please re-generate VELDRIX IP and re-implement the target design."
                             << QString();
    QTest::newRow("too new") << 0x0109 << false << false
                             << "Outdated VELDRIX Dashboard|The detected VELDRIX IP is too new for the current version of "
                                "VELDRIX Dashboard.\n"
                                    + expected.arg("0109")
                                    + "Please re-generate VELDRIX IP and re-implement the target design."
                             << QString();
    // The version is written in decimal here: 21 is 0x0015, the "0015" in the text. It is below
    // the lower limit and the uuid is foreign, yet captures are enabled and the user gets a logged
    // warning instead of a box.
    QTest::newRow("previous generation, foreign") << 21 << true << true << QString()
                                                  << "The detected VELDRIX IP was generated with a previous version of "
                                                     "VELDRIX Dashboard.\n"
                                                         + expected.arg("0015")
                                                         + "If you cannot connect, please re-generate VELDRIX IP and "
                                                           "re-implement the target design.";
    // The version is in range and the uuid alone is wrong. With no archive to offer, the outcome
    // is the critical box and captures off.
    QTest::newRow("foreign, no archive") << 0x0104 << true << false
                                         << "Invalid Configuration|No valid configuration has been found for the current "
                                            "VELDRIX IP.\n\nThis error can occur for the followings reasons: \n"
                                            "1. The VELDRIX IP was not inserted in the target design.\n"
                                            "2. The current project file doesn't match the VELDRIX IP.\n"
                                         << QString();
}

void TestSystemConfiguration::checkAtLinkUp()
{
    QFETCH(int, version);
    QFETCH(bool, foreignUuid);
    QFETCH(bool, enabled);
    QFETCH(QString, box);
    QFETCH(QString, warning);
    ConfigBench b;
    QVERIFY(b.Open());
    // Generates again after the bench's own core, now with the row's version and uuid. This must
    // come before the link-up, which is when the ROM is read.
    b.Generate(quint16(version), foreignUuid ? QUuid::createUuid() : QUuid());
    b.check->IpLinkStateChange(true);
    QCOMPARE(b.RomReads(), 1);
    QCOMPARE(b.enables, QList<bool>{enabled});
    QCOMPARE(b.shownBoxes, box.isEmpty() ? QStringList() : QStringList{box});
    // Width 4, base 16 and fill '0' give the logged form: 0x0104 becomes "0104" and 21 becomes
    // "0015".
    QStringList logs = {QString("VELDRIX IP revision : 0x%1.\n").arg(version, 4, 16, QLatin1Char('0'))};
    // The warning is logged ahead of the revision line, so the first level is 1 in that row and 0
    // in the others.
    if (!warning.isEmpty())
        logs.prepend(warning);
    QCOMPARE(b.logged, logs);
    QCOMPARE(b.levels.first(), warning.isEmpty() ? 0u : 1u);
    // The refusals reach the user through VelMsgBox, not through the box flag of Log, so that flag
    // stays false in these rows.
    QVERIFY(!b.boxes.contains(true));
    QCOMPARE(b.reconfigs, 0);
}

void TestSystemConfiguration::matchingArchiveOffered()
{
    ConfigBench b;
    QVERIFY(b.Open());
    // Two archives of the configuration the core was built from, one marked implemented; then the
    // project moves on to a new configuration.
    b.cfg.ArchiveCurrent(false);
    // Both archives carry the same uuid, yet the dialog is expected to list one row for them.
    b.cfg.ArchiveCurrent(true);
    // Taken before the project gets a new uuid, since this is the one the core still holds and the
    // one the dialog must show.
    const QUuid built = b.cfg.CoreInsertion()->Uuid();
    b.cfg.CoreInsertion()->SetUuid(QUuid::createUuid());

    auto onDialog = [](const std::function<void(ArchiveManagerDialog *, QTreeWidget *)> &act) {
        // Must be armed before the call that opens the dialog. That call blocks in the dialog's
        // own event loop, where the zero timer fires and act can work the buttons. act is copied
        // into the timer's lambda because onDialog has returned by then.
        QTimer::singleShot(0, [act] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<ArchiveManagerDialog *>(modal);
            if (dialog == nullptr) {
                // Without closing the foreign window its event loop would keep running and the
                // test would hang. QFAIL then leaves this lambda, not the test function.
                if (modal != nullptr)
                    modal->close(); // never leave the check waiting on another window
                QFAIL("the archive dialog is not the modal window");
            }
            act(dialog, dialog->findChild<QTreeWidget *>("treeWidget"));
        });
    };
    int rows = -1;
    QString uuid;
    bool choiceMode = false;
    // Capturing by reference holds because the timer fires inside IpLinkStateChange below, while
    // these locals are alive. The results are checked after the dialog has closed, where a failed
    // QVERIFY can end the test itself.
    onDialog([&](ArchiveManagerDialog *dialog, QTreeWidget *tree) {
        // The choice of matching archives: restore or close, nothing else.
        choiceMode = !dialog->findChild<QLabel *>("useArchive_label")->isHidden()
                     && !dialog->findChild<QPushButton *>("archiveCurrent_pushButton")->isEnabled()
                     && !dialog->findChild<QPushButton *>("deleteArchive_ushButton")->isEnabled();
        rows = tree->topLevelItemCount();
        uuid = tree->topLevelItem(0)->text(ArchiveManagerDialog::UuidColumn);
        dialog->findChild<QPushButton *>("close_pushButton")->click();
    });
    b.check->IpLinkStateChange(true);
    // Also fails if the dialog was not reached, as choiceMode starts false and rows starts at -1.
    QVERIFY(choiceMode);
    QCOMPARE(rows, 1);
    QVERIFY(uuid.contains(built.toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    QCOMPARE(b.enables, QList<bool>{false});
    QCOMPARE(b.reconfigs, 0);
    QVERIFY(b.shownBoxes.isEmpty());
    // Captures stay off, and the capture commands can tell why.
    QCOMPARE(b.reasons.size(), 1);
    // Only the beginning is compared, because the archive's date follows in the text.
    QVERIFY2(b.reasons[0].startsWith("Captures are off: the FPGA holds the VELDRIX IP of the project's archive dated "),
             qPrintable(b.reasons[0]));

    // Restoring the archive enables captures and reconfigures the probe for it.
    onDialog([](ArchiveManagerDialog *dialog, QTreeWidget *tree) {
        tree->topLevelItem(0)->setSelected(true);
        dialog->findChild<QPushButton *>("restoreArchive_pushButton")->click();
    });
    // The link is still up, so showing the page runs the check again and brings the offer back,
    // this time answered with a restore.
    b.check->HandleEvent(SystemConfiguration::PageShown);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(b.enables, (QList<bool>{false, true}));
    // An empty reason clears the earlier one once captures are allowed.
    QCOMPARE(b.reasons.last(), QString());
    QCOMPARE(b.reconfigs, 1);
    QCOMPARE(b.updates, 1);
    QCOMPARE(b.cfg.CoreInsertion()->Uuid(), built);
    QVERIFY(b.logged.last().startsWith("Successfully restored archive "));
    QCOMPARE(b.boxes.last(), true);
}

void TestSystemConfiguration::archiveOfferNobodySees()
{
    // Where nobody sees, the offer of the matching archive opens no dialog: it says once, while the
    // link stays up, which archived core the FPGA holds and that captures stay off; nothing is
    // restored.
    ConfigBench b;
    QVERIFY(b.Open());
    b.cfg.ArchiveCurrent(true);
    // A named archive appears in the text as "Base" in quotes. The archive in
    // anEditSinceTheCoreWasMadeIsNamed has no name set, and its text goes straight to the date.
    b.cfg.Archives()->Archive(0)->SetName("Base");
    const QUuid built = b.cfg.CoreInsertion()->Uuid();
    const QUuid current = QUuid::createUuid();
    b.cfg.CoreInsertion()->SetUuid(current);
    // Switched on before the link-up, because from here the offer is reported through the
    // Unanswered signal instead of waiting for a click. Argument 1 of that signal is the title and
    // argument 2 the text.
    VelMsgBox::SetUnattended(true);
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    ModalDialogs::Watchdog watchdog;

    b.check->IpLinkStateChange(true);
    QCOMPARE(watchdog.Opened(), QStringList());
    QCOMPARE(unanswered.count(), 1);
    QCOMPARE(unanswered[0][1].toString(), QStringLiteral("Project Archive Manager"));
    const QString holds = QStringLiteral("the FPGA holds the VELDRIX IP of the project's archive \"Base\", dated %1 "
                                         "with IP uuid %2, not the project's current one (uuid %3)")
                              .arg(b.cfg.Archives()->Archive(0)->Date().toString("yyyy.MM.dd") + " - " +
                                       b.cfg.Archives()->Archive(0)->Time().toString(Qt::TextDate),
                                   built.toString(QUuid::WithoutBraces), current.toString(QUuid::WithoutBraces));
    const QString goOn = QStringLiteral("To capture, restore the archive in the window (File > Project Archive "
                                        "Manager), or program the FPGA with the project's current VELDRIX IP.");
    QCOMPARE(unanswered[0][2].toString(), UnseenOffer(holds, goOn));
    QCOMPARE(b.enables, QList<bool>{false});
    // The reason and the unanswered dialog share the same holds and goOn parts, so a change of
    // wording in one has to be made in both.
    QCOMPARE(b.reasons, QStringList{QStringLiteral("Captures are off: %1.\n").arg(holds) + goOn});
    QCOMPARE(b.cfg.CoreInsertion()->Uuid(), current);
    QCOMPARE(b.updates, 0);

    // The checks that follow while the link stays up take the same answer in silence.
    b.check->HandleEvent(SystemConfiguration::PageShown);
    // Both events run the check again: enables gains one false for each, giving three, while the
    // count of unanswered dialogs stays at 1.
    b.check->HandleEvent(SystemConfiguration::ProjectOpened);
    QCOMPARE(unanswered.count(), 1);
    QCOMPARE(b.enables, (QList<bool>{false, false, false}));
    QCOMPARE(b.reasons.last(), b.reasons.first());
    // The link comes up again: said again.
    b.check->IpLinkStateChange(false);
    // Losing the link withdraws the reason, since nothing is known of the FPGA's content any more,
    // and it also lets the next link-up report the offer again.
    QCOMPARE(b.reasons.last(), QString());
    b.check->IpLinkStateChange(true);
    QCOMPARE(unanswered.count(), 2);
    QCOMPARE(watchdog.Opened(), QStringList());
    QCOMPARE(b.cfg.CoreInsertion()->Uuid(), current);
}

void TestSystemConfiguration::anEditSinceTheCoreWasMadeIsNamed()
{
    // The FPGA holds the core generated from the project, archived as generated; the capture
    // configuration was edited since (a deeper FIFO) and keeps the core's uuid. The offer names the
    // edit, not a second core of the same uuid.
    ConfigBench b;
    CfgDBCaptureUnits *units = b.cfg.CoreInsertion()->CaptureUnits();
    units->AddCaptureUnit(true);
    units->CaptureUnit(0)->SetFifoDepth(1024);
    // The bench's constructor generated a core before the capture unit existed, so it is generated
    // again with the depth of 1024. The archive is then taken before the depth goes to 2048, which
    // leaves core and archive equal and the project different under one uuid.
    b.Generate(0x0104);
    QVERIFY(b.Open());
    b.cfg.ArchiveCurrent(true);
    units->CaptureUnit(0)->SetFifoDepth(2048);
    const QString uuid = b.cfg.CoreInsertion()->Uuid().toString(QUuid::WithoutBraces);
    VelMsgBox::SetUnattended(true);
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    ModalDialogs::Watchdog watchdog;

    b.check->IpLinkStateChange(true);
    QCOMPARE(watchdog.Opened(), QStringList());
    const CfgDBArchive *archive = b.cfg.Archives()->Archive(0);
    const QString holds =
        QStringLiteral("the FPGA holds the VELDRIX IP of the project's archive dated %1 with IP uuid %2, and the "
                       "project's configuration was edited since that VELDRIX IP was generated")
            .arg(archive->Date().toString("yyyy.MM.dd") + " - " + archive->Time().toString(Qt::TextDate), uuid);
    const QString goOn = QStringLiteral("To capture, restore the archive in the window (File > Project Archive "
                                        "Manager), or generate the VELDRIX IP of the edited configuration and "
                                        "program the FPGA with it.");
    QCOMPARE(b.reasons, QStringList{QStringLiteral("Captures are off: %1.\n").arg(holds) + goOn});
    // Project and archive share this uuid, so naming it twice would read as two different cores.
    QCOMPARE(b.reasons.first().count(uuid), 1);
    QCOMPARE(unanswered.count(), 1);
    QCOMPARE(unanswered[0][2].toString(), UnseenOffer(holds, goOn));
    QCOMPARE(b.enables, QList<bool>{false});
    // The edited depth is still there, which shows that the unanswered offer did not restore the
    // archived 1024.
    QCOMPARE(units->CaptureUnit(0)->FifoDepth(), 2048);
}

void TestSystemConfiguration::romReadFailure()
{
    ConfigBench b;
    QVERIFY(b.Open());
    // Set after Open(), so that opening succeeds and the failure falls on the ROM read.
    b.core->SetUnreachable(true);
    b.check->IpLinkStateChange(true);
    QCOMPARE(b.enables, QList<bool>{false});
    QCOMPARE(b.logged.first(), QString("VELDRIX IP identification ROM access failed.\nMessage id : 0x80030301"));
    QCOMPARE(b.levels.first(), 2u);
    // Here the box is requested through the flag of Log, so the bench records it in boxes and
    // shownBoxes stays empty.
    QCOMPARE(b.boxes.first(), true);
    // The revision line follows even after a failed read, with version 0.
    QCOMPARE(b.logged.last(), QString("VELDRIX IP revision : 0x0000.\n"));
    QVERIFY(b.shownBoxes.isEmpty());
}

void TestSystemConfiguration::disableSwitch_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("romRead");
    // romRead is the expected outcome: true means the switch did not take effect and the ROM is
    // read as usual.
    QTest::newRow("no file") << QByteArray() << true;
    QTest::newRow("on") << QByteArray("DisableIpRomCheck = true\n") << false;
    // Without the equals sign the line has no effect.
    QTest::newRow("two parts") << QByteArray("DisableIpRomCheck true\n") << true;
    QTest::newRow("last line wins") << QByteArray("DisableIpRomCheck = true\r\nDisableIpRomCheck = false\n") << true;
    // The key counts even behind a '#', so putting that character in front does not turn the line
    // off.
    QTest::newRow("contained") << QByteArray("#DisableIpRomCheck = true\n") << false;
    // The value is compared with its case: "True" does not switch the check off.
    QTest::newRow("case") << QByteArray("DisableIpRomCheck = True\n") << true;
}

void TestSystemConfiguration::disableSwitch()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, romRead);
    ConfigBench b(ini);
    QVERIFY(b.Open());
    // A core that does not match: only a check that reads the ROM refuses it.
    b.Generate(0x0104, QUuid::createUuid());
    b.check->IpLinkStateChange(true);
    QCOMPARE(b.RomReads(), romRead ? 1 : 0);
    // The foreign core makes the two paths differ: a check that reads the ROM refuses it, and a
    // skipped one enables captures without comparing.
    QCOMPARE(b.enables, QList<bool>{!romRead});
    if (!romRead)
        QCOMPARE(b.logged, QStringList{"VELDRIX IP revision : 0x0000.\n"});
}

void TestSystemConfiguration::events()
{
    ConfigBench b;
    QVERIFY(b.Open());
    // The page shown while the link is down: capture off, nothing read, no output power yet.
    b.check->HandleEvent(SystemConfiguration::PageShown);
    QCOMPARE(b.enables, QList<bool>{false});
    QVERIFY(b.outputPower.isEmpty());
    // Starting the probe asks for its initialisation once and adds nothing to enables. It is also
    // what lets the next PageShown send the output power.
    b.check->HandleEvent(SystemConfiguration::ProbeStarted);
    QCOMPARE(b.inits, 1);
    b.check->HandleEvent(SystemConfiguration::PageShown);
    QCOMPARE(b.outputPower, QList<bool>{true});
    QCOMPARE(b.RomReads(), 0);
    // Link up checks; a project opened while it is up checks again.
    b.check->HandleEvent(SystemConfiguration::LinkUp);
    // Two checks and two reads, although the core has not changed: a result is not kept from one
    // project event to the next.
    b.check->HandleEvent(SystemConfiguration::ProjectOpened);
    QCOMPARE(b.RomReads(), 2);
    QCOMPARE(b.enables, (QList<bool>{false, false, true, true}));
    // Project closed, link down, probe stopped: capture off without reading.
    b.check->HandleEvent(SystemConfiguration::ProjectClosed);
    b.check->HandleEvent(SystemConfiguration::LinkDown);
    b.check->HandleEvent(SystemConfiguration::LinkUp);
    b.check->HandleEvent(SystemConfiguration::ProbeStopped);
    // ProbeStopped clears the link state as well, even though no LinkDown came after the last
    // LinkUp.
    QVERIFY(!b.check->LinkIsUp() && !b.check->ProbeInitialised());
    b.check->HandleEvent(SystemConfiguration::PageShown);
    // A number that is no known event is ignored and leaves no entry in enables.
    b.check->HandleEvent(42);
    // In order: two page events with the link down, link up, project opened, project closed, link
    // down, link up, probe stopped, and the last page event. The third read belongs to the second
    // link-up.
    QCOMPARE(b.enables, (QList<bool>{false, false, true, true, false, false, true, false, false}));
    QCOMPARE(b.RomReads(), 3);
    QCOMPARE(b.outputPower.size(), 2);
}

void TestSystemConfiguration::aRestoreOutsideTheOfferIsCheckedAtOnce_data()
{
    QTest::addColumn<bool>("linkUp");
    QTest::addColumn<QList<bool>>("enables");
    QTest::addColumn<int>("reconfigs");
    // The first false comes from the link-up with the foreign core, the true from the check after
    // the restore, which also reconfigures the probe once.
    QTest::newRow("the link up") << true << QList<bool>{false, true} << 1;
    // Three times false: link up, link down, and the restore event, which finds no link and so
    // neither enables captures nor reconfigures the probe.
    QTest::newRow("the link gone down meanwhile") << false << QList<bool>{false, false, false} << 0;
}

// The FPGA holds the project's archived core and the offer was not taken (nobody saw it); the
// archive is then restored elsewhere (the archive manager): the check runs again at once.
void TestSystemConfiguration::aRestoreOutsideTheOfferIsCheckedAtOnce()
{
    QFETCH(bool, linkUp);
    QFETCH(QList<bool>, enables);
    QFETCH(int, reconfigs);
    ConfigBench b;
    QVERIFY(b.Open());
    b.cfg.ArchiveCurrent(true);
    b.cfg.CoreInsertion()->SetUuid(QUuid::createUuid());
    VelMsgBox::SetUnattended(true);
    b.check->IpLinkStateChange(true);
    QCOMPARE(b.enables, QList<bool>{false});
    QVERIFY(b.reasons.last().startsWith("Captures are off: the FPGA holds the VELDRIX IP of the project's archive"));
    if (!linkUp)
        b.check->IpLinkStateChange(false);

    // Restoring gives the project back the uuid the core holds. It must come before the event,
    // which makes the check compare the project as it is then.
    QVERIFY(b.cfg.RestoreArchive(0) != nullptr);
    b.check->HandleEvent(SystemConfiguration::ArchiveRestored);
    QCOMPARE(b.enables, enables);
    // The reason is empty in both rows, but by different ways: cleared by the successful check, or
    // already by the lost link.
    QCOMPARE(b.reasons.last(), QString());
    QCOMPARE(b.reconfigs, reconfigs);
}

// The dialogs need the QApplication that this macro sets up in a widgets build. The moc include
// after it is required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestSystemConfiguration)
#include "tst_SystemConfiguration.moc"
