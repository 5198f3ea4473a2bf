// The script context "link_configuration" on the page over the test device database: properties
// read back after they are set, the refusals with the page left as it was, the downstream lane
// check after an upstream change, and the paths the context leaves to others.

#include "LinkPage.h"

#include "project/CfgDBDownstream.h"
#include "project/CfgDBRefClock.h"
#include "support/BoxRecorder.h"
#include "support/ScriptRows.h"
#include "ui/coreinsertion/link/chCiLinkCfg.h"

#include <QSignalSpy>

using LinkPage::Fixture;

using namespace ScriptRows;

namespace {

// The answer of the command for link_configuration.<name> ("" names the context itself).
QStringList Run(LinkCfg &page, const QString &action, const QString &name, const QString &arguments = QString())
{
    return ScriptRows::Run(page.ScriptHandler(), action,
                           name.isEmpty() ? QStringLiteral("link_configuration")
                                          : QStringLiteral("link_configuration.") + name,
                           arguments);
}

} // namespace

class tst_chCiLinkCfg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandsInOrder();
    void valuesReadBackSetAgain_data();
    void valuesReadBackSetAgain();
    void refusedFrequencyKeepsTheOldOne_data();
    void refusedFrequencyKeepsTheOldOne();
    void i2cPinsBothOrNeither_data();
    void i2cPinsBothOrNeither();
};

void tst_chCiLinkCfg::initTestCase()
{
    SetFpgaDbFolder(LinkPage::FixtureDatabase());
}

void tst_chCiLinkCfg::commandsInOrder()
{
    Fixture f;
    BoxRecorder boxes;
    QSignalSpy selects(&f.page, &LinkCfg::RequestSelect);
    const QString downLaneHint = "Please select a downstream lane matching one of the upstream lanes.";
    const QString divisions = "\nAccepted values: 1, 2, 4 or 8.";
    const QString standards =
        "Accepted values: 1.2 V LVCMOS, 1.5 V LVCMOS, 1.8 V LVCMOS, 2.5 V LVCMOS or 3.0 V LVCMOS.";
    const QList<Row> rows = {
        {Exec, "select", "ignored words", Ok("Selected link configuration.")},
        {Get, "family", "", Ok("Arria 10")},
        {Set, "family", "Cyclone 10", Ok("Selected family \"Cyclone 10\".")},
        {Get, "family", "", Ok("Cyclone 10")},
        {Set, "family", "cyclone 10", Refused("\"cyclone 10\" is not a valid family!")},
        {Get, "family", "", Ok("Cyclone 10")},
        {Set, "part", "10AX048H2F34E2SG", Ok("Selected part \"10AX048H2F34E2SG\".")},
        {Get, "family", "", Ok("Arria 10")},
        {Get, "part", "", Ok("10AX048H2F34E2SG")},
        {Set, "part", "XC7K325T", Refused("\"XC7K325T\" is not a valid part!")},
        {Get, "part", "", Ok("10AX048H2F34E2SG")},
        {Set, "package", "F99", Refused("\"F99\" is not a valid package!")},
        {Set, "speed_grade", "-Q9", Refused("\"-Q9\" is not a valid speed grade!")},
        {Set, "up_transceiver_bank", "GXBX9", Refused("Selected upstream transceiver bank GXBX9 is invalid!")},
        {Set, "clock_transceiver_bank", "GXBX9", Refused("Selected clock transceiver bank GXBX9 is invalid!")},
        {Set, "vcc_gxb", "9.9V", Refused("Selected VccGxb value 9.9V is invalid!")},
        {Set, "clock_pll_type", "bogus", Refused("Selected PLL type bogus is invalid!")},
        {Set, "up_line_rate", "1", Refused("Selected line rate of 1 bits/s is invalid!")},
        {Set, "up_line_rate", "fast", Refused("Selected line rate of 0 bits/s is invalid!")},

        // Any text but SFP chooses HDMI, and the answer says which; a number names no connector.
        {Set, "connector_type", "SFP", Ok("Selected SFP connector.")},
        {Set, "connector_type", "1", Refused("Connector type 1 is invalid!\nAccepted values: HDMI or SFP.")},
        {Set, "connector_type", "0", Refused("Connector type 0 is invalid!\nAccepted values: HDMI or SFP.")},
        {Get, "connector_type", "", Ok("SFP")},
        {Get, "connector_type", "", Ok("SFP")},
        {Set, "connector_type", "sfp", Ok("Selected HDMI connector.")},
        {Get, "connector_type", "", Ok("HDMI")},
        {Set, "connector_type", "SFP", Ok("Selected SFP connector.")},
        {Set, "connector_type", "hdmi", Ok("Selected HDMI connector.")},
        {Get, "connector_type", "", Ok("HDMI")},

        // Lane strings: the last character is lane 0, read and written alike.
        {Set, "up_transceiver_lanes", "000101", Ok("Selected upstream lanes 000101.")},
        {Get, "up_transceiver_lanes", "", Ok("000101")},
        {Set, "up_transceiver_lanes", "011111", Refused("Selected upstream lanes 011111 is invalid!")},
        {Get, "up_transceiver_lanes", "", Ok("001111")},
        {Set, "down_transceiver_lane", "000100", Ok("Selected downstream lane 000100.")},
        {Get, "down_transceiver_lane", "", Ok("000100")},
        // Lane 2 loses its upstream lane: the page switches the downstream lane off and says so.
        {Set, "up_transceiver_lanes", "000011",
         Ok("Selected upstream lanes 000011.\nDownstream lane 2 was disabled because no upstream lane is "
            "matching.\n" + downLaneHint)},
        {Get, "down_transceiver_lane", "", Ok("000000")},
        {Set, "down_transceiver_lane", "000010", Ok("Selected downstream lane 000010.")},
        {Set, "down_transceiver_lane", "100000", Refused(downLaneHint)},
        {Get, "down_transceiver_lane", "", Ok("000000")},

        {Set, "down_i2c_pins", "A1", Refused("Missing parameters.\nCommand down_i2c_pins requires two paramaters, "
                                             "SCL and SDA respectively.")},
        {Set, "down_i2c_pins", "A1  B2", Refused("Missing parameters.\nCommand down_i2c_pins requires two "
                                                 "paramaters, SCL and SDA respectively.")},
        // A refusal says which pin the part lacks.
        {Set, "down_i2c_pins", "ZZ1 ZZ2",
         Refused("Failed to set I2C pin configuration to: SCL = ZZ1, SDA = ZZ2!\n"
                 "The I2C SCL pin \"ZZ1\" is not an I/O pin of the part 10AX048H2F34E2SG.\n"
                 "The I2C SDA pin \"ZZ2\" is not an I/O pin of the part 10AX048H2F34E2SG.")},
        {Set, "down_i2c_pins", "AK10 ZZ2",
         Refused("Failed to set I2C pin configuration to: SCL = AK10, SDA = ZZ2!\n"
                 "The I2C SDA pin \"ZZ2\" is not an I/O pin of the part 10AX048H2F34E2SG.")},
        {Set, "down_i2c_io_standard", "",
         Refused("Missing parameters.\nCommand down_i2c_io_standard requires two paramaters, SCL and SDA "
                 "respectively.")},
        {Set, "down_i2c_io_standard", "LVTTL LVXX",
         Refused("Failed to set I2C standard configuration to: SCL = LVTTL, SDA = LVXX!\n"
                 "SCL I/O standard LVTTL is unknown.\nSDA I/O standard LVXX is unknown.\n" + standards)},
        // The standards' names hold blanks: the pair splits where both halves are names.
        {Set, "down_i2c_io_standard", "1.8 V LVCMOS 2.5 V LVCMOS",
         Ok("Set I2C standard configuration to: SCL = 1.8 V LVCMOS, SDA = 2.5 V LVCMOS")},
        {Get, "down_i2c_io_standard", "", Ok("1.8 V LVCMOS 2.5 V LVCMOS")},
        {Set, "down_i2c_io_standard", "1.8 V LVCMOS 2.5 V", Refused("Missing parameters.\nCommand "
                                                                  "down_i2c_io_standard requires two paramaters, "
                                                                  "SCL and SDA respectively.")},
        {Get, "down_i2c_io_standard", "", Ok("1.8 V LVCMOS 2.5 V LVCMOS")},

        // The equalization is stored as the code the getter reads: 0 Auto, 1 LPM, 2 DFE.
        {Set, "down_equalization", "auto",
         Refused("Equalization type auto is invalid!\nAccepted values: Auto, LPM or DFE.")},
        {Set, "down_equalization", "1", Refused("Equalization type 1 is invalid!\nAccepted values: Auto, LPM or DFE.")},
        {Set, "down_equalization", "LPM", Ok("Selected LPM equalization.")},
        {Get, "down_equalization", "", Ok("LPM")},
        {Set, "down_equalization", "DFE", Ok("Selected DFE equalization.")},
        {Get, "down_equalization", "", Ok("DFE")},
        {Set, "down_equalization", "Auto", Ok("Selected Auto equalization.")},
        {Get, "down_equalization", "", Ok("Auto")},

        {Set, "down_preferred_rate_division", "4", Ok("Selected preferred rate division of 4.")},
        {Get, "down_preferred_rate_division", "", Ok("4")},
        {Set, "down_preferred_rate_division", "9", Refused("Selected preferred rate division of 9 is invalid!" + divisions)},
        // A division of 0 does not exist: the page refuses it as it refuses 3.
        {Set, "down_preferred_rate_division", "many", Refused("Selected preferred rate division of 0 is invalid!" + divisions)},
        {Set, "down_preferred_rate_division", "3", Refused("Selected preferred rate division of 3 is invalid!" + divisions)},
        {Get, "down_preferred_rate_division", "", Ok("4")},

        {Set, "clock_input", "10", Ok("Selected clock lane 10.")},
        {Get, "clock_input", "", Ok("10")},
        {Set, "clock_input", "1", Ok("Selected clock lane 1.")},
        {Get, "clock_input", "", Ok("01")},
        {Set, "clock_input", "00", Ok("Selected clock lane 00.")},
        {Get, "clock_input", "", Ok("01")},

        {Set, "clock_output_enable", "TRUE",
         Refused("Command clock_output_enable accepts two paramaters: true or false.")},
        {Set, "clock_output_enable", "true", Ok("Clock output: true.")},
        {Get, "clock_output_enable", "", Ok("true")},
        {Set, "clock_output_enable", "false", Ok("Clock output: false.")},
        {Get, "clock_output_enable", "", Ok("false")},

        // Read-only, unknown and misspelt names, and the context itself, are left to the root.
        {Set, "up_link_rate", "1", {Unanswered}},
        {Set, "down_rate_division", "1", {Unanswered}},
        {Get, "Family", "", {Unanswered}},
        {Get, "nothing", "", {Unanswered}},
        {Exec, "family", "", {Unanswered}},
        {Get, "select", "", {Unanswered}},
        {Get, "", "", {Unanswered}},
        {Exec, "", "", {Unanswered}},
    };
    QList<Row> prefixed = rows;
    for (Row &row : prefixed)
        row.path = row.path.isEmpty() ? QStringLiteral("link_configuration") : "link_configuration." + row.path;
    const QString mismatch = Mismatch(f.page.ScriptHandler(), prefixed);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(selects.count(), 1);
    QCOMPARE(f.link.Downstream()->Equalization(), 0);
    // The page's own box came up as for the user's input.
    QStringList titles;
    for (const BoxRecorder::Box &box : boxes.boxes)
        titles << box.title;
    QVERIFY2(titles.contains("Upstream MGT Pin Selection Error"), qPrintable(titles.join('|')));
}

void tst_chCiLinkCfg::valuesReadBackSetAgain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::newRow("family") << "family" << "Selected family \"%1\".";
    QTest::newRow("package") << "package" << "Selected package \"%1\".";
    QTest::newRow("speed grade") << "speed_grade" << "Selected speed grade \"%1\".";
    QTest::newRow("part") << "part" << "Selected part \"%1\".";
    QTest::newRow("upstream bank") << "up_transceiver_bank" << "Selected upstream transceiver bank %1.";
    QTest::newRow("clock bank") << "clock_transceiver_bank" << "Selected clock transceiver bank %1.";
    QTest::newRow("vcc gxb") << "vcc_gxb" << "Selected VccGxb value : %1.";
    QTest::newRow("line rate") << "up_line_rate" << "Selected line rate: %1 bits/s.";
    QTest::newRow("frequency") << "clock_frequency" << "Selected frequency: %1 Hz.";
    QTest::newRow("upstream lanes") << "up_transceiver_lanes" << "Selected upstream lanes %1.";
    QTest::newRow("downstream lane") << "down_transceiver_lane" << "Selected downstream lane %1.";
    QTest::newRow("i2c pins") << "down_i2c_pins" << "Set I2C pin configuration to: SCL = %1, SDA = %2";
    QTest::newRow("i2c standards") << "down_i2c_io_standard"
                                   << "Set I2C standard configuration to: SCL = %1, SDA = %2";
}

// What a getter reports, given back to its setter, is taken and leaves the same value.
void tst_chCiLinkCfg::valuesReadBackSetAgain()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    Fixture f;
    BoxRecorder boxes;
    QCOMPARE(Run(f.page, Set, "up_transceiver_lanes", "000101").first(), QString("0"));
    QCOMPARE(Run(f.page, Set, "down_transceiver_lane", "000100").first(), QString("0"));
    const QStringList read = Run(f.page, Get, name);
    QCOMPARE(read.first(), QString("0"));
    const QString value = read.last();
    QVERIFY(!value.isEmpty());
    // The two-value properties answer with the SCL and SDA values apart.
    QString scl;
    QString sda;
    if (name == "down_i2c_pins")
        f.page.DownI2cPins(scl, sda);
    else
        f.page.DownI2cIoStandard(scl, sda);
    const QString expected = answer.contains("%2") ? answer.arg(scl, sda) : answer.arg(value);
    QCOMPARE(Run(f.page, Set, name, value), Ok(expected));
    QCOMPARE(Run(f.page, Get, name), Ok(value));
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_chCiLinkCfg::refusedFrequencyKeepsTheOldOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hz");
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("no number") << "abc" << "0";
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << "0";
    QTest::newRow("far too high") << "100000000000" << "100000000000";
}

void tst_chCiLinkCfg::refusedFrequencyKeepsTheOldOne()
{
    QFETCH(QString, typed);
    QFETCH(QString, hz);
    Fixture f;
    BoxRecorder boxes;
    const qint64 before = f.link.RefClock()->Frequency();
    QVERIFY(before > 0);
    QCOMPARE(Run(f.page, Set, "clock_frequency", typed),
             Refused(QStringLiteral("Selected clock frequency of %1 Hz is invalid!").arg(hz)));
    QCOMPARE(f.link.RefClock()->Frequency(), before);
    QCOMPARE(Run(f.page, Get, "clock_frequency"), Ok(QString::number(before)));
}

void tst_chCiLinkCfg::i2cPinsBothOrNeither_data()
{
    QTest::addColumn<bool>("authored"); // on the Cyclone 10 (table authored), else the Arria 10
    QTest::addColumn<QString>("pins");
    QTest::addColumn<QString>("reason"); // empty: taken
    const QString arria = "10AX048H2F34E2SG";
    const QString noBall = "The I2C %1 pin \"%2\" is not a ball name (capital letters, then digits, as in A4 or AB12).";
    QTest::newRow("converted: two I/O pins") << false << "B12 C12" << "";
    QTest::newRow("converted: SCL taken, SDA a ball it lacks")
        << false << "B12 ZZ2" << "The I2C SDA pin \"ZZ2\" is not an I/O pin of the part " + arria + ".";
    QTest::newRow("converted: SCL a transceiver pin, SDA taken")
        << false << "A1 C12" << "The I2C SCL pin \"A1\" is not an I/O pin of the part " + arria + ".";
    QTest::newRow("converted: one I/O pin for both lines")
        << false << "B12 B12" << "The I2C SCL and SDA pins are both \"B12\": one pin cannot carry both lines.";
    QTest::newRow("authored: balls its table lacks") << true << "J5 K5" << "";
    QTest::newRow("authored: a constraint after the ball") << true << "J5 K5;x" << noBall.arg("SDA", "K5;x");
    QTest::newRow("authored: a Tcl command") << true << "[exit] K5" << noBall.arg("SCL", "[exit]");
    QTest::newRow("authored: the two balls of the core's reference clock")
        << true << "AE7 AF7"
        << "The I2C SCL pin \"AE7\" is taken: the core's pin-out places REFCLK_GXBL1C_CHBp (MGT_REFCLK_P0) on it.\n"
           "The I2C SDA pin \"AF7\" is taken: the core's pin-out places REFCLK_GXBL1C_CHBn (MGT_REFCLK_P0) on it.";
}

// set_i2c_pins takes both pins or neither: a pair the part does not take is refused with the
// reason, and the page and the record keep both pins they had (not the SCL pin of the refused
// pair); a pair taken is the user's choice.
void tst_chCiLinkCfg::i2cPinsBothOrNeither()
{
    QFETCH(bool, authored);
    QFETCH(QString, pins);
    QFETCH(QString, reason);
    Fixture f;
    BoxRecorder boxes;
    if (authored)
        QVERIFY(f.page.SetFamily("Cyclone 10"));
    const QString before = f.link.Downstream()->SclPin() + ' ' + f.link.Downstream()->SdaPin();
    QCOMPARE(Run(f.page, Get, "down_i2c_pins"), Ok(before));
    const QStringList answer = Run(f.page, Set, "down_i2c_pins", pins);
    const QString scl = pins.section(' ', 0, 0);
    const QString sda = pins.section(' ', 1, 1);
    if (reason.isEmpty()) {
        QCOMPARE(answer, Ok(QStringLiteral("Set I2C pin configuration to: SCL = %1, SDA = %2").arg(scl, sda)));
    } else {
        QCOMPARE(answer, Refused(QStringLiteral("Failed to set I2C pin configuration to: SCL = %1, SDA = %2!\n%3")
                                     .arg(scl, sda, reason)));
    }
    const QString after = reason.isEmpty() ? pins : before;
    QCOMPARE(Run(f.page, Get, "down_i2c_pins"), Ok(after));
    QCOMPARE(f.link.Downstream()->SclPin() + ' ' + f.link.Downstream()->SdaPin(), after);
    QCOMPARE(f.link.Downstream()->I2cPinsChosen(), reason.isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(tst_chCiLinkCfg)
#include "tst_chCiLinkCfg.moc"
