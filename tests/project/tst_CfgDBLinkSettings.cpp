/*
 * Checks the link settings of a project: FPGA part, upstream and downstream lanes, reference clock
 * and connector. The device database is loaded once before the other tests, because reading a part
 * looks up its package and speed grade there. Most checks flatten the settings to one line of text
 * and compare it with a default text in which a row replaces just what it changes. XML tests go
 * from text to settings, back to XML and into a second object that must equal the first. The
 * remaining tests cover values computed from lanes, type and rate, the family tests, the two kinds
 * of comparison, and what assignment leaves alone.
 */
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "project/CfgDBLinkSettings.h"
#include "project/ProjectTestXml.h"

#include <QtTest>

namespace {

// Lane 0 is the leftmost character, so lanes 1 and 4 of six show as 010010. A nonzero byte counts
// as enabled.
QString Lanes(const QByteArray &flags)
{
    QString s;
    for (char c : flags)
        s += c ? '1' : '0';
    return s;
}

// Each group has its own arg chain, so its placeholders start at %1 again and a group can be
// changed alone. Transceiver sites, the divided clock frequency, the PLL choices and the unknown
// part are not in the text; tests that depend on them ask for them directly. The word "chosen"
// appears only when the flag is set, which keeps it out of the default text.
QString Describe(const CfgDBLinkSettings &l)
{
    const CfgDBFpga *f = l.Fpga();
    const CfgDBUpstream *u = l.Upstream();
    const CfgDBDownstream *d = l.Downstream();
    const CfgDBRefClock *r = l.RefClock();
    const CfgDBConnector *c = l.Connector();
    return QStringLiteral("fpga '%1' '%2' '%3' '%4' '%5'").arg(f->Family(), f->Part(), f->Package(), f->SpeedGrade(), f->TileType())
           + QStringLiteral(" | up %1 ss=%2 bank='%3' lanes=%4 w=%5").arg(u->MgtType()).arg(u->ScrambleSync()).arg(u->Bank(), Lanes(u->EnableMGTs())).arg(u->LinkWidth())
           + QStringLiteral(" | down t=%1 %2 bank='%3' lanes=%4 sym=%5 pref=%6 div=%7 eq=%8")
                 .arg(d->LinkType()).arg(d->MgtType(), d->Bank(), Lanes(d->EnableMGTs())).arg(d->SymLink())
                 .arg(d->PreferredLinkRateDivision()).arg(d->LinkRateDivision()).arg(d->Equalization())
           + QStringLiteral(" i2c '%1' %2 '%3' %4").arg(d->SclPin()).arg(d->SclType()).arg(d->SdaPin()).arg(d->SdaType())
           + (d->I2cPinsChosen() ? QStringLiteral(" chosen") : QString())
           + QStringLiteral(" | ref bank='%1' pin=%2 f=%3 vcc=%4 alt=%5 rate=%6 out=%7 shared=%8")
                 .arg(r->Bank()).arg(r->RefClock()).arg(r->Frequency()).arg(r->VccGxb()).arg(r->AltPllType())
                 .arg(r->LineRate()).arg(r->ClockOutEnable()).arg(r->RefClockShared())
           + QStringLiteral(" | conn %1 %2").arg(c->Type()).arg(c->OutputPower());
}

// What a fresh object writes. Attributes at their empty state are left out here: there is no
// TileType without a tile and no PinsChosen while the pins are not chosen.
const char *const DefaultsXml = R"(<LinkSettings>
 <Fpga Family="" Part=""/>
 <Upstream ScrambleSync="0" Bank="" MGTType="GX" EnableMGT0="0" EnableMGT1="0" EnableMGT2="0" EnableMGT3="0" EnableMGT4="0" EnableMGT5="0"/>
 <Downstream LinkType="0">
  <TransceiverLink Bank="" EnableMGT0="0" EnableMGT1="0" EnableMGT2="0" EnableMGT3="0" EnableMGT4="0" EnableMGT5="0" Equalization="0" SymLink="1" PreferredLinkRateDivision="8" LinkRateDivision="8"/>
  <I2CLink SclPin="" SclType="4" SdaPin="" SdaType="4"/>
 </Downstream>
 <RefClock Bank="" RefClock="0" VccGxb="950" AltPllType="0" Frequency="100000000" LineRate="0" ClockOutEnable="0" RefClockShared="0"/>
 <Connector Type="0" OutputPower="0"/>
</LinkSettings>)";

// The same defaults in the format of Describe. The link width is 16 although no lane is enabled.
// Rows below replace parts of this text by exact match, so a changed default must also be changed
// in their search strings; otherwise the replacement silently does nothing.
const QString DefaultsText =
    "fpga '' '' '' '' '' | up GX ss=0 bank='' lanes=000000 w=16"
    " | down t=0 GX bank='' lanes=000000 sym=1 pref=8 div=8 eq=0 i2c '' 4 '' 4"
    " | ref bank='' pin=0 f=100000000 vcc=950 alt=0 rate=0 out=0 shared=0 | conn 0 0";

} // namespace

// Slots ending in _data fill the rows for the slot of the same name without the ending.
class TestLinkSettings : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase before the other slots and skips them when it fails. Without the
    // database no part would be found, and rows that expect a package would fail for a misleading
    // reason.
    void initTestCase() { QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u); }
    void defaultsWrite();
    void readXml_data();
    void readXml();
    void unknownPartIsLeftEmpty_data();
    void unknownPartIsLeftEmpty();
    void dataWidths_data();
    void dataWidths();
    void laneCounts_data();
    void laneCounts();
    void families_data();
    void families();
    void equalityAndEquivalence_data();
    void equalityAndEquivalence();
    void assignmentKeepsDerivedValues();
    void ioStandardNames();
};

// Pins the defaults twice, as text and as XML, so that a member which is set but not written, or
// the reverse, is noticed.
void TestLinkSettings::defaultsWrite()
{
    CfgDBLinkSettings l;
    QCOMPARE(Describe(l), DefaultsText);
    QCOMPARE(ProjectTestXml::Written([&](QDomDocument &d, QDomElement &p) { l.WriteXml(d, p); }),
             ProjectTestXml::Canon(DefaultsXml));
}

// The column roundTrip is true only for rows whose XML has the full form the writer gives. Shorter
// rows are written back with the defaults filled in, so their text cannot match the input.
void TestLinkSettings::readXml_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<bool>("roundTrip");

    // Values differ from the defaults almost throughout, so an attribute that is not read shows
    // up. Package F50 and grade -E2 are not in the XML; they follow from the part. Two enabled
    // upstream lanes give the width 2 x 16 = 32. The transceiver type is stored under Upstream
    // only, yet it applies to the downstream side too.
    QTest::newRow("full settings")
        << R"(<LinkSettings>
 <Fpga Family="Stratix 10" Part="1SG280LU2F50E2VG" TileType="L-Tile"/>
 <Upstream ScrambleSync="1" Bank="1C" MGTType="GX" EnableMGT0="0" EnableMGT1="1" EnableMGT2="0" EnableMGT3="0" EnableMGT4="1" EnableMGT5="0"/>
 <Downstream LinkType="1">
  <TransceiverLink Bank="1D" EnableMGT0="1" EnableMGT1="0" EnableMGT2="0" EnableMGT3="0" EnableMGT4="0" EnableMGT5="0" Equalization="2" SymLink="0" PreferredLinkRateDivision="4" LinkRateDivision="2"/>
  <I2CLink SclPin="AB12" SclType="2" SdaPin="AC12" SdaType="3"/>
 </Downstream>
 <RefClock Bank="1C" RefClock="1" VccGxb="1030" AltPllType="1" Frequency="156250000" LineRate="10312500000" ClockOutEnable="1" RefClockShared="1"/>
 <Connector Type="1" OutputPower="1"/>
</LinkSettings>)"
        << "fpga 'Stratix 10' '1SG280LU2F50E2VG' 'F50' '-E2' 'L-Tile' | up GX ss=1 bank='1C' lanes=010010 w=32"
           " | down t=1 GX bank='1D' lanes=100000 sym=0 pref=4 div=2 eq=2 i2c 'AB12' 2 'AC12' 3"
           " | ref bank='1C' pin=1 f=156250000 vcc=1030 alt=1 rate=10312500000 out=1 shared=1 | conn 1 1"
        << 0 << true;
    // Pins the user chose say so, and only then: a file of an older version reads as not chosen.
    QTest::newRow("I2C pins the user chose")
        << R"(<LinkSettings>
 <Fpga Family="Cyclone 10" Part="10CX220YF780I5G"/>
 <Upstream ScrambleSync="0" Bank="" MGTType="GX" EnableMGT0="0" EnableMGT1="0" EnableMGT2="0" EnableMGT3="0" EnableMGT4="0" EnableMGT5="0"/>
 <Downstream LinkType="0">
  <TransceiverLink Bank="" EnableMGT0="0" EnableMGT1="0" EnableMGT2="0" EnableMGT3="0" EnableMGT4="0" EnableMGT5="0" Equalization="0" SymLink="1" PreferredLinkRateDivision="8" LinkRateDivision="8"/>
  <I2CLink SclPin="A3" SclType="4" SdaPin="A4" SdaType="4" PinsChosen="1"/>
 </Downstream>
 <RefClock Bank="" RefClock="0" VccGxb="950" AltPllType="0" Frequency="100000000" LineRate="0" ClockOutEnable="0" RefClockShared="0"/>
 <Connector Type="0" OutputPower="0"/>
</LinkSettings>)"
        << QString(DefaultsText)
               .replace("fpga '' '' '' '' ''", "fpga 'Cyclone 10' '10CX220YF780I5G' 'F780' '-I5' ''")
               .replace("i2c '' 4 '' 4", "i2c 'A3' 4 'A4' 4 chosen")
        << 0 << true;
    // An explicit 0 reads the same as a missing attribute: the pins are taken over but do not
    // count as chosen.
    QTest::newRow("I2C pins not chosen")
        << R"(<LinkSettings><Downstream><I2CLink SclPin="A3" SclType="4" SdaPin="A4" SdaType="4" PinsChosen="0"/></Downstream></LinkSettings>)"
        << QString(DefaultsText).replace("i2c '' 4 '' 4", "i2c 'A3' 4 'A4' 4") << 0 << false;
    // The part keeps the spelling of the file, while the package comes out in the lower case of
    // the database.
    QTest::newRow("part in other case is found, package and grade from the database")
        << R"(<LinkSettings><Fpga Family="Artix-7" Part="XC7A35TCSG324-1"/></LinkSettings>)"
        << QString(DefaultsText).replace("fpga '' '' '' '' ''", "fpga 'Artix-7' 'XC7A35TCSG324-1' 'csg324' '-1' ''")
        << 0 << false;
    // The part is put together from the pieces: device "xc7a35t", package "csg324" and grade "2"
    // become "xc7a35tcsg324-2". The family is kept as written, and "artix7" is still good enough
    // to find the device.
    QTest::newRow("older form with device-package and grade")
        << R"(<LinkSettings><Fpga Family="artix7" Package="xc7a35t-csg324" SpeedGrade="2"/></LinkSettings>)"
        << QString(DefaultsText).replace("fpga '' '' '' '' ''", "fpga 'artix7' 'xc7a35tcsg324-2' 'csg324' '-2' ''")
        << 0 << false;
    // With a second dash the text does not split into one device and one package. Nothing is
    // guessed: the part stays empty and one warning is given, but the family is kept.
    QTest::newRow("older form with two dashes leaves the part")
        << R"(<LinkSettings><Fpga Family="Artix-7" Package="xc7a35t-csg-324" SpeedGrade="1"/></LinkSettings>)"
        << QString(DefaultsText).replace("fpga '' '' '' '' ''", "fpga 'Artix-7' '' '' '' ''")
        << 1 << false;
    QTest::newRow("older form of an unknown family leaves the part")
        << R"(<LinkSettings><Fpga Family="Nonesuch" Package="xc7a35t-csg324" SpeedGrade="1"/></LinkSettings>)"
        << QString(DefaultsText).replace("fpga '' '' '' '' ''", "fpga 'Nonesuch' '' '' '' ''")
        << 1 << false;
    // Shows how missing or odd attributes read. SymLink and the two I2C types become 0 instead of
    // their defaults 1 and 4, while the rate divisions stay 8 and VccGxb stays 950. The frequency
    // "abc" becomes 0. The value 2 is read as off for ClockOutEnable but as on for OutputPower.
    // EnableMGT2 is the third lane, hence 001000.
    QTest::newRow("other transceiver type sets both sides; missing attributes")
        << R"(<LinkSettings><Upstream MGTType="GTH" EnableMGT2="1"/><Downstream><TransceiverLink Bank="x"/><I2CLink/></Downstream>
             <RefClock ClockOutEnable="2" RefClockShared="1" Frequency="abc"/><Connector OutputPower="2"/></LinkSettings>)"
        << "fpga '' '' '' '' '' | up GTH ss=0 bank='' lanes=001000 w=16"
           " | down t=0 GTH bank='x' lanes=000000 sym=0 pref=8 div=8 eq=0 i2c '' 0 '' 0"
           " | ref bank='' pin=0 f=0 vcc=950 alt=0 rate=0 out=0 shared=1 | conn 0 1"
        << 0 << false;
    // The later Connector element decides: the type returns to 0 and the output power becomes 1.
    QTest::newRow("a repeated element is read again, unknown ones skipped")
        << R"(<LinkSettings><Connector Type="1"/><Mystery/><Connector Type="0" OutputPower="1"/></LinkSettings>)"
        << QString(DefaultsText).replace("conn 0 0", "conn 0 1")
        << 0 << false;
    // The rate is kept as -5 despite the warning. The frequency is 0 because the element is
    // present without that attribute; the default of 100000000 holds only if RefClock is missing
    // altogether.
    QTest::newRow("negative line rate warns")
        << R"(<LinkSettings><RefClock LineRate="-5"/></LinkSettings>)"
        << QString(DefaultsText).replace("f=100000000 vcc=950", "f=0 vcc=950").replace("rate=0", "rate=-5")
        << 1 << false;
    // An unknown connector would show as none and be written back as -1: it reads as HDMI.
    QTest::newRow("connector type above SFP reads as HDMI with a warning")
        << R"(<LinkSettings><Connector Type="2" OutputPower="1"/></LinkSettings>)"
        << QString(DefaultsText).replace("conn 0 0", "conn 0 1")
        << 1 << false;
    QTest::newRow("negative connector type reads as HDMI with a warning")
        << R"(<LinkSettings><Connector Type="-1" OutputPower="0"/></LinkSettings>)"
        << DefaultsText << 1 << false;
    // Unlike the numbers 2 and -1 above, text that is no number gives no warning.
    QTest::newRow("connector type that is no number reads as HDMI")
        << R"(<LinkSettings><Connector Type="sfp"/></LinkSettings>)"
        << DefaultsText << 0 << false;
    // An Fpga element with an empty part is reported, whereas the rows without any Fpga element
    // give no warning. The connector comes after it and is still read.
    QTest::newRow("empty part warns and the reading goes on")
        << R"(<LinkSettings><Fpga Family="Arria 10" Part=""/><Connector Type="1" OutputPower="0"/></LinkSettings>)"
        << QString(DefaultsText).replace("fpga '' ''", "fpga 'Arria 10' ''").replace("conn 0 0", "conn 1 0")
        << 1 << false;
}

// ReadXml returns 0 in every row, warnings included: problems are reported through the notes and
// not through the result.
void TestLinkSettings::readXml()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    QFETCH(int, warnings);
    QFETCH(bool, roundTrip);

    CfgDBLinkSettings l;
    QDomDocument doc;
    QStringList notes;
    QCOMPARE(l.ReadXml(ProjectTestXml::Parse(xml, doc), &notes), 0);
    QCOMPARE(Describe(l), expected);
    QCOMPARE(notes.size(), warnings);
    const QString written = ProjectTestXml::Written([&](QDomDocument &d, QDomElement &p) { l.WriteXml(d, p); });
    if (roundTrip)
        QCOMPARE(written, ProjectTestXml::Canon(xml));
    // Whatever was read, even with warnings, must survive being written and read again. This holds
    // for the older package form too, which is written back as a part.
    CfgDBLinkSettings again;
    QDomDocument doc2;
    again.ReadXml(ProjectTestXml::Parse(written, doc2));
    QVERIFY(again == l);
}

// Besides a plain unknown name, the strings contain characters that mean something to Tcl, to file
// paths or to XML. In each case the text must stay out of Part and still be kept exactly for
// writing back.
void TestLinkSettings::unknownPartIsLeftEmpty_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("engineering sample") << "xc7k999t-ffg1-9";
    QTest::newRow("Tcl command") << "xc7a35tcsg324-1;exec touch /tmp/x";
    QTest::newRow("Tcl substitutions") << "[exec id] $env(HOME) {a} \\";
    QTest::newRow("path climbing out") << "../../..";
    QTest::newRow("absolute path") << "/etc/passwd";
    QTest::newRow("line breaks") << "a\nset_part b\r";
    QTest::newRow("long") << QString(300, QLatin1Char('x'));
}

// A part the database does not know leaves the part empty (package, grade and tile as they were),
// warns with its name and does not stop the reading; only the file written back holds it again.
// Choosing a part replaces it.
void TestLinkSettings::unknownPartIsLeftEmpty()
{
    QFETCH(QString, part);
    CfgDBLinkSettings l;
    QDomDocument doc;
    // The elements are built through the DOM and not parsed from text. In XML text a raw line
    // break inside an attribute is turned into a space, so the row with line breaks would not
    // arrive as given.
    QDomElement root = doc.createElement("LinkSettings");
    QDomElement fpga = doc.createElement("Fpga");
    fpga.setAttribute("Family", "Kintex-7");
    fpga.setAttribute("Part", part);
    root.appendChild(fpga);
    QDomElement up = doc.createElement("Upstream");
    up.setAttribute("Bank", "115");
    root.appendChild(up);
    QStringList notes;
    QCOMPARE(l.ReadXml(root, &notes), 0);
    QCOMPARE(l.Fpga()->Part(), QString());
    QCOMPARE(l.Fpga()->Package(), QString());
    // The text is held apart from Part, so code that uses Part sees an empty string and not a name
    // without a database entry.
    QCOMPARE(l.Fpga()->UnknownPart(), part);
    // Upstream comes after Fpga in the element, so its bank proves that the reading went on.
    QCOMPARE(l.Upstream()->Bank(), QStringLiteral("115"));
    QCOMPARE(notes, QStringList{QStringLiteral("FPGA part \"%1\" is not in the device database; the part is left "
                                               "empty. Please choose a part on the link configuration page.")
                                    .arg(part)});

    // Written back as read, and read back to the same settings.
    QDomDocument out;
    // The attribute is taken from the DOM directly, so the comparison is with the exact string and
    // does not depend on how it would be escaped in a file.
    QDomElement parent = out.createElement("Parent");
    l.WriteXml(out, parent);
    QCOMPARE(parent.firstChildElement("LinkSettings").firstChildElement("Fpga").attribute("Part"), part);
    CfgDBLinkSettings again;
    again.ReadXml(parent.firstChildElement("LinkSettings"));
    QVERIFY(again == l);

    // A chosen part replaces it, in the record and in the file.
    QCOMPARE(l.Fpga()->SetPart("xc7a35tcsg324-1"), 0u);
    // The remembered text must be cleared when a part is chosen, or the writer would have two
    // candidates for the same attribute.
    QCOMPARE(l.Fpga()->UnknownPart(), QString());
    QVERIFY(!(again == l));
    QVERIFY(ProjectTestXml::Written([&](QDomDocument &d, QDomElement &p) { l.WriteXml(d, p); }).contains(R"(Part="xc7a35tcsg324-1")"));

    // Setting the part directly reports the unknown part and empties it.
    CfgDBFpga f;
    // A known part first, so that the following failure has something to empty. The failed call
    // clears Part but leaves Package at csg324 from the earlier success. It also does not fill
    // UnknownPart; only reading a file does that. Callers therefore have to look at the result and
    // not at the package.
    QCOMPARE(f.SetPart("xc7a35tcsg324-1"), 0u);
    QCOMPARE(f.SetPart(part), 0x80010005u);
    QCOMPARE(f.Part(), QString());
    QCOMPARE(f.UnknownPart(), QString());
    QCOMPARE(f.Package(), QStringLiteral("csg324"));
}

// Each row gives the fixed width and the width for a line rate, for both directions. The limit is
// 6600000000 bit/s, inclusive: that rate still gives 32, and one bit per second more gives 64.
void TestLinkSettings::dataWidths_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("symLink");
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<int>("upFixed");
    QTest::addColumn<int>("upForRate");
    QTest::addColumn<int>("downFixed");
    QTest::addColumn<int>("downForRate");

    QTest::newRow("GX at 6.6 Gb/s") << "GX" << true << Q_INT64_C(6600000000) << 32 << 32 << 32 << 32;
    QTest::newRow("GX one bit more") << "GX" << true << Q_INT64_C(6600000001) << 32 << 64 << 32 << 64;
    QTest::newRow("GX low rate") << "GX" << true << Q_INT64_C(1250000000) << 32 << 32 << 32 << 32;
    // Without a symmetric link the downstream side drops to 16 at the same rate at which upstream
    // uses 64. The fixed width stays 32 on both sides.
    QTest::newRow("GX without symmetric link") << "GX" << false << Q_INT64_C(10000000000) << 32 << 64 << 32 << 16;
    QTest::newRow("GTX above 6.6 Gb/s") << "GTX" << true << Q_INT64_C(6600000001) << 32 << 64 << 32 << 64;
    QTest::newRow("GTH at 6.6 Gb/s") << "GTH" << true << Q_INT64_C(6600000000) << 32 << 32 << 32 << 32;
    QTest::newRow("GTY at 10 Gb/s") << "GTY" << true << Q_INT64_C(10000000000) << 32 << 64 << 32 << 64;
    // For this type the limit has no effect: the rate that gives 64 for GTX leaves it at 32.
    QTest::newRow("GTP stays 32 bits wide") << "GTP" << true << Q_INT64_C(6600000001) << 32 << 32 << 32 << 32;
    QTest::newRow("other type") << "GTZ" << true << Q_INT64_C(10000000000) << 0 << 0 << 0 << 0;
    // Type names are case sensitive, so "gx" is unknown and gives 0. The downstream width for a
    // rate is still 16, as a link that is not symmetric gets that width whatever the type is.
    QTest::newRow("other type without symmetric link") << "gx" << false << Q_INT64_C(10000000000) << 0 << 0 << 0 << 16;
    // As an unsigned 64-bit number -1 is the largest value there is, so it lies above the limit
    // and gives 64.
    QTest::newRow("negative rate compared unsigned") << "GX" << true << Q_INT64_C(-1) << 32 << 64 << 32 << 64;
}

// The transceiver type is given for Upstream only and the downstream widths are expected to follow
// it. The row's rate is passed as an argument and is not stored in the settings.
void TestLinkSettings::dataWidths()
{
    QFETCH(QString, type);
    QFETCH(bool, symLink);
    QFETCH(qint64, rate);
    CfgDBLinkSettings l;
    QDomDocument doc;
    l.ReadXml(ProjectTestXml::Parse(QStringLiteral(R"(<LinkSettings><Upstream MGTType="%1"/><Downstream><TransceiverLink SymLink="%2"/></Downstream></LinkSettings>)")
                                        .arg(type).arg(int(symLink)), doc));
    QTEST(l.Upstream()->GtDataWidth(), "upFixed");
    QTEST(l.Upstream()->GtDataWidthForLineRate(rate), "upForRate");
    QTEST(l.Downstream()->GtDataWidth(), "downFixed");
    QTEST(l.Downstream()->GtDataWidthForLineRate(rate), "downForRate");
}

// The link width is 16 per enabled upstream lane: two lanes give 32 and six give 96. With no lane
// it is still 16, so the width does not tell whether a lane is on; the count does.
void TestLinkSettings::laneCounts_data()
{
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("upCount");
    QTest::addColumn<int>("links");

    QTest::newRow("lanes 1 and 4") << "010010" << "110000" << 1 << 32 << 2 << 2;
    QTest::newRow("no lane") << "000000" << "000000" << 1 << 16 << 0 << 0;
    QTest::newRow("all six") << "111111" << "111111" << 1 << 96 << 6 << 6;
    // Three downstream lanes are on, but with link type 0 they do not count as links.
    QTest::newRow("I2C downstream has no links") << "100000" << "111000" << 0 << 16 << 1 << 0;
}

void TestLinkSettings::laneCounts()
{
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(int, linkType);
    CfgDBLinkSettings l;
    // Character i of the string is lane i, the same order that Lanes prints.
    for (int i = 0; i < 6; ++i) {
        l.Upstream()->SetEnableMGT(i, up.at(i) == '1');
        l.Downstream()->SetEnableMGT(i, down.at(i) == '1');
    }
    l.Upstream()->SetEnableMGT(6, true);  // no such lane: ignored
    l.Downstream()->SetLinkType(linkType);
    QTEST(l.Upstream()->LinkWidth(), "width");
    QTEST(l.Upstream()->NrOfEnabledMGTs(), "upCount");
    QTEST(l.Downstream()->NrOfLinks(), "links");
    // Asking for a lane out of range gives false, just as setting one has no effect.
    QVERIFY(!l.Upstream()->EnableMGT(-1));
}

// Each row lists the complete set of tests that hold for a family name, so a test that wrongly
// holds fails the row just as one that is missing does.
void TestLinkSettings::families_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("tests");  // letters of the tests that hold, in the order below

    // P UltraScale+, U UltraScale, 7 Series7, A Artix7, K Kintex7, V Virtex7, Z Zynq7000,
    // C Cyclone10, R Arria10, S Stratix10, L LowVoltage
    QTest::newRow("Kintex UltraScale+") << "Kintex UltraScale+" << "P";
    // The two UltraScale tests exclude each other: a name with the plus sign is P and not also U.
    QTest::newRow("Zynq UltraScale+ RFSoC") << "Zynq UltraScale+ RFSoC" << "P";
    QTest::newRow("Virtex UltraScale ES1") << "Virtex UltraScale ES1" << "U";
    QTest::newRow("Artix-7 - Automotive") << "Artix-7 - Automotive" << "7A";
    // Low voltage comes on top of the family: the name still counts as Series7 and Artix7.
    QTest::newRow("Artix-7 - Low Voltage") << "Artix-7 - Low Voltage" << "7AL";
    QTest::newRow("Kintex-7 - Defense-grade Low Voltage") << "Kintex-7 - Defense-grade Low Voltage" << "7KL";
    QTest::newRow("Virtex-7") << "Virtex-7" << "7V";
    QTest::newRow("Zynq-7000") << "Zynq-7000" << "7Z";
    // A suffix is accepted after "Artix-7" but not after "Zynq-7000", so only the Series7 test
    // holds here.
    QTest::newRow("Zynq-7000 - Automotive") << "Zynq-7000 - Automotive" << "7";
    // In these rows the Series7 test holds for each name that fits neither UltraScale form, the
    // three families ending in 10 and the miscased "kintex-7" included. It does not by itself say
    // that a part is of a 7-series family.
    QTest::newRow("Cyclone 10") << "Cyclone 10" << "7C";
    QTest::newRow("Arria 10") << "Arria 10" << "7R";
    QTest::newRow("Stratix 10") << "Stratix 10" << "7S";
    QTest::newRow("case matters") << "kintex-7" << "7";
}

void TestLinkSettings::families()
{
    QFETCH(QString, family);
    QFETCH(QString, tests);
    CfgDBFpga f;
    f.SetFamily(family);
    // Starts at 0 and must still be 0 afterwards for other families, so IsLowVoltage writes the
    // voltage only when it returns true.
    int mv = 0;
    QString got;
    const bool results[] = {f.IsUltraScalePlus(), f.IsUltraScale(), f.IsSeries7(), f.IsArtix7(), f.IsKintex7(),
                            f.IsVirtex7(), f.IsZynq7000(), f.IsCyclone10(), f.IsArria10(), f.IsStratix10(),
                            f.IsLowVoltage(&mv)};
    // The order must match the array above, position by position, and also the order of letters in
    // the expected strings. A new test needs an entry in both arrays and a higher loop limit.
    const char letters[] = "PU7AKVZCRSL";
    for (int i = 0; i < 11; ++i)
        if (results[i])
            got += letters[i];
    QCOMPARE(got, tests);
    QCOMPARE(mv, tests.contains('L') ? 900 : 0);
    // The voltage is optional: a null pointer is accepted and the answer is the same.
    QCOMPARE(f.IsLowVoltage(nullptr), tests.contains('L'));
}

// Equality compares the stored settings, while IsIpEquivalent ignores differences such as scramble
// sync, pins and clock output. The rows state for one change at a time which of the two
// comparisons notices it.
void TestLinkSettings::equalityAndEquivalence_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("equivalent");

    QTest::newRow("nothing") << "" << true << true;
    // Lanes 2 and 3 replace lanes 1 and 4. The number of lanes, and with it the width of 32, stays
    // the same, which is what equivalence looks at upstream.
    QTest::newRow("other two upstream lanes") << "uplanes" << false << true;
    // A third lane raises the width from 32 to 48, so equivalence is lost.
    QTest::newRow("a third upstream lane") << "upwidth" << false << false;
    // Downstream the choice itself counts: lane 1 instead of lane 0 is still one lane, but the
    // settings are no longer equivalent.
    QTest::newRow("other downstream lanes") << "downlanes" << false << false;
    QTest::newRow("scramble sync") << "scramble" << false << true;
    QTest::newRow("preferred division") << "preferred" << false << true;
    QTest::newRow("I2C pin") << "i2c" << false << true;
    QTest::newRow("I2C pins chosen") << "chosen" << false << true;
    QTest::newRow("clock output") << "clockout" << false << true;
    QTest::newRow("line rate") << "rate" << false << false;
    QTest::newRow("connector") << "connector" << false << false;
    // The divided frequency takes part in neither comparison.
    QTest::newRow("divided clock frequency") << "divided" << true << true;
}

void TestLinkSettings::equalityAndEquivalence()
{
    QFETCH(QString, change);
    // An empty change builds the reference settings, and any other word alters just its own
    // setting. A misspelt word in a row would build the reference as well and show up as an
    // unexpected equality.
    auto build = [](CfgDBLinkSettings &l, const QString &change) {
        const bool other = change == "uplanes";
        l.Upstream()->SetEnableMGT(other ? 2 : 1, true);
        l.Upstream()->SetEnableMGT(other ? 3 : 4, true);
        if (change == "upwidth")
            l.Upstream()->SetEnableMGT(5, true);
        l.Downstream()->SetEnableMGT(change == "downlanes" ? 1 : 0, true);
        l.Upstream()->SetScrambleSync(change == "scramble");
        l.Downstream()->SetPreferredLinkRateDivision(change == "preferred" ? 2 : 8);
        l.Downstream()->SetSclPin(change == "i2c" ? "B2" : "A1");
        l.Downstream()->SetI2cPinsChosen(change == "chosen");
        l.RefClock()->SetClockOutEnable(change == "clockout");
        l.RefClock()->SetLineRate(change == "rate" ? 5000000000 : 6250000000);
        l.Connector()->SetType(change == "connector" ? 1 : 0);
        l.RefClock()->SetDividedClockFrequency(change == "divided" ? 1 : 2);
    };
    CfgDBLinkSettings a, b;
    build(a, QString());
    build(b, change);
    QTEST(a == b, "equal");
    QTEST(a.IsIpEquivalent(b), "equivalent");
}

// Some members are not carried over by assignment: the two QPLL flags, the transceiver sites and
// the divided clock frequency stay as they are in the target. The XilPllType value, in contrast,
// is copied.
void TestLinkSettings::assignmentKeepsDerivedValues()
{
    CfgDBLinkSettings source, target;
    source.Upstream()->SetIpUsesQpll(true);
    source.Upstream()->SetProbeUsesQpll(true);
    source.Upstream()->SetTransceiverSites({"GTXE2_CHANNEL_X0Y0"});
    source.RefClock()->SetDividedClockFrequency(5);
    source.RefClock()->SetXilPllType(2);
    source.Upstream()->SetEnableMGT(0, true);
    source.Fpga()->SetFamily("Kintex-7");
    // The target gets values of its own, so that the checks can tell "kept" from "copied" and from
    // "cleared".
    target.Upstream()->SetTransceiverSites({"mine"});
    target.RefClock()->SetDividedClockFrequency(7);
    target = source;
    // Equal although sites, flags and divided frequency differ, so the comparison does not look at
    // them.
    QVERIFY(target == source);
    QCOMPARE(target.Upstream()->LinkWidth(), 16);
    QCOMPARE(target.RefClock()->XilPllType(), 2);
    QCOMPARE(target.Upstream()->IpUsesQpll(), false);
    QCOMPARE(target.Upstream()->ProbeUsesQpll(), false);
    QCOMPARE(target.Upstream()->TransceiverSites(), QStringList{"mine"});
    QCOMPARE(target.RefClock()->DividedClockFrequency(), Q_INT64_C(7));

    // Reading keeps them too.
    QDomDocument doc;
    // The default XML has no attribute for the sites or the PLL type, and reading it leaves both
    // alone. To get rid of them a caller needs Reset, which the last lines check.
    target.ReadXml(ProjectTestXml::Parse(DefaultsXml, doc));
    QCOMPARE(target.Upstream()->TransceiverSites(), QStringList{"mine"});
    QCOMPARE(target.RefClock()->XilPllType(), 2);
    target.Reset();
    QCOMPARE(Describe(target), DefaultsText);
    QCOMPARE(target.Upstream()->TransceiverSites(), QStringList());
}

// The type number is the index of the name, from 0 to 4, and numbers outside that range give an
// empty name. The clock pin is left at its default type 4 and only the data pin is changed, which
// shows that each pin has its own type.
void TestLinkSettings::ioStandardNames()
{
    QCOMPARE(CfgDBDownstream::IoStandardName(0), QStringLiteral("1.2 V LVCMOS"));
    QCOMPARE(CfgDBDownstream::IoStandardName(4), QStringLiteral("3.0 V LVCMOS"));
    QCOMPARE(CfgDBDownstream::IoStandardName(5), QString());
    QCOMPARE(CfgDBDownstream::IoStandardName(-1), QString());
    CfgDBDownstream d;
    d.SetSdaType(2);
    QCOMPARE(d.SclIoStandardName(), QStringLiteral("3.0 V LVCMOS"));
    QCOMPARE(d.SdaIoStandardName(), QStringLiteral("1.8 V LVCMOS"));
}

// No GUI application object is created. The moc include below is needed because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestLinkSettings)
#include "tst_CfgDBLinkSettings.moc"
