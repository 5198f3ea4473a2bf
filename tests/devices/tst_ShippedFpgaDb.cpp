#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFile.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPinMgt.h"
#include "support/OutsideTools.h"

#include <QtTest>

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

// Checks the database that the build copies beside the program.
class tst_ShippedFpgaDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void locationIsBesideProgram();
    void familiesAreKnown();
    void everyPartHasItsPinFile();
    void transceiverBanksArePaired();
    void everyPartOffersIoPins();
    void pinTableMarkFollowsThePinFile();
    void filesAreWellFormed();

private:
    FpgaDb m_db;
};

void tst_ShippedFpgaDb::initTestCase()
{
    QVERIFY2(QFile::exists(FpgaDbFilePath()), qPrintable(FpgaDbFilePath()));
    QCOMPARE(m_db.Load(FpgaDbFilePath()), FpgaDbFile::Success);
    QVERIFY(!m_db.Families().isEmpty());
}

void tst_ShippedFpgaDb::locationIsBesideProgram()
{
    QCOMPARE(FpgaDbFilePath(), QCoreApplication::applicationDirPath() + "/FpgaDb/FpgaDb.xml");
    SetFpgaDbFolder("/some/folder");
    QCOMPARE(FpgaDbFilePath(), QString("/some/folder/FpgaDb.xml"));
    SetFpgaDbFolder(QString());
    QCOMPARE(FpgaDbFilePath(), QCoreApplication::applicationDirPath() + "/FpgaDb/FpgaDb.xml");
}

void tst_ShippedFpgaDb::familiesAreKnown()
{
    // Every family is shown under a display name (no code left over), the vendor edition's three
    // families are there, and nothing is listed twice.
    QSet<QString> names;
    QSet<QString> parts;
    for (FpgaFamily *family : m_db.Families()) {
        QVERIFY2(!names.contains(family->Name()), qPrintable(family->Name()));
        names.insert(family->Name());
        QVERIFY2(!family->Fpgas().isEmpty(), qPrintable(family->Name()));
        for (const Fpga *fpga : family->Fpgas()) {
            QVERIFY2(!parts.contains(fpga->Part().toLower()), qPrintable(fpga->Part()));
            parts.insert(fpga->Part().toLower());
            QVERIFY(!fpga->Device().isEmpty() && !fpga->Package().isEmpty()
                    && !fpga->SpeedGrade().isEmpty());
        }
    }
    for (const char *name : {"Cyclone 10", "Arria 10", "Stratix 10", "Artix-7", "Kintex-7",
                             "Virtex-7", "Zynq-7000", "Kintex UltraScale", "Kintex UltraScale+",
                             "Virtex UltraScale+", "Zynq UltraScale+"})
        QVERIFY2(names.contains(name), name);
    for (const QString &name : qAsConst(names)) {
        QVERIFY2(name.contains(' ') || name.contains('-'), qPrintable(name));
        QVERIFY(!name.contains("Spartan-7"));
    }
}

void tst_ShippedFpgaDb::everyPartHasItsPinFile()
{
    FpgaDbFile file(&m_db, m_db.DatabasePath());
    QSignalSpy requests(&m_db, &FpgaFamilyList::UsingPart);
    for (FpgaFamily *family : m_db.Families()) {
        for (Fpga *fpga : family->Fpgas()) {
            QVERIFY2(QFile::exists(file.PinFilePath(fpga->Part())), qPrintable(fpga->Part()));
            // The part held no pins until now: its first query asks for the pin file, once.
            const int before = requests.size();
            QVERIFY2(!fpga->Pins().isEmpty(), qPrintable(fpga->Part()));
            fpga->Pins();
            QCOMPARE(requests.size(), before + 1);
            QCOMPARE(requests.last().at(0).toString(), fpga->Part());
        }
    }
}

void tst_ShippedFpgaDb::transceiverBanksArePaired()
{
    int banksSeen = 0;
    for (FpgaFamily *family : m_db.Families()) {
        const bool zevod = !family->Name().contains('-') && !family->Name().contains("Ultra");
        for (Fpga *fpga : family->Fpgas()) {
            QSet<QString> locations;
            for (const FpgaPin *pin : fpga->Pins()) {
                QVERIFY2(!locations.contains(pin->Location()),
                         qPrintable(fpga->Part() + " " + pin->Location()));
                locations.insert(pin->Location());
            }
            for (const QString &bank : fpga->MgtBanks()) {
                ++banksSeen;
                const QString where = fpga->Part() + " bank " + bank;
                const FpgaPinGroup &group = *fpga->MgtPinGroup(bank);
                // Each pin has its other leg; transmit and receive channels are the same; the
                // bank has reference clock 0.
                QSet<int> channels[3];
                for (FpgaPin *pin : group) {
                    auto *mgt = static_cast<FpgaPinMgt *>(pin);
                    QVERIFY2(mgt->MgtPinType() >= 0 && mgt->MgtPinType() <= 2, qPrintable(where));
                    QVERIFY2(mgt->Polarity() == 0 || mgt->Polarity() == 1, qPrintable(where));
                    QVERIFY2(FindMgtPin(group, mgt->MgtPinType(), mgt->MgtPinIndex(), 1 - mgt->Polarity()),
                             qPrintable(where + " " + pin->Name()));
                    channels[mgt->MgtPinType()].insert(mgt->MgtPinIndex());
                    QCOMPARE(fpga->GtTypeOfPin(pin->Location()), QString(zevod ? "GX" : "MG"));
                }
                QVERIFY2(!channels[0].isEmpty(), qPrintable(where));
                QVERIFY2(channels[0] == channels[1], qPrintable(where));
                QVERIFY2(channels[2].contains(0), qPrintable(where));
                QVERIFY2(FindMgtPin(group, 0, 0, 0), qPrintable(where));
            }
        }
    }
    QVERIFY(banksSeen > 100);
}

void tst_ShippedFpgaDb::everyPartOffersIoPins()
{
    // The I2C link of the downstream side takes two general-purpose pins: every part offers a
    // choice of them, in more than one bank (the pins that are not transceiver pins and are named
    // as user I/O; the analog inputs of the converted tables are the others).
    for (FpgaFamily *family : m_db.Families()) {
        for (Fpga *fpga : family->Fpgas()) {
            int userIo = 0;
            QSet<QString> banks;
            for (const FpgaPin *pin : fpga->IoPins()) {
                if (!pin->Name().startsWith("IO_") && !pin->Name().startsWith("LVDS"))
                    continue;
                ++userIo;
                QVERIFY2(!pin->Bank().isEmpty(), qPrintable(fpga->Part() + " " + pin->Name()));
                banks.insert(pin->Bank());
            }
            QVERIFY2(userIo >= 40, qPrintable(fpga->Part()));
            QVERIFY2(banks.size() >= 2, qPrintable(fpga->Part()));
        }
    }
}

void tst_ShippedFpgaDb::pinTableMarkFollowsThePinFile()
{
    // The index marks exactly the parts whose pin file was authored (its leading comment says
    // so); the I2C check trusts the others' balls. The 7-series parts with the vendor's package
    // pin tables are such parts, and the Intel parts are not.
    FpgaDbFile file(&m_db, m_db.DatabasePath());
    int converted = 0;
    for (FpgaFamily *family : m_db.Families()) {
        for (Fpga *fpga : family->Fpgas()) {
            QFile pins(file.PinFilePath(fpga->Part()));
            QVERIFY(pins.open(QIODevice::ReadOnly));
            const QByteArray head = pins.readLine();
            QVERIFY2(head.startsWith("<!-- "), head.constData());
            QCOMPARE(fpga->PinTableAuthored(), head.startsWith("<!-- Authored "));
            if (!fpga->PinTableAuthored())
                ++converted;
        }
    }
    QVERIFY(converted >= 20);
    for (const char *name : {"Cyclone 10", "Arria 10", "Stratix 10"}) {
        for (const Fpga *fpga : m_db.FindFamily(name)->Fpgas())
            QVERIFY2(fpga->PinTableAuthored(), qPrintable(fpga->Part()));
    }
    for (const char *part : {"xc7k70tfbg484-1", "xc7a35tcsg324-2", "xc7z020clg484-3"})
        QVERIFY2(!m_db.FamilyOfPart(part)->FindPart(part, false)->PinTableAuthored(), part);
}

void tst_ShippedFpgaDb::filesAreWellFormed()
{
    VEL_REQUIRE_TOOL("xmllint");
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    QDir folder(QFileInfo(FpgaDbFilePath()).absolutePath());
    QStringList files;
    for (const QString &name : folder.entryList({"*.xml"}, QDir::Files))
        files << folder.filePath(name);
    QProcess check;
    check.start(xmllint, QStringList{"--noout"} + files);
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
}

QTEST_GUILESS_MAIN(tst_ShippedFpgaDb)
#include "tst_ShippedFpgaDb.moc"
