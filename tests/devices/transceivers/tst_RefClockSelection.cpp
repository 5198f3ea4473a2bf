// The reference-clock dialog on the probe and an Arria 10, offscreen.

#include "devices/transceivers/dialog/RefClockSelection.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "project/CfgDBLinkSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The dialog gets its data from the LinkTransceivers singleton, not through its constructor. Each
// test therefore works on m_link, which init registers there and cleanup takes out again, and a
// change to m_link has to be made before the dialog is built.
class tst_RefClockSelection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsThePresetsBothEndsSupport();
    void setLineRateSelectsOrAppends();
    void setRefClock();
    void applyHandsTheChoiceOver();
    void noUserFpgaModelLeavesNothingToApply();
    void keys();
    void looks();

private:
    static QStringList Items(QComboBox *box);
    // A member and not a local of init, because the singleton refers to it for the whole length of
    // a test.
    CfgDBLinkSettings m_link;
};

// Reads the box as the user sees it. A separator counts as an item and has no text, so it shows up
// as an empty string.
QStringList tst_RefClockSelection::Items(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void tst_RefClockSelection::init()
{
    // Qt Test calls init before each test function, so starting from fresh settings undoes a
    // family changed by an earlier test.
    m_link = CfgDBLinkSettings();
    m_link.Fpga()->SetFamily(QStringLiteral("Arria 10"));
    m_link.RefClock()->SetFrequency(100000000);
    LinkTransceivers::Instance().SetLinkCfg(&m_link);
}

void tst_RefClockSelection::cleanup()
{
    // The singleton outlasts the single test, so it must not be left pointing at these settings.
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
}

void tst_RefClockSelection::listsThePresetsBothEndsSupport()
{
    RefClockSelection dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Line Rate to Reference Clock Converter"));
    auto *rates = dialog.findChild<QComboBox *>(QStringLiteral("lineRate_comboBox"));
    QVERIFY(rates);
    // The Arria 10 reaches every preset; the probe not 9.6, which falls between its quad PLL's
    // bands (up to 8.0 and from 9.8 Gb/s) above its channel PLL's 6.6.
    QCOMPARE(Items(rates), (QStringList{"12.5", "11.1", "10.3125", "10", "9.95", "8", "6.6",
                                        "6.4", "6.375", "6.25", "6", "5.4", "5", "4.976", "4",
                                        "3.125", "3", "2.7", "1.62", "1.5", "1.25", ""}));
    QCOMPARE(rates->currentIndex(), 0);
    auto *clocks = dialog.findChild<QComboBox *>(QStringLiteral("matchingFrequencies_comboBox"));
    QVERIFY(clocks->count() > 0);
    // The box has to mirror the list of the user's FPGA for the selected rate, 12.5 Gb/s, in
    // number and order.
    const QList<quint64> expected = LinkTransceivers::Instance().Ip()->RefClocksForLineRate(
        Q_UINT64_C(12500000000));
    QCOMPARE(clocks->count(), expected.size());
    // Hertz are shown as megahertz with up to 12 significant digits and no trailing zeros, so
    // 156250000 reads 156.25.
    QCOMPARE(clocks->itemText(0), QStringLiteral("%1").arg(double(expected.first()) / 1e6, 0, 'g', 12));
    // isHidden is asked because the dialog isn't shown: a child of an unshown window is never
    // visible, so isVisible would prove nothing.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lineRateFeedback_label"))->isHidden());
}

void tst_RefClockSelection::setLineRateSelectsOrAppends()
{
    RefClockSelection dialog;
    auto *rates = dialog.findChild<QComboBox *>(QStringLiteral("lineRate_comboBox"));
    // The count includes the separator: 21 presets and the separator make 22 items, with the
    // separator at index 21.
    const int count = rates->count();
    // A rate that is among the presets is selected in place, without adding an item.
    dialog.SetLineRate(Q_UINT64_C(10312500000));
    QCOMPARE(rates->currentText(), QStringLiteral("10.3125"));
    QCOMPARE(rates->count(), count);
    QCOMPARE(dialog.LineRate(), Q_UINT64_C(10312500000));
    // 7 Gb/s is no preset, so it is added behind the separator at index 22 and becomes the current
    // item.
    dialog.SetLineRate(Q_UINT64_C(7000000000));
    QCOMPARE(rates->count(), count + 1);
    QCOMPARE(rates->itemText(count), QStringLiteral("7")); // after the separator
    QCOMPARE(rates->currentIndex(), count);
    QCOMPARE(dialog.LineRate(), Q_UINT64_C(7000000000));
    auto *clocks = dialog.findChild<QComboBox *>(QStringLiteral("matchingFrequencies_comboBox"));
    // Selecting the added rate must refill the clocks, or the box would still offer those of
    // 10.3125 Gb/s.
    QCOMPARE(clocks->count(),
             LinkTransceivers::Instance().Ip()->RefClocksForLineRate(Q_UINT64_C(7000000000)).size());
}

void tst_RefClockSelection::setRefClock()
{
    RefClockSelection dialog;
    // The rate comes first, because a clock can be selected only if the list for the current rate
    // holds it.
    dialog.SetLineRate(Q_UINT64_C(10312500000));
    auto *clocks = dialog.findChild<QComboBox *>(QStringLiteral("matchingFrequencies_comboBox"));
    dialog.SetRefClock(156250000);
    QCOMPARE(clocks->currentText(), QStringLiteral("156.25"));
    QCOMPARE(dialog.RefClock(), Q_UINT64_C(156250000));
    dialog.SetRefClock(156250001); // not listed: the refill's first item
    QCOMPARE(clocks->currentIndex(), 0);
}

// The choice in the boxes and the choice handed over are separate: RefClock follows the box at
// once, while SelectedRefClk stays 0 until Apply is clicked. A caller reads it after Accepted has
// turned true.
void tst_RefClockSelection::applyHandsTheChoiceOver()
{
    RefClockSelection dialog;
    dialog.SetLineRate(Q_UINT64_C(10312500000));
    dialog.SetRefClock(156250000);
    QVERIFY(!dialog.Accepted());
    QCOMPARE(dialog.SelectedRefClk(), Q_UINT64_C(0));
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("apply_pushButton"));
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(dialog.Accepted());
    QCOMPARE(dialog.SelectedRefClk(), Q_UINT64_C(156250000));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_RefClockSelection::noUserFpgaModelLeavesNothingToApply()
{
    m_link.Fpga()->SetFamily(QStringLiteral("Kintex-7")); // no Zevod model: no rate, no clock
    RefClockSelection dialog;
    // The dialog has to be shown here, as the feedback is checked with isVisible, which depends on
    // the parent windows too.
    dialog.show();
    auto *rates = dialog.findChild<QComboBox *>(QStringLiteral("lineRate_comboBox"));
    // The separator is added even if there are no presets, so the list isn't empty but holds one
    // item without text.
    QCOMPARE(Items(rates), QStringList{QString()}); // the separator only
    auto *clocks = dialog.findChild<QComboBox *>(QStringLiteral("matchingFrequencies_comboBox"));
    QCOMPARE(clocks->count(), 0);
    auto *feedback = dialog.findChild<QLabel *>(QStringLiteral("lineRateFeedback_label"));
    QVERIFY(feedback->isVisible());
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("apply_pushButton"));
    QVERIFY(!apply->isEnabled());
    // A click on a disabled button has no effect, so the dialog must stay unaccepted.
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(!dialog.Accepted());
    QCOMPARE(dialog.RefClock(), Q_UINT64_C(0));

    // A rate the user's FPGA cannot reach shows the same.
    m_link.Fpga()->SetFamily(QStringLiteral("Arria 10"));
    // A second dialog is built after the family has changed, so that it starts with the Arria 10's
    // rates.
    RefClockSelection reachable;
    reachable.show();
    // SetLineRate doesn't refuse a rate out of reach. The rate is taken, the clock list stays
    // empty, and the feedback and the disabled Apply button tell the user.
    reachable.SetLineRate(Q_UINT64_C(13000000000));
    QVERIFY(reachable.findChild<QLabel *>(QStringLiteral("lineRateFeedback_label"))->isVisible());
    QVERIFY(!reachable.findChild<QPushButton *>(QStringLiteral("apply_pushButton"))->isEnabled());
    // Going back to a reachable rate must undo both, so the state is worked out anew with each
    // change of rate.
    reachable.SetLineRate(Q_UINT64_C(10312500000));
    QVERIFY(reachable.findChild<QLabel *>(QStringLiteral("lineRateFeedback_label"))->isHidden());
    QVERIFY(reachable.findChild<QPushButton *>(QStringLiteral("apply_pushButton"))->isEnabled());
}

// In a plain QDialog, Return and Enter press the default button. Here they must do nothing, so
// that a key press while choosing neither closes the dialog nor hands over a clock. Escape still
// rejects it.
void tst_RefClockSelection::keys()
{
    RefClockSelection dialog;
    dialog.show();
    // Key events are sent once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Accepted());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Accepted());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    RefClockSelection closed;
    closed.show();
    // The Close button has to leave the choice unaccepted just as Escape does; a new dialog is
    // used because the first is already closed.
    QTest::mouseClick(closed.findChild<QPushButton *>(QStringLiteral("close_pushButton")), Qt::LeftButton);
    QVERIFY(!closed.isVisible());
    QVERIFY(!closed.Accepted());
}

// Draws the dialog once with and once without clocks, and saves both pictures for a look by eye.
// The folder comes from the environment or is the temporary one; it must exist, since a failed
// save fails the test.
void tst_RefClockSelection::looks()
{
    const QString folder = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
    for (bool empty : {false, true}) {
        m_link.Fpga()->SetFamily(empty ? QStringLiteral("Kintex-7") : QStringLiteral("Arria 10"));
        RefClockSelection dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // At least the form's size, and room for every text.
        QVERIFY(dialog.width() >= 444 && dialog.height() >= 347);
        auto *help = dialog.findChild<QLabel *>(QStringLiteral("howTo_label"));
        // The height a wrapped text needs depends on the width it got, so the label is asked for
        // it at its present width; less would cut off the last lines.
        QVERIFY(help->height() >= help->heightForWidth(help->width()));
        const QImage image = dialog.grab().toImage();
        QVERIFY(image.save(QStringLiteral("%1/RefClockSelection-%2.png")
                               .arg(folder, empty ? QStringLiteral("empty") : QStringLiteral("filled"))));
        // The feedback text is drawn in red, and only when there is nothing to pick.
        auto *feedback = dialog.findChild<QLabel *>(QStringLiteral("lineRateFeedback_label"));
        int red = 0;
        // Grabbing the label renders it even while it is hidden, so the same code runs for both
        // cases.
        const QImage label = feedback->grab().toImage();
        for (int y = 0; y < label.height(); ++y) {
            for (int x = 0; x < label.width(); ++x) {
                const QColor c = label.pixelColor(x, y);
                // The limits are loose because smoothing blends the edges of the letters with the
                // background; the strokes themselves stay clearly red.
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    ++red;
            }
        }
        QCOMPARE(feedback->isVisible(), empty);
        if (empty)
            QVERIFY(red > 20);
    }
}

// Widgets need a full QApplication, unlike the calculation tests.
QTEST_MAIN(tst_RefClockSelection)
#include "tst_RefClockSelection.moc"
