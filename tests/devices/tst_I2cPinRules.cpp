// Where the core's I2C port may go, on parts of the database shipped beside the program: the
// 7-series parts carry the vendor's package pin tables, the Intel parts authored ones.

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPin.h"
#include "devices/I2cPinRules.h"

#include <QtTest>

namespace {

// Looks a part up by name in the shared database and returns nullptr when no family is found for
// it. It depends on initTestCase having loaded that database; QtTest runs that slot first and
// skips the tests if it fails.
Fpga *Part(const QString &name)
{
    const FpgaFamily *family = FpgaDb::Instance()->FamilyOfPart(name);
    return family ? family->FindPart(name, false) : nullptr;
}

// Builds a sentence that Refusal must return character for character. The closing line break
// belongs to it, so the expected text for several faults is simply their sentences joined with +.
QString NotAnIoPin(const char *line, const char *pin, const char *part)
{
    return QStringLiteral("The I2C %1 pin \"%2\" is not an I/O pin of the part %3.\n").arg(line, pin, part);
}

// Expected when a pin's text is not spelled as a ball name. It is then the only sentence about
// that pin: neither the part's table nor the taken balls add another.
QString NoBallName(const char *line, const char *pin)
{
    return QStringLiteral("The I2C %1 pin \"%2\" is not a ball name (capital letters, then digits, as in A4 or AB12).\n")
        .arg(line, pin);
}

// Follows the sentences about the single pins. Its wording does not contain "SCL pin" or "SDA
// pin", the phrases the tests search for to find a fault of one pin, so a clash does not count as
// one.
QString Shared(const char *pin)
{
    return QStringLiteral("The I2C SCL and SDA pins are both \"%1\": one pin cannot carry both lines.\n").arg(pin);
}

} // namespace

// Checks I2cPinRules from three sides: the spelling of a ball name, the judgement of a pair of
// pins on a part, and the default pair drawn from the offered pins. Refusal returns the faults of
// a pair as text, empty when the pair is taken. AuthoredTableWarning gives text only for a pair
// that was not refused on a part with an authored table, and IsAccepted judges one pin alone. The
// slots share the one database that initTestCase loads.
class tst_I2cPinRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ballNames_data();
    void ballNames();
    void pinsOnAPart_data();
    void pinsOnAPart();
    void ballsOfTheCoresPinoutAreTaken_data();
    void ballsOfTheCoresPinoutAreTaken();
    void everyPartTakesTheDefaultPinsItOffers();
};

void tst_I2cPinRules::initTestCase()
{
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    // The rows below rely on this difference: on the first part a ball missing from the table is
    // refused, on the second it is taken with a warning.
    QVERIFY(Part("xc7k70tfbg484-1") && !Part("xc7k70tfbg484-1")->PinTableAuthored());
    QVERIFY(Part("1SG280LU2F50E1VG") && Part("1SG280LU2F50E1VG")->PinTableAuthored());
}

// A ball name is one to three capital ASCII letters followed by one to three digits, and nothing
// before, between or after them.
void tst_I2cPinRules::ballNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ball");
    QTest::newRow("letter, digit") << "A4" << true;
    QTest::newRow("two letters, two digits") << "AB12" << true;
    QTest::newRow("three letters, three digits") << "BAU100" << true;
    QTest::newRow("a constraint appended") << "A4;x" << false;
    QTest::newRow("a Tcl command") << "A4[exit]" << false;
    QTest::newRow("a line break") << "A4\nB5" << false;
    // In a regular expression "$" also matches before a final line break, so a check built on it
    // alone would let this text through.
    QTest::newRow("a line break after the ball") << "BN2\n" << false;
    QTest::newRow("a trailing blank") << "A4 " << false;
    QTest::newRow("small letters") << "a4" << false;
    QTest::newRow("digits first") << "4A" << false;
    QTest::newRow("letters only") << "AB" << false;
    QTest::newRow("digits only") << "12" << false;
    QTest::newRow("letter after the digits") << "AB12C" << false;
    QTest::newRow("four letters") << "ABCD1" << false;
    QTest::newRow("four digits") << "A1234" << false;
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the 4 would become part of the escape.
    QTest::newRow("a letter beyond ASCII") << QString::fromUtf8("\xC3\x84" "4") << false;
    QTest::newRow("empty") << "" << false;
}

void tst_I2cPinRules::ballNames()
{
    QFETCH(QString, text);
    QFETCH(bool, ball);
    QCOMPARE(I2cPinRules::IsBallName(text), ball);
}

// Each row holds a pair, the whole refusal text and whether the warning appears. A refused pair
// gets no warning even on the authored part, so warned is true only for the three pairs taken
// there.
void tst_I2cPinRules::pinsOnAPart_data()
{
    QTest::addColumn<QString>("part"); // empty: no part
    QTest::addColumn<QString>("scl");
    QTest::addColumn<QString>("sda");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::addColumn<bool>("warned");

    const char *kintex = "xc7k70tfbg484-1";
    const char *zynq = "xc7z020clg484-1";
    const char *stratix = "1SG280LU2F50E1VG";
    // The vendor's table: its I/O pins only.
    QTest::newRow("converted: two I/O pins") << kintex << "A8" << "AA9" << "" << false;
    QTest::newRow("converted: a ball the package lacks") << kintex << "A8" << "BU1" << NotAnIoPin("SDA", "BU1", kintex)
                                                         << false;
    // A transceiver ball gets the same sentence as a ball the package lacks. Only a dedicated pin,
    // as in the next two rows, has its name added.
    QTest::newRow("converted: a transceiver pin") << kintex << "A3" << "A8" << NotAnIoPin("SCL", "A3", kintex) << false;
    QTest::newRow("converted: the analog monitor's input")
        << kintex << "A8" << "L12"
        << "The I2C SDA pin \"L12\" is not an I/O pin of the part xc7k70tfbg484-1: it is the dedicated pin VP_0.\n"
        << false;
    QTest::newRow("converted: a processor system pin")
        << zynq << "A1" << "AB12"
        << "The I2C SCL pin \"A1\" is not an I/O pin of the part xc7z020clg484-1: it is the dedicated pin PS_MIO1_500.\n"
        << false;
    // A8 is accepted in the first row; "a8" is not converted to capitals but refused for its
    // spelling.
    QTest::newRow("converted: small letters of an I/O pin") << kintex << "a8" << "AA9" << NoBallName("SCL", "a8") << false;
    // An authored table confirms nothing and denies nothing: any ball name is taken, with the warning.
    QTest::newRow("authored: balls the table lacks") << stratix << "H12" << "J12" << "" << true;
    QTest::newRow("authored: a ball the table lays out by rule") << stratix << "BU1" << "H12" << "" << true;
    QTest::newRow("authored: balls the table gives transceivers") << stratix << "A3" << "A4" << "" << true;
    // On every part, and without one.
    for (const char *part : {kintex, stratix, ""}) {
        // An empty part name would leave the row name without its beginning, so it is replaced by
        // words.
        const QString tag = *part ? QString::fromLatin1(part) : QStringLiteral("no part");
        QTest::addRow("%s: a constraint after the ball", qPrintable(tag))
            << part << "A8" << "A4;x" << NoBallName("SDA", "A4;x") << false;
        // An empty pin has a sentence of its own, and the fault of SCL comes before that of SDA.
        QTest::addRow("%s: both not balls", qPrintable(tag))
            << part << "[exit]" << "" << NoBallName("SCL", "[exit]") + "No I2C SDA pin is chosen.\n" << false;
        QTest::addRow("%s: SCL and SDA on one pin", qPrintable(tag)) << part << "A8" << "A8" << Shared("A8") << false;
    }
    // Without a part there is no pin table to search, so A3, refused on the Kintex part above,
    // passes here.
    QTest::newRow("no part: two ball names") << "" << "A3" << "A4" << "" << false;
    // One fault does not hide another: the same ball is reported for SCL, for SDA and then for the
    // clash, three sentences in that order.
    QTest::newRow("converted: one pin the package lacks, twice")
        << kintex << "BU1" << "BU1" << NotAnIoPin("SCL", "BU1", kintex) + NotAnIoPin("SDA", "BU1", kintex) + Shared("BU1")
        << false;
}

// The refusal lists every fault of the two pins; pins an authored table cannot confirm are taken
// with one warning line naming them and the part.
void tst_I2cPinRules::pinsOnAPart()
{
    QFETCH(QString, part);
    QFETCH(QString, scl);
    QFETCH(QString, sda);
    QFETCH(QString, refusal);
    QFETCH(bool, warned);
    Fpga *fpga = part.isEmpty() ? nullptr : Part(part);
    // A misspelled part name would give nullptr and quietly test the case without a part, so it
    // has to fail here.
    QVERIFY(part.isEmpty() || fpga);
    // Confirms what the row claims: the table is loaded and not empty, yet lacks both balls. The
    // tag is compared as a QByteArray because comparing two char pointers would compare addresses.
    if (QTest::currentDataTag() == QByteArray("authored: balls the table lacks"))
        QVERIFY(!fpga->PinByLocation(scl) && !fpga->PinByLocation(sda) && !fpga->Pins().isEmpty());
    QCOMPARE(I2cPinRules::Refusal(fpga, {scl, sda}, {}), refusal);
    const QString warning = I2cPinRules::AuthoredTableWarning(fpga, {scl, sda}, {});
    if (!warned) {
        QCOMPARE(warning, QString());
    } else {
        QCOMPARE(warning, QStringLiteral("The I2C pins SCL \"%1\" and SDA \"%2\" are taken as given: the pin table of "
                                         "the part %3 is not the vendor's and cannot confirm them. Check them against "
                                         "the vendor's pin-out.")
                              .arg(scl, sda, part));
    }
    // A pin on its own: what the link page takes as typed.
    const bool sclFault = refusal.contains("SCL pin") || refusal.contains("No I2C SCL");
    // Without a part no pin is accepted, although Refusal may be empty then. With A8 for both
    // lines the pair is refused, but SCL alone is still accepted, since the clash is not a fault
    // of that pin.
    QCOMPARE(I2cPinRules::IsAccepted(fpga, scl, {}), fpga && !sclFault);
}

// The balls and signal texts must match the map in the test below, so a change to one needs the
// same change in the other.
void tst_I2cPinRules::ballsOfTheCoresPinoutAreTaken_data()
{
    QTest::addColumn<QString>("part"); // empty: no part
    QTest::addColumn<QString>("scl");
    QTest::addColumn<QString>("sda");
    QTest::addColumn<QString>("refusal"); // empty: taken, with the authored table's warning
    const auto taken = [](const char *line, const char *pin, const char *signal) {
        return QStringLiteral("The I2C %1 pin \"%2\" is taken: the core's pin-out places %3 on it.\n").arg(line, pin, signal);
    };
    const char *stratix = "1SG280LU2F50E1VG";
    const char *kintex = "xc7k70tfbg484-1";
    QTest::newRow("authored: SCL on a transmit pin") << stratix << "A1" << "H12"
                                                     << taken("SCL", "A1", "GXBL1C_TX_CH0p (MGT_TxP0)");
    QTest::newRow("authored: SDA on a negative leg") << stratix << "H12" << "B1"
                                                     << taken("SDA", "B1", "GXBL1C_TX_CH0n (MGT_TxP0)");
    QTest::newRow("authored: both on the core's balls")
        << stratix << "E1" << "AE1"
        << taken("SCL", "E1", "GXBL1C_TX_CH1p (MGT_TxP1)") + taken("SDA", "AE1", "REFCLK_GXBL1C_CH0p (MGT_REFCLK_P0)");
    // Neither ball is in the map of taken balls, so the pair passes with the authored table's
    // warning.
    QTest::newRow("authored: transceiver balls the core leaves free") << stratix << "C1" << "AG1" << "";
    // The pair A8 and AA9 passes on this part in pinsOnAPart_data; here the map entry alone causes
    // the refusal.
    QTest::newRow("converted: an I/O pin the core's pin-out takes") << kintex << "A8" << "AA9"
                                                                    << taken("SCL", "A8", "X (MGT_TxP0)");
    // The taken balls are checked even when there is no part.
    QTest::newRow("no part: a ball the core's pin-out takes") << "" << "H12" << "A1"
                                                              << taken("SDA", "A1", "GXBL1C_TX_CH0p (MGT_TxP0)");
    // "a1" is not matched to the entry A1. The spelling is judged first, so the sentence is about
    // the name and not about the signal.
    QTest::newRow("authored: small letters of a taken ball")
        << stratix << "a1" << "H12"
        << "The I2C SCL pin \"a1\" is not a ball name (capital letters, then digits, as in A4 or AB12).\n";
}

// On every part, a ball that the core's pin-out gives another of its signals is refused for SCL
// and SDA, naming that signal; the balls it leaves free are judged as before.
void tst_I2cPinRules::ballsOfTheCoresPinoutAreTaken()
{
    QFETCH(QString, part);
    QFETCH(QString, scl);
    QFETCH(QString, sda);
    QFETCH(QString, refusal);
    // Maps a ball to the text that names its signal, which the refusal repeats unchanged. Every
    // row gets the whole map, so a row is shaped only by its part and its two balls.
    const I2cPinRules::TakenBalls taken{{"A1", "GXBL1C_TX_CH0p (MGT_TxP0)"},
                                        {"B1", "GXBL1C_TX_CH0n (MGT_TxP0)"},
                                        {"E1", "GXBL1C_TX_CH1p (MGT_TxP1)"},
                                        {"AE1", "REFCLK_GXBL1C_CH0p (MGT_REFCLK_P0)"},
                                        {"A8", "X (MGT_TxP0)"}};
    Fpga *fpga = part.isEmpty() ? nullptr : Part(part);
    QVERIFY(part.isEmpty() || fpga);
    QCOMPARE(I2cPinRules::Refusal(fpga, {scl, sda}, taken), refusal);
    // Each pin is judged alone: with SCL on A1 and SDA on H12, SCL is rejected while SDA is still
    // accepted.
    QCOMPARE(I2cPinRules::IsAccepted(fpga, scl, taken), fpga && !refusal.contains("SCL pin"));
    QCOMPARE(I2cPinRules::IsAccepted(fpga, sda, taken), fpga && !refusal.contains("SDA pin"));
    // The warning is expected for every row that has a part and no refusal. That holds because
    // such rows use the authored part; a converted part with an empty refusal would get no warning
    // and fail here.
    QCOMPARE(I2cPinRules::AuthoredTableWarning(fpga, {scl, sda}, taken).isEmpty(), !fpga || !refusal.isEmpty());
}

// Every part offers I/O pins for the link, and a link nobody set up is taken on the part: its
// first two offered pins, none of them dedicated to another block.
void tst_I2cPinRules::everyPartTakesTheDefaultPinsItOffers()
{
    // Counts the parts visited, so that an empty or badly shortened database cannot pass by
    // skipping the loops.
    int parts = 0;
    for (FpgaFamily *family : FpgaDb::Instance()->Families()) {
        for (Fpga *fpga : family->Fpgas()) {
            ++parts;
            const QStringList offered = I2cPinRules::OfferedLocations(*fpga);
            QVERIFY2(offered.size() >= 40, qPrintable(fpga->Part()));
            for (const FpgaPin *pin : fpga->IoPins()) {
                const bool dedicated = pin->IoType() == "PS" || pin->IoType() == "XADC";
                // The inequality demands exactly one of the two: an I/O pin is either offered or
                // dedicated (PS or XADC), so a missing pin fails just as a wrongly offered one
                // does.
                QVERIFY2(offered.contains(pin->Location()) != dedicated, qPrintable(fpga->Part() + " " + pin->Location()));
            }
            const I2cPinRules::Pins pins = I2cPinRules::DefaultPins(*fpga);
            // The order counts: SCL gets the first offered pin and SDA the second. The size check
            // above ensures that both exist.
            QCOMPARE(QStringList({pins.scl, pins.sda}), offered.mid(0, 2));
            QVERIFY2(I2cPinRules::Refusal(fpga, pins, {}).isEmpty(), qPrintable(fpga->Part()));
        }
    }
    QVERIFY(parts > 100);
    // The Zynq's table begins with processor pins: its default pins are not among them.
    const I2cPinRules::Pins zynq = I2cPinRules::DefaultPins(*Part("xc7z020clg484-1"));
    // The loop only rules out the types PS and XADC; this line names the type that the pin must
    // have.
    QCOMPARE(Part("xc7z020clg484-1")->PinByLocation(zynq.scl)->IoType(), QString("HR"));
}

// Creates a core application without a GUI, which FpgaDbFilePath needs to find the program's
// folder. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(tst_I2cPinRules)
#include "tst_I2cPinRules.moc"
