// The capture-unit trigger configuration dialog: its sources, both equation kinds in both
// directions (unit numbers of two digits too), the masks and the tap source numbers.

#include "foundation/widgets/CheckBoxWidget.h"
#include "ui/coreinsertion/dialogs/CaptureUnitCfgDialog.h"
#include "ui/coreinsertion/dialogs/CombCaptureCfg.h"
#include "ui/coreinsertion/dialogs/SeqCaptureCfg.h"
#include "ui/coreinsertion/dialogs/TriggerSources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

// Drives the dialog from outside: unit counts go in through SetUnits, equations through
// SetConfiguration, and the outcome is read back as boxes, equation text, masks and tap source
// numbers. The data-driven tests compare an equation with the normalised text that comes back, so
// unusable terms and missing taps show up there. Source numbers run over the trigger units first
// and the capture units after them; the configured unit itself is not offered, yet its number
// stays reserved. The tests share no state.
class tst_CaptureUnitCfgDialog : public QObject
{
    Q_OBJECT

private slots:
    void sources();
    void combinatorialEquations_data();
    void combinatorialEquations();
    void masksKeepTheOwnUnitsPlace();
    void sequentialTaps();
    void sequentialEquations_data();
    void sequentialEquations();
    void dialogSwitchesAndReadsBack();
};

void tst_CaptureUnitCfgDialog::sources()
{
    // The arguments are two trigger units, three capture units and the own index 1, counted from
    // 0, so Capture Unit 2 is the one left out.
    QCOMPARE(TriggerSources::Names(2, 3, 1),
             (QStringList{"Trigger Unit 1", "Trigger Unit 2", "Capture Unit 1", "Capture Unit 3"}));
    QCOMPARE(TriggerSources::Term("Trigger Unit 12", true), QString("!TU12"));
    QCOMPARE(TriggerSources::Term("Capture Unit 3", false), QString("CU3"));
    QCOMPARE(TriggerSources::Parse("!TU12").name, QString("Trigger Unit 12"));
    QVERIFY(TriggerSources::Parse("!TU12").inverted);
    QCOMPARE(TriggerSources::Parse("CU3").name, QString("Capture Unit 3"));
    // A malformed term is reported through an empty name. A prefix without digits, trailing
    // letters and a negative number must all be refused, not cut down to a usable part.
    for (const char *bad : {"XU1", "TU", "TUx", "TU1x", "TU-1", ""})
        QVERIFY2(TriggerSources::Parse(bad).name.isEmpty(), bad);
}

void tst_CaptureUnitCfgDialog::combinatorialEquations_data()
{
    QTest::addColumn<QString>("equation");
    // The character position is the row number. With 12 trigger units, CU1 is row 12 and CU3 row
    // 13, because the own unit CU2 takes up no row.
    QTest::addColumn<QString>("rows"); // per row: E (enabled), I (enabled and inverted) or -
    QTest::addColumn<bool>("isAnd");
    QTest::addColumn<QString>("back");
    // Sources: TU1..TU12, CU1, CU3 (own index 1 of three capture units).
    QTest::newRow("AND") << "TU1 && !TU2" << "EI------------" << true << "TU1 && !TU2";
    QTest::newRow("OR, capture unit") << "TU1 || !CU3" << "E------------I" << false << "TU1 || !CU3";
    // TU11 is row 10 and TU12 row 11. The equation comes back in row order, not in the order
    // typed, so the two terms swap places.
    QTest::newRow("two digits") << "TU12 && !TU11" << "----------IE--" << true << "!TU11 && TU12";
    QTest::newRow("own unit and junk ignored") << "CU2 && TU1x && TU3" << "--E-----------" << true << "TU3";
    // With no operator to go by, the dialog must settle on AND.
    QTest::newRow("empty") << "" << "--------------" << true << "";
}

void tst_CaptureUnitCfgDialog::combinatorialEquations()
{
    QFETCH(QString, equation);
    QFETCH(QString, rows);
    QFETCH(bool, isAnd);
    QFETCH(QString, back);

    CaptureUnitCfgDialog dialog;
    dialog.SetUnits(12, 3, 1);
    dialog.SetConfiguration(equation, QString(), false);
    CombCaptureCfg *page = dialog.Combinatorial();
    QString shown;
    // An unchecked row gives '-' whatever its invert box says; inversion counts only for an
    // enabled row.
    for (int r = 0; r < rows.size(); ++r)
        shown += !page->EnableBox(r)->IsChecked() ? '-' : page->InvertBox(r)->IsChecked() ? 'I' : 'E';
    QCOMPARE(shown, rows);
    QCOMPARE(dialog.IsAnd(), isAnd);
    QString comb, seq;
    // Starts with the opposite of the expected value, so the check below passes only if
    // GetConfiguration really writes it.
    bool sequential = true;
    dialog.GetConfiguration(&comb, &seq, &sequential);
    QCOMPARE(comb, back);
    QVERIFY(!sequential);
    QCOMPARE(dialog.findChild<QLineEdit *>("triggerEquation_lineEdit")->text(), back);
}

void tst_CaptureUnitCfgDialog::masksKeepTheOwnUnitsPlace()
{
    // Two trigger units, capture units 1..3, own index 1: rows TU1, TU2, CU1, CU3. Every row has a
    // bit; CU3's is bit 4, the own unit's bit 3 stays free, as the tap sources number them.
    CaptureUnitCfgDialog dialog;
    dialog.SetUnits(2, 3, 1);
    // The last argument makes the combinatorial page the active one, but the sequential equation
    // is loaded as well, which lets one dialog be asked for both numberings.
    dialog.SetConfiguration("TU1 && TU2 && !CU1 && !CU3", "CU3 -> CU1", false);
    // From bit 0 upwards: TU1, TU2, CU1, the unused place of CU2, CU3. CU3 sits in row 3 but sets
    // bit 4, so a row number must not be used as a bit number.
    QCOMPARE(dialog.EnableMask(), 0b10111);
    QCOMPARE(dialog.InvertMask(), 0b10100);
    // CU3 is source 4 and CU1 source 2, matching their mask bits. Just the first two taps are
    // compared, since the equation names no others.
    QCOMPARE(dialog.TapSources().mid(0, 2), (QList<int>{4, 2}));
}

void tst_CaptureUnitCfgDialog::sequentialTaps()
{
    SeqCaptureCfg page;
    QCOMPARE(page.TapCount(), 4);
    // The depth index is one less than the number of taps: index 1 gives 2 taps, index 4 gives 5,
    // and the 16 entries reach up to 16 taps.
    page.DepthBox()->setCurrentIndex(1);
    QCOMPARE(page.TapCount(), 2);
    page.DepthBox()->setCurrentIndex(4);
    QStringList names;
    for (int r = 0; r < page.TapCount(); ++r)
        names << page.TapName(r);
    QCOMPARE(names, (QStringList{"Tap 1", "Tap 2", "Tap 3", "Tap 4", "Tap 5"}));
    QCOMPARE(page.DepthBox()->count(), 16);
}

void tst_CaptureUnitCfgDialog::sequentialEquations_data()
{
    QTest::addColumn<QString>("equation");
    QTest::addColumn<QString>("back");
    // The arrow carries this: "->" stands for consecutive, "-->" for not consecutive.
    QTest::addColumn<bool>("consecutive");
    QTest::addColumn<QList<int>>("taps");
    // One bit per tap, not per source: an inverted second tap is 0b10 whichever source it uses.
    QTest::addColumn<int>("invert");
    // Sources with two trigger units and three capture units, own index 0: TU1, TU2, CU2, CU3.
    QTest::newRow("not consecutive") << "TU1 --> !CU2" << "TU1 --> !CU2 --> TU1 --> TU1" << false
                                     << QList<int>{0, 3, 0, 0} << 0b10;
    // CU3 is 2 + 2 = 4 and CU2 is 2 + 1 = 3, with number 2 left to the own unit CU1. The inverted
    // TU1 is the third tap, hence bit 2.
    QTest::newRow("consecutive, four") << "CU3 -> TU2 -> !TU1 -> CU2" << "CU3 -> TU2 -> !TU1 -> CU2" << true
                                       << QList<int>{4, 1, 0, 3} << 0b100;
    // TU9 exceeds the two trigger units and XU1 is no source, so both taps stay on source 0. The
    // inversion of the second term is still taken over.
    QTest::newRow("unknown source keeps the tap") << "TU9 -> !XU1" << "TU1 -> !TU1 -> TU1 -> TU1" << true
                                                  << QList<int>{0, 0, 0, 0} << 0b10;
}

void tst_CaptureUnitCfgDialog::sequentialEquations()
{
    QFETCH(QString, equation);
    QFETCH(QString, back);
    QFETCH(bool, consecutive);
    QFETCH(QList<int>, taps);
    QFETCH(int, invert);

    CaptureUnitCfgDialog dialog;
    dialog.SetUnits(2, 3, 0);
    dialog.SetConfiguration(QString(), equation, true);
    QString comb, seq;
    bool sequential = false;
    dialog.GetConfiguration(&comb, &seq, &sequential);
    QVERIFY(sequential);
    QCOMPARE(seq, back);
    QCOMPARE(dialog.IsConsecutive(), consecutive);
    QCOMPARE(dialog.TapSources(), taps);
    // In sequential mode the mask is built from the taps; masksKeepTheOwnUnitsPlace gets it from
    // the combinatorial rows.
    QCOMPARE(dialog.InvertMask(), invert);
}

void tst_CaptureUnitCfgDialog::dialogSwitchesAndReadsBack()
{
    CaptureUnitCfgDialog dialog;
    // Widgets are looked up by object name, so renaming one in the dialog makes findChild return
    // null here.
    QVERIFY(dialog.findChild<QRadioButton *>("combinatorial_radioButton")->isChecked());
    QCOMPARE(dialog.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);
    QVERIFY(dialog.findChild<QLineEdit *>("triggerEquation_lineEdit")->isReadOnly());
    dialog.SetUnits(2, 2, 0);
    auto *equation = dialog.findChild<QLineEdit *>("triggerEquation_lineEdit");

    // A click on a box updates the equation line.
    dialog.Combinatorial()->EnableBox(1)->CheckBox()->click();
    QCOMPARE(equation->text(), QString("TU2"));
    dialog.findChild<QRadioButton *>("sequential_radioButton")->click();
    // Untouched taps start on the first source, not inverted and consecutive, at the default depth
    // of four.
    QCOMPARE(equation->text(), QString("TU1 -> TU1 -> TU1 -> TU1"));
    // Forbidding the sequential mode while it is active must also switch back to the combinatorial
    // one, or the dialog would stay in a mode the user can't choose.
    dialog.SetSequentialAllowed(false);
    QVERIFY(dialog.findChild<QRadioButton *>("combinatorial_radioButton")->isChecked());
    QVERIFY(!dialog.findChild<QRadioButton *>("sequential_radioButton")->isEnabled());

    // The result is 1 before any button is pressed, the same as after cancel; 0 comes from the
    // done button.
    QCOMPARE(dialog.Result(), 1);
    dialog.findChild<QPushButton *>("done_pushButton")->click();
    QCOMPARE(dialog.Result(), 0);
    dialog.findChild<QPushButton *>("cancel_pushButton")->click();
    QCOMPARE(dialog.Result(), 1);
}

QTEST_MAIN(tst_CaptureUnitCfgDialog)
#include "tst_CaptureUnitCfgDialog.moc"
