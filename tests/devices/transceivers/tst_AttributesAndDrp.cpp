// Attribute codes of a divider set, the DRP words that carry them, and the receiver
// clock-recovery tables they are looked up in.

#include "TransceiverTest.h"
#include "devices/transceivers/attributes/PllAttributes_Gth.h"
#include "devices/transceivers/attributes/PllAttributes_Gthu.h"
#include "devices/transceivers/attributes/PllAttributes_Gtp.h"
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"
#include "devices/transceivers/cdr/RxCdrProbe_Gth.h"
#include "devices/transceivers/cdr/RxCdrProbe_Gtx.h"
#include "devices/transceivers/drp/DrpEnc_Gth.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/drp/DrpEnc_Gtp.h"
#include "devices/transceivers/drp/DrpEnc_Gtx.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/series7/CPll_Kintex7.h"
#include "devices/transceivers/series7/QPll_Artix7.h"
#include "devices/transceivers/series7/QPll_Kintex7.h"
#include "devices/transceivers/zevod/fPll_Arria10.h"
#include "project/CfgDBLinkSettings.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using TransceiverTest::Split;
using TransceiverTest::Word;

namespace {

// Fills a divider set by hand instead of solving for one. Nothing here relates the values to each
// other, so a test can hold a pair that no PLL class would list. F is derived from the kind, 2 for
// the quad PLL and 1 for the channel PLL.
PllSettings Settings(int kind, quint64 refClk, quint64 rate, int m, int n2, int n1, quint64 vco,
                     int txOutDiv, int rxOutDiv, bool dfe = false)
{
    PllSettings s;
    s.PllKind = quint8(kind);
    s.RefClk = refClk;
    s.LineRate = rate;
    s.M = m;
    s.N2 = n2;
    s.N1 = n1;
    s.F = kind ? 2 : 1;
    s.Vco = vco;
    s.TxOutDiv = txOutDiv;
    s.RxOutDiv = rxOutDiv;
    s.Dfe = dfe ? 1 : 0;
    return s;
}

// A channel PLL set at 5 Gb/s from 100 MHz and a quad PLL set at 10.3125 Gb/s from 156.25 MHz.
const PllSettings Channel5G = Settings(0, 100000000, 5000000000, 1, 5, 5, 2500000000, 1, 1);
// The VCO is 156.25 MHz x 66 = 10.3125 GHz. F 2 cancels the factor 2 of the rate relation, so at
// output divider 1 the line rate equals the VCO.
const PllSettings Quad10G = Settings(1, 156250000, 10312500000, 1, 66, 1, 10312500000, 1, 1);

// Reads encoded words through Split, which does not share code with the encoder under test. Order
// is kept, so index i here is index i of the encoded list.
QList<Word> Words(const QList<quint64> &list)
{
    QList<Word> words;
    for (quint64 w : list)
        words.append(Split(w));
    return words;
}

} // namespace

// Lets PllSettings be a column type for addColumn and QFETCH. The macro has to stand at global
// scope and ahead of the first use as a column.
Q_DECLARE_METATYPE(PllSettings)

class tst_AttributesAndDrp : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order declared. A slot ending in _data fills the rows
    // for the slot of the same name without the suffix and is not run as a test itself, so the two
    // names must stay in step.
    void gtxCodes_data();
    void gtxCodes();
    void quadBandBounds_data();
    void quadBandBounds();
    void nothingStaleSurvives();
    void linkWidthSwitch_data();
    void linkWidthSwitch();
    void cdrTextByDownstreamRate_data();
    void cdrTextByDownstreamRate();
    void gtpAndUltraScaleCodes();
    void gtxWords();
    void gthWords();
    void gtpWords();
    void ultraScaleWords();
    void encoderFollowsThePllClass();
    void cdrLookup_data();
    void cdrLookup();
};

// The codes column is compared by position with the list built in gtxCodes, so a change of order
// has to be made in both places.
void tst_AttributesAndDrp::gtxCodes_data()
{
    QTest::addColumn<PllSettings>("s");
    QTest::addColumn<QList<int>>("codes"); // QpllRefClkDiv, QpllCfgLow, QpllFbDiv, ratio, CpllRefClkDiv, Fb45, CpllFbDiv, Clk25 rx/tx, TxOut, RxOut
    QTest::addColumn<bool>("complete");
    // For 100 MHz the 25 MHz divider is 100 / 25 = 4, stored less one as 3. M 1 has code 16, N2 5
    // has code 3, and N1 5 sets the Fb45 code to 1. The quad feedback code stays 0 for a channel
    // set.
    QTest::newRow("channel M1 N2 5 N1 5") << Channel5G << QList<int>{16, 0x01C1, 0, 1, 16, 1, 3, 3, 3, 0, 0} << true;
    PllSettings channelHighVco = Channel5G;
    channelHighVco.Vco = 9000000000; // the band test is for the quad PLL only
    QTest::newRow("channel, any VCO") << channelHighVco << QList<int>{16, 0x01C1, 0, 1, 16, 1, 3, 3, 3, 0, 0} << true;
    // N2 66 is the row with ratio code 0; the quad rows with 80 and 100 have 1. The clock divider
    // rounds up: 156.25 / 25 = 6.25 becomes 7, stored as 6.
    QTest::newRow("quad N 66") << Quad10G << QList<int>{16, 0x0181, 0x140, 0, 16, 0, 0, 6, 6, 0, 0} << true;
    PllSettings quad80 = Settings(1, 122880000, 9830400000, 1, 80, 1, 9830400000, 2, 1);
    // Transmitter and receiver output dividers differ here (2 and 1, codes 1 and 0), so swapped
    // fields would show. The clock divider is 122.88 / 25, rounded up to 5 and stored as 4.
    QTest::newRow("quad N 80") << quad80 << QList<int>{16, 0x0181, 0x120, 1, 16, 0, 0, 4, 4, 1, 0} << true;
    quad80.RxOutDiv = 8; // no clock-recovery row for 9.8304 Gb/s at 8
    // Compute reports the set as incomplete but still fills in the codes it knows: receiver
    // divider 8 reads as code 3.
    QTest::newRow("quad N 80, no CDR row") << quad80 << QList<int>{16, 0x0181, 0x120, 1, 16, 0, 0, 4, 4, 1, 3} << false;
    // 250 MHz x 100 / 4 gives a VCO of 6.25 GHz, inside the lower band, hence 0x01C1 instead of
    // 0x0181. M 4 has code 2 in both reference divider fields.
    PllSettings quadM4 = Settings(1, 250000000, 6250000000, 4, 100, 1, 6250000000, 1, 1);
    QTest::newRow("quad M 4 lower band") << quadM4 << QList<int>{2, 0x01C1, 0x170, 1, 2, 0, 0, 9, 9, 0, 0} << true;
}

// Runs Compute on a fresh object per row and compares the codes as one list, so a failure names
// the first index that differs. The two values after the list are the same for channel, quad and
// incomplete sets.
void tst_AttributesAndDrp::gtxCodes()
{
    QFETCH(PllSettings, s);
    QFETCH(QList<int>, codes);
    QFETCH(bool, complete);
    CfgDBLinkSettings link;
    PllAttributes_Gtx a(&link);
    // The completeness result is compared instead of required, because the incomplete row must go
    // on to the code comparison as well.
    QCOMPARE(a.Compute(s), complete);
    const QList<int> actual = {a.QpllRefClkDivCode, a.QpllCfgLow,     a.QpllFbDivCode,
                               a.QpllFbDivRatio,    a.CpllRefClkDivCode, a.CpllFbDiv45Code,
                               a.CpllFbDivCode,     a.RxClk25DivCode, a.TxClk25DivCode,
                               a.TxOutDivCode,      a.RxOutDivCode};
    QCOMPARE(actual, codes);
    QCOMPARE(a.QpllCfgHigh, quint16(0x0068));
    QCOMPARE(a.RxIntDataWidth, quint16(1));
}

void tst_AttributesAndDrp::quadBandBounds_data()
{
    QTest::addColumn<quint64>("vco");
    QTest::addColumn<int>("cfgLow");
    QTest::newRow("5.93 GHz") << Q_UINT64_C(5930000000) << 0x01C1;
    QTest::newRow("8.0 GHz") << Q_UINT64_C(8000000000) << 0x01C1;
    QTest::newRow("9.8 GHz") << Q_UINT64_C(9800000000) << 0x0181;
    QTest::newRow("12.5 GHz") << Q_UINT64_C(12500000000) << 0x0181;
    QTest::newRow("9.0 GHz, between the bands") << Q_UINT64_C(9000000000) << 0;
    // One hertz below the lower band, and in the next row one hertz above the upper band, so an
    // exclusive or rounded comparison would be noticed.
    QTest::newRow("5.929999999 GHz") << Q_UINT64_C(5929999999) << 0;
    QTest::newRow("12.500000001 GHz") << Q_UINT64_C(12500000001) << 0;
}

// Changes nothing but the VCO of a complete set, so the clock-recovery row and the divider codes
// stay known and the result depends on the band alone.
void tst_AttributesAndDrp::quadBandBounds()
{
    QFETCH(quint64, vco);
    QFETCH(int, cfgLow);
    CfgDBLinkSettings link;
    PllAttributes_Gtx a(&link);
    // Loads 0x0181 first. A 0 read after the second Compute is then known to have been written by
    // it, not left from construction.
    QVERIFY(a.Compute(Quad10G));
    PllSettings s = Quad10G;
    s.Vco = vco;
    QCOMPARE(a.Compute(s), cfgLow != 0);
    QCOMPARE(int(a.QpllCfgLow), cfgLow);
}

// Uses one attributes object for a good set and then for a bad one, the way a caller would reuse
// it, and checks that unknown fields are cleared.
void tst_AttributesAndDrp::nothingStaleSurvives()
{
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(false);
    PllAttributes_Gtx a(&link);
    QVERIFY(a.Compute(Quad10G));
    // Word 4 is the top of the 72-bit clock-recovery value, with the lowest 16 bits in word 0. For
    // 72'h0B_0000_23FF_1040_0020 it is 0x000B.
    QCOMPARE(a.RxCdrWords[4], quint16(0x000B));

    // A receiver divider of 16 has no clock-recovery row, and dividers outside the code tables
    // have no code: the fields read 0 instead of the earlier set's values.
    PllSettings odd = Quad10G;
    // Each of the three changes aims at a different lookup: the clock-recovery row, the reference
    // divider code and the feedback divider code.
    odd.RxOutDiv = 16;
    odd.M = 7;
    odd.N2 = 17;
    QVERIFY(!a.Compute(odd));
    for (quint16 word : a.RxCdrWords)
        QCOMPARE(word, quint16(0));
    // Code 0 is also the real code of M 2, so a caller can't tell an unknown M from the field; the
    // false return of Compute is what tells.
    QCOMPARE(a.QpllRefClkDivCode, quint16(0));
    QCOMPARE(a.QpllFbDivCode, quint16(0));
    // Divider 16 does have a code, 4, as a power of two. Its missing clock-recovery row makes the
    // set incomplete without clearing this field.
    QCOMPARE(a.RxOutDivCode, quint16(4));

    PllAttributes_Gtp gtp(&link);
    // A complete set first, for the same reason as above. With TxOutDiv 1 the transmitter code is
    // 0 already, so the false return carries the second check.
    QVERIFY(gtp.Compute(Channel5G));
    PllSettings gtpOdd = Channel5G;
    gtpOdd.TxOutDiv = 16; // beyond the GTP table
    QVERIFY(!gtp.Compute(gtpOdd));
    QCOMPARE(gtp.TxOutDivCode, quint16(0));

    PllAttributes_Gthu gthu(&link);
    PllSettings usOdd = Quad10G;
    // Divider 32 is code 5 on this class, and 64 lies past the end of its table, so the code reads
    // 0 and the set is refused.
    usOdd.RxOutDiv = 64;
    QVERIFY(!gthu.Compute(usOdd));
    QCOMPARE(gthu.RxOutDivCode, quint16(0));
}

// The rows pin down how the switch is read: 64 turns the wide link on, a later 32 does not turn it
// off again, the key is matched with its case and may follow other characters, and anything
// unreadable leaves the 32-bit code 4.
void tst_AttributesAndDrp::linkWidthSwitch_data()
{
    QTest::addColumn<QByteArray>("file"); // "-" for no file
    QTest::addColumn<int>("dataWidthCode");
    QTest::newRow("64") << QByteArray("LinkWidth = 64\n") << 6;
    QTest::newRow("32") << QByteArray("LinkWidth = 32\n") << 4;
    QTest::newRow("64 then 32") << QByteArray("LinkWidth = 64\nLinkWidth = 32\n") << 6;
    QTest::newRow("32 then 64") << QByteArray("LinkWidth = 32\r\nLinkWidth = 64\r\n") << 6;
    QTest::newRow("key inside a word") << QByteArray("#LinkWidth = 64\n") << 6;
    QTest::newRow("two blanks") << QByteArray("LinkWidth  = 64\n") << 4;
    QTest::newRow("too few words") << QByteArray("LinkWidth\n") << 4;
    QTest::newRow("other key") << QByteArray("KeepTempDir = 64\n") << 4;
    QTest::newRow("lower case key") << QByteArray("linkwidth = 64\n") << 4;
    // The literal is split because "\04" would be read as one octal escape. The length 16 counts
    // the NUL and the text after it; without it the QByteArray would end at the NUL.
    QTest::newRow("NUL ends the line") << QByteArray("LinkWidth = 6\0" "4\n", 16) << 4;
    QTest::newRow("no file") << QByteArray("-") << 4;
}

// Each row gets its own temporary directory, so a file written for one row can't be found by the
// next.
void tst_AttributesAndDrp::linkWidthSwitch()
{
    QFETCH(QByteArray, file);
    QFETCH(int, dataWidthCode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DbgCfg.ini"));
    if (file != "-")
        QVERIFY(TestFiles::Write(path, file));
    CfgDBLinkSettings link;
    // The file has to be written before this point: WideLink is checked before Compute runs, so
    // the constructor has already read the switch. In the "no file" row the path is passed all the
    // same and leads to the default.
    PllAttributes_Gtx gtx(&link, path);
    PllAttributes_Gth gth(&link, path);
    QCOMPARE(gtx.WideLink, dataWidthCode == 6);
    gtx.Compute(Quad10G);
    gth.Compute(Quad10G);
    QCOMPARE(int(gtx.DataWidthCode), dataWidthCode);
    QCOMPARE(int(gth.DataWidthCode), dataWidthCode);
}

// The expected texts change at a downstream rate of 800 Mb/s, with 800 itself on the upper side:
// 6400 / 8 = 800 takes the upper text and 6250 / 8 = 781.25 the lower. The first row comes to
// 10312.5 / 8 = 1289.0625.
void tst_AttributesAndDrp::cdrTextByDownstreamRate_data()
{
    QTest::addColumn<bool>("symLink");
    QTest::addColumn<int>("division");
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<double>("mbps");
    QTest::addColumn<QString>("gtx");
    QTest::addColumn<QString>("gth");
    const QString gtxHigh = QStringLiteral("x\"03000023ff40100020\"");
    const QString gtxLow = QStringLiteral("x\"03000023ff40080020\"");
    const QString gthHigh = QStringLiteral("x\"0002007FE0800C2200018\"");
    const QString gthLow = QStringLiteral("x\"0002007FE0400C2200018\"");
    QTest::newRow("folded 10.3125") << false << 8 << Q_UINT64_C(10312500000) << 1289.0625 << gtxHigh << gthHigh;
    QTest::newRow("divided to exactly 800") << true << 8 << Q_UINT64_C(6400000000) << 800.0 << gtxHigh << gthHigh;
    QTest::newRow("divided below 800") << true << 8 << Q_UINT64_C(6250000000) << 781.25 << gtxLow << gthLow;
}

// Replaces the line rate alone and keeps the dividers of the quad set, so a change of text can
// come from nothing but the downstream rate. Both classes share the link, which is set up before
// they are built.
void tst_AttributesAndDrp::cdrTextByDownstreamRate()
{
    QFETCH(bool, symLink);
    QFETCH(int, division);
    QFETCH(quint64, rate);
    QFETCH(double, mbps);
    QFETCH(QString, gtx);
    QFETCH(QString, gth);
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(symLink);
    link.Downstream()->SetLinkRateDivision(division);
    PllSettings s = Quad10G;
    s.LineRate = rate;
    PllAttributes_Gtx x(&link);
    PllAttributes_Gth h(&link);
    x.Compute(s);
    h.Compute(s);
    QCOMPARE(x.DownstreamRateMbps, mbps);
    QCOMPARE(x.RxCdrCfgText, gtx);
    QCOMPARE(h.RxCdrCfgText, gth);
}

// Checks the GTP codes, then reuses one UltraScale object for two quad sets and a channel set.
void tst_AttributesAndDrp::gtpAndUltraScaleCodes()
{
    CfgDBLinkSettings link;
    PllAttributes_Gtp gtp(&link);
    // M 2 gives code 0, N1 5 sets the 45 code to 1 and N2 4 gives 2. The clock divider is 125 / 25
    // = 5, stored as 4, and output dividers 8 and 4 become 3 and 2.
    QVERIFY(gtp.Compute(Settings(1, 125000000, 2500000000, 2, 4, 5, 2500000000, 8, 4)));
    const QList<int> gtpCodes = {gtp.PllRefClkDivCode, gtp.PllCfgLow,      gtp.PllCfgHigh,
                                 gtp.PllFbDiv45Code,   gtp.PllFbDivCode,   gtp.RxClk25DivCode,
                                 gtp.TxClk25DivCode,   gtp.TxOutDivCode,   gtp.RxOutDivCode};
    // The parentheses are needed because the preprocessor would otherwise split the braced list at
    // its commas into extra QCOMPARE arguments.
    QCOMPARE(gtpCodes, (QList<int>{0, 0x01C1, 0x0068, 1, 2, 4, 4, 3, 2}));

    PllAttributes_Gthu us(&link);
    QVERIFY(us.Compute(Settings(1, 156250000, 10312500000, 1, 16, 1, 10312500000, 2, 32)));
    QCOMPARE(us.RxOutDivCode, quint16(5));
    QCOMPARE(us.TxOutDivCode, quint16(1));
    // The UltraScale quad feedback field holds N2 less 2, not a table code: 16 is stored as 14,
    // and 160 below as 158.
    QCOMPARE(us.QpllFbDiv, quint16(14));
    QCOMPARE(us.QpllRefClkDivCode, quint16(16));
    QVERIFY(us.Compute(Settings(1, 156250000, 10312500000, 2, 160, 1, 12500000000, 1, 1)));
    QCOMPARE(us.QpllFbDiv, quint16(158));
    QCOMPARE(us.QpllRefClkDivCode, quint16(0));
    QVERIFY(us.Compute(Settings(0, 100000000, 5000000000, 1, 5, 5, 2500000000, 1, 1)));
    QCOMPARE(us.CpllFbDivCode, quint16(3));
    QCOMPARE(us.CpllFbDiv45Code, quint16(1));
    QCOMPARE(us.CpllRefClkDivCode, quint16(16));
    QVERIFY(us.CdrTable() == nullptr);
}

// Compares whole words for a channel PLL and then a quad PLL through the same encoder.
void tst_AttributesAndDrp::gtxWords()
{
    CfgDBLinkSettings link;
    link.Downstream()->SetSymLink(false);
    CPll_Kintex7 cpll(&link);
    PllAttributes_Gtx a(&link);
    QVERIFY(a.Compute(Channel5G));
    QCOMPARE(a.RxClk25DivCode, quint16(3));
    // Overwritten after Compute to show that the encoder takes its fields from the attributes
    // object and does not derive them again from the dividers.
    a.RxClk25DivCode = 6; // the 0x11 word of 156.25 MHz at 32 bits
    DrpEnc_Gtx enc;
    enc.SetPll(&cpll);
    // One byte per lane, nonzero meaning that the lane is written. The length is given because the
    // text begins with NUL bytes.
    enc.SetLanes(QByteArray("\0\0\1", 3)); // lane 2
    QList<quint64> out;
    enc.Encode(&a, &out);
    const QList<Word> w = Words(out);
    // Three words for the channel PLL's dividers and nine for the lane: four for clock, width and
    // output dividers, five for clock recovery.
    QCOMPARE(w.size(), 3 + 9);
    // Lane 2, address 0x5E, M code 16 shifted left by 8 to 0x1000 under mask 0x1F00. The next two
    // words set bit 7 for N1 5 and code 3 for N2 5 in the same register, with masks that do not
    // overlap.
    QCOMPARE(out.at(0), Q_UINT64_C(0x0000205E10001F00));
    QCOMPARE(out.at(1), Q_UINT64_C(0x0000205E00800080));
    QCOMPARE(out.at(2), Q_UINT64_C(0x0000205E0003007F));
    QCOMPARE(w.at(3).Address, quint16(0x11));
    // Bits 6 to 10 hold the 6 set above (0x0180), bits 11 to 13 the data width code 4 (0x2000),
    // and bit 14 adds 0x4000, which makes 0x6180.
    QCOMPARE(w.at(3).Value, quint16(0x6180));
    QCOMPARE(w.at(3).Mask, quint16(0x7FC0));
    QCOMPARE(w.at(4).Mask, quint16(0x001F)); // TX_CLK25_DIV, five bits on the GTX
    QCOMPARE(w.last().Address, quint16(0xAC));
    QVERIFY(w.last().Flag);

    QPll_Kintex7 qpll(&link);
    // 100 MHz x 64 = 6.4 GHz, so the word for register 0x32 below must carry the lower band's
    // 0x01C1.
    PllSettings lower = Settings(1, 100000000, 6400000000, 1, 64, 1, 6400000000, 1, 1);
    QVERIFY(a.Compute(lower));
    enc.SetPll(&qpll);
    QVERIFY(!enc.UseCpll());
    // Emptied so that the positions below count from the quad PLL's own words.
    out.clear();
    enc.Encode(&a, &out);
    QCOMPARE(out.at(1), Q_UINT64_C(0x0000403201C1FFFF));
    QCOMPARE(out.at(2), Q_UINT64_C(0x00004033006807FF));
}

// No PLL is set on the encoder, so it writes the channel PLL's words: three for each of four
// lanes, then ten per lane. Six of those ten are clock recovery, since 83 bits need six 16-bit
// words where the GTX's 72 need five.
void tst_AttributesAndDrp::gthWords()
{
    CfgDBLinkSettings link;
    PllAttributes_Gth a(&link);
    PllSettings s = Channel5G;
    QVERIFY(a.Compute(s));
    DrpEnc_Gth enc;
    enc.SetLanes(QByteArray(4, 1));
    QList<quint64> out;
    enc.Encode(&a, &out);
    QCOMPARE(out.size(), 4 * 3 + 4 * (4 + 6));
    const QList<Word> w = Words(out);
    for (int i = 0; i < w.size(); ++i)
        QCOMPARE(w.at(i).Flag, i == w.size() - 1);
    QCOMPARE(w.last().Address, quint16(0xAD));
    QCOMPARE(w.last().Lane, 3);
    QCOMPARE(w.last().Mask, quint16(0xFFFF));
    // The 5.0 Gb/s LPM row below 8 Gb/s: 83'h0_0020_07FE_2000_C208_0018.
    QCOMPARE(w.at(w.size() - 6).Value, quint16(0x0018));
    QCOMPARE(w.at(w.size() - 5).Value, quint16(0xC208));
    QCOMPARE(w.at(w.size() - 2).Value, quint16(0x0020));
}

// The first five words go to the common block, lane number 4, and each enabled lane then gets the
// same four.
void tst_AttributesAndDrp::gtpWords()
{
    CfgDBLinkSettings link;
    PllAttributes_Gtp a(&link);
    QVERIFY(a.Compute(Settings(1, 125000000, 2500000000, 2, 4, 5, 2500000000, 8, 4)));
    DrpEnc_Gtp enc;
    enc.SetLanes(QByteArray("\1\1", 2));
    QList<quint64> out;
    enc.Encode(&a, &out);
    const QList<Word> w = Words(out);
    QCOMPARE(w.size(), 5 + 2 * 4);
    // Register 0x04 takes three writes: M under 0x3E00, N1 under 0x0080 and N2 under 0x003F. The
    // masks are disjoint, so their order does not affect the final register.
    const quint16 addresses[] = {0x04, 0x02, 0x03, 0x04, 0x04, 0x11, 0x6A, 0x88, 0x88};
    const quint16 masks[] = {0x3E00, 0xFFFF, 0x07FF, 0x0080, 0x003F, 0x07C0, 0x003F, 0x0070, 0x0007};
    for (int i = 0; i < w.size(); ++i) {
        // Maps a word to its table row: the five common words come once, then rows 5 to 8 repeat.
        // Word 9 gives 5 + 4 % 4 = 5 and belongs to lane (9 - 5) / 4 = 1.
        const int row = i < 5 ? i : 5 + (i - 5) % 4;
        QCOMPARE(w.at(i).Address, addresses[row]);
        QCOMPARE(w.at(i).Mask, masks[row]);
        QCOMPARE(w.at(i).Lane, i < 5 ? 4 : (i - 5) / 4);
        QVERIFY(!w.at(i).Flag);
    }
    QCOMPARE(w.at(4).Value, quint16(2)); // N2 4
    QCOMPARE(w.at(7).Value, quint16(0x30)); // TXOUT_DIV 8
    QCOMPARE(w.at(8).Value, quint16(2));    // RXOUT_DIV 4
}

// The quad PLL's index picks the register set: index 1 lies 0x40 above index 0 for both words.
// There are two common words and four for the single lane, with no clock-recovery words and no
// flag.
void tst_AttributesAndDrp::ultraScaleWords()
{
    CfgDBLinkSettings link;
    PllAttributes_Gthu a(&link);
    QVERIFY(a.Compute(Settings(1, 156250000, 10312500000, 3, 66, 1, 10312500000, 1, 1)));
    QPll_Artix7 qpll(&link); // a quad PLL class whose index follows its number
    DrpEnc_Gthu enc;
    enc.SetPll(&qpll);
    enc.SetLanes(QByteArray(1, 1));
    for (int index : {0, 1}) {
        qpll.SetQpllIndex(index);
        QList<quint64> out;
        enc.Encode(&a, &out);
        const QList<Word> w = Words(out);
        QCOMPARE(w.size(), 2 + 4);
        QCOMPARE(w.at(0).Address, quint16(index ? 0x58 : 0x18));
        QCOMPARE(w.at(0).Value, quint16(1 << 7)); // M 3
        QCOMPARE(w.at(0).Mask, quint16(0x0F80));
        QCOMPARE(w.at(1).Address, quint16(index ? 0x54 : 0x14));
        // N2 66 stored less 2.
        QCOMPARE(w.at(1).Value, quint16(64));
        QCOMPARE(w.at(0).Lane, 4);
        for (const Word &word : w)
            QVERIFY(!word.Flag);
    }
}

// An encoder starts out on the channel PLL and follows the class passed to SetPll. The quad PLL is
// set before the ignored arguments, so that "unchanged" can be told from a fall back to the
// starting state.
void tst_AttributesAndDrp::encoderFollowsThePllClass()
{
    CfgDBLinkSettings link;
    link.Fpga()->SetFamily(QStringLiteral("Arria 10"));
    CPll_Kintex7 cpll(&link);
    QPll_Kintex7 qpll(&link);
    fPll_Arria10 fpll(&link);
    DrpEnc_Gtx gtx;
    DrpEnc_Gthu us;
    QVERIFY(gtx.UseCpll() && us.UseCpll());
    gtx.SetPll(&qpll);
    us.SetPll(&qpll);
    QVERIFY(!gtx.UseCpll() && !us.UseCpll());
    gtx.SetPll(&fpll); // neither kind: unchanged
    gtx.SetPll(nullptr);
    QVERIFY(!gtx.UseCpll());
    gtx.SetPll(&cpll);
    QVERIFY(gtx.UseCpll());
}

// The expected values fix the lookup's edges. A rate range leaves out its lower end and includes
// its upper one (0.8 finds nothing at divider 4, 3.125 does), the mode is matched with its case,
// and an offset without a row of its own, such as 100 ppm, is not rounded up to 200.
void tst_AttributesAndDrp::cdrLookup_data()
{
    QTest::addColumn<bool>("gth");
    QTest::addColumn<int>("div");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<quint64>("rate");
    QTest::addColumn<int>("ppm");
    QTest::addColumn<QString>("value"); // empty: no row
    QTest::newRow("GTX 1 LPM 10.3125 200") << false << 1 << "LPM" << Q_UINT64_C(10312500000) << 200 << "72'h0B_0000_23FF_1040_0020";
    QTest::newRow("GTX 1 DFE 6.6 exactly") << false << 1 << "DFE" << Q_UINT64_C(6600000000) << 200 << "72'h03_0000_23FF_2040_0020";
    QTest::newRow("GTX 1 LPM 12.25 at 700") << false << 1 << "LPM" << Q_UINT64_C(12250000000) << 700 << "";
    QTest::newRow("GTX 1 LPM 12 at 1250") << false << 1 << "LPM" << Q_UINT64_C(12000000000) << 1250 << "72'h0B_8000_23FF_1020_0020";
    QTest::newRow("GTX 2 DFE 5.0") << false << 2 << "DFE" << Q_UINT64_C(5000000000) << 200 << "72'h03_0000_23FF_4020_0020";
    QTest::newRow("GTX 4 LPM 0.8 exactly") << false << 4 << "LPM" << Q_UINT64_C(800000000) << 200 << "";
    QTest::newRow("GTX 4 LPM 3.125 exactly") << false << 4 << "LPM" << Q_UINT64_C(3125000000) << 200 << "72'h03_0000_23FF_4010_0020";
    QTest::newRow("GTX 8 at 100 ppm") << false << 8 << "LPM" << Q_UINT64_C(1000000000) << 100 << "";
    QTest::newRow("GTX 16") << false << 16 << "LPM" << Q_UINT64_C(700000000) << 200 << "";
    QTest::newRow("GTX lower-case mode") << false << 1 << "lpm" << Q_UINT64_C(5000000000) << 200 << "";
    QTest::newRow("GTH 8 LPM 1.25") << true << 8 << "LPM" << Q_UINT64_C(1250000000) << 200 << "83'h0_0020_07FE_0400_C220_0018";
    QTest::newRow("GTH 1 DFE 13.1 at 1250") << true << 1 << "DFE" << Q_UINT64_C(13100000000) << 1250 << "83'h0_0020_07FE_1000_C208_801A";
    QTest::newRow("GTH 1 LPM 8 exactly") << true << 1 << "LPM" << Q_UINT64_C(8000000000) << 700 << "83'h0_0020_07FE_2000_C208_8018";
    QTest::newRow("GTH 2 DFE 6.55") << true << 2 << "DFE" << Q_UINT64_C(6550000000) << 700 << "83'h0_0020_07FE_1000_C220_8018";
    // One bit/s past 13.1 Gb/s; exactly 13.1 still finds a row in the DFE case above.
    QTest::newRow("GTH 1 LPM above 13.1") << true << 1 << "LPM" << Q_UINT64_C(13100000001) << 200 << "";
}

void tst_AttributesAndDrp::cdrLookup()
{
    QFETCH(bool, gth);
    QFETCH(int, div);
    QFETCH(QString, mode);
    QFETCH(quint64, rate);
    QFETCH(int, ppm);
    QFETCH(QString, value);
    RxCdrProbe_Gtx gtx;
    RxCdrProbe_Gth gthTable;
    QCOMPARE(gtx.Count(), 21);
    QCOMPARE(gthTable.Count(), 21);
    // The two tables are sibling classes, so the conditional needs one side cast to their base to
    // find a common type. The result is a reference to one of the locals, not a copy.
    const RxCdrProbe &table = gth ? static_cast<const RxCdrProbe &>(gthTable) : gtx;
    const RxCdrProbeItem *row = table.Find(div, rate, mode, ppm);
    // Find returns null when no row fits. That is turned into an empty text, which equals the
    // empty value column.
    QCOMPARE(row ? row->Value() : QString(), value);
}

// Runs the tests with a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_AttributesAndDrp)
#include "tst_AttributesAndDrp.moc"
