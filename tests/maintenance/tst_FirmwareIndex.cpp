// The bitstream header check and the firmware package index, both directions.

#include "foundation/messages/VelMsgBox.h"
#include "maintenance/BitstreamHeaderCheck.h"
#include "maintenance/Firmware.h"
#include "maintenance/FirmwareIndex.h"

#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

// One recorded message box. The Presenter drops the kind, the parent widget and the default
// button, so no test here can check those.
struct Box
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Answers every box with the given button and records it.
class Presenter
{
public:
    // The lambda captures this, so the object has to stay where it was built while the presenter
    // is installed. Building it before the code under test runs is what keeps a box from being
    // missed or left waiting for a user.
    explicit Presenter(QMessageBox::StandardButton answer)
    {
        m_previous = VelMsgBox::SetPresenter([this, answer](VelMsgBox::Kind, QWidget *, const QString &title,
                                                            const QString &text, QMessageBox::StandardButtons buttons,
                                                            QMessageBox::StandardButton) {
            boxes.append({title, text, buttons});
            return answer;
        });
    }
    // Putting the former presenter back keeps later boxes from calling a lambda whose object is
    // gone. With two of these alive at once, they would have to be destroyed in reverse order for
    // the restoring to work.
    ~Presenter() { VelMsgBox::SetPresenter(m_previous); }
    // In the order shown. Tests that run several steps with one Presenter clear the list in
    // between, so that sizes and index 0 refer to the latest step.
    QList<Box> boxes;

private:
    VelMsgBox::Presenter m_previous;
};

// Returns the path so that the call can stand directly inside SetFileName() or Read(). The local
// QFile closes as the function ends, so the bytes are flushed before the caller's code opens the
// file. A failed open is not reported here.
QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Lays out a file as the check expects it: header text, sync pattern, then the body. The default
// body gives its length of 6 explicitly because it contains zero bytes, and a QByteArray made from
// a plain C string would end at the first of them.
QByteArray Bitstream(const QByteArray &header, const QByteArray &body = QByteArray("\x20\x00\x00\x00\x30\x01", 6))
{
    return header + BitstreamHeaderCheck::SyncPattern() + body;
}

// Passes without any box when the expected user id is 55303434. The leading "top" has no = sign
// and raises no complaint. The package tests also rely on FirmwareIndex::Write() accepting this
// header for the KR-4400 application entry.
const QByteArray GoodHeader = "top;COMPRESS=TRUE;UserID=55303434;ENCRYPT=YES;Version=1";

} // namespace

// QtTest runs the private slots and feeds each row of an X_data slot to the slot X. Each test
// works in its own temporary folder, so no files carry over from one to the next.
class FirmwareIndexTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, and no test here changes the setting
    // afterwards.
    void initTestCase() { VelMsgBox::SetShowDialogs(true); }

    // The answer column is the button the Presenter presses on every box, stored as an int and
    // cast back in headerCheck(). The titles column lists the boxes expected, in order.
    void headerCheck_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QStringList>("titles");
        // The answer is Abort on purpose: a box raised by mistake would then fail the check as
        // well as the title list.
        QTest::newRow("good") << GoodHeader << int(QMessageBox::Abort) << true << QStringList{};
        // The prefix is not stripped before the comparison, so 0X55303434 does not match 55303434.
        // The two rows share this header to show that the answer alone decides whether the check
        // passes.
        const QByteArray prefixed = "top;COMPRESS=TRUE;UserID=0X55303434;ENCRYPT=YES";
        QTest::newRow("user id with 0X, ignored") << prefixed << int(QMessageBox::Ignore) << true
                                                  << QStringList{"Variable Unexpected Value"};
        QTest::newRow("user id with 0X, aborted") << prefixed << int(QMessageBox::Abort) << false
                                                  << QStringList{"Variable Unexpected Value"};
        // The variables also stand in another order than in GoodHeader, yet only the missing one
        // raises a box, so their order does not matter.
        QTest::newRow("no ENCRYPT") << QByteArray("UserID=55303434;COMPRESS=TRUE") << int(QMessageBox::Abort) << false
                                    << QStringList{"Variable Not Found"};
        // COMPRESS=TRUE=X has two = signs and is dropped as a whole, so COMPRESS counts as not
        // found rather than as having a wrong value.
        QTest::newRow("two = give no variable")
            << QByteArray("UserID=55303434;COMPRESS=TRUE=X;ENCRYPT=YES") << int(QMessageBox::Ignore) << true
            << QStringList{"Variable Not Found"};
        // The space after the semicolon stays part of the name, so " COMPRESS" is not taken for
        // COMPRESS.
        QTest::newRow("names are exact") << QByteArray("UserID=55303434; COMPRESS=TRUE;ENCRYPT=YES")
                                         << int(QMessageBox::Ignore) << true << QStringList{"Variable Not Found"};
    }
    void headerCheck()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, answer);
        QFETCH(bool, passes);
        QFETCH(QStringList, titles);
        QTemporaryDir dir;
        Presenter presenter{QMessageBox::StandardButton(answer)};
        BitstreamHeaderCheck check;
        check.SetFileName(WriteFile(dir.filePath("a.bit"), Bitstream(header)));
        check.SetUserId("55303434");
        QCOMPARE(check.Check(), passes);
        QStringList shown;
        for (const Box &box : presenter.boxes) {
            shown.append(box.title);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ignore | QMessageBox::Abort));
            QVERIFY(box.text.endsWith("Press Ignore to continue or abort to stop."));
        }
        // Compares number and order too, so a second, unexpected box fails the row.
        QCOMPARE(shown, titles);
    }

    void headerVariablesAndImage()
    {
        QTemporaryDir dir;
        // Ignore lets Check() pass although this header has none of the variables it looks for.
        Presenter presenter(QMessageBox::Ignore);
        BitstreamHeaderCheck check;
        // Covers an empty value (b is kept with ""), a doubled = (c is dropped), and control bytes
        // just before the sync pattern (they stay in the value of d).
        const QByteArray header("a=1;b=;c==3;d=4\x01\x02");
        const QByteArray file = Bitstream(header);
        check.SetFileName(WriteFile(dir.filePath("a.bit"), file));
        check.SetUserId("x");
        QVERIFY(check.Check());
        const QList<QPair<QString, QString>> expected{{"a", "1"}, {"b", ""}, {"d", QString::fromLatin1("4\x01\x02")}};
        QCOMPARE(check.Variables(), expected);
        QCOMPARE(check.WriteImage(dir.filePath("out.bin")), 0);
        QFile out(dir.filePath("out.bin"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray image = out.readAll();
        // The image is the file without its header. Here the header is 17 bytes long, so the image
        // is 17 bytes shorter than the file.
        QCOMPARE(image.size(), file.size() - header.size());
        QVERIFY(image.startsWith(QByteArray(32, char(0xFF))));
        // An unwritable destination is a failure, whatever the answer.
        QCOMPARE(check.WriteImage(dir.filePath("no/such/folder/out.bin")), -1);

        // No sync pattern: the check fails and keeps the variables of the earlier check.
        check.SetFileName(WriteFile(dir.filePath("b.bit"), "x=1;y=2"));
        // The earlier check left its ignored boxes in the list, and the count below is for this
        // check alone.
        presenter.boxes.clear();
        // The presenter still answers Ignore, so a missing sync pattern, unlike a missing
        // variable, cannot be waved through.
        QVERIFY(!check.Check());
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes.at(0).title, QString("Sync Pattern Not Found"));
        QCOMPARE(check.Variables(), expected);

        check.SetFileName(dir.filePath("missing.bit"));
        presenter.boxes.clear();
        QVERIFY(!check.Check());
        QCOMPARE(presenter.boxes.at(0).title, QString("File Not Found"));
    }

    // The lines column is the number of Log signals expected: none on success, exactly one for a
    // corrupted package.
    void readIndex_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<int>("lines");
        // A complete, valid entry. The rows for a missing attribute and a bad type each alter a
        // copy of it, so only that one change can cause the error.
        const QByteArray entry = "<Firmware Enable=\"1\" Type=\"Application\" FpgaRevision=\"3\" FpgaBuild=\"7\" "
                                 "FirmwareFile=\"app.bin\" AllowDowngrade=\"0\" ForceUpdate=\"1\"/>";
        QTest::newRow("full") << "<FirmwarePackage Version=\"3.0.0\"><Probe Type=\"KR-8800\">" + entry
                                     + "</Probe></FirmwarePackage>"
                              << 0u << 0;
        // A package without probes is valid. readIndex() then checks that all four entries are
        // disabled.
        QTest::newRow("no probe") << QByteArray("<FirmwarePackage Version=\"1\"/>") << 0u << 0;
        QTest::newRow("probe type in other case")
            << QByteArray("<FirmwarePackage Version=\"1\"><Probe Type=\"kr-4400\"/></FirmwarePackage>") << 0x80020B06u
            << 1;
        QTest::newRow("no version") << QByteArray("<FirmwarePackage/>") << 0x80020B06u << 1;
        QTest::newRow("other root") << QByteArray("<Package Version=\"1\"/>") << 0x80020B06u << 1;
        QTest::newRow("not XML") << QByteArray("<FirmwarePackage") << 0x80020B06u << 1;
        // Deep nesting of unclosed elements has to end in the ordinary error, not in an exhausted
        // stack.
        QTest::newRow("30000 levels") << "<FirmwarePackage Version=\"1\">" + QByteArray("<a>").repeated(30000)
                                      << 0x80020B06u << 1;
        QByteArray noBuild = entry;
        // The leading space goes with the attribute, which leaves the rest of the element well
        // formed.
        noBuild.replace(" FpgaBuild=\"7\"", "");
        QTest::newRow("missing FpgaBuild")
            << "<FirmwarePackage Version=\"1\"><Probe Type=\"KR-8800\">" + noBuild + "</Probe></FirmwarePackage>"
            << 0x80020B06u << 1;
        QByteArray badType = entry;
        badType.replace("Application", "Fallback");
        QTest::newRow("bad firmware type")
            << "<FirmwarePackage Version=\"1\"><Probe Type=\"KR-8800\">" + badType + "</Probe></FirmwarePackage>"
            << 0x80020B06u << 1;
    }
    void readIndex()
    {
        QFETCH(QByteArray, xml);
        QFETCH(quint32, status);
        QFETCH(int, lines);
        QTemporaryDir dir;
        FirmwareIndex index;
        // Log is overloaded, so qOverload picks the signal with three arguments. The spy has to
        // exist before Read(), which emits while it runs.
        QSignalSpy logs(&index, qOverload<QString, quint32, bool>(&FirmwareIndex::Log));
        QCOMPARE(index.Read(WriteFile(dir.filePath("index.xml"), xml)), status);
        QCOMPARE(logs.size(), lines);
        for (const auto &line : logs) {
            QCOMPARE(line.at(0).toString(), QString("The firmware package file is corrupted.\nMessage id : "
                                                    "0x80020b06\nPlease reinstall the application"));
            QCOMPARE(line.at(1).toUInt(), 2u);
            QVERIFY(line.at(2).toBool());
        }
        // The tag is a plain C string. Comparing it with a QString compares the text instead of
        // the pointers.
        if (QTest::currentDataTag() == QString("full")) {
            const Firmware *app = index.Entry(FirmwareIndex::ApplicationKr8800);
            QVERIFY(app->Enable());
            QCOMPARE(app->FpgaRevision(), 3u);
            QCOMPARE(app->FpgaBuild(), 7u);
            QCOMPARE(app->FirmwareFile(), QString("app.bin"));
            QVERIFY(app->ForceUpdate());
            QVERIFY(!app->AllowDowngrade());
            // The entry has no EraseOnly attribute. It reads as false, whereas a missing FpgaBuild
            // makes the whole package corrupted.
            QVERIFY(!app->EraseOnly());
            QVERIFY(!index.Entry(FirmwareIndex::FactoryKr8800)->Enable());
            QCOMPARE(index.Version(), QString("3.0.0"));
        }
        if (QTest::currentDataTag() == QString("no probe")) {
            for (int key = 0; key < 4; ++key)
                QVERIFY(!index.Entry(key)->Enable());
        }
    }

    void fieldReading()
    {
        QTemporaryDir dir;
        FirmwareIndex index;
        // Flags are read as numbers: "true" gives false and "2" gives true. A revision of "x"
        // becomes 0 without an error, and the unknown elements Other and Else are skipped.
        const QByteArray xml = "<FirmwarePackage Version=\"2\"><Probe Type=\"KR-4400\">"
                               "<Firmware Enable=\"true\" Type=\"Factory\" FpgaRevision=\"x\" FpgaBuild=\"12\" "
                               "FirmwareFile=\"f.bin\" AllowDowngrade=\"2\" ForceUpdate=\"0\" EraseOnly=\"1\"/>"
                               "<Other/></Probe><Else/></FirmwarePackage>";
        QCOMPARE(index.Read(WriteFile(dir.filePath("index.xml"), xml)), 0u);
        const Firmware *factory = index.Entry(FirmwareIndex::FactoryKr4400);
        QVERIFY(!factory->Enable());
        QCOMPARE(factory->FpgaRevision(), 0u);
        QCOMPARE(factory->FpgaBuild(), 12u);
        QVERIFY(factory->AllowDowngrade());
        QVERIFY(factory->EraseOnly());
        // A file that is not there has its own status, distinct from the 0x80020B06 of a corrupted
        // one.
        QCOMPARE(index.Read(dir.filePath("absent.xml")), 0x80020B04u);
        QCOMPARE(index.AppFirmwareTypeFromFactoryFirmwareType(FirmwareIndex::FactoryKr8800),
                 FirmwareIndex::ApplicationKr8800);
    }

    // The writing side: enabled images checked and copied under their fixed names, then the index;
    // what it writes reads back the same (EraseOnly is not written).
    void writeAndReadBack()
    {
        QTemporaryDir dir;
        // Abort makes any unexpected box stop the writing, so a result of 0 also means that no
        // check complained.
        Presenter presenter(QMessageBox::Abort);
        FirmwareIndex index;
        const QString source = WriteFile(dir.filePath("app.bit"), Bitstream(GoodHeader));
        Firmware *app = index.Entry(FirmwareIndex::ApplicationKr4400);
        app->SetEnable(true);
        app->SetFpgaRevision(2);
        app->SetFpgaBuild(9);
        app->SetFirmwareFile(source);
        app->SetAllowDowngrade(true);
        // Set only so that the check after reading back can show that the flag is lost on the way.
        app->SetEraseOnly(true);
        QVERIFY(QDir(dir.path()).mkdir("out"));
        QCOMPARE(index.Write(dir.filePath("out/index.xml"), dir.filePath("out")), 0);
        QVERIFY(presenter.boxes.isEmpty());
        QVERIFY(QFile::exists(dir.filePath("out/application_kr4400.bin")));

        FirmwareIndex back;
        QCOMPARE(back.Read(dir.filePath("out/index.xml")), 0u);
        // Nothing in this test sets a version, so this one comes from the writing side.
        QCOMPARE(back.Version(), QString("3.0.0"));
        const Firmware *read = back.Entry(FirmwareIndex::ApplicationKr4400);
        QVERIFY(read->Enable());
        QCOMPARE(read->FpgaRevision(), 2u);
        QCOMPARE(read->FpgaBuild(), 9u);
        // The index names the copy made in the package folder, not the source path given to
        // SetFirmwareFile().
        QCOMPARE(read->FirmwareFile(), QString("application_kr4400.bin"));
        QVERIFY(read->AllowDowngrade());
        QVERIFY(!read->EraseOnly());
        for (int key : {0, 2, 3})
            QVERIFY(!back.Entry(key)->Enable());

        // A wrong user id, aborted: nothing more is written.
        FirmwareIndex wrong;
        // The same bitstream passed for the KR-4400 application. It fails here because the
        // expected user id depends on the entry.
        wrong.Entry(FirmwareIndex::FactoryKr8800)->SetEnable(true);
        wrong.Entry(FirmwareIndex::FactoryKr8800)->SetFirmwareFile(source);
        QCOMPARE(wrong.Write(dir.filePath("out/index2.xml"), dir.filePath("out")), -1);
        QVERIFY(!QFile::exists(dir.filePath("out/index2.xml")));
    }

    // A package that cannot be written whole is a failure that says why, and the earlier image
    // and index stay as they were.
    void aFailedWriteKeepsTheEarlierPackage_data()
    {
        // The fault is a keyword that the test turns into a simulated system call failure. In the
        // box text, %1 stands for the output folder.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("box");
        QTest::newRow("full disk in the image") << "write"
                                                << "Failed to write file %1/application_kr4400.bin: No space left on device.";
        QTest::newRow("the sync fails") << "fsync" << "Failed to write file %1/application_kr4400.bin: Input/output error.";
        QTest::newRow("full disk in the index") << "index" << "Failed to create output file %1/index.xml: No space left on device.";
    }
    void aFailedWriteKeepsTheEarlierPackage()
    {
        QFETCH(QString, fault);
        QFETCH(QString, box);
        QTemporaryDir dir;
        Presenter presenter(QMessageBox::Abort);
        FirmwareIndex index;
        // The 4000 byte body makes the image far larger than the 100 bytes allowed in the "write"
        // row, so that row fails partway through the image.
        const QByteArray bitstream = Bitstream(GoodHeader, QByteArray(4000, '\x5a'));
        Firmware *app = index.Entry(FirmwareIndex::ApplicationKr4400);
        app->SetEnable(true);
        app->SetFirmwareFile(WriteFile(dir.filePath("app.bit"), bitstream));
        const QString out = dir.filePath("out");
        QVERIFY(QDir().mkpath(out));
        WriteFile(out + "/application_kr4400.bin", "the earlier image");
        WriteFile(out + "/index.xml", "the earlier index");
        const QMap<QString, QByteArray> before = TestFiles::Tree(out);
        int result = 0;
        {
            // The faults end with this block, so reading the folder afterwards is not affected by
            // them.
            SystemCallFaults::Scope faults;
            // In the "index" row the limit is the size of the whole bitstream. The image is
            // written without its 55 byte header, so it fits and leaves only 55 bytes, too few for
            // the index.
            if (fault == "fsync")
                SystemCallFaults::FailSync(out, EIO);
            else // the image takes the room there is, the index none
                SystemCallFaults::LimitWrites(out, fault == "index" ? bitstream.size() : 100, ENOSPC);
            result = index.Write(out + "/index.xml", out);
        }
        QCOMPARE(result, -1);
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes[0].text, box.arg(out));
        QMap<QString, QByteArray> expected = before;
        // By the time the index fails, the new image has already replaced the earlier one, so its
        // present content is taken as expected. The last check then proves that it is the new
        // image, since the earlier one was plain text.
        if (fault == "index")
            expected["application_kr4400.bin"] = TestFiles::Read(out + "/application_kr4400.bin");
        // Compares the whole folder, so a partly written or temporary file left behind fails the
        // test too.
        QCOMPARE(TestFiles::Tree(out), expected);
        if (fault == "index")
            QVERIFY(expected["application_kr4400.bin"].startsWith(QByteArray(32, char(0xFF))));
    }
};

QTEST_MAIN(FirmwareIndexTest)
#include "tst_FirmwareIndex.moc"
