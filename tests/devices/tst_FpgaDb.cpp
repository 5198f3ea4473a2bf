/*
 * Checks the FPGA device database from reading an index file, through queries on families, parts
 * and pins, to saving the model and reading it back. Tests write small XML texts into a temporary
 * folder, load the index from there and compare query results with expected texts. Loading the
 * index brings in families and parts; pins come later, from a file beside the index named after
 * the part, when a query that loads pins is made. The order of steps therefore matters: a pin file
 * has to be in the folder before the query meant to find it. Where whole models are compared, they
 * are first flattened to lines of text, so a difference shows as a readable line.
 */
#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFile.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPinMgt.h"
#include "support/OutsideTools.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <memory>

namespace {

// A small database: codes and display names, families to skip, a duplicate family, element names
// other than the usual ones would be, a part without package, and names that sort differently by
// code unit than by locale; a part whose pin table is marked authored, and one whose mark is
// written in another case (no mark).
const char *IndexText = R"(<FpgaDb>
 <!-- test database -->
 <Family Name="kintex7">
  <FPGA Part="xc7k70tfbg484-2" Device="xc7k70t" Package="fbg484" SpeedGrade="-2"/>
  <FPGA Part="xc7k70tfbg484-1" Device="xc7k70t" Package="fbg484" SpeedGrade="-1"/>
  <FPGA Part="xc7k70tfbg676-2" Device="xc7k70t" Package="fbg676" SpeedGrade="-2" Extra="x"/>
  <FPGA Part="xc7k70tFBG676-3" Device="xc7k70t" Package="FBG676" SpeedGrade="-3"/>
  <FPGA Part="xc7k160tfbg676-2" Device="xc7k160t" Package="fbg676" SpeedGrade="-2"/>
  <FPGA Part="xc7k70t-bare" Device="xc7k70t" SpeedGrade="-9"/>
 </Family>
 <Family Name="Spartan-7">
  <FPGA Part="xc7s50csga324-1" Device="xc7s50" Package="csga324" SpeedGrade="-1"/>
 </Family>
 <Family Name="Spartan-7 - Automotive">
  <FPGA Part="xa7s6cpga196-1I" Device="xa7s6" Package="cpga196" SpeedGrade="-1I"/>
 </Family>
 <Family Name="spartan7">
  <FPGA Part="xc7s25csga225-1" Device="xc7s25" Package="csga225" SpeedGrade="-1"/>
 </Family>
 <Family Name="Arria 10">
  <FPGA Part="10AX115S2F45I1SG" Device="10AX115S2" Package="F45" SpeedGrade="I1"/>
 </Family>
 <Family Name="Arria 10">
  <FPGA Part="10AX048H2F34E2SG" Device="10AX048H2" Package="F34" SpeedGrade="E2"/>
 </Family>
 <Family Name="arria lower">
  <FPGA Part="lower-1" Device="l" Package="p" SpeedGrade="-1"/>
 </Family>
 <Family Name="Stratix 10">
  <FPGA Part="1SG280LU2F50E2VG" Device="1SG280L" Package="F50" SpeedGrade="E2" TileType="L-Tile" PinTable="Authored"/>
  <FPGA Part="1SG280LU2F50E1VG" Device="1SG280L" Package="F50" SpeedGrade="E1" TileType="L-Tile" PinTable="authored"/>
 </Family>
 <Family Name="Empty"/>
</FpgaDb>
)";

// Pins of xc7k70tfbg484-2: bank 116 comes first in the file, indexes out of order, a plain pin in
// a transceiver bank, an empty pin type, a polarity on a plain pin, and two pins dedicated to
// other blocks (an analog monitor input, a processor system pin).
const char *PinText = R"(<FPGA>
 <Pin Location="B8" Name="MGTXTXP3_116" Bank="116" SLR="" IoType="GTX" Polarity="0" MgtPinIndex="3" MgtPinType="0"/>
 <Pin Location="A3" Name="MGTXTXN3_115" Bank="115" SLR="SLR0" IoType="GTX" Polarity="1" MgtPinIndex="3" MgtPinType="0"/>
 <Pin Location="A4" Name="MGTXTXP3_115" Bank="115" SLR="SLR0" IoType="GTX" Polarity="0" MgtPinIndex="3" MgtPinType="0"/>
 <Pin Location="F2" Name="MGTXTXP0_115" Bank="115" SLR="SLR0" IoType="GTX" Polarity="0" MgtPinIndex="0" MgtPinType=""/>
 <Pin Location="G4" Name="MGTXRXP0_115" Bank="115" SLR="SLR0" IoType="GTX" Polarity="0" MgtPinIndex="0" MgtPinType="1"/>
 <Pin Location="D6" Name="MGTREFCLK0P_115" Bank="115" SLR="SLR0" IoType="GTX" Polarity="0" MgtPinIndex="0" MgtPinType="2"/>
 <Pin Location="D5" Name="MGTREFCLK0N_115" Bank="115" SLR="SLR0" IoType="GTX" Polarity="1" MgtPinIndex="0" MgtPinType="2"/>
 <Pin Location="F6" Name="MGTREFCLK1P_115" Bank="115" SLR="SLR0" IoType="GTX" Polarity="x" MgtPinIndex="1" MgtPinType="2"/>
 <Pin Location="Z9" Name="MGTAVTTRCAL_117" Bank="117" SLR="SLR1" IoType="GTX" Polarity="1"/>
 <Pin Location="A8" Name="IO_L21N_T3_DQS_16" Bank="16" SLR="SLR0" IoType="HR"/>
 <Pin Location="A9" Name="IO_L21P_T3_DQS_16" Bank="16" IoType="HR"/>
 <Pin Location="L12" Name="VP_0" Bank="0" SLR="SLR0" IoType="XADC"/>
 <Pin Location="C4" Name="PS_MIO1_500" Bank="500" SLR="SLR0" IoType="PS"/>
 <Other Location="C1" Name="GXBL1C_TX_CH0p" Bank="GXBL1C" MgtPinType="0"/>
</FPGA>
)";

// Replaces the file if it exists. A failed open or a short write gives false, which the callers
// turn into a test failure. The file is closed when the local object goes out of scope, so the
// text is flushed before the next reader opens it.
bool WriteFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// One pin as text: its five texts and, for a transceiver pin, polarity, index and kind.
QString PinLine(const FpgaPin *pin)
{
    // The five texts go into one arg() call, which fills all places in a single pass, so a percent
    // sign in a pin name could not be taken for a later place marker.
    QString line = QStringLiteral("pin %1|%2|%3|%4|%5")
                       .arg(pin->Location(), pin->Name(), pin->Bank(), pin->Slr(), pin->IoType());
    // Only a transceiver pin adds its three numbers, so the length of the line also shows which
    // type the reader created. Pin F2 of PinText gives "pin F2|MGTXTXP0_115|115|SLR0|GTX|0|0|0",
    // the last 0 coming from its empty MgtPinType.
    if (const auto *mgt = dynamic_cast<const FpgaPinMgt *>(pin))
        line += QStringLiteral("|%1|%2|%3").arg(mgt->Polarity()).arg(mgt->MgtPinIndex()).arg(mgt->MgtPinType());
    return line;
}

// Every text of the model, pins included when loaded, one line per object.
QStringList Dump(FpgaFamilyList &db, bool withPins)
{
    QStringList lines;
    for (FpgaFamily *family : db.Families()) {
        lines << QStringLiteral("family %1").arg(family->Name());
        for (Fpga *fpga : family->Fpgas()) {
            // Empty fields keep their bars: the part without package gives "part
            // xc7k70t-bare|xc7k70t||-9|". Changing this layout also affects the expected texts of
            // malformedIndex and the line filter in saveThenReloadGivesSameModel.
            lines << QStringLiteral("part %1|%2|%3|%4|%5")
                         .arg(fpga->Part(), fpga->Device(), fpga->Package(), fpga->SpeedGrade(),
                              fpga->TileType())
                         + (fpga->PinTableAuthored() ? QStringLiteral("|authored pin table") : QString());
            // Pins() is itself a loading query, so it must not be called when the caller wants the
            // index contents alone.
            if (!withPins)
                continue;
            for (const FpgaPin *pin : fpga->Pins())
                lines << PinLine(pin);
        }
    }
    return lines;
}

// Keeps the order of the list, because several checks in pinQueries are about order and not just
// membership.
QStringList Locations(const QList<FpgaPin *> &pins)
{
    QStringList locations;
    for (const FpgaPin *pin : pins)
        locations << pin->Location();
    return locations;
}

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data. A
// _data slot fills a table of rows, and the slot of the same name without the suffix runs once for
// each row, taking its values with QFETCH by column name.
class tst_FpgaDb : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after every test function, and for tests with a table
    // around every row, so rows cannot see each other's files.
    void init();
    void cleanup();

    void familiesAfterLoad();
    void otherElementNamesReadAlike();
    void findFamily_data();
    void findFamily();
    void findPart_data();
    void findPart();
    void familyOfPart_data();
    void familyOfPart();
    void listQueries_data();
    void listQueries();
    void partsOfDeviceReports_data();
    void partsOfDeviceReports();
    void pinQueries();
    void pinsLoadOnlyWhenQueried();
    void missingPinFileIsAskedForAgain();
    void gtTypeFromPinName_data();
    void gtTypeFromPinName();
    void malformedIndex_data();
    void malformedIndex();
    void malformedPinFile_data();
    void malformedPinFile();
    void partNameCannotLeaveTheFolder();
    void duplicatePartNamesEachGetPins();
    void saveThenReloadGivesSameModel();
    void saveWithoutPinsWritesEmptyFamilies();
    void saveToMissingFolderFails();
    void aFailedSaveKeepsTheEarlierFiles_data();
    void aFailedSaveKeepsTheEarlierFiles();
    void queryOnOtherThreadDoesNotLoad();
    void pinCloneKeepsType();

private:
    // Gives the full path without checking that anything exists. A name with a slash, such as
    // "saved/FpgaDb.xml", points into a subfolder that the test has to create first.
    QString Path(const QString &name) const { return m_dir->filePath(name); }
    void LoadStandard(FpgaDb &db);

    // Owns the folder of the running test. It is set in init and empty after cleanup, so Path()
    // may be used only between the two.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FpgaDb::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test function, so no test runs without a usable
    // folder.
    QVERIFY(m_dir->isValid());
}

void tst_FpgaDb::cleanup()
{
    // Destroying the object deletes the folder with everything in it. The databases are local to
    // the test functions and are gone by then.
    m_dir.reset();
}

// Gives a database the usual starting state: the index is loaded, and one part, xc7k70tfbg484-2,
// has a pin file. The other parts have none unless a test writes one. No pins are in the model yet
// when this returns.
void tst_FpgaDb::LoadStandard(FpgaDb &db)
{
    QVERIFY(WriteFile(Path("FpgaDb.xml"), IndexText));
    QVERIFY(WriteFile(Path("xc7k70tfbg484-2.xml"), PinText));
    QCOMPARE(db.Load(Path("FpgaDb.xml")), FpgaDbFile::Success);
}

void tst_FpgaDb::familiesAfterLoad()
{
    FpgaDb db;
    LoadStandard(db);
    QStringList names;
    for (FpgaFamily *family : db.Families())
        names << family->Name();
    // Sorted by code unit: upper case before lower case; Spartan-7 names skipped, the code kept.
    QCOMPARE(names, QStringList({"Arria 10", "Arria 10", "Empty", "Kintex-7", "Spartan-7",
                                 "Stratix 10", "arria lower"}));
    FpgaFamily *kintex = db.FindFamily("kintex7");
    QVERIFY(kintex);
    // Parts stay in file order, unlike families. The sixth is xc7k70t-bare, which has no Package
    // attribute and so reads back with an empty package.
    QCOMPARE(kintex->Fpgas().size(), 6);
    QCOMPARE(kintex->Fpgas().first()->Part(), QString("xc7k70tfbg484-2"));
    QCOMPARE(kintex->Fpgas().last()->Package(), QString());
    QCOMPARE(db.FindFamily("Stratix 10")->Fpgas().first()->TileType(), QString("L-Tile"));
    // Only the exact mark makes a pin table authored.
    QVERIFY(db.FindFamily("Stratix 10")->Fpgas().first()->PinTableAuthored());
    QVERIFY(!db.FindFamily("Stratix 10")->Fpgas().last()->PinTableAuthored());
    QVERIFY(!kintex->Fpgas().first()->PinTableAuthored());

    // Loading adds: a second load doubles every family.
    db.Load(Path("FpgaDb.xml"));
    // The index has nine Family elements, of which two are skipped by name, so each load adds
    // seven. Families of equal name are not merged, neither within one file nor across loads.
    QCOMPARE(db.Families().size(), 14);
}

void tst_FpgaDb::otherElementNamesReadAlike()
{
    FpgaDb standard;
    LoadStandard(standard);

    // The attributes stay as they are and only the element names change, so an equal dump shows
    // that nesting, not the element name, decides what is a family and what is a part.
    QByteArray renamed(IndexText);
    renamed.replace("<FpgaDb>", "<Devices>").replace("</FpgaDb>", "</Devices>");
    renamed.replace("<Family ", "<Group ").replace("</Family>", "</Group>");
    renamed.replace("<FPGA ", "<Chip ");
    // Makes sure the replacements took effect. If the index text were laid out differently,
    // replace() could find nothing and the test would compare a text with itself.
    QVERIFY(renamed.contains("<Chip ") && !renamed.contains("<Family "));
    QVERIFY(WriteFile(Path("Renamed.xml"), renamed));
    FpgaDb other;
    QCOMPARE(other.Load(Path("Renamed.xml")), FpgaDbFile::Success);
    // Both indexes lie in the same folder, so both databases read the same pin file and the dumps
    // can be compared with pins included.
    QCOMPARE(Dump(other, true), Dump(standard, true));
}

void tst_FpgaDb::findFamily_data()
{
    QTest::addColumn<QString>("argument");
    // An empty text stands for no family found.
    QTest::addColumn<QString>("found");
    QTest::newRow("code") << "kintex7" << "Kintex-7";
    QTest::newRow("display name") << "Kintex-7" << "Kintex-7";
    // Display names are compared with exact case, and the next rows show that blanks are not
    // trimmed and that a name which is no known code is looked up as it stands.
    QTest::newRow("display name upper case") << "KINTEX-7" << "";
    QTest::newRow("not a code") << "Arria 10" << "Arria 10";
    // The index holds both a family "Spartan-7", which is skipped, and a family "spartan7", which
    // is kept and shown under that same display name. What is found here is the second one.
    QTest::newRow("skipped by name, kept by code") << "spartan7" << "Spartan-7";
    QTest::newRow("trailing blank") << "Kintex-7 " << "";
    QTest::newRow("unknown") << "virtex7" << "";
}

void tst_FpgaDb::findFamily()
{
    QFETCH(QString, argument);
    QFETCH(QString, found);
    FpgaDb db;
    LoadStandard(db);
    FpgaFamily *family = db.FindFamily(argument);
    // A null result becomes a null QString, which compares equal to the empty text in the table,
    // so one column covers both outcomes.
    QCOMPARE(family ? family->Name() : QString(), found);
    // The translation can be called without a database. A name it has no entry for comes back
    // unchanged.
    QCOMPARE(FpgaFamilyList::FamilyDisplayName("Arria 10"), QString("Arria 10"));
    QCOMPARE(FpgaFamilyList::FamilyDisplayName("zynquplusRFSOC"), QString("Zynq UltraScale+ RFSoC"));
}

void tst_FpgaDb::findPart_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << "kintex7" << "xc7k70tfbg484-1" << false << "xc7k70tfbg484-1";
    QTest::newRow("upper case finds lower") << "kintex7" << "XC7K70TFBG484-1" << false << "xc7k70tfbg484-1";
    // The part is written with mixed case in the index, and the result is that spelling, not the
    // spelling of the argument.
    QTest::newRow("lower case finds mixed") << "kintex7" << "xc7k70tfbg676-3" << false << "xc7k70tFBG676-3";
    QTest::newRow("piece without prefix") << "kintex7" << "xc7k70t" << false << "";
    // Two parts begin with this text when case is ignored, xc7k70tfbg676-2 and xc7k70tFBG676-3.
    // The one that comes first in the list is returned.
    QTest::newRow("piece with prefix") << "kintex7" << "XC7K70TFBG676" << true << "xc7k70tfbg676-2";
    QTest::newRow("empty with prefix is first") << "kintex7" << "" << true << "xc7k70tfbg484-2";
    // The argument has to be a leading piece of the part name. The reverse, a part name that is a
    // leading piece of the argument, is no match.
    QTest::newRow("longer than part") << "kintex7" << "xc7k70tfbg484-2x" << true << "";
    QTest::newRow("other family") << "Arria 10" << "xc7k70tfbg484-2" << false << "";
}

void tst_FpgaDb::findPart()
{
    QFETCH(QString, family);
    QFETCH(QString, argument);
    QFETCH(bool, prefix);
    QFETCH(QString, found);
    FpgaDb db;
    LoadStandard(db);
    // The family pointer is used directly, so a new row has to name a family that IndexText really
    // yields.
    Fpga *fpga = db.FindFamily(family)->FindPart(argument, prefix);
    QCOMPARE(fpga ? fpga->Part() : QString(), found);
}

void tst_FpgaDb::familyOfPart_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("family");
    // The name alone cannot tell the two "Arria 10" families apart, so the first part of the
    // family found is compared as well.
    QTest::addColumn<QString>("firstPart");
    // The first family in sorted order ("Aardvark") has no part.
    QTest::newRow("empty text gives first family with a part") << "" << "Arria 10" << "10AX115S2F45I1SG";
    QTest::newRow("leading piece, other case") << "XC7K70TFBG" << "Kintex-7" << "xc7k70tfbg484-2";
    // The first Arria 10 family holds only 10AX115S2F45I1SG. The search has to go on past it to
    // the second family instead of stopping at the first equal name.
    QTest::newRow("second family of equal name") << "10ax048" << "Arria 10" << "10AX048H2F34E2SG";
    QTest::newRow("family kept by its code") << "xc7s25" << "Spartan-7" << "xc7s25csga225-1";
    // This part is listed only under the family that the reader skips, so it is not in the model
    // at all.
    QTest::newRow("skipped family") << "xc7s50" << "" << "";
    QTest::newRow("longer than any part") << "xc7k70tfbg484-2-e" << "" << "";
}

void tst_FpgaDb::familyOfPart()
{
    QFETCH(QString, argument);
    QFETCH(QString, family);
    QFETCH(QString, firstPart);
    QByteArray index(IndexText);
    // Puts a family without parts in front of the others. "Aardvark" sorts before "Arria 10"
    // because 'a' is less than 'r' in the second place, so a search that took the first family
    // blindly would return it.
    index.replace("<FpgaDb>", "<FpgaDb><Family Name=\"Aardvark\"/>");
    QVERIFY(WriteFile(Path("FpgaDb.xml"), index));
    FpgaDb db;
    QCOMPARE(db.Load(Path("FpgaDb.xml")), FpgaDbFile::Success);
    QCOMPARE(db.Families().first()->Name(), QString("Aardvark"));
    FpgaFamily *found = db.FamilyOfPart(argument);
    QCOMPARE(found ? found->Name() : QString(), family);
    QCOMPARE(found ? found->Fpgas().first()->Part() : QString(), firstPart);
}

void tst_FpgaDb::listQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("result");
    // The result starts with a bar because xc7k70t-bare has an empty package, which counts as a
    // value and sorts first. Upper and lower case spellings stay separate, and fbg484 appears once
    // although two parts have it.
    QTest::newRow("packages") << "Packages" << "" << "" << "|FBG676|fbg484|fbg676";
    QTest::newRow("speed grades of package") << "SpeedGrades" << "fbg484" << "" << "-1|-2";
    // For SpeedGrades an empty package means the parts that have no package, here the bare part
    // with -9. For Parts and Filter below, an empty argument means no restriction.
    QTest::newRow("speed grades of no package") << "SpeedGrades" << "" << "" << "-9";
    QTest::newRow("speed grades case-sensitive") << "SpeedGrades" << "FBG484" << "" << "";
    // Sorted by code unit: xc7k160 comes before xc7k70 because '1' is less than '7', and after
    // "xc7k70t" the order is '-', then 'F', then 'f'.
    QTest::newRow("all parts") << "Parts" << "" << ""
        << "xc7k160tfbg676-2|xc7k70t-bare|xc7k70tFBG676-3|xc7k70tfbg484-1|xc7k70tfbg484-2|xc7k70tfbg676-2";
    QTest::newRow("parts of package") << "Parts" << "fbg676" << "" << "xc7k160tfbg676-2|xc7k70tfbg676-2";
    QTest::newRow("parts of speed grade") << "Parts" << "" << "-2"
        << "xc7k160tfbg676-2|xc7k70tfbg484-2|xc7k70tfbg676-2";
    QTest::newRow("parts of both") << "Parts" << "fbg484" << "-1" << "xc7k70tfbg484-1";
    // The same two parts as a sorted query would give, but in list order: xc7k70tfbg676-2 stands
    // before xc7k160tfbg676-2 in the index.
    QTest::newRow("filter keeps list order") << "Filter" << "fbg676" << "-2" << "xc7k70tfbg676-2|xc7k160tfbg676-2";
    QTest::newRow("filter without arguments") << "Filter" << "" << ""
        << "xc7k70tfbg484-2|xc7k70tfbg484-1|xc7k70tfbg676-2|xc7k70tFBG676-3|xc7k160tfbg676-2|xc7k70t-bare";
    // Package and speed grade also fit xc7k160tfbg676-2. The device, fixed as xc7k70t in
    // listQueries, rules that one out.
    QTest::newRow("part of device") << "PartOf" << "fbg676" << "-2" << "xc7k70tfbg676-2";
    // The only part with grade -3 has its package written FBG676, so the lower case package finds
    // nothing.
    QTest::newRow("part of device exact case") << "PartOf" << "fbg676" << "-3" << "";
    QTest::newRow("package of part") << "PackageOfPart" << "xc7k70tFBG676-3" << "" << "FBG676";
    QTest::newRow("package of part exact") << "PackageOfPart" << "xc7k70tfbg676-3" << "" << "";
    QTest::newRow("speed grade of part") << "SpeedGradeOfPart" << "xc7k70tfbg484-1" << "" << "-1";
}

void tst_FpgaDb::listQueries()
{
    QFETCH(QString, query);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, result);
    FpgaDb db;
    LoadStandard(db);
    FpgaFamily *family = db.FindFamily("Kintex-7");
    QStringList answer;
    // The query column chooses the method. A name with no branch here leaves the answer empty, so
    // a new kind of query needs both a row and a branch.
    if (query == "Packages")
        answer = family->Packages();
    else if (query == "SpeedGrades")
        answer = family->SpeedGrades(first);
    else if (query == "Parts")
        answer = family->Parts(first, second);
    else if (query == "Filter")
        for (const Fpga *fpga : family->Filter(first, second))
            answer << fpga->Part();
    else if (query == "PartOf")
        answer << family->PartOf("xc7k70t", first, second);
    else if (query == "PackageOfPart")
        answer << family->PackageOfPart(first);
    else if (query == "SpeedGradeOfPart")
        answer << family->SpeedGradeOfPart(first);
    // An empty list and a list holding one empty text both join to the empty text, so rows with an
    // empty result accept either.
    QCOMPARE(answer.join('|'), result);
}

void tst_FpgaDb::partsOfDeviceReports_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("message");
    QTest::addColumn<uint>("level");
    // The device matches without regard to case and the package by a piece of its name: "676" is
    // found in both fbg676 and FBG676. The message repeats the arguments as given and lists the
    // parts in list order.
    QTest::newRow("device and package piece")
        << "XC7K70T" << "676"
        << "Device XC7K70T with package 676 has devices:\nxc7k70tfbg676-2\nxc7k70tFBG676-3\n" << 0u;
    // The message has two blanks in a row, because the empty package is still put into its place.
    QTest::newRow("no package restricts nothing")
        << "xc7k160t" << "" << "Device xc7k160t with package  has devices:\nxc7k160tfbg676-2\n" << 0u;
    QTest::newRow("nothing matches")
        << "xc7k325t" << "ffg900" << "No part found for device xc7k325t with package ffg900" << 2u;
}

void tst_FpgaDb::partsOfDeviceReports()
{
    QFETCH(QString, device);
    QFETCH(QString, package);
    QFETCH(QString, message);
    QFETCH(uint, level);
    FpgaDb db;
    LoadStandard(db);
    FpgaFamily *family = db.FindFamily("Kintex-7");
    // The spy has to be connected before the query, since the report is sent while PartsOfDevice
    // runs.
    QSignalSpy spy(family, &FpgaList::Log);
    const QList<Fpga *> parts = family->PartsOfDevice(device, package);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), message);
    QCOMPARE(spy.at(0).at(1).toUInt(), level);
    QCOMPARE(spy.at(0).at(2).toBool(), false);
    // Ties the returned list to the report: level 2 goes with an empty list, level 0 with at least
    // one part.
    QCOMPARE(parts.isEmpty(), level == 2u);
}

void tst_FpgaDb::pinQueries()
{
    FpgaDb db;
    LoadStandard(db);
    Fpga *fpga = db.FindFamily("Kintex-7")->FindPart("xc7k70tfbg484-2", false);
    QVERIFY(fpga);

    // Thirteen Pin elements and one Other element. The element name does not matter in pin files
    // either.
    QCOMPARE(fpga->Pins().size(), 14);
    QVERIFY(fpga->HasMgtPins());
    // Groups in the order their banks first occur among transceiver pins; banks sorted.
    QStringList groupBanks;
    for (const FpgaPinGroup *group : fpga->MgtPinGroups())
        groupBanks << PinGroupBank(*group);
    // Bank 115 has more pins, but B8 of bank 116 is the first transceiver pin in the file, so that
    // group leads. MgtBanks on the next line gives the same banks sorted.
    QCOMPARE(groupBanks, QStringList({"116", "115", "GXBL1C"}));
    QCOMPARE(fpga->MgtBanks(), QStringList({"115", "116", "GXBL1C"}));
    QCOMPARE(PinGroupIoType(*fpga->MgtPinGroup("115")), QString("GTX"));
    // Bank 16 has plain pins only. Bank 117 has a single pin with IoType GTX but no MgtPinType, so
    // it forms no group either.
    QVERIFY(!fpga->MgtPinGroup("16"));
    QVERIFY(!fpga->MgtPinGroup("117"));

    // Ordered by index whatever the file order; the plain pin of the bank is not a member.
    const QStringList bank115 = Locations(fpga->MgtPinsOfBank("115"));
    QCOMPARE(bank115.size(), 7);
    // Four pins of the bank have index 0: F2, G4, D6 and D5. F2 comes first in the file among
    // them, so it leads although A3 and A4, with index 3, stand before it in the file.
    QCOMPARE(bank115.first(), QString("F2"));
    QVERIFY(bank115.indexOf("F6") < bank115.indexOf("A3"));
    QVERIFY(bank115.indexOf("F6") < bank115.indexOf("A4"));
    QVERIFY(Locations(fpga->MgtPinsOfBank("117")).isEmpty());
    // The region is taken from any pin of the bank, so it is known for bank 117 even though that
    // bank has no transceiver pin.
    QCOMPARE(fpga->SlrOfBank("117"), QString("SLR1"));
    // The answer follows the order of the argument and keeps repeated values: 117 gives SLR1, 16
    // and 115 give SLR0 each. Bank 116 has an empty region and 404 does not exist, so both are
    // left out.
    QCOMPARE(fpga->SlrsOfBanks({"117", "16", "116", "404", "115"}),
             QStringList({"SLR1", "SLR0", "SLR0"}));

    const FpgaPinGroup &group = *fpga->MgtPinGroup("115");
    // Field order follows the arguments of FindMgtPin after the group. A null location means that
    // no pin is expected.
    struct Lookup { int type, index, polarity; const char *location; };
    // F2 is found as type 0 through its empty MgtPinType, and F6 as polarity 0 because its "x" is
    // no number. The last two entries ask for a receive pin of index 3 and a clock pin of index 2,
    // which bank 115 does not have.
    const Lookup lookups[] = {{0, 0, 0, "F2"}, {1, 0, 0, "G4"}, {0, 3, 1, "A3"}, {2, 0, 1, "D5"},
                              {2, 1, 0, "F6"}, {1, 3, 0, nullptr}, {2, 2, 0, nullptr}};
    for (const Lookup &l : lookups) {
        const FpgaPin *pin = FindMgtPin(group, l.type, l.index, l.polarity);
        QCOMPARE(pin ? pin->Location() : QString(), QString(l.location ? l.location : ""));
    }

    // Empty "MgtPinType" is a transmit pin; a polarity without it makes no transceiver pin.
    auto *emptyType = dynamic_cast<FpgaPinMgt *>(fpga->PinByLocation("F2"));
    QVERIFY(emptyType);
    QCOMPARE(emptyType->MgtPinType(), int(FpgaPinMgt::Transmit));
    QVERIFY(!dynamic_cast<FpgaPinDiff *>(fpga->PinByLocation("Z9")));
    QCOMPARE(Locations(fpga->IoPins()), QStringList({"Z9", "A8", "A9", "L12", "C4"}));
    // The pins a signal of the design can take: not the dedicated ones, not transceiver pins.
    QCOMPARE(Locations(fpga->UserIoPins()), QStringList({"Z9", "A8", "A9"}));
    for (const char *location : {"A8", "Z9"})
        QVERIFY2(fpga->IsIoPinLocation(location), location);
    // In turn: two dedicated pins, a transceiver pin, wrong case, a blank inside, a location that
    // does not exist, and the empty text. The location has to match exactly.
    for (const char *location : {"L12", "C4", "A3", "a8", "A 8", "B9", ""})
        QVERIFY2(!fpga->IsIoPinLocation(location), location);
    QCOMPARE(fpga->PinByLocation("A9")->Slr(), QString());

    // The code comes from the pin's name, not its IoType: F2 is named MGTXTXP0_115 and gives MG
    // although its IoType is GTX.
    QCOMPARE(fpga->GtTypeOfPin("F2"), QString("MG"));
    QCOMPARE(fpga->GtTypeOfPin("C1"), QString("GX"));
    QCOMPARE(fpga->GtTypeOfPin("nowhere"), QString());

    // A part whose pins hold no transceiver pin.
    QVERIFY(WriteFile(Path("xc7k70tfbg484-1.xml"),
                      "<FPGA><Pin Location=\"A1\" Name=\"IO_0\" Bank=\"0\"/></FPGA>"));
    Fpga *plain = db.FindFamily("Kintex-7")->FindPart("xc7k70tfbg484-1", false);
    QVERIFY(plain->MgtBanks().isEmpty());
    QVERIFY(!plain->HasMgtPins());
    // Shows that the file was read. Otherwise the empty bank list above could simply mean that no
    // pins were loaded.
    QCOMPARE(plain->Pins().size(), 1);
}

void tst_FpgaDb::pinsLoadOnlyWhenQueried()
{
    FpgaDb db;
    LoadStandard(db);
    Fpga *fpga = db.FindFamily("Kintex-7")->FindPart("xc7k70tfbg484-2", false);
    // UsingPart is the request for a part's pins, so counting it shows how often a load was asked
    // for.
    QSignalSpy spy(&db, &FpgaFamilyList::UsingPart);
    // Lookups that never load see nothing before a loading query.
    QVERIFY(!fpga->PinByLocation("F2"));
    QCOMPARE(fpga->SlrOfBank("115"), QString());
    QCOMPARE(fpga->GtTypeOfPin("F2"), QString());
    QCOMPARE(spy.size(), 0);

    QCOMPARE(fpga->MgtBanks().size(), 3);
    // One loading query sends one request carrying the part name, and the pins are there when the
    // query returns, since both run on the same thread.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("xc7k70tfbg484-2"));
    QVERIFY(fpga->PinByLocation("F2"));
    // Loaded once: later queries neither ask again nor add pins twice.
    fpga->Pins();
    fpga->MgtPinsOfBank("115");
    QCOMPARE(spy.size(), 1);
    QCOMPARE(fpga->Pins().size(), 14);
}

void tst_FpgaDb::missingPinFileIsAskedForAgain()
{
    FpgaDb db;
    LoadStandard(db);
    Fpga *fpga = db.FindFamily("Kintex-7")->FindPart("xc7k160tfbg676-2", false);
    QSignalSpy spy(&db, &FpgaFamilyList::UsingPart);
    QVERIFY(fpga->MgtBanks().isEmpty());
    QVERIFY(fpga->Pins().isEmpty());
    // One request from MgtBanks and one from Pins: a load that brought no pins is not remembered
    // as done. This is what lets the file written below be picked up.
    QCOMPARE(spy.size(), 2);

    // The file appears later: the next query reads it.
    QVERIFY(WriteFile(Path("xc7k160tfbg676-2.xml"), PinText));
    QCOMPARE(fpga->MgtBanks(), QStringList({"115", "116", "GXBL1C"}));
}

void tst_FpgaDb::gtTypeFromPinName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one character") << "G" << "G";
    QTest::newRow("two characters") << "GT" << "GT";
    QTest::newRow("starts MG") << "MGTHTXP0_224" << "MG";
    QTest::newRow("GX at start") << "GXBL1C_TX_CH0p" << "GX";
    // "GX" anywhere in the name wins over the first two characters, which would be "RE" here. The
    // search is case-sensitive, so the lower case row falls back to "re". Names shorter than two
    // characters come back whole.
    QTest::newRow("GX inside") << "REFCLK_GXBR4D_CHTp" << "GX";
    QTest::newRow("GX at end") << "REFCLK_GX" << "GX";
    QTest::newRow("lower case gx") << "refclk_gxb" << "re";
}

void tst_FpgaDb::gtTypeFromPinName()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(Fpga::GtTypeFromPinName(name), code);
}

void tst_FpgaDb::malformedIndex_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QString>("dump");
    QTest::newRow("missing file") << QByteArray() << false << FpgaDbFile::ErrorCannotOpen << "";
    // The empty file exists and can be opened, so it fails in the parser, with another status than
    // the file that is not there.
    QTest::newRow("empty file") << QByteArray() << true << FpgaDbFile::ErrorNotWellFormed << "";
    QTest::newRow("not XML") << QByteArray("Family;Part\nkintex7;xc7k70t\n") << true
                             << FpgaDbFile::ErrorNotWellFormed << "";
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01\x02", 6) << true
                            << FpgaDbFile::ErrorNotWellFormed << "";
    // The family and the part are complete enough to be read before the error shows at the end of
    // the text, yet the model has to stay empty: a failed load adds nothing.
    QTest::newRow("unclosed") << QByteArray("<FpgaDb><Family Name=\"kintex7\"><FPGA Part=\"a\"/>")
                              << true << FpgaDbFile::ErrorNotWellFormed << "";
    QTest::newRow("two roots") << QByteArray("<FpgaDb/><FpgaDb/>") << true
                               << FpgaDbFile::ErrorNotWellFormed << "";
    // Elements without attributes are still kept, as a family without name and a part whose five
    // fields are all empty, which leaves the four bars.
    QTest::newRow("missing attributes")
        << QByteArray("<FpgaDb><Family><FPGA/><FPGA Part=\"p\"/></Family></FpgaDb>") << true
        << FpgaDbFile::Success << "family ;part ||||;part p||||";
    QTest::newRow("text and comments passed over")
        << QByteArray("<FpgaDb>text<!-- c --><Family Name=\"zynq\">more<FPGA Part=\"z\" Package=\"clg484\"/></Family></FpgaDb>")
        << true << FpgaDbFile::Success << "family Zynq-7000;part z||clg484||";
    QTest::newRow("root only") << QByteArray("<FpgaDb/>") << true << FpgaDbFile::Success << "";
}

void tst_FpgaDb::malformedIndex()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, present);
    QFETCH(quint32, status);
    QFETCH(QString, dump);
    if (present)
        QVERIFY(WriteFile(Path("Index.xml"), text));
    FpgaDb db;
    QCOMPARE(db.Load(Path("Index.xml")), status);
    // Dumped without pins, so nothing here depends on pin files. The lines are joined with
    // semicolons to fit one table cell.
    QCOMPARE(Dump(db, false).join(';'), dump);
}

void tst_FpgaDb::malformedPinFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("pins");
    QTest::newRow("missing") << QByteArray() << false << "";
    QTest::newRow("not XML") << QByteArray("A1,0,IO_0") << true << "";
    QTest::newRow("unclosed") << QByteArray("<FPGA><Pin Location=\"A1\">") << true << "";
    // Text, a fraction and a number too large for an int all read as 0, and the pin itself is
    // kept. MgtPinType is present, so it is a transceiver pin in spite of its unusable value.
    QTest::newRow("wrong numbers")
        << QByteArray("<FPGA><Pin Location=\"A1\" Polarity=\"p\" MgtPinIndex=\"1.5\" MgtPinType=\"99999999999\"/></FPGA>")
        << true << "pin A1|||||0|0|0";
    // A negative number is kept as it is, and blanks around a number are ignored.
    QTest::newRow("negative and blank numbers")
        << QByteArray("<FPGA><Pin Location=\"A2\" Polarity=\"-1\" MgtPinIndex=\" 2 \" MgtPinType=\"\"/></FPGA>")
        << true << "pin A2|||||-1|2|0";
    // Without MgtPinType the first element becomes a plain pin. The second has it and becomes a
    // transceiver pin, with 0 for the two numbers not given.
    QTest::newRow("missing attributes") << QByteArray("<FPGA><Pin/><X MgtPinType=\"2\"/></FPGA>") << true
                                        << "pin ||||;pin |||||0|0|2";
}

void tst_FpgaDb::malformedPinFile()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, present);
    QFETCH(QString, pins);
    QVERIFY(WriteFile(Path("FpgaDb.xml"), IndexText));
    if (present)
        QVERIFY(WriteFile(Path("xc7k70tfbg484-1.xml"), text));
    FpgaDb db;
    db.Load(Path("FpgaDb.xml"));
    // A reader of the test's own on the same database and path, because the status of LoadPins
    // cannot be seen through a query on the part.
    FpgaDbFile file(&db, Path("FpgaDb.xml"));
    const quint32 status = file.LoadPins("xc7k70tfbg484-1");
    Fpga *fpga = file.FindFpga("xc7k70tfbg484-1");
    QVERIFY(fpga);
    QStringList lines;
    for (const FpgaPin *pin : fpga->Pins())
        lines << PinLine(pin);
    QCOMPARE(lines.join(';'), pins);
    // The expected status is worked out from the row: no file, a file that yields no pins, or a
    // file that yields some. A new row with a well-formed file without pins would not fit this
    // scheme and would need its own column.
    if (!present)
        QCOMPARE(status, FpgaDbFile::ErrorCannotOpen);
    else if (pins.isEmpty())
        QCOMPARE(status, FpgaDbFile::ErrorNotWellFormed);
    else
        QCOMPARE(status, FpgaDbFile::Success);
}

void tst_FpgaDb::partNameCannotLeaveTheFolder()
{
    QDir(m_dir->path()).mkdir("db");
    QVERIFY(WriteFile(Path("db/FpgaDb.xml"),
                      "<FpgaDb><Family Name=\"x\"><FPGA Part=\"../outside\"/></Family></FpgaDb>"));
    // This is the file that folder "db" plus "../outside.xml" would lead to. It holds valid pins,
    // so the empty pin list at the end shows that it was not read.
    QVERIFY(WriteFile(Path("outside.xml"), PinText));
    FpgaDb db;
    db.Load(Path("db/FpgaDb.xml"));
    FpgaDbFile file(&db, db.DatabasePath());
    // A part name that would lead out of the index's folder gets an empty path.
    QCOMPARE(file.PinFilePath("../outside"), QString());
    QCOMPARE(file.PinFilePath("xc7k70tfbg484-2"), Path("db/xc7k70tfbg484-2.xml"));
    // An index given without a folder leads to a pin file name without a folder, not to one
    // starting with a slash.
    QCOMPARE(FpgaDbFile(&db, "FpgaDb.xml").PinFilePath("p"), QString("p.xml"));
    QVERIFY(db.Families().first()->Fpgas().first()->Pins().isEmpty());
}

void tst_FpgaDb::duplicatePartNamesEachGetPins()
{
    QVERIFY(WriteFile(Path("FpgaDb.xml"),
                      "<FpgaDb><Family Name=\"kintex7\"><FPGA Part=\"xc7k70tfbg484-2\"/></Family>"
                      "<Family Name=\"qkintex7\"><FPGA Part=\"xc7k70tfbg484-2\"/></Family></FpgaDb>"));
    QVERIFY(WriteFile(Path("xc7k70tfbg484-2.xml"), PinText));
    FpgaDb db;
    db.Load(Path("FpgaDb.xml"));
    Fpga *first = db.FindFamily("kintex7")->Fpgas().first();
    Fpga *second = db.FindFamily("qkintex7")->Fpgas().first();
    // The second part is asked first. A load that looked up the part by name and filled just the
    // first match would leave this one with 0 pins. The count is repeated after the first part's
    // query to show that it stays 14 and does not become 28.
    QCOMPARE(second->Pins().size(), 14);
    QCOMPARE(first->Pins().size(), 14);
    QCOMPARE(second->Pins().size(), 14);
}

void tst_FpgaDb::saveThenReloadGivesSameModel()
{
    FpgaDb db;
    LoadStandard(db);
    // A second part with pins, which also carries a tile type and the authored mark, so that both
    // attributes go through the save as well.
    QVERIFY(WriteFile(Path("1SG280LU2F50E2VG.xml"),
                      "<FPGA><Pin Location=\"AV44\" Name=\"GXBL1C_TX_CH0p\" Bank=\"GXBL1C\" SLR=\"\""
                      " IoType=\"HSSI\" Polarity=\"0\" MgtPinIndex=\"0\" MgtPinType=\"0\"/></FPGA>"));
    // Pins loaded from the old folder are written to the new one.
    for (FpgaFamily *family : db.Families())
        for (Fpga *fpga : family->Fpgas())
            fpga->Pins();
    const QStringList before = Dump(db, true);

    QDir(m_dir->path()).mkdir("saved");
    QCOMPARE(db.Save(Path("saved/FpgaDb.xml")), FpgaDbFile::Success);
    const QStringList written = QDir(Path("saved")).entryList({"*.xml"}, QDir::Files, QDir::Name);
    // Besides the index, only the two parts that have pins get a file.
    QCOMPARE(written, QStringList({"1SG280LU2F50E2VG.xml", "FpgaDb.xml", "xc7k70tfbg484-2.xml"}));

    FpgaDb reloaded;
    QCOMPARE(reloaded.Load(Path("saved/FpgaDb.xml")), FpgaDbFile::Success);
    // Parts without pins are not saved, and the family read from the code "spartan7" is written
    // under its display name, which the reader skips; everything else reads back the same.
    QStringList expected;
    // Keeps all family and pin lines except the family named in the comment above, and of the part
    // lines the two with pins. The bar in the search text makes the whole part name match, not
    // just the start of a longer one.
    for (const QString &line : before)
        if ((!line.startsWith("part ") || line.contains("xc7k70tfbg484-2|") || line.contains("1SG280LU2F50E2VG|"))
            && line != "family Spartan-7")
            expected << line;
    QCOMPARE(Dump(reloaded, true), expected);

    VEL_REQUIRE_TOOL("xmllint");
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    for (const QString &name : written) {
        QProcess check;
        // Has a second XML parser confirm that the files are well formed, since the reload above
        // uses the database's own reader. With --noout the tool prints errors only, and its exit
        // code gives the verdict.
        check.start(xmllint, {"--noout", Path("saved/" + name)});
        QVERIFY(check.waitForFinished(10000));
        QVERIFY2(check.exitCode() == 0, qPrintable(name + ": " + check.readAllStandardError()));
    }
}

void tst_FpgaDb::saveWithoutPinsWritesEmptyFamilies()
{
    FpgaDb db;
    QVERIFY(WriteFile(Path("FpgaDb.xml"), IndexText));
    db.Load(Path("FpgaDb.xml"));
    QDir(m_dir->path()).mkdir("empty");
    QCOMPARE(db.Save(Path("empty/FpgaDb.xml")), FpgaDbFile::Success);
    QFile saved(Path("empty/FpgaDb.xml"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Pins the exact text: one blank of indent, a short closing for families without parts, and
    // display names where the index had codes. Families keep their sorted order and the repeated
    // name.
    QCOMPARE(QString::fromUtf8(saved.readAll()),
             QString("<FpgaDb>\n <Family Name=\"Arria 10\"/>\n <Family Name=\"Arria 10\"/>\n"
                     " <Family Name=\"Empty\"/>\n <Family Name=\"Kintex-7\"/>\n"
                     " <Family Name=\"Spartan-7\"/>\n <Family Name=\"Stratix 10\"/>\n"
                     " <Family Name=\"arria lower\"/>\n</FpgaDb>\n"));
    QCOMPARE(QDir(Path("empty")).entryList(QDir::Files), QStringList({"FpgaDb.xml"}));
}

void tst_FpgaDb::saveToMissingFolderFails()
{
    FpgaDb db;
    LoadStandard(db);
    // The status is the one also used for an index that cannot be opened for reading. The folder
    // is not created on the way.
    QCOMPARE(db.Save(Path("no/such/folder/FpgaDb.xml")), FpgaDbFile::ErrorCannotOpen);
    QVERIFY(!QFile::exists(Path("no/such/folder/FpgaDb.xml")));

    // The tile type is written only when there is one.
    QDir(m_dir->path()).mkdir("tile");
    QVERIFY(WriteFile(Path("tile/1SG280LU2F50E2VG.xml"), "<FPGA><Pin Location=\"A1\"/></FPGA>"));
    QVERIFY(WriteFile(Path("tile/10AX115S2F45I1SG.xml"), "<FPGA><Pin Location=\"A1\"/></FPGA>"));
    QCOMPARE(db.Save(Path("tile/FpgaDb.xml")), FpgaDbFile::Success);
    QFile saved(Path("tile/FpgaDb.xml"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // Of the two parts saved here, only the Stratix one has a tile type, so the word appears once.
    // No test step queries pins before the save, so the pins that get these parts written come
    // from the files already lying in the target folder.
    QCOMPARE(text.count("TileType"), 1);
    QVERIFY(text.contains("TileType=\"L-Tile\""));
}

void tst_FpgaDb::aFailedSaveKeepsTheEarlierFiles_data()
{
    QTest::addColumn<QString>("fault");
    // The full path of this file and the reason, joined by a colon and a blank, make up the
    // message expected from Save.
    QTest::addColumn<QString>("failed"); // the first file not written
    QTest::addColumn<QString>("reason");

    // Pin files are written first, the index last; each is one write, cut short by the disk.
    QTest::newRow("full disk") << "write" << "xc7k70tfbg484-2.xml" << "No space left on device";
    QTest::newRow("full disk in the index") << "index" << "FpgaDb.xml" << "No space left on device";
    // Here the writing itself succeeds and only the flush to disk fails. That has to count as a
    // failed save too, with the earlier file kept.
    QTest::newRow("the sync fails") << "fsync" << "xc7k70tfbg484-2.xml" << "Input/output error";
}

void tst_FpgaDb::aFailedSaveKeepsTheEarlierFiles()
{
    QFETCH(QString, fault);
    QFETCH(QString, failed);
    QFETCH(QString, reason);
    FpgaDb db;
    LoadStandard(db);
    QVERIFY(WriteFile(Path("1SG280LU2F50E2VG.xml"), "<FPGA><Pin Location=\"AV44\" Name=\"GXBL1C_TX_CH0p\"/></FPGA>"));
    // All pins are loaded before any save, from the original folder. The files put into "saved"
    // below are not XML and could not supply them.
    for (FpgaFamily *family : db.Families())
        for (Fpga *fpga : family->Fpgas())
            fpga->Pins();
    // What a good save writes, and a folder of earlier files.
    QDir(m_dir->path()).mkdir("good");
    QCOMPARE(db.Save(Path("good/FpgaDb.xml")), FpgaDbFile::Success);
    // Path to content of every file a good save writes. The sizes are needed for the write limit
    // below and the contents for the expected result.
    const QMap<QString, QByteArray> good = TestFiles::Tree(Path("good"));
    QCOMPARE(good.keys(), QStringList({"1SG280LU2F50E2VG.xml", "FpgaDb.xml", "xc7k70tfbg484-2.xml"}));
    QDir(m_dir->path()).mkdir("saved");
    QMap<QString, QByteArray> earlier;
    for (const QString &name : good.keys()) {
        // Each file gets a text of its own, so a file that was replaced, emptied or mixed up with
        // another would show in the final comparison.
        earlier[name] = "earlier " + name.toUtf8();
        QVERIFY(WriteFile(Path("saved/" + name), earlier[name]));
    }

    QString why;
    quint32 status = 0;
    {
        // Lives only for this block, so the folder is read back after the faults have ended.
        SystemCallFaults::Scope faults;
        // The limit counts all bytes written into the folder. For "index" it is the size of both
        // pin files plus 10, so these fit and the index breaks off after 10 bytes. Otherwise it is
        // 10 in all, and the first pin file fails: that of the Kintex-7 part, whose family sorts
        // before Stratix 10.
        if (fault == "fsync")
            SystemCallFaults::FailSync(Path("saved"), EIO);
        else
            SystemCallFaults::LimitWrites(Path("saved"),
                                          fault == "index" ? good["1SG280LU2F50E2VG.xml"].size()
                                                                 + good["xc7k70tfbg484-2.xml"].size() + 10
                                                           : 10,
                                          ENOSPC);
        status = db.Save(Path("saved/FpgaDb.xml"), &why);
    }
    QCOMPARE(status, FpgaDbFile::ErrorCannotOpen);
    QCOMPARE(why, Path("saved/" + failed) + ": " + reason);
    // The pin files written before a failed index are the new ones; every file not written is the
    // earlier one byte for byte, and nothing else is left in the folder.
    QMap<QString, QByteArray> expected = earlier;
    if (fault == "index") {
        expected["1SG280LU2F50E2VG.xml"] = good["1SG280LU2F50E2VG.xml"];
        expected["xc7k70tfbg484-2.xml"] = good["xc7k70tfbg484-2.xml"];
    }
    QCOMPARE(TestFiles::Tree(Path("saved")), expected);
}

void tst_FpgaDb::queryOnOtherThreadDoesNotLoad()
{
    FpgaDb db;
    LoadStandard(db);
    Fpga *fpga = db.FindFamily("Kintex-7")->FindPart("xc7k70tfbg484-2", false);
    // Starts at -1 so that a thread that never ran cannot be mistaken for one that saw 0 pins.
    int pinsSeen = -1;
    std::unique_ptr<QThread> thread(QThread::create([&] { pinsSeen = fpga->Pins().size(); }));
    thread->start();
    // The lambda refers to locals of this function, so the thread has to finish before they go
    // away. Waiting also makes its write to pinsSeen visible here.
    QVERIFY(thread->wait(10000));
    QCOMPARE(pinsSeen, 0);
    // The request was queued to the database's thread and is answered there.
    QCoreApplication::processEvents();
    // PinByLocation never loads by itself, so finding the pin proves that the queued request was
    // carried out by processEvents.
    QCOMPARE(fpga->PinByLocation("F2") != nullptr, true);
}

void tst_FpgaDb::pinCloneKeepsType()
{
    FpgaPinMgt mgt;
    mgt.SetLocation("A4");
    mgt.SetName("MGTXTXP3_115");
    mgt.SetPolarity(1);
    mgt.SetMgtPinIndex(3);
    mgt.SetMgtPinType(FpgaPinMgt::RefClock);
    // Called through the base class, as code holding a list of FpgaPin would do, so the virtual
    // function has to choose the type. The caller owns the copy.
    std::unique_ptr<FpgaPin> clone(static_cast<const FpgaPin &>(mgt).Clone());
    auto *copy = dynamic_cast<FpgaPinMgt *>(clone.get());
    QVERIFY(copy);
    QCOMPARE(copy->Location(), QString("A4"));
    QCOMPARE(copy->Polarity(), 1);
    QCOMPARE(copy->MgtPinIndex(), 3);
    QCOMPARE(copy->MgtPinType(), int(FpgaPinMgt::RefClock));
    FpgaPinDiff diff;
    std::unique_ptr<FpgaPin> diffClone(diff.Clone());
    QVERIFY(dynamic_cast<FpgaPinDiff *>(diffClone.get()));
    // The copy must not come out as a more special type than the source either.
    QVERIFY(!dynamic_cast<FpgaPinMgt *>(diffClone.get()));
}

// Runs the tests under a QCoreApplication without a display. The application object is needed for
// the queued request in queryOnOtherThreadDoesNotLoad. The moc file is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_FpgaDb)
#include "tst_FpgaDb.moc"
