// The firmware check and update against the simulated probe and flash: decisions, the dialog,
// the update, and packages that must be refused before anything is written.

#include "FlashBench.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/FirmwarePackageCheck.h"
#include "maintenance/FirmwareUpdateDialog.h"
#include "maintenance/FpgaRevision.h"
#include "maintenance/PackageArchive.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "sim/probe/SimFirmwareImage.h"
#include "sim/probe/SimFirmwarePackage.h"

#include <private/qzipwriter_p.h>

#include <functional>

namespace {

// Drives the firmware check from a generated package archive to its status, log lines and flash
// contents. IndexXml and WritePackage turn a PackageSpec into an archive; Bench runs the check on
// it against simulated registers and flash, and gathers what is logged and asked. Check does not
// return while the update dialog is open, so a WhenDialog has to exist before the call and click
// from a timer. Bench sets process-wide state, the connection setting and the message box
// presenter, and its destructor puts the presenter back.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, 0);
    // Unsigned arithmetic wraps modulo 2^32, so a size and seed give the same bytes on each run
    // and an image can be compared after it was written.
    quint32 x = quint32(seed) * 2654435761u + 7;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte of the state, because the low bits of such a generator repeat after
        // short periods.
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// The defaults describe revision 3, build 7 for both images, which matches the 0x2307 that Bench
// puts in register 255. A case therefore changes one field to get a newer, older or broken
// package.
struct PackageSpec
{
    // Revision and build go into the index only; changing them leaves the image bytes as they are.
    int appRevision = 3;
    int appBuild = 7;
    bool appAllowDowngrade = false;
    int factoryRevision = 3;
    int factoryBuild = 7;
    // Name stated in the index. WritePackage stores the image under its fixed name regardless, so
    // another value here makes the index point at something the archive does not hold.
    QString appFile = "application_kr8800.bin";
    QByteArray appImage = Pattern(3000, 1);
    QByteArray factoryImage = Pattern(2000, 2);
    // Leaves the FpgaBuild attribute out of the Application entry; the Factory entry keeps its
    // own.
    bool dropFpgaBuild = false;
};

QByteArray IndexXml(const PackageSpec &spec)
{
    // The attribute carries its own leading space, so dropping it still leaves well-formed XML.
    const QString build = spec.dropFpgaBuild ? QString() : QString(" FpgaBuild=\"%1\"").arg(spec.appBuild);
    // Each arg call fills the lowest place markers left. The call with two strings fills %4 and %5
    // in one pass, so a percent sign in the file name could not be taken for a marker; %6 remains
    // for the downgrade flag.
    return QString("<FirmwarePackage Version=\"3.0.0\"><Probe Type=\"KR-8800\">"
                   "<Firmware Enable=\"1\" Type=\"Factory\" FpgaRevision=\"%1\" FpgaBuild=\"%2\" "
                   "FirmwareFile=\"factory_kr8800.bin\" AllowDowngrade=\"0\" ForceUpdate=\"0\"/>"
                   "<Firmware Enable=\"1\" Type=\"Application\" FpgaRevision=\"%3\"%4 FirmwareFile=\"%5\" "
                   "AllowDowngrade=\"%6\" ForceUpdate=\"0\"/></Probe></FirmwarePackage>")
        .arg(spec.factoryRevision)
        .arg(spec.factoryBuild)
        .arg(spec.appRevision)
        .arg(build, spec.appFile)
        .arg(spec.appAllowDowngrade ? 1 : 0)
        .toUtf8();
}

// Returns the path it was given, so a call can be nested in Bench::Check. The optional callback
// receives the open archive after the three regular entries, which makes its additions the last
// ones in the directory.
QString WritePackage(const QString &path, const PackageSpec &spec,
                     const std::function<void(QZipWriter &)> &extra = {})
{
    QZipWriter zip(path);
    zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
    zip.addFile("index.xml", IndexXml(spec));
    zip.addFile("factory_kr8800.bin", spec.factoryImage);
    zip.addFile("application_kr8800.bin", spec.appImage);
    if (extra)
        extra(zip);
    // Closing writes the central directory, so it has to follow the callback and precede any
    // reading of the file.
    zip.close();
    return path;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates the existing file; otherwise the shortened bytes of the "truncated" case
    // would leave the old tail in place.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Runs the action on the update dialog once it is shown (modal), for as long as it lives.
class WhenDialog
{
public:
    explicit WhenDialog(std::function<void(FirmwareUpdateDialog *)> action)
    {
        // The timer fires in the event loop that runs while the dialog is open, at a moment when
        // the test function itself is still waiting inside Check.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            // The cast gives null when no modal widget is open or it is of another type, and the
            // polling then goes on.
            if (auto *dialog = qobject_cast<FirmwareUpdateDialog *>(QApplication::activeModalWidget())) {
                // Stopped before the action, because a click can run a nested event loop in which
                // another tick would start the action a second time.
                m_timer.stop();
                action(dialog);
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// The name is the object name set on the widget. Callers use the result unchecked, so it must
// match an existing button; the same holds for labels in Label.
QPushButton *Button(FirmwareUpdateDialog *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(name);
}

QString Label(FirmwareUpdateDialog *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(name)->text();
}

// Adds a connected probe running 2.3.7, recorded logs and scripted message box answers to the
// flash bench. Each case makes its own, so registers, flash and logs start afresh.
struct Bench : FlashBench
{
    Bench()
    {
        // The settings object is shared by the whole process; setting this here undoes the false
        // left behind by the "not connected" case.
        AppRuntimeSettings::instance()->setValue("Probe/Connected", true);
        // Bit 15 is clear here. The fallback cases set 0x8012, the same value with that bit set.
        link.probe->SetRegister(251, 0x0012);
        // Read as 2.3.7: the top digit is 2, the next 3, and the low byte 07 the build.
        link.probe->SetRegister(255, 0x2307);
        // Stands in for the user at message boxes. The lambda captures this Bench, so it must not
        // stay installed after the Bench is gone.
        previous = VelMsgBox::SetPresenter([this](VelMsgBox::Kind, QWidget *, const QString &title, const QString &,
                                                  QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            questions.append(title);
            // Answers are used up from the front; once the list is empty, each further question
            // gets Yes.
            return answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
        });
    }
    // Runs before the members are destroyed, so the presenter is replaced while the lists it
    // writes to still exist.
    ~Bench() { VelMsgBox::SetPresenter(previous); }

    // Runs one check and returns its status. Lines are added to checkLogs without clearing it, so
    // a case that checks twice must clear the list in between to see the second run alone.
    quint32 Check(const QString &package, QStringList *lines = nullptr)
    {
        // Local to the call, so the check and whatever it owns are destroyed before the caller
        // looks at the results.
        FirmwarePackageCheck check(link.mmr.get(), spiFlash.get(), nullptr);
        check.SetPackagePath(package);
        // Log is overloaded; qOverload picks the form that also carries the level and the box
        // flag.
        QObject::connect(&check, qOverload<QString, quint32, bool>(&FirmwarePackageCheck::Log),
                         [this](const QString &text, quint32 level, bool box) { checkLogs.append({text, level, box}); });
        const quint32 status = check.CheckProbeFirmware();
        for (const auto &l : qAsConst(checkLogs)) {
            if (lines)
                lines->append(l.text);
        }
        return status;
    }

    struct Line
    {
        QString text;
        quint32 level;
        bool box;
    };
    QList<Line> checkLogs;
    // Titles of the message boxes shown, in order; the texts are not kept.
    QStringList questions;
    QList<QMessageBox::StandardButton> answers;
    VelMsgBox::Presenter previous;
    // Removes its folder and the packages in it on destruction.
    QTemporaryDir dir;
};

} // namespace

class FirmwarePackageCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VelMsgBox::SetShowDialogs(true); }

    void upToDateShowsNothing()
    {
        Bench bench;
        bool shown = false;
        // An unexpected dialog is closed at once and flagged, so the case fails on the flag and
        // does not wait forever in a modal loop.
        WhenDialog driver([&shown](FirmwareUpdateDialog *d) {
            shown = true;
            d->done(0);
        });
        QCOMPARE(bench.Check(WritePackage(bench.dir.filePath("package.fu"), PackageSpec())), 0u);
        QVERIFY(!shown);
        QVERIFY(bench.checkLogs.isEmpty());
        QVERIFY(bench.flash->ErasedSectors().isEmpty());
    }

    // The package built beside the program holds the images the simulated probe's flash starts
    // with: a connection finds the probe up to date.
    void shippedPackage()
    {
        Bench bench;
        bench.flash->SetContents(0, SimFirmwarePackage::FlashImage(2));
        bench.flash->SetContents(0x800000, SimFirmwarePackage::FlashImage(3));
        // Boot sets the probe's registers from the images in flash, so the contents have to be in
        // place first.
        bench.flash->Boot(*bench.link.probe, 2);
        bool shown = false;
        WhenDialog driver([&shown](FirmwareUpdateDialog *d) {
            shown = true;
            d->done(0);
        });
        QCOMPARE(bench.Check(VEL_BINARY_DIR "/bin/package.fu"), 0u);
        QVERIFY(!shown);
        QVERIFY(bench.checkLogs.isEmpty());
        QCOMPARE(bench.link.probe->Register(255), quint16(0x2307));
    }

    void refusedBeforeTheProbe_data()
    {
        QTest::addColumn<int>("case_");
        QTest::addColumn<quint32>("status");
        QTest::newRow("model 3") << 0 << 0x80020B09u;
        QTest::newRow("no package") << 1 << 0x80020B03u;
        QTest::newRow("not connected") << 2 << 0x80020001u;
        QTest::newRow("register 255 silent") << 3 << 0x80020B02u;
    }
    void refusedBeforeTheProbe()
    {
        QFETCH(int, case_);
        QFETCH(quint32, status);
        Bench bench;
        QString package = WritePackage(bench.dir.filePath("package.fu"), PackageSpec());
        // Only the top digit differs from 0x2307: 3 where the other cases have 2.
        if (case_ == 0)
            bench.link.probe->SetRegister(255, 0x3307);
        if (case_ == 1)
            package = bench.dir.filePath("absent.fu");
        if (case_ == 2)
            AppRuntimeSettings::instance()->setValue("Probe/Connected", false);
        if (case_ == 3) {
            // A muted probe answers no read, so the short time-out bounds how long this case
            // waits.
            bench.link.mmr->SetReadTimeoutMs(50);
            bench.link.probe->SetMute(true);
        }
        QCOMPARE(bench.Check(package), status);
        QCOMPARE(bench.checkLogs.size(), 1);
        // The log ends with the status as eight lower-case hex digits, for example 0x80020b09 for
        // 0x80020B09.
        QVERIFY(bench.checkLogs.at(0).text.endsWith(QString("0x%1").arg(status, 8, 16, QChar('0'))));
        QCOMPARE(bench.checkLogs.at(0).level, 2u);
        QVERIFY(bench.checkLogs.at(0).box);
    }

    // Cancel asks first: No keeps the dialog open with its buttons, Yes leaves with 0x80020B07.
    void cancelAsks()
    {
        Bench bench;
        PackageSpec spec;
        // Build 8 against the running 7 makes the application image newer, so the dialog opens.
        spec.appBuild = 8;
        bench.answers = {QMessageBox::No, QMessageBox::Yes};
        bool stayed = false;
        WhenDialog driver([&stayed](FirmwareUpdateDialog *d) {
            // The click returns after the question was answered with No, so the next line sees the
            // state the refusal left.
            Button(d, "cancel_pushButton")->click();
            stayed = d->isVisible() && Button(d, "update_pushButton")->isEnabled();
            // Takes the second answer, Yes, which ends the dialog and lets Check return.
            Button(d, "cancel_pushButton")->click();
        });
        QCOMPARE(bench.Check(WritePackage(bench.dir.filePath("package.fu"), spec)), 0x80020B07u);
        QVERIFY(stayed);
        QCOMPARE(bench.questions, (QStringList{"Cancel upgrade?", "Cancel upgrade?"}));
        QCOMPARE(bench.checkLogs.last().text, QString("User aborted firmware update.\nMessage id : 0x80020b07"));
        // No message box for an outcome the user chose; the refusals above do raise one.
        QVERIFY(!bench.checkLogs.last().box);
        QVERIFY(bench.flash->ErasedSectors().isEmpty());
    }

    // Where nobody sees, no update dialog opens and nothing is written: the check says what it would
    // have asked and that the probe is not connected without the update, and ends as a cancel does.
    void nobodySeesNoUpdate()
    {
        Bench bench;
        PackageSpec spec;
        spec.appBuild = 8;
        VelMsgBox::SetUnattended(true);
        QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
        bool shown = false;
        WhenDialog driver([&shown](FirmwareUpdateDialog *d) {
            shown = true;
            d->done(0);
        });
        const quint32 status = bench.Check(WritePackage(bench.dir.filePath("package.fu"), spec));
        // Switched back before the first comparison: a failing QCOMPARE returns from the function
        // at once and would leave the unattended mode on for the later cases.
        VelMsgBox::SetUnattended(false);
        QCOMPARE(status, 0x80020B07u);
        QVERIFY(!shown);
        QVERIFY(bench.questions.isEmpty());
        // In the recorded signal, argument 1 is the title and argument 2 the text.
        QCOMPARE(unanswered.count(), 1);
        QCOMPARE(unanswered[0][1].toString(), QString("Firmware Update"));
        QCOMPARE(unanswered[0][2].toString(),
                 QString("An updated firmware version is available: the probe runs the application firmware 2.3.7, "
                         "the firmware package holds 2.3.8 (application). The application firmware needs to be "
                         "updated.\nUpdate the probe's firmware?\n"
                         "Nobody can answer this dialog: Cancel; the firmware is not updated, and VELDRIX Dashboard "
                         "does not connect to the probe without the update. Update it in the window (Tools > Connect "
                         "Device)."));
        QCOMPARE(bench.checkLogs.last().text, QString("User aborted firmware update.\nMessage id : 0x80020b07"));
        QVERIFY(bench.flash->ErasedSectors().isEmpty());
    }

    void downgrade_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("not allowed") << false;
        QTest::newRow("allowed") << true;
    }
    // An older package image replaces the probe's only when allowed; the update writes it at
    // 0x800000 and logs the success.
    void downgrade()
    {
        QFETCH(bool, allow);
        Bench bench;
        PackageSpec spec;
        // Build 6 lies below the running 7, so the outcome depends on the AllowDowngrade attribute
        // alone.
        spec.appBuild = 6;
        spec.appAllowDowngrade = allow;
        QString note;
        QString versions;
        WhenDialog driver([&](FirmwareUpdateDialog *d) {
            note = Label(d, "note_label");
            versions = Label(d, "currentVersion_label") + " -> " + Label(d, "updateVersion_label") + " / "
                       + Label(d, "currentType_label");
            Button(d, "update_pushButton")->click();
        });
        QCOMPARE(bench.Check(WritePackage(bench.dir.filePath("package.fu"), spec)), 0u);
        // Without permission the older package counts as nothing to do: the status is still 0, the
        // driver never ran and the note stays empty.
        if (!allow) {
            QVERIFY(note.isEmpty());
            QVERIFY(bench.flash->ErasedSectors().isEmpty());
            return;
        }
        QCOMPARE(note, QString("The application firmware needs to be updated."));
        QCOMPARE(versions, QString("2.3.7 -> 2.3.6 (application) / Application"));
        // Sectors are 64 KiB, so 0x800000 / 0x10000 = 128, and the 3000 bytes fit in that one.
        // Sector 0, where the factory image starts, is left alone.
        QCOMPARE(bench.flash->ErasedSectors(), QList<int>{128});
        QCOMPARE(bench.flash->Contents(0x800000, 3000), spec.appImage);
        QStringList texts;
        for (const auto &l : bench.checkLogs)
            texts.append(l.text);
        QCOMPARE(texts, (QStringList{"Firmware update succeeded.",
                                     "Firmware updated successfully.\nPlease close the application and powercycle "
                                     "the probe to finalise the update procedure."}));
    }

    // The fallback image runs: the application is always offered, with the red note.
    void fallbackRunning()
    {
        Bench bench;
        // The package holds the same 2.3.7 that register 255 reports, so it is bit 15 and not a
        // newer version that brings up the dialog.
        bench.link.probe->SetRegister(251, 0x8012);
        QString note;
        QString type;
        WhenDialog driver([&](FirmwareUpdateDialog *d) {
            note = Label(d, "note_label");
            type = Label(d, "currentType_label");
            Button(d, "update_pushButton")->click();
        });
        QCOMPARE(bench.Check(WritePackage(bench.dir.filePath("package.fu"), PackageSpec())), 0u);
        QVERIFY(note.startsWith("<html><font color=\"red\">The probe is running the fallback firmware!"));
        QVERIFY(note.endsWith("The application firmware needs to be updated."));
        QCOMPARE(type, QString("Fallback"));
    }

    // A failed update closes the dialog without asking; its result is the flash status.
    void failedUpdate()
    {
        Bench bench;
        PackageSpec spec;
        spec.appBuild = 9;
        // Erasing and programming have no lasting effect, so reading the page back fails the check
        // with 0x80020A49.
        bench.flash->SetWriteProtect(true);
        WhenDialog driver([](FirmwareUpdateDialog *d) { Button(d, "update_pushButton")->click(); });
        QCOMPARE(bench.Check(WritePackage(bench.dir.filePath("package.fu"), spec)), 0x80020A49u);
        QVERIFY(bench.questions.isEmpty());
        // The image that failed is logged first and the flash status after it, hence the last two
        // lines.
        QCOMPARE(bench.checkLogs.at(bench.checkLogs.size() - 2).text, QString("Application firmware update failed!"));
        QCOMPARE(bench.checkLogs.last().text, QString("SPI flash : page check failed.\nMessage id : 0x80020a49"));
    }

    // A failed factory image: the message warns that the probe will not start after a power
    // cycle; a close while the flash is written is ignored.
    void factoryFailure()
    {
        Bench bench;
        // With the fallback running and factory build 9 in the package, the update begins with the
        // factory image.
        bench.link.probe->SetRegister(251, 0x8012);
        PackageSpec spec;
        spec.factoryBuild = 9;
        bench.flash->SetWriteProtect(true);
        bool stayedOpen = false;
        FirmwareUpdateDialog *shown = nullptr;
        QObject::connect(bench.spiFlash.get(), &SPIFlash::Status, bench.spiFlash.get(), [&](const QString &, uint) {
            // Tries the close while a flash status is being reported. Once the dialog has survived
            // it, stayedOpen stops further tries; a close that went through would leave it false.
            if (shown && !stayedOpen) {
                shown->close();
                stayedOpen = shown->isVisible();
            }
        });
        WhenDialog driver([&shown](FirmwareUpdateDialog *d) {
            // Stored before the click, because the status handler needs the pointer as soon as the
            // update starts.
            shown = d;
            Button(d, "update_pushButton")->click();
        });
        QCOMPARE(bench.Check(WritePackage(bench.dir.filePath("package.fu"), spec)), 0x80020A49u);
        QVERIFY(stayedOpen);
        QVERIFY(bench.questions.isEmpty());
        QStringList texts;
        for (const auto &l : bench.checkLogs)
            texts.append(l.text);
        QVERIFY(texts.contains("Factory firmware update failed!\nThe probe will not start after a power cycle; keep "
                               "it powered and connect again to repeat the update."));
        QVERIFY(!texts.contains("Application firmware update failed!"));
        // The application image was not attempted after the failed factory image.
        QCOMPARE(bench.flash->ErasedSectors(), QList<int>{0});
    }

    // The probe drops off the bus in the middle of the application image: the update fails with
    // the flash status and no hang; plugged in again, the probe runs its fallback image, the check
    // offers the application with the red note, and the update brings the probe back.
    void interruptedUpdateRepeated()
    {
        Bench bench;
        // Boot has to start from these images, so they are made by SimFirmwareImage and not by
        // Pattern alone.
        const QByteArray factory = SimFirmwareImage::Make(3, 7, 0x11, Pattern(5000, 3));
        bench.flash->SetContents(0, factory);
        bench.flash->SetContents(0x800000, SimFirmwareImage::Make(3, 7, 0x22, Pattern(6000, 4)));
        bench.flash->Boot(*bench.link.probe, 2);
        QCOMPARE(bench.link.probe->Register(255), quint16(0x2307));
        PackageSpec spec;
        spec.appBuild = 8;
        // Same factory image and version as in flash, so only the application differs.
        spec.factoryImage = factory;
        spec.appImage = SimFirmwareImage::Make(3, 8, 0x23, Pattern(6000, 5));
        const QString package = WritePackage(bench.dir.filePath("package.fu"), spec);

        // Three pages are fewer than the 6000-byte image needs, so the application area is left
        // half written.
        bench.flash->UnplugAfterPages(3);
        quint32 status = 0;
        {
            // The inner block ends this driver with the first check, so its timer cannot act on
            // the dialog of the second.
            WhenDialog driver([](FirmwareUpdateDialog *d) { Button(d, "update_pushButton")->click(); });
            status = bench.Check(package);
        }
        QVERIFY(status != 0);
        QStringList texts;
        for (const auto &l : bench.checkLogs)
            texts.append(l.text);
        QVERIFY(texts.contains("Application firmware update failed!"));
        QVERIFY(bench.questions.isEmpty());

        // Plugged in again: the fallback runs.
        bench.link.driver->Close();
        QVERIFY(bench.link.bus->Plug(bench.link.probe));
        bench.flash->Boot(*bench.link.probe, 2);
        QCOMPARE(bench.link.Open(), 0);
        bench.spi->ForgetOwedReplies();
        // 0x11 comes from the factory image made above, and bit 15 marks the fallback.
        QCOMPARE(bench.link.probe->Register(251), quint16(0x8011));
        bench.checkLogs.clear();
        QString note;
        {
            WhenDialog driver([&note](FirmwareUpdateDialog *d) {
                note = Label(d, "note_label");
                Button(d, "update_pushButton")->click();
            });
            QCOMPARE(bench.Check(package), 0u);
        }
        QVERIFY(note.startsWith("<html><font color=\"red\">The probe is running the fallback firmware!"));
        QCOMPARE(bench.flash->Contents(0x800000, quint32(spec.appImage.size())), spec.appImage);

        // After the next power-up the application runs in its new version and the check is silent.
        bench.flash->Boot(*bench.link.probe, 2);
        bench.checkLogs.clear();
        QCOMPARE(bench.Check(package), 0u);
        QVERIFY(bench.checkLogs.isEmpty());
        FpgaRevision revision(bench.link.mmr.get());
        // The last part is the 0x23 given to the image, printed in hex.
        QCOMPARE(revision.LogRevision(), QString("Revision : 2.3.8.23"));
    }

    // Packages that must be refused: each its code, nothing written outside the temporary folder,
    // the flash untouched.
    void corruptPackages_data()
    {
        QTest::addColumn<int>("case_");
        QTest::addColumn<quint32>("status");
        // Cases 0 to 6 damage the archive itself and give 0x80020B05; cases 7 to 9 leave it
        // readable but state something unacceptable, and give 0x80020B06.
        QTest::newRow("truncated") << 0 << 0x80020B05u;
        QTest::newRow("bad CRC") << 1 << 0x80020B05u;
        QTest::newRow("../x") << 2 << 0x80020B05u;
        QTest::newRow("link") << 3 << 0x80020B05u;
        QTest::newRow("70000 entries") << 4 << 0x80020B05u;
        QTest::newRow("4 GiB size") << 5 << 0x80020B05u;
        QTest::newRow("deflate bomb") << 6 << 0x80020B05u;
        QTest::newRow("FirmwareFile ../../x") << 7 << 0x80020B06u;
        QTest::newRow("no FpgaBuild") << 8 << 0x80020B06u;
        QTest::newRow("oversize image") << 9 << 0x80020B06u;
    }
    void corruptPackages()
    {
        QFETCH(int, case_);
        QFETCH(quint32, status);
        Bench bench;
        PackageSpec spec;
        // Newer than the probe, so an accepted package would lead to an update and not to a silent
        // 0.
        spec.appBuild = 8;
        const QString path = bench.dir.filePath("package.fu");
        if (case_ == 7)
            spec.appFile = "../../x";
        if (case_ == 8)
            spec.dropFpgaBuild = true;
        // One byte over 0x7F0000, which is 8 MiB less one 64 KiB sector.
        if (case_ == 9)
            spec.appImage = QByteArray(0x7F0001, '\x5A');
        WritePackage(path, spec, [case_](QZipWriter &zip) {
            if (case_ == 2)
                zip.addFile("../x", QByteArray("outside"));
            if (case_ == 3)
                zip.addSymLink("evil", "/tmp");
            // The ZIP end record counts entries in 16 bits, at most 65535, so 70000 do not fit
            // there.
            if (case_ == 4) {
                zip.setCompressionPolicy(QZipWriter::NeverCompress);
                for (int i = 0; i < 70000; ++i)
                    zip.addFile(QString("f%1").arg(i), QByteArray());
            }
            // 16 MiB of zeros deflate to a tiny entry; its stated size is cut to one byte further
            // down.
            if (case_ == 6)
                zip.addFile("bomb.bin", QByteArray(16 << 20, '\0'));
        });
        QByteArray bytes = ReadAll(path);
        // The end record takes 22 bytes, so 40 also cut 18 bytes off the last directory header.
        if (case_ == 0)
            bytes.chop(40);
        if (case_ == 1) {
            // The first entry's stated CRC no longer matches its data.
            const int directory = bytes.indexOf(QByteArray("PK\x01\x02", 4));
            bytes[directory + 16] = char(bytes[directory + 16] ^ 0x01);
        }
        if (case_ == 5 || case_ == 6) {
            // Rewrite a stated size in the central directory: 4 GiB, or one byte for the bomb.
            const int directory = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
            const quint32 size = case_ == 5 ? 0xFFFFFFFFu : 1u;
            // The uncompressed size is stored at offset 24, low byte first.
            for (int i = 0; i < 4; ++i)
                bytes[directory + 24 + i] = char(size >> (8 * i));
        }
        WriteAll(path, bytes);

        // Listed after the Bench made its own folder, so that folder is in both listings and only
        // leftovers of the check can make them differ.
        const QStringList before = QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(bench.Check(path), status);
        QCOMPARE(bench.checkLogs.last().level, 2u);
        QVERIFY(bench.flash->ErasedSectors().isEmpty());
        QVERIFY(!QFile::exists(bench.dir.filePath("x")));
        QVERIFY(!QFile::exists(QDir::tempPath() + "/x"));
        // The temporary folder went with the check.
        QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
};

// The cases open widgets, so this main creates a QApplication. The moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FirmwarePackageCheckTest)
#include "tst_FirmwarePackageCheck.moc"
