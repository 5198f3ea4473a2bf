// The equation table with its operator and value editors: radix conversions and set-all, the
// range rule, the operations on the selected rows, and what reaches the condition records.

#include "EquationTestTable.h"

#include "support/BoxRecorder.h"

#include "foundation/widgets/LineEditWithContextMenu.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/text/RadixValue.h"
#include "ui/debugging/equation/ValueWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Drives the table of trigger conditions through its calls, its editors' keys and saved project
// files, and compares what an editor shows with what the condition record stores and with the bit
// pattern the test table's Core() returns. Each test builds its own EquationTestTable, adds rows
// by signal width, and selects rows before using the commands that act on a selection. A record
// changed directly is bound again with SetCondition so that its editors show it. The same rules
// run through most tests: a refused input leaves record and editor as they were, and showing a
// stored value never rewrites it.
class TestEquationTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs a slot ending in _data before the test of the same name. QFETCH and QTEST find its
    // columns by name, and a streamed value must have exactly the column's type, which is why some
    // rows cast with qint32() or int().
    void setAll_data();
    void setAll();
    void radixChange_data();
    void radixChange();
    void sameRadixDoesNothing();
    void selectedRadixFailureLeavesEditor();
    void setValueChecksTheText_data();
    void setValueChecksTheText();
    void operatorTexts();
    void rangeWithTwoValues();
    void concurrentRangeRefused_data();
    void concurrentRangeRefused();
    void refusedSelectionCommandChangesNoRow_data();
    void refusedSelectionCommandChangesNoRow();
    void storedRangeKeptWhenBound();
    void unofferedOperatorKeptWithMark_data();
    void unofferedOperatorKeptWithMark();
    void removeRows_data();
    void removeRows();
    void selectionTexts();
    void enableFollowsBoxAndSelection();
    void survivesSaveAndReopen();
    void typedValueReachesTheCore_data();
    void typedValueReachesTheCore();
    void radixChangeKeepsTheCorePattern_data();
    void radixChangeKeepsTheCorePattern();
    void setAllProgramsTheSymbol_data();
    void setAllProgramsTheSymbol();
    void oneBitConditionByScript_data();
    void oneBitConditionByScript();
    void boundValueWiderThanSignal_data();
    void boundValueWiderThanSignal();
    void markedValueWrittenOnlyWhenEdited_data();
    void markedValueWrittenOnlyWhenEdited();
    void markedValuesGrabbed();
    void shownValueSurvivesTheNextSave_data();
    void shownValueSurvivesTheNextSave();
};

namespace {

// Gives the letter that, pressed with Ctrl in a value editor, switches to the radix. Any text
// other than bin, dec or sdec ends at H, so a misspelt radix in a data row would be tested as hex.
Qt::Key RadixKey(const QString &radix)
{
    if (radix == QLatin1String("bin"))
        return Qt::Key_B;
    if (radix == QLatin1String("dec"))
        return Qt::Key_D;
    if (radix == QLatin1String("sdec"))
        return Qt::Key_S;
    return Qt::Key_H;
}

} // namespace

void TestEquationTable::setAll_data()
{
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("wantRadix");
    QTest::addColumn<QString>("wantText");

    // The rows use 16 bits. All ones read 65535 (2^16 - 1) unsigned, -1 signed and FFFF in hex, so
    // the digits 1 and 0 can keep the radix the editor had.
    QTest::newRow("1 in dec") << "dec" << "5" << "1" << "dec" << "65535";
    QTest::newRow("1 in sdec") << "sdec" << "5" << "1" << "sdec" << "-1";
    QTest::newRow("1 in hex") << "hex" << "0005" << "1" << "hex" << "FFFF";
    QTest::newRow("1 in bin") << "bin" << "0000000000000101" << "1" << "bin" << QString(16, '1');
    QTest::newRow("0 in dec") << "dec" << "5" << "0" << "dec" << "0";
    QTest::newRow("0 in sdec") << "sdec" << "-5" << "0" << "sdec" << "0";
    // Decimal has no sign for an unknown bit, so X moves the editor to hex, where one X stands for
    // four bits: 16 / 4 gives XXXX.
    QTest::newRow("X on dec goes hex") << "dec" << "5" << "X" << "hex" << "XXXX";
    // R and N end in binary whether the editor was in hex or in decimal, with one symbol for each
    // of the 16 bits.
    QTest::newRow("R on hex goes bin") << "hex" << "XXXX" << "R" << "bin" << QString(16, 'R');
    QTest::newRow("N on dec goes bin") << "dec" << "5" << "N" << "bin" << QString(16, 'N');
}

void TestEquationTable::setAll()
{
    QFETCH(QString, radix);
    QFETCH(QString, start);
    QFETCH(QString, symbol);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(16);
    ValueWidget *value = t.view.OperationWidget(0)->ValueEditor(0);
    // The radix is set before the text, since the start text is written in that radix.
    value->SetRadix(radix, false);
    value->SetValue(start);

    value->SetAllSlot(symbol);

    QTEST(value->Radix(), "wantRadix");
    QTEST(value->Value(), "wantText");
    // The record is compared as well as the editor: a set-all that changed only the display would
    // leave the trigger on the old value.
    QTEST(c->Value1Radix(), "wantRadix");
    QTEST(c->Value1(), "wantText");
}

void TestEquationTable::radixChange_data()
{
    // The code is 0 for a change, -1 where the text holds symbols the new radix cannot show, and
    // -2 where the signal is too wide for it. On failure the old radix and text are the wanted
    // ones.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("wantRadix");
    QTest::addColumn<QString>("wantText");

    QTest::newRow("hex to dec") << 16 << "hex" << "00FF" << "dec" << 0 << "dec" << "255";
    // FF on 8 bits has the sign bit set, so it reads 255 - 256 = -1. The same text on 16 bits, as
    // in the row above, is 255 because its top bits are 0.
    QTest::newRow("hex to sdec") << 8 << "hex" << "FF" << "sdec" << 0 << "sdec" << "-1";
    QTest::newRow("sdec to hex") << 8 << "sdec" << "-2" << "hex" << 0 << "hex" << "FE";
    QTest::newRow("dec to bin") << 4 << "dec" << "5" << "bin" << 0 << "bin" << "0101";
    // Four X bits fold into one hex X and 0001 into 1, giving X1.
    QTest::newRow("bin with symbols to hex") << 8 << "bin" << "XXXX0001" << "hex" << 0 << "hex" << "X1";
    QTest::newRow("XXXX to dec fails and stays") << 16 << "hex" << "XXXX" << "dec" << -1 << "hex" << "XXXX";
    // 65 bits take 17 hex digits, 16 of them for 64 bits and one for the last bit. Decimal stops
    // at 64 bits, so even the plain value 1 is refused here.
    QTest::newRow("dec on 65 bits fails") << 65 << "hex" << "00000000000000001" << "dec" << -2 << "hex"
                                          << "00000000000000001";
}

void TestEquationTable::radixChange()
{
    QFETCH(int, width);
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(QString, to);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    // Radix and text go into the record first and SetCondition then shows them, so the change
    // starts from a stored value and not from one typed into the editor.
    c->SetValue1Radix(from);
    c->SetValue1(text);
    t.view.OperationWidget(0)->SetCondition(c);
    // The spy is made after the binding, so a signal sent while binding cannot add to the count.
    QSignalSpy radixSpy(t.view.OperationWidget(0)->ValueEditor(0), &ValueWidget::RadixChanged);

    QTEST(t.view.OperationWidget(0)->SetRadix(0, to), "rc");

    QTEST(t.view.OperationWidget(0)->Radix(0), "wantRadix");
    QTEST(t.view.OperationWidget(0)->Value(0), "wantText");
    QTEST(c->Value1Radix(), "wantRadix");
    QTEST(c->Value1(), "wantText");
    QFETCH(int, rc);
    // A successful change is announced once and a refused one not at all; a listener never hears
    // of a radix that was not taken.
    QCOMPARE(radixSpy.count(), rc == 0 ? 1 : 0);
}

void TestEquationTable::sameRadixDoesNothing()
{
    EquationTestTable t;
    t.Add(16);
    ValueWidget *value = t.view.OperationWidget(0)->ValueEditor(0);
    QSignalSpy radixSpy(value, &ValueWidget::RadixChanged);
    QSignalSpy valueSpy(value, &ValueWidget::ValueChanged);
    // A 16-bit row starts in hex, so this asks for the radix it already has. It counts as success,
    // but neither signal may go out, or listeners would take it for an edit.
    QCOMPARE(value->SetRadix(QStringLiteral("hex"), true), 0);
    QCOMPARE(radixSpy.count(), 0);
    QCOMPARE(valueSpy.count(), 0);
}

void TestEquationTable::selectedRadixFailureLeavesEditor()
{
    EquationTestTable t;
    t.Add(16);
    CfgDBEquationSignal *range = t.Add(8);
    t.Select({1});
    // A range condition in "hex" takes the first radix for both values when the second is empty.
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("[...]"), QStringLiteral("10"), QStringLiteral("20")), 0);
    t.Select({1});
    QCOMPARE(t.view.SetSelectedRadix(QStringLiteral("dec"), QString()), 0);
    QCOMPARE(range->Value1Radix(), QStringLiteral("dec"));
    QCOMPARE(range->Value2Radix(), QStringLiteral("dec"));
    // The first radix was applied to both limits: hex 10 is 16 and hex 20 is 32. Had only the
    // first been converted, the second would still read 20.
    QCOMPARE(range->Value1(), QStringLiteral("16"));
    QCOMPARE(range->Value2(), QStringLiteral("32"));

    // Row 0 still holds "XXXX", which has no decimal form: the failure comes back, the row stays.
    t.Select({0});
    QVERIFY(t.view.SetSelectedRadix(QStringLiteral("dec"), QString()) != 0);
    QCOMPARE(t.view.OperationWidget(0)->Radix(0), QStringLiteral("hex"));
    QCOMPARE(t.view.OperationWidget(0)->Value(0), QStringLiteral("XXXX"));
}

void TestEquationTable::setValueChecksTheText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("stored");

    // Five digits are 20 bits for an 8-bit signal. The text is refused as a whole and not cut to
    // its low digits, unlike a stored value that is too wide.
    QTest::newRow("hex overrunning the field") << 8 << "hex" << "12345" << -1 << "XX";
    // A missing hex digit means any value for its four bits, so F becomes XF and not 0F.
    QTest::newRow("hex short is filled with X") << 8 << "hex" << "F" << 0 << "XF";
    QTest::newRow("hex lower case") << 8 << "hex" << "1f" << 0 << "1F";
    QTest::newRow("hex not a digit") << 8 << "hex" << "G1" << -1 << "XX";
    // With 5 bits the top hex digit covers a single bit and may only be 0 or 1. 3F needs 6 bits
    // and is refused, while 1F, which is 31, just fits.
    QTest::newRow("hex top digit beyond 5 bits") << 5 << "hex" << "3F" << -1 << "XX";
    QTest::newRow("hex top digit within 5 bits") << 5 << "hex" << "1F" << 0 << "1F";
    // A symbol in the top digit is not measured as a number, so XR passes although the digit
    // covers only one bit.
    QTest::newRow("hex symbol in the top digit") << 5 << "hex" << "XR" << 0 << "XR";
    QTest::newRow("bin with symbols") << 4 << "bin" << "10XR" << 0 << "10XR";
    QTest::newRow("bin too long") << 4 << "bin" << "10101" << -1 << "X";
    QTest::newRow("bin not a digit") << 4 << "bin" << "102" << -1 << "X";
    QTest::newRow("dec at the top") << 8 << "dec" << "255" << 0 << "255";
    QTest::newRow("dec beyond the width") << 8 << "dec" << "256" << -1 << "X";
    // The decimal X an editor may show as its fill is no text a command can set on a bus: it is
    // refused like the empty text in the next row.
    QTest::newRow("dec symbol") << 8 << "dec" << "X" << -1 << "X";
    QTest::newRow("dec empty") << 8 << "dec" << "" << -1 << "X";
    // Eight signed bits run from -128 to 127, so -128 is taken and -129 refused.
    QTest::newRow("sdec lowest") << 8 << "sdec" << "-128" << 0 << "-128";
    QTest::newRow("sdec below") << 8 << "sdec" << "-129" << -1 << "X";
    // This is -2^63, the lowest signed 64-bit number. Its positive counterpart does not fit a
    // signed 64-bit integer, so negating it in one would overflow.
    QTest::newRow("sdec 64 bits") << 64 << "sdec" << "-9223372036854775808" << 0 << "-9223372036854775808";
    // This is 2^64, one more than the largest unsigned 64-bit number; a parser that wraps would
    // read it as 0 and accept it.
    QTest::newRow("dec beyond 64 bits") << 64 << "dec" << "18446744073709551616" << -1 << "X";
}

void TestEquationTable::setValueChecksTheText()
{
    QFETCH(int, width);
    QFETCH(QString, radix);
    QFETCH(QString, text);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    EquationOperation *operation = t.view.OperationWidget(0);
    operation->ValueEditor(0)->SetRadix(radix, false);
    if (radix == QLatin1String("dec") || radix == QLatin1String("sdec")) {
        // A decimal editor cannot show the start value "XX": begin from the X it shows for an
        // empty decimal text.
        c->SetValue1(QStringLiteral("X"));
        operation->ValueEditor(0)->SetValue(QStringLiteral("X"));
    }
    const QString before = c->Value1();

    t.Select({0});
    // The command sets operator and value together on the selected row, so its return code covers
    // the check of the text.
    QTEST(t.view.SetSelectedOperation(QStringLiteral("=="), text, QString()), "rc");

    QFETCH(int, rc);
    QFETCH(QString, stored);
    // For a refused text the wanted value is the one held before the command; the stored column
    // counts only for accepted rows.
    QCOMPARE(c->Value1(), rc == 0 ? stored : before);
    QCOMPARE(operation->Value(0), c->Value1());
}

void TestEquationTable::operatorTexts()
{
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(8);
    t.Select({0});
    // One-character comparisons are written with a leading space, as in " <", and the text must
    // match exactly. The bare "<" gives -1 and leaves the record on operator 0, which is "==".
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("<"), QStringLiteral("10"), QString()), -1);
    QCOMPARE(c->Operation(), 0);
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral(" <"), QStringLiteral("10"), QString()), 0);
    QCOMPARE(c->Operation(), 3);
    QCOMPARE(c->Value1(), QStringLiteral("10"));
    QCOMPARE(t.view.OperationWidget(0)->OperationText(), QStringLiteral(" <"));

    // A bus in an AND equation of a plain trigger unit is offered "==" alone.
    CfgDBEquationSignal *bus = t.Add(8, 0x1);
    // Mask 0x1 keeps only operator 0 in the list, so the count is 1 and the command below must
    // refuse "!=" even though it is a known operator.
    QCOMPARE(t.view.OperationWidget(1)->OperatorBox()->count(), 1);
    t.Select({1});
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("!="), QStringLiteral("10"), QString()), -1);
    QCOMPARE(bus->Operation(), 0);
}

void TestEquationTable::rangeWithTwoValues()
{
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(8);
    // isVisible is false for a child of a window that is not shown, so the visibility checks below
    // need the table on screen.
    t.view.show();
    t.Select({0});
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("[...]"), QStringLiteral("10"), QStringLiteral("20")), 0);
    QCOMPARE(c->Operation(), 6);
    QCOMPARE(c->Value1(), QStringLiteral("10"));
    QCOMPARE(c->Value2(), QStringLiteral("20"));
    EquationOperation *operation = t.view.OperationWidget(0);
    QVERIFY(operation->ValueEditor(1)->isVisible());
    const QList<QLabel *> labels = operation->findChildren<QLabel *>();
    // The visible labels, in child order, spell out the range around the two editors: at least the
    // first value and at most the second. Hidden labels are left out, as they belong to no part of
    // the present operator.
    QStringList signs;
    for (QLabel *label : labels)
        if (label->isVisible())
            signs << label->text();
    QCOMPARE(signs, (QStringList{"<html>&ge;</html>", "&&", "<html>&le;</html>"}));

    // Back to "==": the second value goes out of sight, and a second value is no longer taken.
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("=="), QStringLiteral("11"), QStringLiteral("99")), 0);
    QVERIFY(!operation->ValueEditor(1)->isVisible());
    // The 99 was dropped without an error and the record still holds 20, so an operator with one
    // value does not wipe the second one.
    QCOMPARE(c->Value2(), QStringLiteral("20"));
}

void TestEquationTable::concurrentRangeRefused_data()
{
    QTest::addColumn<bool>("otherHalf");
    QTest::newRow("same half") << false;
    QTest::newRow("other half") << true;
}

void TestEquationTable::concurrentRangeRefused()
{
    QFETCH(bool, otherHalf);
    EquationTestTable t;
    EquationTableView orView;
    CfgDBAndOrEquation *orPart = t.Trigger()->OrEquation();
    // The pair's answer: both halves holding a comparison refuse the new one.
    for (EquationTableView *v : {&t.view, &orView})
        QObject::connect(v, &EquationTableView::RangeOperationSelected, [&t, orPart](bool &inUse) {
            // In the row "same half" the OR part has no condition, so this test never sets the
            // flag. The refusal there has to come from the AND table itself.
            if (t.And()->HasComparatorOperation() && orPart->HasComparatorOperation())
                inUse = true;
        });
    t.Add(8);
    t.Select({0});
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral(" >"), QStringLiteral("10"), QString()), 0);

    // The second condition goes either into the OR part with its own table or next to the first
    // one in the AND part.
    CfgDBEquationSignal *second = otherHalf ? t.Add(1, 0xFF, &orView, orPart) : t.Add(8);
    EquationTableView &secondView = otherHalf ? orView : t.view;
    // The second condition is row 0 of the OR table, but row 1 of the AND table, where the first
    // one is row 0.
    t.Select({otherHalf ? 0 : 1}, &secondView);
    BoxRecorder boxes;
    // Refused by the range rule: the operation fails, the condition is back at "==".
    QCOMPARE(secondView.SetSelectedOperation(QStringLiteral(">="), QStringLiteral("1"), QString()),
             EquationOperation::RangeRefused);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, VelMsgBox::Kind::Critical);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Range Operation Error"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Capture units do not support concurrent range operators."));
    // Both the record and the shown operator must be back, or the display and the trigger would
    // disagree after the message was closed.
    QCOMPARE(second->Operation(), 0);
    QCOMPARE(secondView.OperationWidget(otherHalf ? 0 : 1)->OperationText(), QStringLiteral("=="));
    // The comparison that was there first keeps operator 2, which is " >"; only the later one is
    // turned down.
    QCOMPARE(t.And()->Signals().first()->Operation(), 2);
}

void TestEquationTable::refusedSelectionCommandChangesNoRow_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("narrowMask"); // the operators of the last row
    QTest::addColumn<QStringList>("command"); // "operation" and its three texts, or "radix" and its two
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("reason");
    const int all = EquationTestTable::AllOperators;
    // Hex 12 is 18 and needs 5 bits: the 16-bit first row could take it, the 4-bit second row
    // cannot. The whole selection therefore has to be checked before its first row is written.
    QTest::newRow("a value too wide for the second row")
        << QList<int>{16, 4} << all << QStringList{"operation", "==", "12", ""} << -1
        << "p1: The value 12 does not fit the signal's 4 bits.";
    // Each row alone could take a range, but together they would make two at once. This refusal
    // has its own code and leaves the reason text empty.
    QTest::newRow("a range on two rows")
        << QList<int>{8, 8} << all << QStringList{"operation", "[...]", "10", "20"} << int(EquationOperation::RangeRefused)
        << "";
    // Mask 0x1 goes to the last row only, so the first row could take "!=" and must still be left
    // alone.
    QTest::newRow("an operator the second row does not offer")
        << QList<int>{8, 8} << 0x1 << QStringList{"operation", "!=", "10", ""} << -1
        << "p1: The operator \"!=\" is not offered for this signal; it offers ==.";
    // The first row holds AB, which is 171 in decimal, and could change. The second still holds
    // XX, and its reason lists the eight X bits that have no decimal form.
    QTest::newRow("a radix the second row's value cannot take")
        << QList<int>{8, 8} << all << QStringList{"radix", "dec", ""} << int(RadixValue::InvalidDigit)
        << "p1: Decimal cannot show the bits XXXXXXXX: they hold X, R, F, B or N.";
}

void TestEquationTable::refusedSelectionCommandChangesNoRow()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, narrowMask);
    QFETCH(QStringList, command);
    EquationTestTable t;
    for (int i = 0; i < widths.size(); ++i)
        t.Add(widths.at(i), i + 1 == widths.size() ? narrowMask : EquationTestTable::AllOperators);
    // The first row holds a value of its own, which the command would change.
    t.Select({0});
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("=="), QStringLiteral("AB"), QString()), 0);
    // Takes what the editors show and what the records hold into one text per row. Comparing the
    // list before and after the command finds a change in any of those fields, and also one made
    // in only one of the two places.
    const auto rows = [&t] {
        QStringList state;
        for (int row = 0; row < t.view.RowCount(); ++row) {
            const EquationOperation *operation = t.view.OperationWidget(row);
            const CfgDBEquationSignal *c = t.view.Condition(row);
            state << QStringLiteral("%1 %2 %3 | %4 %5 %6 %7")
                         .arg(operation->OperationText(), operation->Value(0), operation->Radix(0))
                         .arg(c->Operation())
                         .arg(c->Value1(), c->Value2(), c->Value1Radix());
        }
        return state;
    };
    const QStringList before = rows();
    QList<int> everyRow;
    for (int row = 0; row < widths.size(); ++row)
        everyRow << row;
    t.Select(everyRow);
    BoxRecorder boxes;
    QString reason;
    // The first word of the command picks the call. A radix command brings two more texts and an
    // operation three, so the shorter list is never read past its end.
    const int rc = command.first() == QLatin1String("radix")
                       ? t.view.SetSelectedRadix(command.at(1), command.at(2), &reason)
                       : t.view.SetSelectedOperation(command.at(1), command.at(2), command.at(3), &reason);
    QTEST(rc, "rc");
    QTEST(reason, "reason");
    QCOMPARE(rows(), before);
    // The refusal comes back as code and reason only. No message opens, not even for the range
    // rule, which does open one in concurrentRangeRefused.
    QVERIFY(boxes.boxes.isEmpty());
}

void TestEquationTable::storedRangeKeptWhenBound()
{
    EquationTestTable t;
    t.Add(8);
    t.Select({0});
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral(" >"), QStringLiteral("10"), QString()), 0);
    // A condition read from a file with a range already: binding shows it as it is, no message.
    auto *c = new CfgDBEquationSignal;
    t.project.AddProbe(t.project.Unit(0), 8);
    t.And()->AppendSignal(c);
    // AddProbe has just added this signal, so the last one of the data group belongs to the new
    // condition. The record is filled completely before AppendCondition binds it.
    c->SetProbe(t.project.Unit(0)->DataGroup(0)->Signals().last()->Probe());
    c->SetOperationMask(EquationTestTable::AllOperators);
    c->SetOperation(6);
    c->SetValue1(QStringLiteral("10"));
    c->SetValue2(QStringLiteral("20"));
    BoxRecorder boxes;
    // Row 0 already holds " >", so this makes two comparisons in one half. The range rule applies
    // to a new choice and not to binding; otherwise opening a project could change its trigger.
    t.view.AppendCondition(c);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(c->Operation(), 6);
    QCOMPARE(t.view.OperationWidget(1)->OperationText(), QStringLiteral("[...]"));
    QCOMPARE(t.view.OperationWidget(1)->Value(1), QStringLiteral("20"));
}

// A stored operator that the signal is not offered (a range kept from a unit whose trigger units
// offered comparisons, a damaged file) is shown with a mark and kept: the core gets what it got
// before the editor bound, until the user chooses an operator of the list.
void TestEquationTable::unofferedOperatorKeptWithMark_data()
{
    QTest::addColumn<qint32>("mask");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("secondValue");

    QTest::newRow("range on a plain unit's bus") << qint32(0x1) << 6
        << "The stored operator \"[...]\" is not offered for this signal; it stays until another is chosen." << true;
    QTest::newRow("out of range on a plain unit's bus") << qint32(0x1) << 7
        << "The stored operator \"![...]\" is not offered for this signal; it stays until another is chosen." << true;
    QTest::newRow("comparison on a plain unit's bus") << qint32(0x1) << 2
        << "The stored operator \" >\" is not offered for this signal; it stays until another is chosen." << false;
    QTest::newRow("!= on a bus of the AND part") << qint32(0x1) << 1
        << "The stored operator \"!=\" is not offered for this signal; it stays until another is chosen." << false;
    // 9 is no named operator, so the mark shows the bare number. No second value is shown for it,
    // as that editor belongs to ranges.
    QTest::newRow("no operator at all") << EquationTestTable::AllOperators << 9
        << "The stored operator \"9\" is not offered for this signal; it stays until another is chosen." << false;
}

void TestEquationTable::unofferedOperatorKeptWithMark()
{
    QFETCH(qint32, mask);
    QFETCH(int, op);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(8);
    c->SetOperationMask(mask);
    c->SetOperation(op);
    c->SetValue1(QStringLiteral("10"));
    c->SetValue2(QStringLiteral("20"));
    // The bytes are taken after the record is filled and before it is bound, so a later difference
    // can only come from the editor.
    const QByteArray before = t.Stream();
    EquationOperation *operation = t.view.OperationWidget(0);
    BoxRecorder boxes;
    // Add had bound the row with every operator offered; binding again makes the editor take up
    // the new mask and operator.
    operation->SetCondition(c);
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));

    QCOMPARE(c->Operation(), op);
    QCOMPARE(t.Stream(), before);
    QTEST(operation->OperatorMark(), "mark");
    QCOMPARE(operation->OperatorBox()->toolTip(), operation->OperatorMark());
    // Shown by name, in an entry the user cannot choose; a script cannot either.
    const QString name = CfgDBEquationSignal::OperatorNames().value(op, QString::number(op));
    QCOMPARE(operation->OperationText(), name);
    QComboBox *box = operation->OperatorBox();
    // The entry has to be the current one, to show what is stored, and yet lack the enabled flag,
    // so that it cannot be picked again.
    QVERIFY(!(box->model()->flags(box->model()->index(box->currentIndex(), 0)) & Qt::ItemIsEnabled));
    QVERIFY(!operation->OffersOperation(name, nullptr));
    QCOMPARE(operation->SetOperationText(name), -1);
    QCOMPARE(c->Operation(), op);
    QTEST(operation->ValueEditor(1)->isVisible(), "secondValue");
    QCOMPARE(operation->Value(0), QStringLiteral("10"));
    QVERIFY(boxes.boxes.isEmpty());

    // Looking at the value changes nothing either.
    QTest::keyClick(operation->ValueEditor(0)->Edit(), Qt::Key_Return);
    QCOMPARE(c->Operation(), op);
    QCOMPARE(t.Stream(), before);

    // The user's choice is written, and the stored operator's entry and the mark go.
    const int offered = box->count() - 1;
    box->setFocus();
    // Home moves to the first entry as a user's key would, and that choice is what writes to the
    // record.
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(box->currentIndex(), 0);
    // List positions and operator numbers differ as soon as the mask leaves some out, so the
    // position is translated through OperatorAt.
    QCOMPARE(c->Operation(), operation->OperatorAt(0));
    QVERIFY(operation->OperatorMark().isEmpty());
    QCOMPARE(box->count(), offered);
    QCOMPARE(operation->OperationText(), CfgDBEquationSignal::OperatorNames().value(operation->OperatorAt(0)));
}

void TestEquationTable::removeRows_data()
{
    QTest::addColumn<QList<int>>("clicks");
    // Both click orders have to remove the same rows. Taking out row 1 first moves the old row 3
    // to position 2, so removing by the stored numbers in click order would hit the wrong row.
    QTest::newRow("1 then 3") << QList<int>{1, 3};
    QTest::newRow("3 then 1") << QList<int>{3, 1};
}

void TestEquationTable::removeRows()
{
    QFETCH(QList<int>, clicks);
    EquationTestTable t;
    for (int i = 0; i < 5; ++i)
        t.Add(4);
    const QStringList names = t.view.SignalNames();
    t.Select(clicks);
    t.view.RemoveSelectedRows();
    QCOMPARE(t.view.SignalNames(), (QStringList{names[0], names[2], names[4]}));
    // The remaining rows keep their own conditions.
    QCOMPARE(t.view.Condition(1), t.And()->Signals()[2]);
}

void TestEquationTable::selectionTexts()
{
    EquationTestTable t;
    t.Add(8);
    t.Add(8);
    t.Add(1);
    t.Select({0});
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("=="), QStringLiteral("1F"), QString()), 0);
    t.Select({1});
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("[...]"), QStringLiteral("10"), QStringLiteral("20")), 0);
    // Only the upper limit changes radix, hex 20 becoming 32, so the two values of one range may
    // stand in different radices.
    t.view.OperationWidget(1)->SetRadix(1, QStringLiteral("dec"));
    t.Select({2});
    // "!=" takes one value, so the extra 0 must not turn up in the text built below.
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("!="), QStringLiteral("1"), QStringLiteral("0")), 0);

    // Selected from the bottom up: the entries still come in row order.
    t.Select({2, 1, 0});
    QString text;
    t.view.SelectedOperations(text);
    // Each row gives one quoted entry with the operator and the values it uses, in the radix
    // shown: hex 10 stays 10, while the upper limit reads 32.
    QCOMPARE(text, QStringLiteral("\"==, 1F\", \"[...], 10, 32\", \"!=, 1\""));
    t.view.SelectedRadix(text);
    // A range names the radix of each value, other operators a single one. The 1-bit row never had
    // its radix set and reports bin.
    QCOMPARE(text, QStringLiteral("\"hex\", \"hex, dec\", \"bin\""));
    QCOMPARE(t.view.SelectedSignalNames().size(), 3);
}

void TestEquationTable::enableFollowsBoxAndSelection()
{
    EquationTestTable t;
    CfgDBEquationSignal *a = t.Add(8);
    CfgDBEquationSignal *b = t.Add(8);
    QSignalSpy changed(&t.view, &EquationTableView::SignalsChanged);
    t.view.EnableCheckBox(1)->click();
    QVERIFY(!b->Enable());
    // Switching a condition off also greys its operator and value editors, and the click is
    // announced once.
    QVERIFY(!t.view.OperationWidget(1)->isEnabled());
    QCOMPARE(changed.count(), 1);

    t.Select({0, 1});
    QVector<bool> states;
    QCOMPARE(t.view.SelectedEnabledStates(states), 0);
    // The states come in row order, with row 1 off from the click above.
    QCOMPARE(states, (QVector<bool>{true, false}));
    t.view.SetSelectedEnabled(false);
    // The call sets each selected row to the given state and does not flip it, and the check box
    // has to follow the record.
    QVERIFY(!a->Enable());
    QVERIFY(!t.view.EnableCheckBox(0)->isChecked());
}

void TestEquationTable::survivesSaveAndReopen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.vpj"));
    {
        // The first table lives only in this block, so what is compared later was read from the
        // file and not left over in memory.
        EquationTestTable t;
        t.Add(16);
        t.Add(8);
        t.Select({0});
        // 00ab is stored as 00AB, which is 10 * 16 + 11 = 171 once the radix goes to decimal.
        QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("!="), QStringLiteral("00ab"), QString()), 0);
        QCOMPARE(t.view.SetSelectedRadix(QStringLiteral("dec"), QString()), 0);
        t.Select({1});
        // Each limit fills its own field: 1 on 8 bits becomes X1, and 7F turns into 01111111 when
        // its radix goes to binary.
        QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("![...]"), QStringLiteral("1"), QStringLiteral("7F")), 0);
        t.view.OperationWidget(1)->SetRadix(1, QStringLiteral("bin"));
        t.project.db.SetVendorName(QString::fromLatin1(ProductInfo::VendorEdition));
        QCOMPARE(t.project.db.WriteProjectFile(path), 0u);
    }
    EquationTestTable reopened;
    QCOMPARE(reopened.project.db.ReadProjectFile(path, true), 0u);
    const QList<CfgDBEquationSignal *> conditions = reopened.And()->Signals();
    QCOMPARE(conditions.size(), 2);
    for (CfgDBEquationSignal *c : conditions) {
        // The mask is set before the row is bound, since binding compares the stored operator with
        // it and would mark one that is not offered.
        c->SetOperationMask(EquationTestTable::AllOperators);
        reopened.view.AppendCondition(c);
    }
    EquationOperation *first = reopened.view.OperationWidget(0);
    EquationOperation *second = reopened.view.OperationWidget(1);
    QCOMPARE(first->OperationText(), QStringLiteral("!="));
    QCOMPARE(first->Radix(0), QStringLiteral("dec"));
    QCOMPARE(first->Value(0), QStringLiteral("171"));
    QCOMPARE(second->OperationText(), QStringLiteral("![...]"));
    QCOMPARE(second->Value(0), QStringLiteral("X1"));
    QCOMPARE(second->Radix(1), QStringLiteral("bin"));
    QCOMPARE(second->Value(1), QStringLiteral("01111111"));
    QCOMPARE(conditions[1]->Value2Binary(), QStringLiteral("01111111"));
}

// Keys typed into a value editor after Ctrl+A, then Return: the condition holds what the editor
// shows, and the debug core gets the bits that value means, never "any value" for a typo.
void TestEquationTable::typedValueReachesTheCore_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("core");
    QTest::addColumn<bool>("refused");

    // The largest 4-bit value is 15. The 1 is accepted, the 9 would make 19 and is dropped, and
    // Return stores the 1 that is left.
    QTest::newRow("dec 19 on 4 bits: the 9 is refused") << 4 << "dec" << "19" << "1" << "0001" << true;
    QTest::newRow("dec 15 on 4 bits") << 4 << "dec" << "15" << "15" << "1111" << false;
    // The field is already full with four digits, so the first key only gets in because it
    // replaces the text selected by Ctrl+A.
    QTest::newRow("hex replaces a full value") << 16 << "hex" << "0123" << "0123" << "0000000100100011" << false;
    QTest::newRow("hex short value") << 8 << "hex" << "4" << "X4" << "XXXX0100" << false;
    // Alone, 4 is a valid low digit. The 1 would push it into the top digit, which covers two bits
    // and ends at 3, so the 1 is dropped and the 4 padded to X4.
    QTest::newRow("hex top digit on 6 bits") << 6 << "hex" << "41" << "X4" << "XX0100" << true;
    QTest::newRow("sdec -8 on 4 bits") << 4 << "sdec" << "-8" << "-8" << "1000" << false;
    // "-9" leaves a lone minus sign, which is no value: the editor goes back to its value.
    QTest::newRow("sdec -9 on 4 bits") << 4 << "sdec" << "-9" << "X" << "XXXX" << true;
    // The lower-case r is stored as R, and the missing fourth digit is filled with X on the left.
    QTest::newRow("bin with symbols") << 4 << "bin" << "10r" << "X10R" << "X10R" << false;
}

void TestEquationTable::typedValueReachesTheCore()
{
    QFETCH(int, width);
    QFETCH(QString, radix);
    QFETCH(QString, keys);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    ValueWidget *value = t.view.OperationWidget(0)->ValueEditor(0);
    if (radix == QLatin1String("dec") || radix == QLatin1String("sdec")) {
        // A decimal field has no form for the hex start text, so record and editor both begin from
        // the decimal fill X.
        c->SetValue1(QStringLiteral("X"));
        value->SetValue(QStringLiteral("X"));
    }
    value->SetRadix(radix, false);

    QTest::keyClick(value->Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(value->Edit(), keys);
    QTest::keyClick(value->Edit(), Qt::Key_Return);

    QTEST(c->Value1(), "stored");
    QTEST(value->Value(), "stored");
    QCOMPARE(c->Value1Radix(), radix);
    QTEST(t.Core(), "core");
    // The note about a dropped key outlasts the Return that stores the rest, so the user can still
    // see that a key was lost.
    QTEST(!value->Edit()->Refusal().isEmpty(), "refused");
}

// A radix change by the keys shows the same bits in another form, or is refused with the reason
// on the editor; the core's pattern never changes, also on the way back.
void TestEquationTable::radixChangeKeepsTheCorePattern_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("wantValue"); // empty: refused
    QTest::addColumn<QString>("core");

    // F is a symbol in binary but the digit 1111 in hex. Carrying the letters over would turn
    // eight edges into ones, so the change is refused. B has the same clash in the next row, as
    // hex B is 1011.
    QTest::newRow("falling edges to hex") << 8 << "bin" << "FFFFFFFF" << "hex" << "" << "FFFFFFFF";
    QTest::newRow("both edges to hex") << 4 << "bin" << "BBBB" << "hex" << "" << "BBBB";
    QTest::newRow("edges to dec") << 4 << "bin" << "FB01" << "dec" << "" << "FB01";
    // On 8 bits a lone hex 4 leaves the upper four bits open. Decimal would have to fix them at 0
    // and narrow the trigger, so it is refused; binary in the next row can show them.
    QTest::newRow("short hex to dec") << 8 << "hex" << "4" << "dec" << "" << "XXXX0100";
    QTest::newRow("short hex to bin") << 8 << "hex" << "4" << "bin" << "XXXX0100" << "XXXX0100";
    QTest::newRow("short bin to dec") << 8 << "bin" << "0101" << "dec" << "" << "XXXX0101";
    QTest::newRow("short bin to hex") << 8 << "bin" << "0101" << "hex" << "X5" << "XXXX0101";
    QTest::newRow("X to dec") << 16 << "hex" << "XXXX" << "dec" << "" << QString(16, 'X');
    // 200 is 128 + 64 + 8, so the bits are 11001000 and the hex text C8.
    QTest::newRow("dec to hex") << 8 << "dec" << "200" << "hex" << "C8" << "11001000";
    QTest::newRow("sdec to bin") << 8 << "sdec" << "-2" << "bin" << "11111110" << "11111110";
    // The sign is taken at the signal's own width: on 6 bits 3F is 63 - 64 = -1, while 8 bits
    // would make it 63.
    QTest::newRow("hex to sdec") << 6 << "hex" << "3F" << "sdec" << "-1" << "111111";
}

void TestEquationTable::radixChangeKeepsTheCorePattern()
{
    QFETCH(int, width);
    QFETCH(QString, radix);
    QFETCH(QString, value);
    QFETCH(QString, to);
    QFETCH(QString, wantValue);
    QFETCH(QString, core);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    // The condition as a project holds it.
    c->SetValue1Radix(radix);
    c->SetValue1(value);
    EquationOperation *operation = t.view.OperationWidget(0);
    operation->SetCondition(c);
    LineEditWithContextMenu *edit = operation->ValueEditor(0)->Edit();
    // The pattern is right before any key is pressed, so the later checks show that the keys did
    // not change it.
    QCOMPARE(t.Core(), core);

    QTest::keyClick(edit, RadixKey(to), Qt::ControlModifier);

    // A row without a wanted text stands for a refusal, in which radix and text both have to stay.
    const bool refused = wantValue.isEmpty();
    QCOMPARE(operation->Radix(0), refused ? radix : to);
    QCOMPARE(operation->Value(0), refused ? value : wantValue);
    QCOMPARE(c->Value1Radix(), operation->Radix(0));
    QCOMPARE(c->Value1(), operation->Value(0));
    QCOMPARE(t.Core(), core);
    QCOMPARE(!edit->Refusal().isEmpty(), refused);
    if (refused) {
        QCOMPARE(operation->SetRadix(0, to) != 0, true); // the script path is refused alike
        return;
    }
    // On the way back only radix and pattern are compared. The text may return padded: hex 4 on 8
    // bits goes through XXXX0100, which reads X4.
    QTest::keyClick(edit, RadixKey(radix), Qt::ControlModifier);
    QCOMPARE(operation->Radix(0), radix);
    QCOMPARE(t.Core(), core);
}

// "all <symbol>" programs that symbol in every bit, whatever radix and text the editor had.
void TestEquationTable::setAllProgramsTheSymbol_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("wantRadix");
    QTest::addColumn<QString>("wantValue");

    // A 16-bit decimal field shows its open value as one X. The result needs 16 symbols, so it
    // follows the signal's width and not the length of the text.
    QTest::newRow("all F on a decimal X") << 16 << "dec" << "X" << "F" << "bin" << QString(16, 'F');
    QTest::newRow("all B on lower-case hex") << 16 << "hex" << "ff" << "B" << "bin" << QString(16, 'B');
    QTest::newRow("all R on a decimal number") << 8 << "dec" << "5" << "R" << "bin" << QString(8, 'R');
    QTest::newRow("all 1 on a signed X") << 8 << "sdec" << "X" << "1" << "sdec" << "-1";
    // 65 ones are beyond decimal, so the editor moves to hex: a 1 for the top bit and 16 F for the
    // other 64.
    QTest::newRow("all 1 on 65 bits of dec") << 65 << "dec" << "0" << "1" << "hex" << "1FFFFFFFFFFFFFFFF";
    // On one bit a signed 1 stays 1. It does not become -1 as the all-ones value does on 8 bits in
    // the row above, so a single bit has no sign.
    QTest::newRow("all 1 on a 1-bit sdec") << 1 << "sdec" << "0" << "1" << "sdec" << "1";
}

void TestEquationTable::setAllProgramsTheSymbol()
{
    QFETCH(int, width);
    QFETCH(QString, radix);
    QFETCH(QString, value);
    QFETCH(QString, symbol);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    c->SetValue1Radix(radix);
    c->SetValue1(value);
    EquationOperation *operation = t.view.OperationWidget(0);
    operation->SetCondition(c);

    operation->ValueEditor(0)->SetAllSlot(symbol);

    QTEST(c->Value1Radix(), "wantRadix");
    QTEST(c->Value1(), "wantValue");
    QCOMPARE(operation->Radix(0), c->Value1Radix());
    QCOMPARE(operation->Value(0), c->Value1());
    // The pattern has one character per bit, so the symbol repeated over the width is the whole of
    // it.
    QCOMPARE(t.Core(), symbol.repeated(width));
}

// A script sets a 1-bit condition's radix, then its value: the bit is programmed.
void TestEquationTable::oneBitConditionByScript_data()
{
    QTest::addColumn<QString>("radix");
    QTest::newRow("sdec") << "sdec";
    QTest::newRow("dec") << "dec";
    QTest::newRow("hex") << "hex";
}

void TestEquationTable::oneBitConditionByScript()
{
    QFETCH(QString, radix);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(1);
    t.Select({0});
    // A new row starts at X, which the radix change could not carry into decimal. Setting a plain
    // 0 first lets the change through.
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("=="), QStringLiteral("0"), QString()), 0);
    QCOMPARE(t.view.SetSelectedRadix(radix, QString()), 0);
    QCOMPARE(c->Value1Radix(), radix);
    // One bit takes a symbol in decimal too: R is accepted here, whereas a symbol on an 8-bit
    // decimal value is refused.
    for (const QString &bit : {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("R")}) {
        QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("=="), bit, QString()), 0);
        QCOMPARE(c->Value1(), bit);
        QCOMPARE(t.Core(), bit);
    }
    // A minus sign is no bit.
    QCOMPARE(t.view.SetSelectedOperation(QStringLiteral("=="), QStringLiteral("-1"), QString()), -1);
}

// A value wider than its signal (a file written for a wider one) is shown cut to the low bits the
// core gets, and one that does not read in its radix (a damaged file) as it is, each with a mark
// saying so; the condition keeps what was read, so that a save writes it back unchanged.
void TestEquationTable::boundValueWiderThanSignal_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("core"); // empty: only unchanged by showing
    QTest::addColumn<QString>("mark");

    // 19 is 10011 in binary; its low four bits 0011 are 3, which is what the editor shows.
    QTest::newRow("dec 19 on 4 bits") << 4 << "dec" << "19" << "3" << "0011"
                                      << "The value 19 does not fit the signal's 4 bits: cut to 3.";
    // In two's complement -9 ends in 10111. The low four bits 0111 have a clear sign bit, so the
    // cut value shows as 7.
    QTest::newRow("sdec -9 on 4 bits") << 4 << "sdec" << "-9" << "7" << "0111"
                                       << "The value -9 does not fit the signal's 4 bits: cut to 7.";
    QTest::newRow("hex third digit on 8 bits") << 8 << "hex" << "1FF" << "FF" << "11111111"
                                               << "The value 1FF does not fit the signal's 8 bits: cut to FF.";
    QTest::newRow("bin 6 digits on 4 bits") << 4 << "bin" << "110101" << "0101" << "0101"
                                            << "The value 110101 does not fit the signal's 4 bits: cut to 0101.";
    QTest::newRow("fitting value stays") << 8 << "dec" << "12" << "12" << "00001100" << "";
    // A single X is the decimal fill and reads as any value without a mark. XXXX further down is
    // not that fill and counts as unreadable.
    QTest::newRow("X fills a decimal value") << 8 << "dec" << "X" << "X" << "XXXXXXXX" << "";
    QTest::newRow("short hex stays") << 16 << "hex" << "12" << "12" << "XXXXXXXX00010010" << "";
    // An empty decimal text reaches the trigger as 0, but an empty signed, hex or binary one as
    // any value. The mark names which of the two applies, because the empty field looks the same.
    QTest::newRow("empty dec is 0") << 8 << "dec" << "" << "" << "00000000"
                                    << "The stored value is empty: the trigger takes it as 0.";
    QTest::newRow("empty sdec is any value") << 8 << "sdec" << "" << "" << "XXXXXXXX"
                                             << "The stored value is empty: the trigger takes it as X.";
    QTest::newRow("empty hex is any value") << 8 << "hex" << "" << "" << "XXXXXXXX"
                                            << "The stored value is empty: the trigger takes it as XX.";
    QTest::newRow("empty bit is any value") << 1 << "bin" << "" << "" << "X"
                                            << "The stored value is empty: the trigger takes it as X.";
    QTest::newRow("symbols in dec") << 8 << "dec" << "XXXX" << "XXXX" << ""
                                    << "The stored value does not read as Decimal: \"X\" is not a decimal digit.";
    QTest::newRow("control characters in sdec")
        << 8 << "sdec" << QStringLiteral("1\u0001") << QStringLiteral("1\u0001") << ""
        << "The stored value does not read as Signed Decimal: \"U+0001\" is not a decimal digit or a leading minus sign.";
    QTest::newRow("stray character in bin")
        << 4 << "bin" << "10Z1" << "10Z1" << ""
        << "The stored value does not read as Binary: \"Z\" is not a binary digit or symbol (0, 1, X, R, F, B, N).";
}

void TestEquationTable::boundValueWiderThanSignal()
{
    QFETCH(int, width);
    QFETCH(QString, radix);
    QFETCH(QString, value);
    QFETCH(QString, core);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    c->SetValue1Radix(radix);
    c->SetValue1(value);
    // What the core gets does not wait for the editor.
    const QString before = t.Core();
    // For an unreadable text the row leaves the pattern open and the test asks only that binding
    // does not change it.
    if (!core.isEmpty())
        QCOMPARE(before, core);
    EquationOperation *operation = t.view.OperationWidget(0);
    operation->SetCondition(c);

    QTEST(operation->Value(0), "shown");
    // The editor may show the cut text, but the record keeps the stored one, so it could still be
    // written back in full.
    QCOMPARE(c->Value1(), value);
    QCOMPARE(t.Core(), before);
    QTEST(operation->ValueEditor(0)->Edit()->Refusal(), "mark");
}

// A stored value is written only when the user edits it: Return, the focus going elsewhere or the
// mouse leaving write nothing and change nothing the core gets, also where the text is short
// (padding with X is part of an edit) or empty (an empty decimal value is 0, its fill "X" any
// value); a value that does not fit, does not read or is empty keeps its mark. A typed value is
// taken, padded with X where it is short.
void TestEquationTable::markedValueWrittenOnlyWhenEdited_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("action"); // "return", "focus out", "leave", "emptied" or the keys typed
    QTest::addColumn<QString>("stored");

    struct Stored
    {
        // A char pointer and not a QString, because addRow puts it into the row name through a
        // printf-style %s.
        const char *kind;
        int width;
        QString radix;
        QString value;
        bool marked;
        QString typed;
        QString typedStored;
    };
    const Stored values[] = {
        {"cut", 8, "hex", "1FF", true, "12", "12"},
        {"bad", 8, "dec", "XXXX", true, "12", "12"},
        {"empty dec", 8, "dec", "", true, "12", "12"},
        {"empty hex", 8, "hex", "", true, "1", "X1"},
        {"short hex", 16, "hex", "12", false, "3", "XXX3"},
        {"short bin", 16, "bin", "1", false, "10", "XXXXXXXXXXXXXX10"},
    };
    // Each value is tried with three actions that must write nothing and with one typed text, so
    // six values give 24 rows; the emptied decimal below is the 25th.
    for (const Stored &v : values) {
        QTest::addRow("%s, Return", v.kind) << v.width << v.radix << v.value << v.marked << "return" << v.value;
        QTest::addRow("%s, focus out", v.kind) << v.width << v.radix << v.value << v.marked << "focus out" << v.value;
        QTest::addRow("%s, mouse leaves", v.kind) << v.width << v.radix << v.value << v.marked << "leave" << v.value;
        QTest::addRow("%s, typed", v.kind) << v.width << v.radix << v.value << v.marked << v.typed << v.typedStored;
    }
    // Emptying a decimal value is an edit: it becomes the fill, any value.
    QTest::newRow("dec emptied") << 8 << "dec" << "5" << false << "emptied" << "X";
}

void TestEquationTable::markedValueWrittenOnlyWhenEdited()
{
    QFETCH(int, width);
    QFETCH(QString, radix);
    QFETCH(QString, value);
    QFETCH(bool, marked);
    QFETCH(QString, action);
    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    c->SetValue1Radix(radix);
    c->SetValue1(value);
    const QString core = t.Core();
    EquationOperation *operation = t.view.OperationWidget(0);
    operation->SetCondition(c);
    ValueWidget *editor = operation->ValueEditor(0);
    // The mark has to be there from the binding alone, before focus or a key has touched the
    // editor.
    QCOMPARE(!editor->Edit()->Refusal().isEmpty(), marked);
    const QString shown = editor->Value();
    const QString mark = editor->Edit()->Refusal();
    t.view.show();
    // A widget has the keyboard focus only in the active window, so the window is activated and
    // waited for before the focus is set.
    t.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.view));
    editor->Edit()->setFocus();
    QTRY_VERIFY(editor->Edit()->hasFocus());

    if (action == "return") {
        QTest::keyClick(editor->Edit(), Qt::Key_Return);
    } else if (action == "focus out") {
        operation->OperatorBox()->setFocus();
        QTRY_VERIFY(!editor->Edit()->hasFocus());
    } else if (action == "leave") {
        // The event is sent straight to the value widget, so the result does not depend on where
        // the real pointer is. sendEvent returns after delivery, so the event can live on the
        // stack.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(editor, &leave);
    } else if (action == "emptied") {
        QTest::keyClick(editor->Edit(), Qt::Key_A, Qt::ControlModifier);
        // Delete works on the text selected by Ctrl+A and leaves the field empty; Return then ends
        // the edit.
        QTest::keyClick(editor->Edit(), Qt::Key_Delete);
        QTest::keyClick(editor->Edit(), Qt::Key_Return);
    } else {
        QTest::keyClick(editor->Edit(), Qt::Key_A, Qt::ControlModifier);
        // An action that is none of the words above is the text to type, so no typed value may be
        // spelt like one of them.
        QTest::keyClicks(editor->Edit(), action);
        QTest::keyClick(editor->Edit(), Qt::Key_Return);
    }
    QTEST(c->Value1(), "stored");
    QCOMPARE(c->Value1Radix(), radix);
    // An unchanged record must also look unchanged, mark included. After an edit the editor shows
    // the stored text and the mark is gone.
    if (c->Value1() == value) {
        // Still shown as before, with the mark it had, and the core's pattern kept.
        QCOMPARE(editor->Value(), shown);
        QCOMPARE(editor->Edit()->Refusal(), mark);
        QCOMPARE(t.Core(), core);
    } else {
        QCOMPARE(editor->Value(), c->Value1());
        QVERIFY(editor->Edit()->Refusal().isEmpty());
    }
}

// The page as the user sees it: a cut, a bad and an empty value each framed red in their editors,
// and an operator the signal is not offered framed red in its list.
void TestEquationTable::markedValuesGrabbed()
{
    EquationTestTable t;
    // The first four rows are a cut value, one that does not read, a fitting 2A for comparison and
    // an empty one. The row just added is always the last, so its index is the row count minus
    // one.
    for (const auto &[radix, value] :
         {std::pair<QString, QString>{"hex", "1FF"}, {"dec", "XXXX"}, {"hex", "2A"}, {"dec", ""}}) {
        CfgDBEquationSignal *c = t.Add(8);
        c->SetValue1Radix(radix);
        c->SetValue1(value);
        t.view.OperationWidget(t.view.model()->rowCount() - 1)->SetCondition(c);
    }
    CfgDBEquationSignal *range = t.Add(8);
    range->SetOperationMask(0x1);
    range->SetOperation(6);
    range->SetValue1(QStringLiteral("10"));
    range->SetValue2(QStringLiteral("20"));
    EquationOperation *unoffered = t.view.OperationWidget(4);
    unoffered->SetCondition(range);
    t.view.resize(820, 220);
    t.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    const QImage shot = t.view.grab().toImage();
    // The picture is saved before the pixels are checked, so it is there to look at when a check
    // fails. The build directory must be writable, as a failed save fails the test.
    QVERIFY(shot.save(QStringLiteral(VEL_BINARY_DIR "/equation-marked-values.png")));
    // Takes one pixel in the middle of the top edge and one in the middle of the left edge, both
    // of exactly the frame's red. The corner is mapped into the table first, because the picture
    // covers the whole table.
    const auto redFrame = [&](int row) {
        const QLineEdit *edit = t.view.OperationWidget(row)->ValueEditor(0)->Edit();
        const QPoint corner = edit->mapTo(&t.view, QPoint(0, 0));
        const QColor top = shot.pixelColor(corner + QPoint(edit->width() / 2, 0));
        const QColor left = shot.pixelColor(corner + QPoint(0, edit->height() / 2));
        return top == QColor(220, 0, 0) && left == QColor(220, 0, 0);
    };
    QVERIFY(redFrame(0));
    QVERIFY(redFrame(1));
    QVERIFY(!redFrame(2));
    QVERIFY(redFrame(3));
    // In row 4 the value 10 is in order and only the operator is not offered, so the value editor
    // stays plain while the operator list is framed.
    QVERIFY(!redFrame(4));
    QCOMPARE(t.view.OperationWidget(0)->Value(0), QStringLiteral("FF"));
    QCOMPARE(t.view.OperationWidget(1)->Value(0), QStringLiteral("XXXX"));

    // The list of the unoffered operator: red at its edges, where the list of a row whose operator
    // it offers has none.
    const auto redEdge = [&](const QWidget *box) {
        const QPoint corner = box->mapTo(&t.view, QPoint(0, 0));
        int red = 0;
        for (const QPoint &at : {QPoint(box->width() / 2, 0), QPoint(box->width() / 2, box->height() - 1),
                                 QPoint(0, box->height() / 2)})
            red += shot.pixelColor(corner + at) == QColor(220, 0, 0) ? 1 : 0;
        return red == 3;
    };
    QVERIFY(redEdge(unoffered->OperatorBox()));
    QVERIFY(!redEdge(t.view.OperationWidget(2)->OperatorBox()));
    QVERIFY(unoffered->ValueEditor(1)->isVisible());
}

// A project whose condition holds a value wider than its signal, a short or an empty value, or an
// operator the signal is not offered, is read, shown, looked at (the focus in and out of the
// value, Return) and saved again without an edit: nothing counts as changed and the file keeps
// the condition as it was.
void TestEquationTable::shownValueSurvivesTheNextSave_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qint32>("mask");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    const qint32 all = EquationTestTable::AllOperators;
    // 1FF is shown as FF, so the shown and the stored text differ. A save that took the text from
    // the editor would lose the top digit.
    QTest::newRow("too wide") << 8 << all << 0 << "hex" << "1FF" << "FF";
    QTest::newRow("short hex") << 16 << all << 0 << "hex" << "12" << "12";
    QTest::newRow("short bin") << 16 << all << 0 << "bin" << "1" << "1";
    QTest::newRow("empty dec") << 8 << all << 0 << "dec" << "" << "";
    // Mask 0x1 offers only "==", while 6 is "[...]", so this row watches the operator and its
    // value fits.
    QTest::newRow("range not offered") << 8 << qint32(0x1) << 6 << "hex" << "10" << "10";
}

void TestEquationTable::shownValueSurvivesTheNextSave()
{
    QFETCH(int, width);
    QFETCH(qint32, mask);
    QFETCH(int, op);
    QFETCH(QString, radix);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stored.vpj"));
    // The search text includes both quotes, so a stored 1 is not found inside a 12, and an empty
    // value is looked for as an empty attribute.
    const QByteArray attribute = QStringLiteral("Value1=\"%1\"").arg(value).toUtf8();
    const QByteArray operation = QStringLiteral("Operation=\"%1\"").arg(op).toUtf8();
    {
        EquationTestTable t;
        CfgDBEquationSignal *c = t.Add(width);
        c->SetOperation(op);
        c->SetValue1Radix(radix);
        c->SetValue1(value);
        t.project.db.SetVendorName(QString::fromLatin1(ProductInfo::VendorEdition));
        QCOMPARE(t.project.db.WriteProjectFile(path), 0u);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    // Value and operator must be in the first file already; only then does finding them in the
    // second show that they were kept.
    QVERIFY(written.contains(attribute));
    QVERIFY(written.contains(operation));

    EquationTestTable reopened;
    QCOMPARE(reopened.project.db.ReadProjectFile(path, true), 0u);
    for (CfgDBEquationSignal *c : reopened.And()->Signals()) {
        // The mask comes before the binding here too. With 0x1 the stored range gets its mark and
        // has to last through the focus change and the save.
        c->SetOperationMask(mask);
        reopened.view.AppendCondition(c);
    }
    ValueWidget *editor = reopened.view.OperationWidget(0)->ValueEditor(0);
    QTEST(editor->Value(), "shown");
    reopened.view.show();
    reopened.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&reopened.view));
    editor->Edit()->setFocus();
    QTRY_VERIFY(editor->Edit()->hasFocus());
    // Return and the loss of focus are both moments at which an edit would be written, so each is
    // gone through once without one.
    QTest::keyClick(editor->Edit(), Qt::Key_Return);
    reopened.view.OperationWidget(0)->OperatorBox()->setFocus();
    QTRY_VERIFY(!editor->Edit()->hasFocus());
    QTEST(editor->Value(), "shown");

    // Asked before the second save and over all sections, so that even a write of the same text
    // that flagged a section as changed would be found.
    QVERIFY(!reopened.project.db.HasChanged(CfgDB::AllSections));
    QCOMPARE(reopened.project.db.WriteProjectFile(path), 0u);
    // The file was closed after the first reading, so this opens it anew and reads the second save
    // from its start.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray again = file.readAll();
    QVERIFY(again.contains(attribute));
    QVERIFY(again.contains(operation));
}

// The macro supplies main with the application object widgets need. The class with Q_OBJECT is
// declared in a .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(TestEquationTable)
#include "tst_EquationTable.moc"
