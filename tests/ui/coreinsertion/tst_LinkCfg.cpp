// The link configuration page on its own: its form, the lane and clock-input strings of its
// script interface, the reference-clock range, the line rates and the downstream rate division;
// the device choices (only the edition's families, and a search that is emptied keeps the part).

#include "LinkPage.h"

#include "devices/FrequencyValues.h"
#include "foundation/widgets/ClickableLabel.h"
#include "project/CfgDBFpga.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"

#include <QDomDocument>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>

using LinkPage::Fixture;

namespace {

// The plain text of a rich-text tool tip, one line per paragraph.
QStringList Paragraphs(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().split('\n');
}

// Sets the record's upstream lanes from a string whose first character is lane 0.
void SetRecordLanes(CfgDBLinkSettings &link, const QString &lanes)
{
    for (int lane = 0; lane < CfgDBUpstream::NrOfLanes; ++lane)
        link.Upstream()->SetEnableMGT(lane, lanes.at(lane) == '1');
}

// Reads the record's device as a project file gives it; the reader's status.
int ReadFpga(CfgDBLinkSettings &link, const QString &family, const QString &part)
{
    QDomDocument doc;
    QDomElement settings = doc.createElement("LinkSettings");
    QDomElement fpga = doc.createElement("Fpga");
    fpga.setAttribute("Family", family);
    fpga.setAttribute("Part", part);
    settings.appendChild(fpga);
    link.Reset();
    return link.ReadXml(settings);
}

} // namespace

class tst_LinkCfg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formAsThePageKeepsIt();
    void upstreamLaneStrings_data();
    void upstreamLaneStrings();
    void downstreamLaneAndClockInputStrings();
    void i2cPinsStartOnTwoPins_data();
    void i2cPinsStartOnTwoPins();
    void i2cPinsFollowThePartUnlessChosen_data();
    void i2cPinsFollowThePartUnlessChosen();
    void typedI2cPins_data();
    void typedI2cPins();
    void i2cPinsOnTheCoresBallsAreRefused_data();
    void i2cPinsOnTheCoresBallsAreRefused();
    void referenceClockRange_data();
    void referenceClockRange();
    void lineRateSetterComparesExactValues();
    void aLineRateStaysWhileNoneIsOffered_data();
    void aLineRateStaysWhileNoneIsOffered();
    void rateDivisions_data();
    void rateDivisions();
    void preferredDivisionIsOneOfTheReceivers_data();
    void preferredDivisionIsOneOfTheReceivers();
    void storedDivisionOutsideTheListCountsAsEight_data();
    void storedDivisionOutsideTheListCountsAsEight();
    void referenceClockDialogAppliesClockAndRate_data();
    void referenceClockDialogAppliesClockAndRate();
    void unknownPartStaysEmptyUntilChosen();
    void otherVendorsFamilyIsNotOffered_data();
    void otherVendorsFamilyIsNotOffered();
    void otherVendorsPartFromAFileShowsNoFamily();
    void emptyingTheSearchKeepsThePart();
};

void tst_LinkCfg::initTestCase()
{
    SetFpgaDbFolder(LinkPage::FixtureDatabase());
}

void tst_LinkCfg::formAsThePageKeepsIt()
{
    Fixture f;
    // The six widgets of the Vivado PLL choice and the equalisation are gone for good.
    for (const char *gone : {"xilPllType_label", "xilPllType_comboBox", "pllTypeUsed_label",
                             "pllTypeUsedValue_label", "rxEqualisation_label", "rxEqualisation_comboBox"})
        QVERIFY2(!f.page.findChild<QWidget *>(gone), gone);

    // The grid: group boxes by row and column; the reference clock and the downstream rate share
    // the third column, one above the other, beside the two rows of the others.
    auto *grid = f.page.findChild<QGridLayout *>("gridLayout");
    QVERIFY(grid);
    const QList<QPair<QPoint, QString>> cells = {
        {{0, 0}, "fpgaType_groupBox"},       {{0, 1}, "groupBox"},
        {{1, 0}, "upstreamLink_groupBox"},   {{1, 1}, "downstreamLink_groupBox"}};
    for (const auto &cell : cells) {
        QLayoutItem *item = grid->itemAtPosition(cell.first.x(), cell.first.y());
        QVERIFY2(item && item->widget() && item->widget()->objectName() == cell.second,
                 qPrintable(cell.second));
    }
    QLayoutItem *third = grid->itemAtPosition(0, 2);
    QVERIFY(third && third->layout() && third == grid->itemAtPosition(1, 2));
    QCOMPARE(third->layout()->itemAt(0)->widget()->objectName(), QStringLiteral("referenceClock_groupBox"));
    QCOMPARE(third->layout()->itemAt(1)->widget()->objectName(), QStringLiteral("downstreamLinkRate_groupBox"));
    QCOMPARE(grid->rowStretch(2), 1);
    QCOMPARE(grid->columnStretch(3), 1);

    // Titles, labels and fixed lists as the user reads them.
    const QList<QPair<const char *, QString>> titles = {
        {"fpgaType_groupBox", "FPGA Type"},           {"groupBox", "Connector"},
        {"downstreamLink_groupBox", "Downstream Link"}, {"referenceClock_groupBox", "Reference Clock"},
        {"upstreamLink_groupBox", "Upstream Link"},   {"downstreamLinkRate_groupBox", "Downstream Link Rate"}};
    for (const auto &title : titles)
        QCOMPARE(f.Find<QGroupBox>(title.first)->title(), title.second);
    const QList<QPair<const char *, QString>> labels = {
        {"fpgaSpeedGrade_label", "Speed grade"},       {"sclPackagePin_label", "SCL package pin"},
        {"sdaIoStandard_label", "SDA I/O standard"},   {"downTransceiverBank_label", "Transceiver bank"},
        {"MGTRxP5_label", "MGT_RxP5"},                 {"MGTTxP3_label", "MGT_TxP3"},
        {"MGTRefClkP1_label", "MGT_REFCLK_P1"},        {"refclockFrequency_label", "Frequency (MHz)"},
        {"vccgxb_label", "VCCR_GXB / VCCT_GXB"},       {"refclockLinkRate_label", "Link rate (Gb/s)"},
        {"veldrixClockOutput_label", "VELDRIX clock output"}, {"downLineRateDivision_label", "Line rate division"},
        {"ioVoltageWarning_label", "I/O voltages below 2.5V requires an external level shifter."}};
    for (const auto &label : labels)
        QCOMPARE(f.Label(label.first)->text(), label.second);
    QCOMPARE(LinkPage::Items(f.Combo("connector_comboBox")), (QStringList{"HDMI", "SFP"}));
    QCOMPARE(LinkPage::Items(f.Combo("vccgxb_comboBox")), (QStringList{"0.95 V", "1.03 V", "1.12 V"}));
    QCOMPARE(LinkPage::Items(f.Combo("altPllType_comboBox")), (QStringList{"fPLL", "ATX PLL"}));
    // The page shows the I/O standards by their voltage.
    QCOMPARE(LinkPage::Items(f.Combo("sclIoStandard_comboBox")),
             (QStringList{"1.2 V LVCMOS", "1.5 V LVCMOS", "1.8 V LVCMOS", "2.5 V LVCMOS", "3.0 V LVCMOS"}));
    QCOMPARE(Paragraphs(f.Find<QGroupBox>("upstreamLink_groupBox")->toolTip()).size(), 2);
    const QStringList downstreamTip = Paragraphs(f.Find<QGroupBox>("downstreamLink_groupBox")->toolTip());
    QCOMPARE(downstreamTip.size(), 3);
    // The guide pointer leads to the documentation's reserved example host.
    QVERIFY(f.Find<QGroupBox>("downstreamLink_groupBox")->toolTip().contains("https://docs.veldrix.example/"));
    QCOMPARE(Paragraphs(f.Find<QGroupBox>("referenceClock_groupBox")->toolTip()).last(),
             QStringLiteral("From this frequency, you'll be able to define a line rate in Gb/s)."));
    QCOMPARE(f.Label("refClkFrequency_label")->toolTip(), QStringLiteral("Line Rate to Reference Clock Converter"));
    QVERIFY(!f.Label("refClkFrequency_label")->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(qobject_cast<ClickableLabel *>(f.Label("refClkFrequency_label")));

    // Set by the page: the I2C link shows, the auto-detect button is hidden, read-only fields
    // are grey, the frequency takes digits with one point.
    QVERIFY(f.Find<QRadioButton>("downstreamUseI2C_radioButton")->isChecked());
    QCOMPARE(f.Find<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("upstreamI2C_page"));
    QVERIFY(f.Find<QPushButton>("fpgaTypeAutoDetect_pushButton")->isHidden());
    QCOMPARE(f.Field("MGTTxP2_lineEdit")->styleSheet(), QStringLiteral("background-color: rgb(240, 240, 240);"));
    QVERIFY(f.Field("MGTTxP2_lineEdit")->isReadOnly());
    QCOMPARE(f.Field("MGTTxP2_lineEdit")->focusPolicy(), Qt::NoFocus);
    QLineEdit *frequency = f.Field("refClkFrequency_lineEdit");
    QTest::keyClick(frequency, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(frequency, "1a2.5.6x");
    QCOMPARE(frequency->text(), QStringLiteral("12.56"));
    QCOMPARE(f.Find<QScrollArea>("scrollArea")->palette().color(QPalette::Window).alpha(), 0);
}

void tst_LinkCfg::upstreamLaneStrings_data()
{
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("before");   // record lanes, lane 0 first
    QTest::addColumn<QString>("lanes");    // argument, lane 0 last
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("after");    // UpTransceiverLanes
    QTest::addColumn<int>("boxes");

    QTest::newRow("four lanes") << "GXBL1C" << "000000" << "001111" << true << "111100" << 0;
    QTest::newRow("fifth lane refused, the four applied")
        << "GXBL1C" << "000000" << "011111" << false << "111100" << 1;
    QTest::newRow("short string keeps the other lanes")
        << "GXBL1C" << "000011" << "01" << true << "100011" << 0;
    QTest::newRow("short string over four lanes is counted on them")
        << "GXBL1C" << "001111" << "11" << false << "001111" << 1;
    QTest::newRow("moving four lanes") << "GXBL1C" << "001111" << "001111" << true << "111100" << 0;
    QTest::newRow("one lane off, another on") << "GXBL1C" << "111100" << "010111" << true << "111010" << 0;
    QTest::newRow("lane without pin stays off") << "GXBL1D" << "000000" << "000111" << true << "110000" << 0;
}

void tst_LinkCfg::upstreamLaneStrings()
{
    QFETCH(QString, bank);
    QFETCH(QString, before);
    QFETCH(QString, lanes);
    QFETCH(bool, accepted);
    QFETCH(QString, after);
    QFETCH(int, boxes);

    Fixture f;
    QVERIFY(f.page.SetUpTransceiverBank(bank));
    SetRecordLanes(f.link, before);
    f.page.Refresh();
    QCOMPARE(f.page.UpTransceiverLanes(), before);

    BoxRecorder recorder;
    QCOMPARE(f.page.SetUpTransceiverLanes(lanes), accepted);
    QCOMPARE(f.page.UpTransceiverLanes(), after);
    QCOMPARE(recorder.boxes.size(), boxes);
    if (boxes) {
        QCOMPARE(recorder.boxes.at(0).kind, VelMsgBox::Kind::Critical);
        QCOMPARE(recorder.boxes.at(0).title, QStringLiteral("Upstream MGT Pin Selection Error"));
        QCOMPARE(recorder.boxes.at(0).text, QStringLiteral("The maximum number of upstream links is 4."));
    }
    QVERIFY(f.link.Upstream()->NrOfEnabledMGTs() <= LinkCfg::MaxUpstreamLanes);
    // The boxes show the record; the link rate counts its lanes.
    for (int lane = 0; lane < 6; ++lane)
        QCOMPARE(f.TxBox(lane)->isChecked(), after.at(lane) == '1');
    QCOMPARE(f.page.UpLinkRate(), f.page.UpLineRate() * quint64(after.count('1')));
    QCOMPARE(ParseGigaValue(f.Field("refclockLinkRate_lineEdit")->text()), f.page.UpLinkRate());
}

void tst_LinkCfg::downstreamLaneAndClockInputStrings()
{
    Fixture f;
    QVERIFY(f.page.SetDownTransceiverLane("000100"));
    QCOMPARE(f.page.DownTransceiverLane(), QStringLiteral("000100"));
    for (int lane = 0; lane < 6; ++lane) {
        QCOMPARE(f.RxBox(lane)->isChecked(), lane == 2);
        QCOMPARE(f.Field(qPrintable(QString("MGTRxP%1_lineEdit").arg(lane)))->isEnabled(), lane == 2);
    }
    // The first '1' from the end wins; a string without one changes nothing.
    f.page.SetDownTransceiverLane("1000010");
    QCOMPARE(f.page.DownTransceiverLane(), QStringLiteral("000010"));
    f.page.SetDownTransceiverLane("000");
    QCOMPARE(f.page.DownTransceiverLane(), QStringLiteral("000010"));

    const QList<QPair<QString, QString>> inputs = {{"01", "01"}, {"10", "10"}, {"110", "10"},
                                                   {"00", "10"}, {"11", "01"}, {"", "01"}};
    for (const auto &input : inputs) {
        f.page.SetClockInput(input.first);
        QCOMPARE(f.page.ClockInput(), input.second);
        QCOMPARE(f.Box("MGTRefClkP1_checkBox")->isChecked(), input.second == "10");
        QCOMPARE(f.Box("MGTRefClkP0_checkBox")->isChecked(), input.second == "01");
    }
}

// Unset I2C pins are filled from the part's I/O pins, SCL and SDA on two of them; stored ones stay.
void tst_LinkCfg::i2cPinsStartOnTwoPins_data()
{
    QTest::addColumn<int>("storedScl"); // index of the part's I/O pins, -1 unset
    QTest::addColumn<int>("storedSda");
    QTest::addColumn<int>("scl");
    QTest::addColumn<int>("sda");
    QTest::newRow("both unset") << -1 << -1 << 0 << 1;
    QTest::newRow("SCL on the second pin") << 1 << -1 << 1 << 0;
    QTest::newRow("SCL on the third pin") << 2 << -1 << 2 << 0;
    QTest::newRow("SDA on the first pin, SCL unset") << -1 << 0 << 1 << 0;
    QTest::newRow("SDA on the third pin, SCL unset") << -1 << 2 << 0 << 2;
    QTest::newRow("both stored on one pin") << 3 << 3 << 3 << 3;
}

void tst_LinkCfg::i2cPinsStartOnTwoPins()
{
    QFETCH(int, storedScl);
    QFETCH(int, storedSda);
    QFETCH(int, scl);
    QFETCH(int, sda);

    Fixture f;
    const QStringList pins = LinkPage::Items(f.Combo("sclPackagePin_comboBox"));
    QVERIFY(pins.size() > 3);
    CfgDBDownstream *downstream = f.link.Downstream();
    downstream->SetSclPin(storedScl < 0 ? QString() : pins.at(storedScl));
    downstream->SetSdaPin(storedSda < 0 ? QString() : pins.at(storedSda));
    f.page.Refresh();
    QCOMPARE(downstream->SclPin(), pins.at(scl));
    QCOMPARE(downstream->SdaPin(), pins.at(sda));
    QCOMPARE(f.Combo("sclPackagePin_comboBox")->currentText(), pins.at(scl));
    QCOMPARE(f.Combo("sdaPackagePin_comboBox")->currentText(), pins.at(sda));
}

using PageAction = std::function<void(Fixture &)>;
Q_DECLARE_METATYPE(PageAction)

void tst_LinkCfg::i2cPinsFollowThePartUnlessChosen_data()
{
    QTest::addColumn<PageAction>("before"); // on the Arria 10 part 10AX048H2F34E2SG
    QTest::addColumn<PageAction>("change");
    QTest::addColumn<QString>("pins");      // SCL and SDA afterwards
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("red");          // both shown as pins the part does not take
    const PageAction nothing = [](Fixture &) {};
    const PageAction toCyclone = [](Fixture &f) { QVERIFY(f.page.SetFamily("Cyclone 10")); };
    const PageAction toArria = [](Fixture &f) {
        QVERIFY(f.page.SetFamily("Cyclone 10"));
        QCOMPARE(f.page.SetPart("10AX066H2F34E2SG"), 1);
    };
    // A record as a project file gives it: the part, pins, and no mark of a choice.
    const auto stored = [](const char *scl, const char *sda) {
        return PageAction([scl, sda](Fixture &f) {
            f.link.Downstream()->SetSclPin(scl);
            f.link.Downstream()->SetSdaPin(sda);
            f.page.Refresh();
        });
    };
    QTest::newRow("the part's own pins follow the family") << nothing << toCyclone << "D20 E20" << false << false;
    QTest::newRow("the part's own pins follow to another part and back")
        << nothing << toArria << "AK9 AK10" << false << false;
    QTest::newRow("stored pins that are the part's own follow") << stored("AK9", "AK10") << toCyclone << "D20 E20"
                                                                << false << false;
    QTest::newRow("other stored pins stay") << stored("AL9", "AL10") << toCyclone << "AL9 AL10" << false << false;
    QTest::newRow("pins chosen by a script stay") << PageAction([](Fixture &f) {
        QVERIFY(f.page.SetDownI2cPins("AL9", "B12"));
    }) << toCyclone << "AL9 B12" << true << false;
    QTest::newRow("the part's own pins chosen by a script stay") << PageAction([](Fixture &f) {
        QVERIFY(f.page.SetDownI2cPins("AK9", "AK10"));
    }) << toCyclone << "AK9 AK10" << true << false;
    QTest::newRow("pins typed on the page stay") << PageAction([](Fixture &f) {
        QComboBox *sda = f.Combo("sdaPackagePin_comboBox");
        QTest::keyClick(sda->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sda->lineEdit(), "C12");
    }) << toCyclone << "AK9 C12" << true << false;
    // Chosen on the Cyclone 10, whose table is authored, then moved to an Arria 10 part, whose
    // table is the vendor's and lacks them: they stay, shown as wrong.
    QTest::newRow("chosen pins stay on a part that lacks them") << PageAction([](Fixture &f) {
        QVERIFY(f.page.SetFamily("Cyclone 10"));
        QVERIFY(f.page.SetDownI2cPins("J5", "K5"));
    }) << PageAction([](Fixture &f) { QCOMPARE(f.page.SetPart("10AX066H2F34E2SG"), 1); }) << "J5 K5" << true << true;
}

// When the part changes, I2C pins nobody chose (those the previous part gave, a project file's
// that are the previous part's own) become the new part's; pins the user chose, by a script or
// on the page, or a file's other pins, stay and are judged on the new part.
void tst_LinkCfg::i2cPinsFollowThePartUnlessChosen()
{
    QFETCH(PageAction, before);
    QFETCH(PageAction, change);
    QFETCH(QString, pins);
    QFETCH(bool, chosen);
    QFETCH(bool, red);
    Fixture f;
    QCOMPARE(f.link.Fpga()->Part(), QStringLiteral("10AX048H2F34E2SG"));
    QCOMPARE(f.link.Downstream()->SclPin() + ' ' + f.link.Downstream()->SdaPin(), QStringLiteral("AK9 AK10"));
    before(f);
    change(f);
    QCOMPARE(f.link.Downstream()->SclPin() + ' ' + f.link.Downstream()->SdaPin(), pins);
    QString scl;
    QString sda;
    f.page.DownI2cPins(scl, sda);
    QCOMPARE(scl + ' ' + sda, pins);
    QCOMPARE(f.link.Downstream()->I2cPinsChosen(), chosen);
    for (const char *name : {"sclPackagePin_comboBox", "sdaPackagePin_comboBox"})
        QCOMPARE(LinkPage::RedPixels(f.Combo(name)) > 0, red);
}

void tst_LinkCfg::typedI2cPins_data()
{
    QTest::addColumn<bool>("authored"); // on the Cyclone 10, else the Arria 10
    QTest::addColumn<QString>("typed");  // into the SCL pin
    QTest::addColumn<QString>("stored"); // the record's SCL pin afterwards
    QTest::addColumn<bool>("sclRed");
    QTest::addColumn<bool>("sdaRed");
    QTest::newRow("authored: a ball of its table") << true << "E20" << "E20" << true << true; // the SDA pin's
    QTest::newRow("authored: a ball its table lacks") << true << "J5" << "J5" << false << false;
    QTest::newRow("authored: a constraint after the ball") << true << "J5;x" << "J5" << true << false;
    QTest::newRow("authored: small letters") << true << "j5" << "D20" << true << false;
    QTest::newRow("converted: an I/O pin") << false << "B12" << "B12" << false << false;
    QTest::newRow("converted: a ball it lacks") << false << "J5" << "AK9" << true << false;
    QTest::newRow("converted: a transceiver pin") << false << "A1" << "AK9" << true << false;
}

// A typed SCL pin is stored when the shown part takes it: any ball name on a part whose table is
// authored (shown as right, not red), an I/O pin of a part whose table is the vendor's. What is
// not taken is red and leaves the record's pin as it was (the last one taken while typing); one
// pin for both lines is red in both boxes.
void tst_LinkCfg::typedI2cPins()
{
    QFETCH(bool, authored);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, sclRed);
    QFETCH(bool, sdaRed);
    Fixture f;
    if (authored)
        QVERIFY(f.page.SetFamily("Cyclone 10"));
    QComboBox *scl = f.Combo("sclPackagePin_comboBox");
    QTest::keyClick(scl->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scl->lineEdit(), typed);
    QCOMPARE(scl->currentText(), typed);
    QCOMPARE(f.link.Downstream()->SclPin(), stored);
    QCOMPARE(LinkPage::RedPixels(scl) > 0, sclRed);
    QCOMPARE(LinkPage::RedPixels(f.Combo("sdaPackagePin_comboBox")) > 0, sdaRed);
    const QString grabs = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(grabs));
    QVERIFY(f.Find<QGroupBox>("downstreamLink_groupBox")
                ->grab()
                .save(grabs + "/linkcfg_i2c_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_")
                      + ".png"));
}

void tst_LinkCfg::i2cPinsOnTheCoresBallsAreRefused_data()
{
    QTest::addColumn<PageAction>("before"); // on the Cyclone 10 (table authored), bank GXBL1C, lane 0 on
    QTest::addColumn<QString>("typed");     // into the SCL pin
    QTest::addColumn<PageAction>("after");
    QTest::addColumn<QString>("stored");    // the record's SCL pin afterwards
    QTest::addColumn<QString>("reason");    // shown under the pins; empty: none, and the pin not red
    const PageAction nothing = [](Fixture &) {};
    const auto taken = [](const char *pin, const char *signal) {
        return QStringLiteral("The I2C SCL pin \"%1\" is taken: the core's pin-out places %2 on it.").arg(pin, signal);
    };
    QTest::newRow("lane 0's transmit pin") << nothing << "A7" << nothing << "D20"
                                           << taken("A7", "GXBL1C_TX_CH0p (MGT_TxP0)");
    QTest::newRow("the negative leg of the reference clock") << nothing << "AF7" << nothing << "D20"
                                                             << taken("AF7", "REFCLK_GXBL1C_CHBn (MGT_REFCLK_P0)");
    QTest::newRow("lane 1's transmit pin, lane 1 off") << nothing << "E7" << nothing << "E7" << "";
    QTest::newRow("lane 1 switched on under the pin")
        << nothing << "E7" << PageAction([](Fixture &f) { LinkPage::Click(f.TxBox(1)); }) << "E7"
        << taken("E7", "GXBL1C_TX_CH1p (MGT_TxP1)");
    QTest::newRow("the second clock input chosen under the pin")
        << nothing << "AG7" << PageAction([](Fixture &f) { LinkPage::Click(f.Box("MGTRefClkP1_checkBox")); }) << "AG7"
        << taken("AG7", "REFCLK_GXBL1C_CHTp (MGT_REFCLK_P1)");
    QTest::newRow("lane 0's receive pin, netlist flow") << nothing << "C7" << nothing << "D20"
                                                        << taken("C7", "GXBL1C_RX_CH0p (MGT_RxP0)");
    QTest::newRow("lane 0's receive pin, RTL flow")
        << PageAction([](Fixture &f) { f.page.SetFlow(1); }) << "C7" << nothing << "C7" << "";
    QTest::newRow("the project turned netlist under the receive pin")
        << PageAction([](Fixture &f) { f.page.SetFlow(1); }) << "C7"
        << PageAction([](Fixture &f) { f.page.SetFlow(0); }) << "C7" << taken("C7", "GXBL1C_RX_CH0p (MGT_RxP0)");
}

// On the page, a ball that the core's pin-out gives one of its transceiver or reference-clock
// pins (by the lanes, the clock input and the flow) is not taken as an I2C pin: it is red, the
// reason shows under the pins, and the record keeps its pin. A pin that becomes such a ball when
// a lane or the clock input changes turns red with the reason at once.
void tst_LinkCfg::i2cPinsOnTheCoresBallsAreRefused()
{
    QFETCH(PageAction, before);
    QFETCH(QString, typed);
    QFETCH(PageAction, after);
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    Fixture f;
    QVERIFY(f.page.SetFamily("Cyclone 10"));
    QCOMPARE(f.page.UpTransceiverBank(), QStringLiteral("GXBL1C"));
    QVERIFY(f.page.SetUpTransceiverLanes("000001"));
    before(f);
    QComboBox *scl = f.Combo("sclPackagePin_comboBox");
    QTest::keyClick(scl->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scl->lineEdit(), typed);
    after(f);
    QCOMPARE(f.link.Downstream()->SclPin(), stored);
    QCOMPARE(LinkPage::RedPixels(scl) > 0, !reason.isEmpty());
    QCOMPARE(LinkPage::RedPixels(f.Combo("sdaPackagePin_comboBox")), 0);
    QLabel *shown = f.Label("i2cPinRefusal_label");
    QCOMPARE(shown->isVisible(), !reason.isEmpty());
    QCOMPARE(shown->text(), reason);
    const QString grabs = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(grabs));
    QVERIFY(f.Find<QGroupBox>("downstreamLink_groupBox")
                ->grab()
                .save(grabs + "/linkcfg_i2c_taken_" +
                      QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_") + ".png"));
}

void tst_LinkCfg::referenceClockRange_data()
{
    QTest::addColumn<bool>("clockOut");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<QString>("range");

    const QString device = "Range : 30 MHz to 800 MHz";
    const QString output = "Range : 30 MHz to 280 MHz";
    QTest::newRow("lowest") << false << "30" << true << device;
    QTest::newRow("below the lowest") << false << "29.999999" << false << device;
    QTest::newRow("highest") << false << "800" << true << device;
    QTest::newRow("above the highest") << false << "800.000001" << false << device;
    QTest::newRow("clock output: its highest") << true << "280" << true << output;
    QTest::newRow("clock output: above its highest") << true << "280.000001" << false << output;
    QTest::newRow("clock output: device's lowest") << true << "30" << true << output;
}

void tst_LinkCfg::referenceClockRange()
{
    QFETCH(bool, clockOut);
    QFETCH(QString, typed);
    QFETCH(bool, inRange);
    QFETCH(QString, range);

    Fixture f;
    if (clockOut)
        LinkPage::Click(f.Box("veldrixClockOutput_checkBox"));
    QCOMPARE(f.page.ClockOutputEnable(), clockOut);
    LinkPage::Type(f.Field("refClkFrequency_lineEdit"), typed);
    QCOMPARE(f.page.ClockFrequency(), ParseMegaValue(typed));
    QLabel *label = f.Label("refClkFrequencyRange_label");
    QCOMPARE(label->text(), inRange ? range : range + "\nFrequency out of range!");
    QCOMPARE(f.page.CheckRefClockFrequency(), inRange);
    QCOMPARE(label->palette().color(QPalette::WindowText), inRange ? QColor(Qt::gray) : QColor(Qt::red));
    QCOMPARE(f.Field("refClkFrequency_lineEdit")->palette().color(QPalette::Text) == QColor(Qt::red), !inRange);
}

void tst_LinkCfg::lineRateSetterComparesExactValues()
{
    Fixture f;
    QComboBox *rates = f.Combo("refClockLineRate_comboBox");
    // "4.1" read as a double and scaled is just below 4100000000: the items are compared exactly.
    QVERIFY(rates->findText("4.1") >= 0);
    QVERIFY(f.page.SetUpLineRate(Q_UINT64_C(4100000000)));
    QCOMPARE(rates->currentText(), QStringLiteral("4.1"));
    QCOMPARE(f.page.UpLineRate(), Q_UINT64_C(4100000000));
    // Every item is found by its own value and becomes the record's rate.
    for (const QString &item : LinkPage::Items(rates)) {
        QVERIFY2(f.page.SetUpLineRate(ParseGigaValue(item)), qPrintable(item));
        QCOMPARE(rates->currentText(), item);
        QCOMPARE(f.page.UpLineRate(), ParseGigaValue(item));
    }
    // A rate not offered changes nothing.
    QVERIFY(!f.page.SetUpLineRate(Q_UINT64_C(4100000001)));
    QCOMPARE(rates->currentText(), LinkPage::Items(rates).last());
}

void tst_LinkCfg::aLineRateStaysWhileNoneIsOffered_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a family the transceiver model does not make") << "family";
    QTest::newRow("a frequency out of range, typed") << "typed";
    QTest::newRow("a frequency out of range, refused") << "refused";
}

// While the page offers no line rate at all, none takes the project's place: the rate stays, and
// is shown again once it is offered.
void tst_LinkCfg::aLineRateStaysWhileNoneIsOffered()
{
    QFETCH(QString, how);
    Fixture f;
    const quint64 rate = Q_UINT64_C(6600000000);
    QComboBox *rates = f.Combo("refClockLineRate_comboBox");
    if (how == "family") {
        QCOMPARE(ReadFpga(f.link, "Kintex-7", "xc7k70tfbg484-1"), 0);
        f.link.RefClock()->SetLineRate(qint64(rate));
        f.page.Refresh();
    } else {
        QVERIFY(f.page.SetUpLineRate(rate));
        if (how == "typed")
            LinkPage::Type(f.Field("refClkFrequency_lineEdit"), "5");
        else
            QVERIFY(!f.page.SetClockFrequency(Q_UINT64_C(5000000)));
    }
    // A refused frequency is taken back: its rates are offered again.
    QCOMPARE(rates->count() > 0, how == "refused");
    QCOMPARE(f.page.UpLineRate(), rate);
    QCOMPARE(f.link.RefClock()->LineRate(), qint64(rate));
    if (how == "typed") {
        LinkPage::Type(f.Field("refClkFrequency_lineEdit"), "100");
        QCOMPARE(rates->currentText(), QStringLiteral("6.6"));
        QCOMPARE(f.page.UpLineRate(), rate);
    }
    if (how == "refused")
        QCOMPARE(rates->currentText(), QStringLiteral("6.6"));
}

void tst_LinkCfg::rateDivisions_data()
{
    QTest::addColumn<quint64>("refClock");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("divisions");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("downRate");

    const quint64 mhz156 = 156250000;
    const quint64 mhz100 = 100000000;
    QTest::newRow("10.3125 below 8") << mhz156 << "10.3125" << QStringList{"1", "2", "4"} << 8 << 4 << "2.578125";
    QTest::newRow("10.3125 by 2") << mhz156 << "10.3125" << QStringList{"1", "2", "4"} << 2 << 2 << "5.15625";
    QTest::newRow("3.2 makes 1.6") << mhz100 << "3.2" << QStringList{"1", "2"} << 8 << 2 << "1.6";
    QTest::newRow("2.5 undivided") << mhz100 << "2.5" << QStringList{"1"} << 4 << 1 << "2.5";
    QTest::newRow("11.3 by 4") << mhz100 << "11.3" << QStringList{"1", "2", "4"} << 4 << 4 << "2.825";
}

void tst_LinkCfg::rateDivisions()
{
    QFETCH(quint64, refClock);
    QFETCH(QString, rate);
    QFETCH(QStringList, divisions);
    QFETCH(int, preferred);
    QFETCH(int, used);
    QFETCH(QString, downRate);

    Fixture f;
    QVERIFY(f.page.SetClockFrequency(refClock));
    // A low rate first: the list shrinks, then grows again with the rate.
    QVERIFY(f.page.SetUpLineRate(ParseGigaValue(LinkPage::Items(f.Combo("refClockLineRate_comboBox")).last())));
    QCOMPARE(LinkPage::Items(f.Combo("downLineRateDivision_comboBox")), QStringList{"1"});
    QVERIFY(f.page.SetUpLineRate(ParseGigaValue(rate)));
    QVERIFY(f.page.SetDownPreferredRateDivision(preferred));

    QCOMPARE(LinkPage::Items(f.Combo("downLineRateDivision_comboBox")), divisions);
    QCOMPARE(f.page.MaxDownRateDivision(), divisions.last().toInt());
    QCOMPARE(f.page.DownPreferredRateDivision(), preferred);
    QCOMPARE(f.page.DownRateDivision(), used);
    QCOMPARE(f.Combo("downLineRateDivision_comboBox")->currentText(), QString::number(used));
    QCOMPARE(f.Field("downLineRate_lineEdit")->text(), downRate);
}

void tst_LinkCfg::preferredDivisionIsOneOfTheReceivers_data()
{
    QTest::addColumn<int>("division");
    QTest::addColumn<bool>("accepted");
    for (int division : {-1, 0, 3, 5, 6, 7, 9, 16})
        QTest::newRow(qPrintable(QString::number(division))) << division << false;
    for (int division : {1, 2, 4, 8})
        QTest::newRow(qPrintable(QString::number(division))) << division << true;
}

void tst_LinkCfg::preferredDivisionIsOneOfTheReceivers()
{
    QFETCH(int, division);
    QFETCH(bool, accepted);
    Fixture f;
    QVERIFY(f.page.SetDownPreferredRateDivision(2));
    QCOMPARE(f.page.SetDownPreferredRateDivision(division), accepted);
    QCOMPARE(f.page.DownPreferredRateDivision(), accepted ? division : 2);
    // At 10 Gb/s every division down to 4 is made.
    QCOMPARE(f.page.DownRateDivision(), std::min(f.page.DownPreferredRateDivision(), 4));
}

void tst_LinkCfg::storedDivisionOutsideTheListCountsAsEight_data()
{
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << 0;
    QTest::newRow("3") << 3;
    QTest::newRow("16") << 16;
    QTest::newRow("-2") << -2;
}

void tst_LinkCfg::storedDivisionOutsideTheListCountsAsEight()
{
    QFETCH(int, stored);
    Fixture f;
    QVERIFY(f.page.SetUpLineRate(ParseGigaValue("3.2")));
    f.link.Downstream()->SetPreferredLinkRateDivision(stored);
    f.page.Refresh();
    // As 8: the largest division the rate allows, 2 at 3.2 Gb/s.
    QCOMPARE(f.page.DownRateDivision(), 2);
    QCOMPARE(f.Field("downLineRate_lineEdit")->text(), QStringLiteral("1.6"));
    QCOMPARE(f.page.DownPreferredRateDivision(), stored);
}

void tst_LinkCfg::referenceClockDialogAppliesClockAndRate_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("clock");
    // The rate the page offers at the applied clock.
    QTest::addColumn<QString>("offered");

    QTest::newRow("exact clock") << "6.25" << "156.25" << "6.25";
    // 6.4 Gb/s / 212: the dialog gives the clock in whole Hz, the page offers the rate a few
    // bit/s off and must keep it rather than fall back to its default.
    QTest::newRow("clock rounded to whole Hz") << "6.4" << "30.188679" << "6.399999948";
}

void tst_LinkCfg::referenceClockDialogAppliesClockAndRate()
{
    QFETCH(QString, rate);
    QFETCH(QString, clock);
    QFETCH(QString, offered);

    Fixture f;
    LinkPage::Click(f.TxBox(0));
    LinkPage::Click(f.TxBox(1));
    QString chosenRate;
    QString chosenClock;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        auto *rates = dialog->findChild<QComboBox *>("lineRate_comboBox");
        auto *clocks = dialog->findChild<QComboBox *>("matchingFrequencies_comboBox");
        rates->setCurrentIndex(rates->findText(rate));
        clocks->setCurrentIndex(clocks->findText(clock));
        chosenRate = rates->currentText();
        chosenClock = clocks->currentText();
        dialog->findChild<QPushButton *>("apply_pushButton")->click();
    });
    QTest::mouseClick(f.Label("refClkFrequency_label"), Qt::LeftButton);

    QCOMPARE(chosenRate, rate);
    QCOMPARE(chosenClock, clock);
    QCOMPARE(f.page.ClockFrequency(), ParseMegaValue(chosenClock));
    QCOMPARE(f.page.UpLineRate(), ParseGigaValue(offered));
    QCOMPARE(f.Field("refClkFrequency_lineEdit")->text(), chosenClock);
    QCOMPARE(f.Combo("refClockLineRate_comboBox")->currentText(), offered);
    // The link rate follows at once: two lanes.
    QCOMPARE(f.Field("refclockLinkRate_lineEdit")->text(), FormatGigaValue(2 * ParseGigaValue(offered)));
    QVERIFY(f.page.CheckRefClockFrequency());

    // Closing the dialog changes nothing.
    ModalDialogs::WhenModal([](QWidget *dialog) { dialog->findChild<QPushButton *>("close_pushButton")->click(); });
    QTest::mouseClick(f.Label("refClkFrequency_label"), Qt::LeftButton);
    QCOMPARE(f.page.ClockFrequency(), ParseMegaValue(chosenClock));
    QCOMPARE(f.page.UpLineRate(), ParseGigaValue(offered));
}

void tst_LinkCfg::otherVendorsFamilyIsNotOffered_data()
{
    QTest::addColumn<PageAction>("choose");
    QTest::newRow("searched part") << PageAction([](Fixture &f) {
        LinkPage::Type(f.Field("fpgaSearch_lineEdit"), "xc7k");
        QCOMPARE(f.Field("fpgaSearch_lineEdit")->palette().color(QPalette::Text), QColor(Qt::red));
    });
    QTest::newRow("part from a script") << PageAction([](Fixture &f) { QCOMPARE(f.page.SetPart("xc7k70t"), 0); });
    QTest::newRow("family from a script") << PageAction([](Fixture &f) { QVERIFY(!f.page.SetFamily("Kintex-7")); });
}

// The database also holds a Kintex-7, whose core no Quartus builds: the family list leaves it out
// and neither the search nor a script reaches it; the device stays the one chosen.
void tst_LinkCfg::otherVendorsFamilyIsNotOffered()
{
    QFETCH(PageAction, choose);
    Fixture f;
    QCOMPARE(LinkPage::Items(f.Combo("fpgaFamily_comboBox")), (QStringList{"Arria 10", "Cyclone 10"}));
    QCOMPARE(f.page.SetPart("10CX085"), 1);
    choose(f);
    QCOMPARE(f.link.Fpga()->Family(), QStringLiteral("Cyclone 10"));
    QCOMPARE(f.link.Fpga()->Part(), QStringLiteral("10CX085YU484E5G"));
    QCOMPARE(f.page.Family(), QStringLiteral("Cyclone 10"));
    QCOMPARE(f.page.Part(), QStringLiteral("10CX085YU484E5G"));
}

// A project file's Kintex-7 part (which an insertion run refuses): the family list, which does not
// offer it, shows no family rather than the one shown before; the getter answers the project's.
void tst_LinkCfg::otherVendorsPartFromAFileShowsNoFamily()
{
    Fixture f;
    QCOMPARE(ReadFpga(f.link, "Kintex-7", "xc7k70tfbg484-1"), 0);
    QCOMPARE(f.link.Fpga()->Family(), QStringLiteral("Kintex-7"));
    f.page.Refresh();
    QCOMPARE(f.Combo("fpgaFamily_comboBox")->currentIndex(), -1);
    QCOMPARE(f.page.Family(), QStringLiteral("Kintex-7"));
    QCOMPARE(f.link.Fpga()->Part(), QStringLiteral("xc7k70tfbg484-1"));
}

// Clearing the search ends it: the part chosen before stays (not the database's first part, which
// every part name begins with an empty text of), and the field does not turn red. Nor does a
// script's empty part choose one.
void tst_LinkCfg::emptyingTheSearchKeepsThePart()
{
    Fixture f;
    QLineEdit *search = f.Field("fpgaSearch_lineEdit");
    LinkPage::Type(search, "10cx");
    QCOMPARE(f.link.Fpga()->Part(), QStringLiteral("10CX085YU484E5G"));
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(search->text(), QString());
    QCOMPARE(f.link.Fpga()->Family(), QStringLiteral("Cyclone 10"));
    QCOMPARE(f.link.Fpga()->Part(), QStringLiteral("10CX085YU484E5G"));
    QCOMPARE(f.page.Part(), QStringLiteral("10CX085YU484E5G"));
    QCOMPARE(f.page.SetPart(QString()), 0);
    QCOMPARE(f.link.Fpga()->Part(), QStringLiteral("10CX085YU484E5G"));
    QVERIFY(search->palette().color(QPalette::Text) != QColor(Qt::red));

    const QString grabs = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(grabs));
    QVERIFY(f.page.grab().save(grabs + "/linkcfg_search_emptied.png"));
    QCOMPARE(LinkPage::RedPixels(search), 0);
}

QTEST_MAIN(tst_LinkCfg)

// A project file's part that the database does not know: the page shows no part, package or
// speed grade (not the family's first part, which a run would then have used without anyone
// choosing it); the part getter answers the part as the file names it, the others nothing.
// Choosing a package picks a part as usual.
void tst_LinkCfg::unknownPartStaysEmptyUntilChosen()
{
    Fixture f;
    QCOMPARE(ReadFpga(f.link, "Arria 10", "10AX999;exec"), 0);
    f.page.Refresh();
    QCOMPARE(f.link.Fpga()->Part(), QString());
    QCOMPARE(f.link.Fpga()->UnknownPart(), QStringLiteral("10AX999;exec"));
    QCOMPARE(f.page.Family(), QStringLiteral("Arria 10"));
    QCOMPARE(f.Combo("fpgaPart_comboBox")->currentIndex(), -1);
    QCOMPARE(f.page.Part(), QStringLiteral("10AX999;exec"));
    QCOMPARE(f.page.Package(), QString());
    QCOMPARE(f.page.SpeedGrade(), QString());

    f.Combo("fpgaPackage_comboBox")->setCurrentIndex(0);
    QVERIFY(!f.link.Fpga()->Part().isEmpty());
    QCOMPARE(f.page.Part(), f.link.Fpga()->Part());
    QCOMPARE(f.link.Fpga()->UnknownPart(), QString());
}

#include "tst_LinkCfg.moc"
