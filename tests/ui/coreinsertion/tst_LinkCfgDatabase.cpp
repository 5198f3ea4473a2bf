// The link configuration page when the device database cannot be used: the failure is reported
// once the page's owner listens, and the page shows an empty device without failing.

#include "LinkPage.h"

#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>

class tst_LinkCfgDatabase : public QObject
{
    Q_OBJECT

private slots:
    void unusableDatabase_data();
    void unusableDatabase();
};

void tst_LinkCfgDatabase::unusableDatabase_data()
{
    QTest::addColumn<QByteArray>("index"); // empty: no index file
    QTest::addColumn<QString>("report");

    QTest::newRow("missing") << QByteArray() << "The FPGA device database \"%1\" cannot be opened.";
    QTest::newRow("not XML") << QByteArray("<FpgaDb><Family") << "The FPGA device database \"%1\" is not well-formed XML.";
    QTest::newRow("no family") << QByteArray("<FpgaDb/>") << "The FPGA device database \"%1\" holds no FPGA family.";
}

void tst_LinkCfgDatabase::unusableDatabase()
{
    QFETCH(QByteArray, index);
    QFETCH(QString, report);

    QTemporaryDir folder;
    const QString path = folder.path() + "/FpgaDb.xml";
    if (!index.isEmpty())
        QVERIFY(TestFiles::Write(path, index));
    SetFpgaDbFolder(folder.path());

    CfgDBLinkSettings link;
    link.Fpga()->SetFamily("Arria 10");
    LinkTransceivers::Instance().SetLinkCfg(&link);
    LinkCfg page;
    QSignalSpy log(&page, &LinkCfg::Log);
    QVERIFY(log.wait(10000));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).at(0).toString(), report.arg(path));
    QCOMPARE(log.at(0).at(1).toUInt(), 2u);

    // The default device is empty; a refresh and the user's clicks find nothing to show.
    page.SetConfiguration(&link, true);
    QCOMPARE(link.Fpga()->Family(), QString());
    QCOMPARE(link.Fpga()->Part(), QString());
    page.Refresh();
    page.show();
    QCOMPARE(page.Family(), QString());
    QCOMPARE(page.Part(), QString());
    QCOMPARE(page.findChild<QComboBox *>("upstreamTransceiverBank_comboBox")->count(), 0);
    QCOMPARE(page.findChild<QComboBox *>("refClockLineRate_comboBox")->count(), 0);
    QVERIFY(!page.CheckRefClockFrequency());
    QCOMPARE(page.SetPart("10AX"), 0);
    LinkPage::Click(page.findChild<QCheckBox *>("MGTTxP0_checkBox"));
    QTest::keyClicks(page.findChild<QLineEdit *>("fpgaSearch_lineEdit"), "10");
    QCOMPARE(link.Fpga()->Part(), QString());
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    SetFpgaDbFolder(QString());
}

QTEST_MAIN(tst_LinkCfgDatabase)
#include "tst_LinkCfgDatabase.moc"
