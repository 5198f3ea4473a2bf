// The link configuration page as a user meets it: the real main window on a new project over the
// test device database, every step a key or a click on the page's widgets, the message boxes
// recorded; then the project saved by the window, read back by a fresh model and reopened.

#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FrequencyValues.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBLinkSettings.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "ui/coreinsertion/LinkPage.h"
#include "ui/coreinsertion/link/LinkCfg.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>

using LinkPage::Click;
using LinkPage::Items;
using LinkPage::RedPixels;
using LinkPage::Type;

namespace {

// The part a new project starts with; the walk leaves it and returns to it several times, so a
// wrong reset to the default shows as a different part number.
const QString kPart = QStringLiteral("10AX048H2F34E2SG");

// The line rates offered for the fixture's Arria 10 part at a 100 MHz reference clock and a
// 0.95 V transceiver supply, highest first: what its transmitter makes from 100 MHz (steps of
// 100 Mb/s, halved and quartered below 6.4 and 3.2 Gb/s), without the probe's gap between its
// quad PLL bands (8 to 9.8 Gb/s), up to the 11.3 Gb/s its receiver locks to at 0.95 V and down to
// the probe receiver's 1.6 Gb/s.
QStringList RatesAt100MHz()
{
    QStringList rates;
    // Both bounds are included. The cast to quint64 comes before the multiplication because 11300
    // * 1000000 = 11,300,000,000 does not fit a 32-bit int.
    auto add = [&rates](int fromMbps, int toMbps, int stepMbps) {
        for (int mbps = fromMbps; mbps >= toMbps; mbps -= stepMbps)
            rates << FormatGigaValue(quint64(mbps) * 1000000);
    };
    // The four bands give 16 + 17 + 64 + 64 = 161 rates, the count walkSaveAndReopen checks. Each
    // later band starts below the end of the one before it (6400 is followed by 6350, 3200 by
    // 3175), so that no rate appears twice and the order stays descending, which the comparison
    // with the combo's items needs.
    add(11300, 9800, 100);
    add(8000, 6400, 100);
    add(6350, 3200, 50);
    add(3175, 1600, 25);
    return rates;
}

// Every widget of the page that the user reads: none is squeezed below what it needs.
QStringList ClippedWidgets(QWidget *page)
{
    QStringList clipped;
    // The search goes through nested widgets too. isVisibleTo(page) leaves out what is hidden
    // within the page, such as the stacked widget's page that is not current, so a caller must
    // switch the page to each variant and ask again.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        // The editor inside an editable combo is sized by the combo.
        if (!w->isVisibleTo(page) || w->objectName().startsWith("qt_") || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        // Containers are passed over: only widgets that carry text or a choice count.
        // QAbstractButton covers the check boxes, radio buttons and push buttons.
        if (!qobject_cast<QLabel *>(w) && !qobject_cast<QComboBox *>(w) && !qobject_cast<QLineEdit *>(w) &&
            !qobject_cast<QAbstractButton *>(w))
            continue;
        const QSize need = w->minimumSizeHint();
        // One dimension too small is enough. A widget without a minimum hint reports -1 x -1 and
        // so never counts as clipped. An entry reads like "name 40x20 < 55x22", the size it has
        // before the size it needs.
        if (w->width() < need.width() || w->height() < need.height())
            clipped << QStringLiteral("%1 %2x%3 < %4x%5")
                           .arg(w->objectName())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(need.width())
                           .arg(need.height());
    }
    return clipped;
}

} // namespace

// Each test makes its own window through NewProject() and works on that window's page, with
// message boxes going to a recorder instead of the screen. The recorder's list grows until a test
// clears it, so the checks for an empty list also catch a box that an earlier step raised
// unexpectedly.
class TestLinkConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void walkSaveAndReopen();
    void storedValuesOutsideThePageOpenSafely_data();
    void storedValuesOutsideThePageOpenSafely();
    void bothDownstreamVariantsAsDrawn();
    void anOpenedFileIsShownAsItIs_data();
    void anOpenedFileIsShownAsItIs();
    void theProjectsFlowDecidesWhichReceivePinIsTaken_data();
    void theProjectsFlowDecidesWhichReceivePinIsTaken();

private:
    // The window on a new project, the link page shown.
    LinkCfg *NewProject();
    // Finds a widget of the page by object name and type; a name that exists with another type
    // counts as missing. qFatal ends the program there, so the callers use the result without a
    // null check. m_page must be set, which holds once NewProject() has succeeded.
    template <class T>
    T *W(const char *name)
    {
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QComboBox *Combo(const char *name) { return W<QComboBox>(name); }
    QLineEdit *Field(const char *name) { return W<QLineEdit>(name); }
    QCheckBox *Box(const char *name) { return W<QCheckBox>(name); }
    // For lane 3 the name is "MGTTxP3_checkBox". The temporary string behind qPrintable lives
    // until the whole expression ends, which is long enough for the lookup.
    QCheckBox *TxBox(int lane) { return Box(qPrintable(QStringLiteral("MGTTxP%1_checkBox").arg(lane))); }
    QCheckBox *RxBox(int lane) { return Box(qPrintable(QStringLiteral("MGTRxP%1_checkBox").arg(lane))); }
    // Asks the window again on each call, so that after a close and a reopen it reaches the
    // settings of the project then open. A pointer kept from before the close must not be used for
    // that.
    CfgDBLinkSettings *Link() { return m_window->Project()->CoreInsertion()->LinkSettings(); }

    // The window is given the address of this object, so it is a member declared before m_window
    // and is destroyed after it.
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    QScopedPointer<QTemporaryDir> m_folder;
    QScopedPointer<BoxRecorder> m_boxes;
    // Declared after the folder and the recorder: members are destroyed in reverse order, so the
    // window goes first here as well as in cleanup().
    QScopedPointer<MainWindow> m_window;
    // Not owned: the page is a child of the window and goes with it.
    LinkCfg *m_page = nullptr;
    QString m_file;
};

void TestLinkConfiguration::initTestCase()
{
    // Set before the first window is made, as the page loads its devices from this folder.
    SetFpgaDbFolder(LinkPage::FixtureDatabase());
}

void TestLinkConfiguration::init()
{
    // The folder and the recorder exist before NewProject() makes a window, so that a box raised
    // while the window starts is already recorded. The settings are cleared first too, so that the
    // window does not start from what an earlier test stored.
    m_folder.reset(new QTemporaryDir);
    m_boxes.reset(new BoxRecorder);
    AppPersistentSettings().clear();
}

void TestLinkConfiguration::cleanup()
{
    // The window goes first, while the recorder still takes its message boxes and the folder with
    // its project file still exists. QtTest calls cleanup() after a failed test too, so this order
    // also holds for a project left open in the middle of a walk.
    m_window.reset();
    m_boxes.reset();
    m_folder.reset();
    m_page = nullptr;
}

// Makes the window, waits until it is on screen and creates the project "link" through the New
// Project dialog in the test's folder. It returns null when the window does not appear, the page
// is missing or hidden, or the window holds another file than m_file; the tests check the result
// before they touch the page.
LinkCfg *TestLinkConfiguration::NewProject()
{
    m_window.reset(new MainWindow);
    m_window->SetCommandLine(&m_noArguments);
    if (!QTest::qWaitFor([&] { return m_window->isVisible(); }, Waits::ReplyMs))
        return nullptr;
    // A fixed size, so that the layout checks and the saved pictures do not depend on the default
    // size of the window.
    m_window->resize(1280, 1000);
    // Registered before the action is triggered: the dialog is modal and trigger() does not return
    // until it is closed, so that the fields have to be filled and the button clicked from inside
    // the dialog's own event loop.
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("projecName_lineEdit")->setText("link");
        dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(m_folder->path());
        dialog->findChild<QPushButton *>("create_pushButton")->click();
    });
    m_window->findChild<QAction *>("action_New_Project")->trigger();
    // The dialog got the name "link" and this folder, so link.vpj is the path the window must
    // report; the test below compares the two.
    m_file = m_folder->filePath("link.vpj");
    m_page = m_window->findChild<LinkCfg *>();
    if (!m_page || !m_page->isVisible() || m_window->ProjectFile() != m_file)
        return nullptr;
    return m_page;
}

// One long walk in which each step starts from the state the last one left, so a step can't be
// moved or removed without following the values after it. Boxes are counted from an empty list,
// which is why each expected box is cleared once it has been checked.
void TestLinkConfiguration::walkSaveAndReopen()
{
    QVERIFY(NewProject());
    CfgDBLinkSettings *link = Link();
    // The database is loaded once, by the page: the new project knows its part.
    QVERIFY(!m_window->Log()->TextView()->toPlainText().contains("is not in the device database"));
    // The model and the page are asked separately: a part stored but not shown, or shown but not
    // stored, fails here.
    QCOMPARE(link->Fpga()->Part(), kPart);
    QCOMPARE(m_page->Family(), QStringLiteral("Arria 10"));

    // ---- Device: keys on the four combos ---------------------------------------------------
    QCOMPARE(Items(Combo("fpgaFamily_comboBox")), (QStringList{"Arria 10", "Cyclone 10"}));
    // A Down key on a closed combo takes the next item as a user's choice. The family change must
    // carry the part along, and the way back must land on the first family's own default part.
    QTest::keyClick(Combo("fpgaFamily_comboBox"), Qt::Key_Down);
    QCOMPARE(link->Fpga()->Family(), QStringLiteral("Cyclone 10"));
    QCOMPARE(link->Fpga()->Part(), QStringLiteral("10CX085YU484E5G"));
    QCOMPARE(Combo("fpgaPart_comboBox")->currentText(), QStringLiteral("10CX085YU484E5G"));
    QTest::keyClick(Combo("fpgaFamily_comboBox"), Qt::Key_Up);
    QCOMPARE(link->Fpga()->Part(), kPart);

    QCOMPARE(Items(Combo("fpgaPackage_comboBox")), (QStringList{"F34", "F45"}));
    // F45 is offered with the single speed grade -E1, so changing the package has to replace the
    // grade, the part and the transceiver bank together.
    QTest::keyClick(Combo("fpgaPackage_comboBox"), Qt::Key_Down);
    QCOMPARE(link->Fpga()->Package(), QStringLiteral("F45"));
    QCOMPARE(link->Fpga()->Part(), QStringLiteral("10AX115S2F45E1SG"));
    QCOMPARE(Items(Combo("fpgaSpeedGrade_comboBox")), QStringList{"-E1"});
    QCOMPARE(Combo("upstreamTransceiverBank_comboBox")->currentText(), QStringLiteral("GXBR4C"));
    QTest::keyClick(Combo("fpgaPackage_comboBox"), Qt::Key_Up);
    QCOMPARE(link->Fpga()->Part(), kPart);
    QCOMPARE(Items(Combo("fpgaSpeedGrade_comboBox")), (QStringList{"-E2", "-I3"}));
    QTest::keyClick(Combo("fpgaSpeedGrade_comboBox"), Qt::Key_Down);
    QCOMPARE(link->Fpga()->SpeedGrade(), QStringLiteral("-I3"));
    QCOMPARE(link->Fpga()->Part(), QStringLiteral("10AX048H2F34I3SG"));
    QTest::keyClick(Combo("fpgaSpeedGrade_comboBox"), Qt::Key_Up);
    // Package F34 and grade -E2 leave two parts. The step ends on the second one, so that the
    // search below has to bring kPart back itself.
    QCOMPARE(Items(Combo("fpgaPart_comboBox")), (QStringList{kPart, "10AX066H2F34E2SG"}));
    QTest::keyClick(Combo("fpgaPart_comboBox"), Qt::Key_Down);
    QCOMPARE(link->Fpga()->Part(), QStringLiteral("10AX066H2F34E2SG"));

    // ---- Part search ------------------------------------------------------------------------
    QLineEdit *search = Field("fpgaSearch_lineEdit");
    // Lower case and the beginning of a number are enough, and the package follows the part found.
    Type(search, "10ax115");
    QCOMPARE(link->Fpga()->Part(), QStringLiteral("10AX115S2F45E1SG"));
    QCOMPARE(link->Fpga()->Package(), QStringLiteral("F45"));
    QVERIFY(search->palette().color(QPalette::Text) != QColor(Qt::red));
    // Text that matches nothing turns red while the model and the page both keep the part found
    // before.
    Type(search, "zz");
    QCOMPARE(search->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(link->Fpga()->Part(), QStringLiteral("10AX115S2F45E1SG"));
    QCOMPARE(m_page->Part(), QStringLiteral("10AX115S2F45E1SG"));
    // The first 14 characters are "10AX048H2F34E2". Twelve would also fit 10AX048H2F34I3SG; the
    // 13th separates the two speed grades, so this search has one answer.
    Type(search, kPart.left(14));
    QCOMPARE(link->Fpga()->Part(), kPart);
    QCOMPARE(link->Fpga()->SpeedGrade(), QStringLiteral("-E2"));
    QVERIFY(search->palette().color(QPalette::Text) != QColor(Qt::red));

    // ---- The bank without lanes 2 and 3 ------------------------------------------------------
    QComboBox *bank = Combo("upstreamTransceiverBank_comboBox");
    QCOMPARE(Items(bank), (QStringList{"GXBL1C", "GXBL1D"}));
    // GXBL1D lacks lanes 2 and 3. The downstream bank has no choice of its own here: its read-only
    // text follows the upstream bank.
    QTest::keyClick(bank, Qt::Key_Down);
    QCOMPARE(link->Upstream()->Bank(), QStringLiteral("GXBL1D"));
    QCOMPARE(Field("downstreamTransceiverBank_lineEdit")->text(), QStringLiteral("GXBL1D"));
    for (int lane = 0; lane < 6; ++lane) {
        const bool pin = lane != 2 && lane != 3;
        const QString row = QStringLiteral("MGTTxP%1").arg(lane);
        // A lane without a pin has an empty field and its boxes cannot be ticked; for the other
        // four lanes both checks turn round.
        QCOMPARE(Field(qPrintable(row + "_lineEdit"))->text().isEmpty(), !pin);
        QCOMPARE(TxBox(lane)->isEnabled(), pin);
        QCOMPARE(RxBox(lane)->isEnabled(), pin);
        if (!pin) {
            QVERIFY(!W<QLabel>(qPrintable(row + "_label"))->isEnabled());
            QVERIFY(Field(qPrintable(QStringLiteral("MGTRxP%1_lineEdit").arg(lane)))->text().isEmpty());
        }
    }
    // Lane 0 is A2 in this bank and A1 in GXBL1C, checked after the way back, so the fields must
    // be refilled on each change of bank.
    QCOMPARE(Field("MGTTxP0_lineEdit")->text(), QStringLiteral("A2"));
    QCOMPARE(Field("MGTType_lineEdit")->text(), QStringLiteral("GX"));
    QCOMPARE(link->Upstream()->MgtType(), QStringLiteral("GX"));
    QCOMPARE(link->Downstream()->MgtType(), QStringLiteral("GX"));
    // The clock bank stays where it was until the user moves it.
    QComboBox *clockBank = Combo("refClockTransceiverBank_comboBox");
    QCOMPARE(clockBank->currentText(), QStringLiteral("GXBL1C"));
    QCOMPARE(Field("MGTRefClkP0_lineEdit")->text(), QStringLiteral("AE1"));
    // GXBL1D has one reference clock input: the second field is emptied and its box disabled, and
    // the return to GXBL1C must enable the box again.
    QTest::keyClick(clockBank, Qt::Key_Down);
    QCOMPARE(link->RefClock()->Bank(), QStringLiteral("GXBL1D"));
    QCOMPARE(Field("MGTRefClkP0_lineEdit")->text(), QStringLiteral("U2"));
    QVERIFY(!Field("MGTRefClkP1_lineEdit")->isEnabled());
    QVERIFY(Field("MGTRefClkP1_lineEdit")->text().isEmpty());
    QVERIFY(!Box("MGTRefClkP1_checkBox")->isEnabled());
    QTest::keyClick(clockBank, Qt::Key_Up);
    QVERIFY(Box("MGTRefClkP1_checkBox")->isEnabled());
    QTest::keyClick(bank, Qt::Key_Up);
    QCOMPARE(link->Upstream()->Bank(), QStringLiteral("GXBL1C"));
    QCOMPARE(Field("MGTTxP0_lineEdit")->text(), QStringLiteral("A1"));
    QCOMPARE(Field("MGTTxP2_lineEdit")->text(), QStringLiteral("J1"));
    QCOMPARE(Field("MGTRefClkP1_lineEdit")->text(), QStringLiteral("AG1"));
    QVERIFY(TxBox(2)->isEnabled());
    QVERIFY(m_boxes->boxes.isEmpty());

    // ---- Upstream lanes: four at most --------------------------------------------------------
    for (int lane = 0; lane < 4; ++lane)
        Click(TxBox(lane));
    // In this text lane 0 is the first character: lanes 0 to 3 read "111100".
    QCOMPARE(m_page->UpTransceiverLanes(), QStringLiteral("111100"));
    QVERIFY(m_boxes->boxes.isEmpty());
    // The fifth lane is refused: one error box, the tick taken back, nothing stored, and the four
    // lanes chosen before stay as they were.
    Click(TxBox(4));
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes.at(0).kind, VelMsgBox::Kind::Critical);
    QCOMPARE(m_boxes->boxes.at(0).title, QStringLiteral("Upstream MGT Pin Selection Error"));
    QCOMPARE(m_boxes->boxes.at(0).text, QStringLiteral("The maximum number of upstream links is 4."));
    QVERIFY(!TxBox(4)->isChecked());
    QVERIFY(!link->Upstream()->EnableMGT(4));
    QCOMPARE(m_page->UpTransceiverLanes(), QStringLiteral("111100"));
    m_boxes->boxes.clear();

    // ---- Connector and downstream link -------------------------------------------------------
    auto *i2c = W<QRadioButton>("downstreamUseI2C_radioButton");
    auto *transceiver = W<QRadioButton>("downstreamUseTransceiver_radioButton");
    auto *stack = W<QStackedWidget>("stackedWidget");
    // Choosing SFP switches the downstream link to the transceiver without a box, since the user
    // changed the connector directly. In the other direction, where a link button changes the
    // connector, the page tells the user so.
    QTest::keyClick(Combo("connector_comboBox"), Qt::Key_Down);
    QCOMPARE(Combo("connector_comboBox")->currentText(), QStringLiteral("SFP"));
    QVERIFY(transceiver->isChecked());
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("upstreamTransceiver_page"));
    QCOMPARE(link->Connector()->Type(), 1);
    QCOMPARE(link->Downstream()->LinkType(), 1);
    QVERIFY(m_boxes->boxes.isEmpty());
    // The second round clicks a radio button that is already checked, with the connector already
    // on HDMI. Such a click changes no state, so toggled() is not emitted, yet the box must come
    // again.
    for (int round = 0; round < 2; ++round) {
        Click(i2c);
        QCOMPARE(m_boxes->boxes.size(), 1);
        QCOMPARE(m_boxes->boxes.at(0).kind, VelMsgBox::Kind::Information);
        QCOMPARE(m_boxes->boxes.at(0).title, QStringLiteral("Changed Connector Type"));
        QCOMPARE(m_boxes->boxes.at(0).text, QStringLiteral("Connector type has been set to HDMI."));
        QCOMPARE(Combo("connector_comboBox")->currentText(), QStringLiteral("HDMI"));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("upstreamI2C_page"));
        QCOMPARE(link->Downstream()->LinkType(), 0);
        m_boxes->boxes.clear();
    }
    Click(transceiver);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes.at(0).text, QStringLiteral("Connector type has been set to SFP."));
    QCOMPARE(link->Connector()->Type(), 1);
    m_boxes->boxes.clear();

    // A downstream lane without its upstream lane, then an upstream lane taken from under the
    // chosen downstream lane.
    const QString without = "A downstream MGT pin can not be selected when the corresponding upstream MGT "
                            "pin is not selected.\n\n";
    // Lane 2 leaves "111100" as "110100", so that its downstream box has no upstream lane behind
    // it and the click on it below must be refused.
    Click(TxBox(2));
    QCOMPARE(m_page->UpTransceiverLanes(), QStringLiteral("110100"));
    Click(RxBox(2));
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes.at(0).kind, VelMsgBox::Kind::Critical);
    QCOMPARE(m_boxes->boxes.at(0).title, QStringLiteral("Downstream MGT Pin Selection Error"));
    QCOMPARE(m_boxes->boxes.at(0).text, without + "Please select a different downstream MGT pin.");
    QCOMPARE(m_page->DownTransceiverLane(), QStringLiteral("000000"));
    QVERIFY(!RxBox(2)->isChecked());
    m_boxes->boxes.clear();
    // Lane 1 is still on upstream and is accepted. The downstream text runs the other way from the
    // upstream one: lane 0 is its last character, so lane 1 reads "000010".
    Click(RxBox(1));
    QVERIFY(m_boxes->boxes.isEmpty());
    QCOMPARE(m_page->DownTransceiverLane(), QStringLiteral("000010"));
    // Taking away the upstream lane is allowed; the downstream lane that depended on it is
    // switched off with it, and a longer text tells the user.
    Click(TxBox(1));
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes.at(0).text,
             without + "The selected downstream MGT pin will now be disabled.\nPlease select a different "
                       "downstream MGT pin.");
    QCOMPARE(m_page->DownTransceiverLane(), QStringLiteral("000000"));
    QVERIFY(!RxBox(1)->isChecked());
    m_boxes->boxes.clear();
    // The lanes kept: 0 and 3 up, 0 down.
    Click(RxBox(0));
    // Upstream has lost lanes 2 and 1: "111100", "110100", "100100". Downstream lane 0 reads
    // "000001", the same lane at the opposite end of the text.
    QCOMPARE(m_page->UpTransceiverLanes(), QStringLiteral("100100"));
    QCOMPARE(m_page->DownTransceiverLane(), QStringLiteral("000001"));
    QVERIFY(m_boxes->boxes.isEmpty());

    // I2C pins: a typed location the part lacks is red and not stored; 1.8 V needs a shifter.
    Click(i2c);
    // Drops the box about the connector that this click raises, which was checked above.
    m_boxes->boxes.clear();
    QComboBox *scl = Combo("sclPackagePin_comboBox");
    QCOMPARE(Items(scl), (QStringList{"AK9", "AK10", "AL9", "AL10", "B12", "C12"}));
    // Ctrl+A selects the old text so that the first key replaces it. Without it the keys would be
    // added to the location already there.
    QTest::keyClick(scl->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scl->lineEdit(), "B12");
    QCOMPARE(link->Downstream()->SclPin(), QStringLiteral("B12"));
    QCOMPARE(scl->styleSheet(), QString());
    QTest::keyClick(scl->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    // The text passes through "B" and "B1" before it is "B13"; none of them is offered, and the
    // model must still hold B12 at the end.
    QTest::keyClicks(scl->lineEdit(), "B13");
    QCOMPARE(scl->styleSheet(), QStringLiteral("QComboBox:editable { color: red; }"));
    QCOMPARE(link->Downstream()->SclPin(), QStringLiteral("B12"));
    QTest::keyClick(scl->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scl->lineEdit(), "C12");
    QCOMPARE(link->Downstream()->SclPin(), QStringLiteral("C12"));
    QComboBox *sda = Combo("sdaPackagePin_comboBox");
    QTest::keyClick(sda->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sda->lineEdit(), "AL10");
    QCOMPARE(link->Downstream()->SdaPin(), QStringLiteral("AL10"));

    QLabel *shifter = W<QLabel>("ioVoltageWarning_label");
    QVERIFY(!shifter->isVisible());
    QComboBox *sdaStandard = Combo("sdaIoStandard_comboBox");
    // Goes up from whatever standard is the default to index 2. If the default were already below
    // 2 the loop would do nothing and the next check would fail.
    while (sdaStandard->currentIndex() > 2)
        QTest::keyClick(sdaStandard, Qt::Key_Up);
    QCOMPARE(sdaStandard->currentText(), QStringLiteral("1.8 V LVCMOS"));
    QCOMPARE(link->Downstream()->SdaType(), 2);
    QVERIFY(shifter->isVisible());
    // One step on is index 3, 2.5 V LVCMOS, for which the warning goes away again.
    QTest::keyClick(sdaStandard, Qt::Key_Down);
    QVERIFY(!shifter->isVisible());
    QCOMPARE(link->Downstream()->SdaType(), 3);
    QVERIFY(m_boxes->boxes.isEmpty());

    // ---- Reference clock and line rates ------------------------------------------------------
    QLineEdit *frequency = Field("refClkFrequency_lineEdit");
    QLabel *range = W<QLabel>("refClkFrequencyRange_label");
    QComboBox *rates = Combo("refClockLineRate_comboBox");
    // The field is in MHz and the model in Hz; the supply is stored in millivolts, 950 for 0.95 V.
    // Both must hold here, since RatesAt100MHz() is worked out for exactly this pair.
    Type(frequency, "100");
    QCOMPARE(link->RefClock()->Frequency(), Q_INT64_C(100000000));
    QCOMPARE(Combo("vccgxb_comboBox")->currentText(), QStringLiteral("0.95 V"));
    QCOMPARE(link->RefClock()->VccGxb(), 950);
    const QStringList golden = RatesAt100MHz();
    // The size is checked first, so that a wrong table in the test is told apart from a wrong list
    // on the page.
    QCOMPARE(golden.size(), 161);
    QCOMPARE(Items(rates), golden);
    // The stored rate was not offered: the first rate not above 10 Gb/s.
    QCOMPARE(rates->currentText(), QStringLiteral("10"));
    // Takes each rate through text, number and text again, for example "6.25" to 6250000000, and
    // expects the combo and the model to agree with it.
    for (const QString &item : golden) {
        QVERIFY2(m_page->SetUpLineRate(ParseGigaValue(item)), qPrintable(item));
        QCOMPARE(rates->currentText(), item);
        QCOMPARE(link->RefClock()->LineRate(), qint64(ParseGigaValue(item)));
    }
    QCOMPARE(range->text(), QStringLiteral("Range : 30 MHz to 800 MHz"));
    // Switching on the clock output lowers the upper bound from 800 to 280 MHz; 100 MHz is inside
    // both ranges, so nothing turns red.
    Click(Box("veldrixClockOutput_checkBox"));
    QVERIFY(link->RefClock()->ClockOutEnable());
    QCOMPARE(range->text(), QStringLiteral("Range : 30 MHz to 280 MHz"));
    QCOMPARE(RedPixels(range), 0);

    // 800 was the top of the range until the clock output was switched on. Typed text stays in the
    // field and is marked; the red is counted in pixels of the drawn widget, with low limits
    // because the exact count depends on the font.
    Type(frequency, "800");
    QCOMPARE(range->text(), QStringLiteral("Range : 30 MHz to 280 MHz\nFrequency out of range!"));
    QVERIFY(RedPixels(range) > 20);
    QVERIFY(RedPixels(frequency) > 5);
    Type(frequency, "100");
    QVERIFY(m_page->CheckRefClockFrequency());
    QCOMPARE(RedPixels(range), 0);
    // Unlike typing, the setter refuses a value out of range as a whole: it returns false and
    // leaves the field, the model and the range text alone.
    QVERIFY(!m_page->SetClockFrequency(Q_UINT64_C(800000000)));
    QCOMPARE(frequency->text(), QStringLiteral("100"));
    QCOMPARE(link->RefClock()->Frequency(), Q_INT64_C(100000000));
    QCOMPARE(range->text(), QStringLiteral("Range : 30 MHz to 280 MHz"));
    // Both ends of the range are themselves allowed.
    for (const char *bound : {"30", "280"}) {
        Type(frequency, bound);
        QVERIFY2(m_page->CheckRefClockFrequency(), bound);
        QCOMPARE(range->text(), QStringLiteral("Range : 30 MHz to 280 MHz"));
    }

    // Downstream rate division at 156.25 MHz and 10.3125 Gb/s.
    QVERIFY(m_page->SetClockFrequency(Q_UINT64_C(156250000)));
    QCOMPARE(frequency->text(), QStringLiteral("156.25"));
    QVERIFY(m_page->SetUpLineRate(Q_UINT64_C(10312500000)));
    // The preferred division 8 is accepted but not offered, so the largest one offered applies:
    // 10.3125 / 4 = 2.578125 Gb/s. The preference is kept apart from the division in use, as the
    // saved values show later.
    QCOMPARE(Items(Combo("downLineRateDivision_comboBox")), (QStringList{"1", "2", "4"}));
    QVERIFY(m_page->SetDownPreferredRateDivision(8));
    QCOMPARE(Field("downLineRate_lineEdit")->text(), QStringLiteral("2.578125"));
    QCOMPARE(link->Downstream()->LinkRateDivision(), 4);
    // With the I2C link chosen the group can't be edited, though its rate is still worked out.
    QVERIFY(!W<QGroupBox>("downstreamLinkRate_groupBox")->isEnabled());

    // The help label's dialog: the chosen clock and rate are stored on Apply.
    ModalDialogs::WhenModal([](QWidget *dialog) {
        // A text that is not found gives index -1 and clears the combo, and the stored values
        // checked after the dialog would then be wrong.
        auto *lineRates = dialog->findChild<QComboBox *>("lineRate_comboBox");
        auto *clocks = dialog->findChild<QComboBox *>("matchingFrequencies_comboBox");
        lineRates->setCurrentIndex(lineRates->findText("6.25"));
        clocks->setCurrentIndex(clocks->findText("125"));
        dialog->findChild<QPushButton *>("apply_pushButton")->click();
    });
    // The click opens a modal dialog and returns after Apply, so the function that handles it is
    // registered first.
    QTest::mouseClick(W<QLabel>("refClkFrequency_label"), Qt::LeftButton);
    QCOMPARE(link->RefClock()->Frequency(), Q_INT64_C(125000000));
    QCOMPARE(link->RefClock()->LineRate(), Q_INT64_C(6250000000));
    QCOMPARE(frequency->text(), QStringLiteral("125"));
    QCOMPARE(rates->currentText(), QStringLiteral("6.25"));
    // Two upstream lanes are on, 0 and 3: 2 * 6.25 = 12.5 Gb/s.
    QCOMPARE(Field("refclockLinkRate_lineEdit")->text(), QStringLiteral("12.5"));
    // The preferred 8 now comes down to 2, for 6.25 / 2 = 3.125 Gb/s. A division by 4 would give
    // 1.5625.
    QCOMPARE(Field("downLineRate_lineEdit")->text(), QStringLiteral("3.125"));

    // The second clock input and the PLL kind.
    Click(Box("MGTRefClkP1_checkBox"));
    // The clock text also has its first input last: "10" is the second input, stored as 1.
    QCOMPARE(m_page->ClockInput(), QStringLiteral("10"));
    QTest::keyClick(Combo("altPllType_comboBox"), Qt::Key_Down);
    QCOMPARE(link->RefClock()->AltPllType(), 1);
    QVERIFY(m_boxes->boxes.isEmpty());

    // ---- Saved by the window, read by a fresh model ------------------------------------------
    const CfgDBLinkSettings shown = *link;
    m_window->findChild<QAction *>("action_Save_Project")->trigger();
    // A separate model shares nothing with the window, so what it holds can have come only from
    // the file. ReadProjectFile returns 0 on success.
    CfgDB reread;
    QCOMPARE(reread.ReadProjectFile(m_file, true), 0u);
    const CfgDBLinkSettings *saved = reread.CoreInsertion()->LinkSettings();
    // The single values come before the comparison of the whole, so that a failure names the
    // setting that was lost.
    QCOMPARE(saved->Fpga()->Family(), QStringLiteral("Arria 10"));
    QCOMPARE(saved->Fpga()->Part(), kPart);
    QCOMPARE(saved->Fpga()->Package(), QStringLiteral("F34"));
    QCOMPARE(saved->Fpga()->SpeedGrade(), QStringLiteral("-E2"));
    QCOMPARE(saved->Upstream()->Bank(), QStringLiteral("GXBL1C"));
    QCOMPARE(saved->Upstream()->MgtType(), QStringLiteral("GX"));
    for (int lane = 0; lane < 6; ++lane) {
        QCOMPARE(saved->Upstream()->EnableMGT(lane), lane == 0 || lane == 3);
        QCOMPARE(saved->Downstream()->EnableMGT(lane), lane == 0);
    }
    QCOMPARE(saved->Connector()->Type(), 0);
    QCOMPARE(saved->Downstream()->LinkType(), 0);
    QCOMPARE(saved->Downstream()->Bank(), QStringLiteral("GXBL1C"));
    QCOMPARE(saved->Downstream()->SclPin(), QStringLiteral("C12"));
    QCOMPARE(saved->Downstream()->SdaPin(), QStringLiteral("AL10"));
    QCOMPARE(saved->Downstream()->SdaType(), 3);
    // The file keeps both the wish, 8, and the division in use, 2, so that a later change of rate
    // can still start from the wish.
    QCOMPARE(saved->Downstream()->PreferredLinkRateDivision(), 8);
    QCOMPARE(saved->Downstream()->LinkRateDivision(), 2);
    QCOMPARE(saved->RefClock()->Bank(), QStringLiteral("GXBL1C"));
    QCOMPARE(saved->RefClock()->RefClock(), 1);
    QCOMPARE(saved->RefClock()->Frequency(), Q_INT64_C(125000000));
    QCOMPARE(saved->RefClock()->VccGxb(), 950);
    QCOMPARE(saved->RefClock()->AltPllType(), 1);
    QCOMPARE(saved->RefClock()->LineRate(), Q_INT64_C(6250000000));
    QVERIFY(saved->RefClock()->ClockOutEnable());
    QVERIFY(*saved == shown);

    // ---- Reopened: the widgets show the same --------------------------------------------------
    m_window->findChild<QAction *>("action_Close_Project")->trigger();
    // The page outlives the project, so the widget pointers taken at the start are still good. The
    // settings are asked for anew through Link().
    QCOMPARE(m_window->OpenProjectFile(m_file, true, false), 0u);
    QVERIFY(*Link() == shown);
    // Filling the widgets from the file must not count as an edit by the user.
    QVERIFY(!m_window->ProjectFileChanged());
    QCOMPARE(m_page->Part(), kPart);
    QCOMPARE(m_page->Package(), QStringLiteral("F34"));
    QCOMPARE(m_page->SpeedGrade(), QStringLiteral("-E2"));
    QCOMPARE(bank->currentText(), QStringLiteral("GXBL1C"));
    for (int lane = 0; lane < 6; ++lane)
        QCOMPARE(TxBox(lane)->isChecked(), lane == 0 || lane == 3);
    QVERIFY(i2c->isChecked());
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("upstreamI2C_page"));
    QCOMPARE(scl->currentText(), QStringLiteral("C12"));
    QCOMPARE(sda->currentText(), QStringLiteral("AL10"));
    QCOMPARE(sdaStandard->currentText(), QStringLiteral("2.5 V LVCMOS"));
    QCOMPARE(frequency->text(), QStringLiteral("125"));
    QCOMPARE(rates->currentText(), QStringLiteral("6.25"));
    QCOMPARE(Combo("refClockTransceiverBank_comboBox")->currentText(), QStringLiteral("GXBL1C"));
    QVERIFY(Box("MGTRefClkP1_checkBox")->isChecked());
    QCOMPARE(Combo("altPllType_comboBox")->currentText(), QStringLiteral("ATX PLL"));
    QVERIFY(Box("veldrixClockOutput_checkBox")->isChecked());
    QCOMPARE(range->text(), QStringLiteral("Range : 30 MHz to 280 MHz"));
    QCOMPARE(Field("downLineRate_lineEdit")->text(), QStringLiteral("3.125"));
    QVERIFY(m_boxes->boxes.isEmpty());
}

// The value is written into the saved file as it stands, except "six", which is a mark for the
// test to switch on the six upstream lanes.
void TestLinkConfiguration::storedValuesOutsideThePageOpenSafely_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");

    QTest::newRow("division 0") << "PreferredLinkRateDivision" << "0";
    QTest::newRow("division 5") << "PreferredLinkRateDivision" << "5";
    QTest::newRow("six upstream lanes") << "EnableMGT" << "six";
    QTest::newRow("I/O standard 9") << "SclType" << "9";
}

void TestLinkConfiguration::storedValuesOutsideThePageOpenSafely()
{
    QFETCH(QString, attribute);
    QFETCH(QString, value);

    QVERIFY(NewProject());
    // Sets 100 MHz and 10 Gb/s before saving, as the expected numbers rest on them: 10 / 4 = 2.5
    // Gb/s downstream and 6 * 10 = 60 Gb/s for six lanes.
    QVERIFY(m_page->SetClockFrequency(Q_UINT64_C(100000000)));
    QVERIFY(m_page->SetUpLineRate(Q_UINT64_C(10000000000)));
    m_window->findChild<QAction *>("action_Save_Project")->trigger();
    m_window->findChild<QAction *>("action_Close_Project")->trigger();

    QString text = QString::fromUtf8(TestFiles::Read(m_file));
    if (value == "six") {
        // Every lane of the upstream element on.
        const int upstream = text.indexOf("<Upstream");
        QVERIFY(upstream >= 0);
        // The first '>' ends the opening tag, so the change stays within the attributes of the
        // upstream element; the downstream lanes have settings of the same name.
        const int end = text.indexOf('>', upstream);
        QString element = text.mid(upstream, end - upstream);
        // The captured digit is put back, so that EnableMGT3="0" becomes EnableMGT3="1" and each
        // lane keeps its number.
        element.replace(QRegularExpression("EnableMGT(\\d)=\"[^\"]*\""), "EnableMGT\\1=\"1\"");
        text.replace(upstream, end - upstream, element);
    } else {
        const QRegularExpression pattern(attribute + "=\"[^\"]*\"");
        // Without a match the replacement would change nothing and the test would go on with a
        // normal file.
        QVERIFY(text.contains(pattern));
        text.replace(pattern, attribute + "=\"" + value + "\"");
    }
    QVERIFY(TestFiles::Write(m_file, text.toUtf8()));

    QCOMPARE(m_window->OpenProjectFile(m_file, true, false), 0u);
    CfgDBLinkSettings *link = Link();
    if (attribute == "PreferredLinkRateDivision") {
        // Counted as 8: the largest division 10 Gb/s allows, 4.
        QCOMPARE(link->Downstream()->LinkRateDivision(), 4);
        QCOMPARE(Field("downLineRate_lineEdit")->text(), QStringLiteral("2.5"));
        QCOMPARE(Combo("downLineRateDivision_comboBox")->currentText(), QStringLiteral("4"));
    } else if (value == "six") {
        // Shown as stored; no further lane is taken.
        QCOMPARE(m_page->UpTransceiverLanes(), QStringLiteral("111111"));
        // The rate is counted over the six stored lanes, although a user could not tick more than
        // four.
        QCOMPARE(Field("refclockLinkRate_lineEdit")->text(), QStringLiteral("60"));
        // Taking a lane away is allowed above the limit. Five are then left, still more than four,
        // so the second click on the same box is refused. The list is cleared in between so that
        // just the second click is counted.
        Click(TxBox(5));
        QVERIFY(!link->Upstream()->EnableMGT(5));
        m_boxes->boxes.clear();
        Click(TxBox(5));
        QCOMPARE(m_boxes->boxes.size(), 1);
        QCOMPARE(m_boxes->boxes.at(0).text, QStringLiteral("The maximum number of upstream links is 4."));
        QVERIFY(!TxBox(5)->isChecked());
        QVERIFY(!link->Upstream()->EnableMGT(5));
        m_boxes->boxes.clear();
    } else {
        // A standard the combo does not have leaves it without a selection. The Down key still
        // works from there, and the standard it reaches is stored as usual.
        QCOMPARE(Combo("sclIoStandard_comboBox")->currentIndex(), -1);
        while (Combo("sclIoStandard_comboBox")->currentIndex() != 4)
            QTest::keyClick(Combo("sclIoStandard_comboBox"), Qt::Key_Down);
        QCOMPARE(link->Downstream()->SclType(), 4);
    }
    QCOMPARE(m_page->Part(), kPart);
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestLinkConfiguration::bothDownstreamVariantsAsDrawn()
{
    QVERIFY(NewProject());
    const QString folder = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(folder));
    // Values that fill the page's fields, so that the widths are checked with long texts such as
    // 156.25 in them.
    QVERIFY(m_page->SetClockFrequency(Q_UINT64_C(156250000)));
    QVERIFY(m_page->SetUpTransceiverLanes("0011"));

    // The scroll area's content as drawn, whole (the window may show part of it).
    auto *content = W<QWidget>("scrollAreaWidgetContents");
    // The index is also the connector type: 0 is HDMI with the I2C page, 1 is SFP with the
    // transceiver page. Each needs its own turn, as the widgets of the hidden page are not
    // checked.
    for (int variant = 0; variant < 2; ++variant) {
        QVERIFY(m_page->SetConnectorType(variant));
        if (variant == 1)
            m_page->SetDownTransceiverLane("01");
        // The layouts as the event loop leaves them.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString name = variant == 0 ? "linkcfg_i2c.png" : "linkcfg_transceiver.png";
        // The picture is saved before the checks, so that it is there to look at when one of them
        // fails.
        QVERIFY(content->grab().save(folder + "/" + name));
        QVERIFY2(ClippedWidgets(content).isEmpty(), qPrintable(ClippedWidgets(content).join("; ")));

        // The rows that remain of the reference-clock group follow one another without a gap
        // where the Vivado PLL rows were.
        auto *form = W<QFormLayout>("referenceClock_formLayout");
        // -1 means that no row has been seen yet; the first one has nothing above it to be
        // measured against.
        int previousBottom = -1;
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem *item = field ? field : label;
            // A row is measured by its field, or by its label when it has no field. Hidden rows
            // are skipped without moving previousBottom, so the distance is taken between rows the
            // user sees. With a spacing of 6 the limit is 3 * 6 + 12 = 30 pixels.
            if (!item || item->isEmpty())
                continue;
            const QRect rect = item->geometry();
            if (previousBottom >= 0)
                QVERIFY2(rect.top() - previousBottom <= 3 * form->verticalSpacing() + 12,
                         qPrintable(QStringLiteral("row %1 starts %2 below the last").arg(row).arg(rect.top() - previousBottom)));
            previousBottom = rect.bottom();
        }
    }
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestLinkConfiguration::anOpenedFileIsShownAsItIs_data()
{
    QTest::addColumn<quint64>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning");
    // At 100 MHz the rates from 6.4 to 8 Gb/s go in steps of 0.1, so 6.6 is offered. An empty
    // warning stands for a file that is kept as it is.
    QTest::newRow("a rate its clock makes") << Q_UINT64_C(6600000000) << "6.6" << "";
    // Above 9.8 Gb/s the steps are 0.1 as well, so 10.3125 is not among them and 10 takes its
    // place.
    QTest::newRow("a rate its clock does not make")
        << Q_UINT64_C(10312500000) << "10"
        << "Warning : The line rate \"10312500000\" of the project is not one the link configuration page offers; it "
           "is now \"10000000000\", a change not saved yet.";
}

// A project file in the window: the link page shows what the file holds, and File > Save writes it
// back byte for byte. A rate the page cannot offer is shown replaced, the log says so and the
// project asks to be saved.
void TestLinkConfiguration::anOpenedFileIsShownAsItIs()
{
    QFETCH(quint64, stored);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    QVERIFY(NewProject());
    // The sample, with the line rate of the row at 100 MHz.
    QString text = QString::fromUtf8(TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj")));
    const QString sampleRate = "Frequency=\"100000000\" LineRate=\"6600000000\"";
    // Makes sure that the sample holds the pair to be replaced. For the row with 6.6 Gb/s the
    // replacement writes the same text again.
    QVERIFY(text.contains(sampleRate));
    text.replace(sampleRate, QStringLiteral("Frequency=\"100000000\" LineRate=\"%1\"").arg(stored));
    // A copy under another name in the test's folder: the save at the end must not write to the
    // sample.
    const QString file = m_folder->filePath("opened.vpj");
    QVERIFY(TestFiles::Write(file, text.toUtf8()));

    QCOMPARE(m_window->OpenProjectFile(file, true, false), 0u);
    // Brings up the link page, whichever page the window shows after opening, since the picture
    // below needs it drawn.
    m_window->findChild<QPushButton *>("linkCfg_pushButton")->click();
    QVERIFY(m_page->isVisible());
    QCOMPARE(Combo("refClockLineRate_comboBox")->currentText(), shown);
    QCOMPARE(m_page->Part(), kPart);
    // The log takes its lines as they are posted.
    auto said = [this] { return m_window->Log()->TextView()->toPlainText().split('\n').filter("a change not saved yet"); };
    QTRY_COMPARE_WITH_TIMEOUT(said(), warning.isEmpty() ? QStringList() : QStringList{warning}, Waits::ReplyMs);
    // A replaced rate is a change the user has not saved; a file shown as it is must not ask to be
    // saved.
    QCOMPARE(m_window->ProjectFileChanged(), !warning.isEmpty());

    const QString folder = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(folder));
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage page = W<QWidget>("scrollAreaWidgetContents")->grab().toImage();
    QVERIFY(page.save(folder + "/linkcfg_opened_" + (warning.isEmpty() ? "kept" : "replaced") + ".png"));
    // The rate is drawn in its box: dark text on the box's light face.
    QComboBox *rates = Combo("refClockLineRate_comboBox");
    // The box is mapped to the coordinates of the content, which is what the picture shows. The
    // left half alone is counted, so that the combo's dark arrow on the right is not taken for
    // text.
    const QRect box(rates->mapTo(W<QWidget>("scrollAreaWidgetContents"), QPoint(0, 0)), rates->size());
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x < box.left() + box.width() / 2; ++x)
            dark += qGray(page.pixel(x, y)) < 96 ? 1 : 0;
    QVERIFY2(dark > 10, qPrintable(QString::number(dark)));

    m_window->findChild<QAction *>("action_Save_Project")->trigger();
    const QString saved = QString::fromUtf8(TestFiles::Read(file));
    // A kept file must come back unchanged to the last character. A replaced one is checked for
    // the rate the page showed: "10" is written as LineRate="10000000000".
    if (warning.isEmpty())
        QCOMPARE(saved, text);
    else
        QVERIFY(saved.contains(QStringLiteral("LineRate=\"%1\"").arg(ParseGigaValue(shown))));
    QVERIFY(!m_window->ProjectFileChanged());
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestLinkConfiguration::theProjectsFlowDecidesWhichReceivePinIsTaken_data()
{
    // The value goes into the file's Flow attribute. A new project is saved with "1", so that row
    // writes back what was there and the other changes it.
    QTest::addColumn<QString>("flow"); // in the project file
    QTest::addColumn<bool>("refused");
    QTest::newRow("RTL flow: the core receives nothing over the I2C link") << "1" << false;
    QTest::newRow("netlist flow: the core's pin-out places lane 0's receive pin") << "0" << true;
}

// The page judges the I2C pins against the pin-out of the project it shows: a project file of
// the netlist flow, opened after an RTL one, makes the ball of lane 0's receive pin one the
// pin-out takes.
void TestLinkConfiguration::theProjectsFlowDecidesWhichReceivePinIsTaken()
{
    QFETCH(QString, flow);
    QFETCH(bool, refused);
    QVERIFY(NewProject());
    // The rest of the setup is the same for both rows, so the flow alone can make the difference
    // in how the location is judged.
    QVERIFY(m_page->SetFamily("Cyclone 10"));
    QVERIFY(m_page->SetUpTransceiverLanes("000001"));
    m_window->findChild<QAction *>("action_Save_Project")->trigger();
    // The project is closed before its file is edited, so that the window reads the new flow from
    // the file.
    m_window->findChild<QAction *>("action_Close_Project")->trigger();
    QString text = QString::fromUtf8(TestFiles::Read(m_file));
    // As the replacement would silently do nothing on another text, the flow a new project is
    // saved with is checked first.
    QVERIFY(text.contains("Flow=\"1\""));
    text.replace("Flow=\"1\"", "Flow=\"" + flow + "\"");
    QVERIFY(TestFiles::Write(m_file, text.toUtf8()));
    QCOMPARE(m_window->OpenProjectFile(m_file, true, false), 0u);
    QCOMPARE(m_window->Project()->Flow(), flow.toInt());

    // Read after the reopening, as a refused location has to leave just this value in the model.
    const QString before = Link()->Downstream()->SclPin();
    QComboBox *scl = Combo("sclPackagePin_comboBox");
    QTest::keyClick(scl->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scl->lineEdit(), "C7");
    // The same location is stored in one flow and refused in the other. When refused, the text is
    // drawn red and the label with the reason appears, both together.
    QCOMPARE(Link()->Downstream()->SclPin(), refused ? before : QStringLiteral("C7"));
    QCOMPARE(RedPixels(scl) > 0, refused);
    QCOMPARE(W<QLabel>("i2cPinRefusal_label")->isVisible(), refused);
}

// Supplies main() with a QApplication, which widgets need. The .moc file follows because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestLinkConfiguration)
#include "tst_LinkConfiguration.moc"
