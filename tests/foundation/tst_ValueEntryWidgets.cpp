/*
 * Drives the value entry, its radix tag, a check box cell and a label with simulated keys,
 * clipboard and mouse, and checks what the user would see. The data-driven tests build an Entry
 * with a width, a radix and a text, act on it, then compare the text, the signals or the refusal
 * mark. Input is judged by the whole text it would give: if that does not fit the radix and width,
 * the text stays as it was and Refusal() says why. Missing digits are filled with X only when
 * editing ends, and only after an edit by the user.
 */
#include "foundation/widgets/CheckBoxWidget.h"
#include "foundation/widgets/LabelWidget.h"
#include "foundation/widgets/LineEditWithContextMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

class TestValueEntryWidgets : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void fullField_data();
    void fullField();
    void paste_data();
    void paste();
    void radixShortcuts_data();
    void radixShortcuts();
    void padding_data();
    void padding();
    void typedTextIsPadded();
    void menu_data();
    void menu();
    void rightClickWithoutMenuDoesNothing();
    void radixTag();
    void checkBoxReportsItsPosition();
    void labelWidget();
};

namespace {

// An entry of the given radix and width holding text, with the cursor at the end.
struct Entry
{
    // The text goes in last, when width and radix are already set. An empty radix skips
    // UpdateRadixMargin(), which leaves the entry on its default. QLineEdit::setText() puts the
    // cursor at the end and clears the modified flag, which the padding tests rely on.
    Entry(const QString &radix, int width, const QString &text)
    {
        edit.SetWidth(width);
        if (!radix.isEmpty())
            edit.UpdateRadixMargin(radix);
        edit.setText(text);
        edit.show();
    }
    LineEditWithContextMenu edit;
};

} // namespace

// Qt Test runs this once and then calls typing() for each row, so the column names and types here
// must match its QFETCH lines. The cursor column is the expected position after typing, not the
// starting one; selectFrom sets that.
void TestValueEntryWidgets::typing_data()
{
    QTest::addColumn<QString>("radix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectFrom");   // -1: no selection
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("refused"); // the entry shows the refusal mark

    QTest::newRow("bin full refuses a ninth") << "bin" << 8 << "10101010" << -1 << 0 << "1"
                                              << "10101010" << 8 << true;
    // The selection covers characters 2 and 3: "10" + "1" + "1010" gives "1011010", with the
    // cursor behind the new digit at 3. A full entry thus still takes a digit that replaces
    // others.
    QTest::newRow("bin selection replaced") << "bin" << 8 << "10101010" << 2 << 2 << "1"
                                            << "1011010" << 3 << false;
    QTest::newRow("bin symbol upper-cased") << "bin" << 8 << "10" << -1 << 0 << "x" << "10X" << 3 << false;
    QTest::newRow("bin digit 2 refused") << "bin" << 8 << "10" << -1 << 0 << "2" << "10" << 2 << true;
    QTest::newRow("no tag means bin") << "" << 4 << "1" << -1 << 0 << "0" << "10" << 2 << false;
    QTest::newRow("hex lower-case a") << "hex" << 8 << "1" << -1 << 0 << "a" << "1A" << 2 << false;
    QTest::newRow("hex G refused") << "hex" << 8 << "1" << -1 << 0 << "G" << "1" << 1 << true;
    QTest::newRow("hex space refused") << "hex" << 8 << "1" << -1 << 0 << " " << "1" << 1 << true;
    QTest::newRow("hex minus refused") << "hex" << 8 << "1" << -1 << 0 << "-" << "1" << 1 << true;
    QTest::newRow("hex full") << "hex" << 8 << "FF" << -1 << 0 << "1" << "FF" << 2 << true;
    // Six bits need two hex digits, but the upper one holds only two bits. "F1" would be 241,
    // beyond the largest value of 63, although the digit count fits.
    QTest::newRow("hex top digit beyond 6 bits") << "hex" << 6 << "F" << -1 << 0 << "1" << "F" << 1 << true;
    // A selection length of 0 only places the cursor, here before the F. The result "3F" is 63,
    // exactly the largest 6-bit value, and the cursor ends at 1, between the digits.
    QTest::newRow("hex top digit within 6 bits") << "hex" << 6 << "F" << 0 << 0 << "3" << "3F" << 1 << false;
    // A minus on its own is no number yet, but must be accepted as the start of one, or a negative
    // value could not be typed.
    QTest::newRow("sdec minus") << "sdec" << 8 << "" << -1 << 0 << "-" << "-" << 1 << false;
    // Eight signed bits reach down to -128, so this row is the last value accepted and -129 in the
    // next row the first refused.
    QTest::newRow("sdec lowest") << "sdec" << 8 << "-12" << -1 << 0 << "8" << "-128" << 4 << false;
    QTest::newRow("sdec below the lowest") << "sdec" << 8 << "-12" << -1 << 0 << "9" << "-12" << 3 << true;
    QTest::newRow("dec minus refused") << "dec" << 8 << "" << -1 << 0 << "-" << "" << 0 << true;
    QTest::newRow("dec 25 takes a digit") << "dec" << 8 << "25" << -1 << 0 << "5" << "255" << 3 << false;
    QTest::newRow("dec 255 refuses") << "dec" << 8 << "255" << -1 << 0 << "1" << "255" << 3 << true;
    // A digit that makes the number too wide is refused at once, not kept for someone to check.
    QTest::newRow("dec 99 refuses a third 9") << "dec" << 8 << "99" << -1 << 0 << "9" << "99" << 2 << true;
    // The keys are judged one by one: "1" is taken, then "19" would exceed 15, the largest 4-bit
    // value, so the 9 is refused and the 1 stays.
    QTest::newRow("dec 19 on 4 bits") << "dec" << 4 << "" << -1 << 0 << "19" << "1" << 1 << true;
    QTest::newRow("dec X refused") << "dec" << 8 << "1" << -1 << 0 << "X" << "1" << 1 << true;
    // At width 1 the radix no longer matters: R is taken under a hex tag, which allows it as a
    // single-bit symbol.
    QTest::newRow("width 1 uses bin set") << "hex" << 1 << "" << -1 << 0 << "r" << "R" << 1 << false;
    QTest::newRow("width 1 full") << "dec" << 1 << "1" << -1 << 0 << "0" << "1" << 1 << true;
    // An unknown radix drops the key without a refusal mark, unlike the other rows in which a key
    // is not taken.
    QTest::newRow("unknown radix takes nothing") << "oct" << 8 << "" << -1 << 0 << "1" << ""
                                                 << 0 << false;
    QTest::newRow("insert in the middle") << "bin" << 8 << "11" << 1 << 0 << "0" << "101" << 2 << false;
}

void TestValueEntryWidgets::typing()
{
    QFETCH(QString, radix);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, cursor);
    QFETCH(bool, refused);

    Entry entry(radix, width, text);
    if (selectFrom >= 0) {
        if (selectLength > 0)
            entry.edit.setSelection(selectFrom, selectLength);
        else
            entry.edit.setCursorPosition(selectFrom);
    }
    // Each character is sent as its own key press, so the refusal checked below is the state after
    // the last one.
    QTest::keyClicks(&entry.edit, typed);
    QCOMPARE(entry.edit.text(), expected);
    QCOMPARE(entry.edit.cursorPosition(), cursor);
    QCOMPARE(!entry.edit.Refusal().isEmpty(), refused);
    // The tool tip carries the reason for the refusal and is empty again when there is none.
    QCOMPARE(entry.edit.toolTip(), entry.edit.Refusal());
}

void TestValueEntryWidgets::fullField_data()
{
    QTest::addColumn<QString>("radix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectAll"); // Ctrl+A first
    QTest::addColumn<bool>("paste");     // the digits come from the clipboard
    QTest::addColumn<QString>("expected");

    // Four hex digits fill 16 bits exactly, so there is no room for even one more digit.
    QTest::newRow("typed without selection") << "hex" << 16 << "1012" << false << false << "1012";
    QTest::newRow("Ctrl+A then typed") << "hex" << 16 << "1012" << true << false << "0123";
    QTest::newRow("pasted without selection") << "hex" << 16 << "1012" << false << true << "1012";
    QTest::newRow("Ctrl+A then pasted") << "hex" << 16 << "1012" << true << true << "0123";
    // In decimal the value sets the limit, not the digit count: 1012 fits in 10 bits (up to 1023),
    // but any further digit would give at least 10120.
    QTest::newRow("dec typed without selection") << "dec" << 10 << "1012" << false << false << "1012";
    QTest::newRow("dec Ctrl+A then typed") << "dec" << 10 << "1012" << true << false << "0123";
}

// A full value and the digits "0123": either they replace it whole or nothing changes and the
// entry says so; no digit is ever shifted out of the value.
void TestValueEntryWidgets::fullField()
{
    QFETCH(QString, radix);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, selectAll);
    QFETCH(bool, paste);
    QFETCH(QString, expected);

    Entry entry(radix, width, text);
    if (selectAll)
        QTest::keyClick(&entry.edit, Qt::Key_A, Qt::ControlModifier);
    if (paste) {
        QApplication::clipboard()->setText(QStringLiteral("0123"));
        QTest::keyClick(&entry.edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        // After Ctrl+A the first key, 0, replaces the selection and 1, 2 and 3 are added behind
        // it, leading zero kept. Without a selection each of the four keys is refused by itself,
        // whereas a paste offers the four digits at once.
        QTest::keyClicks(&entry.edit, QStringLiteral("0123"));
    }
    QCOMPARE(entry.edit.text(), expected);
    // Refused digits leave a mark, a red frame; whole ones none.
    QCOMPARE(entry.edit.Refusal().isEmpty(), selectAll);
    // With a height of 24, the pixel at (0, 12) lies on the left edge halfway down, clear of the
    // corners and the text. The colour is compared by wide bounds, so the exact shade of red is
    // free to change.
    entry.edit.resize(120, 24);
    const QColor frame = entry.edit.grab().toImage().pixelColor(0, 12);
    const bool red = frame.red() > 180 && frame.green() < 60 && frame.blue() < 60;
    QCOMPARE(red, !selectAll);
}

void TestValueEntryWidgets::paste_data()
{
    QTest::addColumn<QString>("radix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");

    // A pasted text goes in whole or not at all: nothing is filtered out or cut off.
    QTest::newRow("bin with foreign characters") << "bin" << 3 << "12x4zz" << "";
    QTest::newRow("hex too long") << "hex" << 8 << "abcdef" << "";
    QTest::newRow("dec too wide for 8 bits") << "dec" << 8 << "12345" << "";
    QTest::newRow("dec 64 bits beyond") << "dec" << 64 << "1234567890123456789012" << "";
    // This is 2^64 - 1, the largest unsigned 64-bit value, so the range check must not overflow or
    // fall back on signed arithmetic.
    QTest::newRow("dec widest") << "dec" << 64 << "18446744073709551615" << "18446744073709551615";
    QTest::newRow("sdec with its sign") << "sdec" << 8 << "-12" << "-12";
    // Blanks around the text, such as a line end copied along with it, are removed before it is
    // judged, and the letters are upper-cased as they are when typed.
    QTest::newRow("hex lower case, blanks around") << "hex" << 8 << " 1f\n" << "1F";
    QTest::newRow("nothing usable") << "hex" << 8 << "zz" << "";
}

void TestValueEntryWidgets::paste()
{
    QFETCH(QString, radix);
    QFETCH(int, width);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);

    Entry entry(radix, width, QString());
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(&entry.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry.edit.text(), expected);
    // Each row's clipboard holds some text, so an empty expectation means that the paste was
    // refused and must have left a mark.
    QCOMPARE(entry.edit.Refusal().isEmpty(), !expected.isEmpty());
}

void TestValueEntryWidgets::radixShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("radix"); // empty: no signal

    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << "bin";
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier) << "dec";
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << "sdec";
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier) << "hex";
    // The shortcut needs Ctrl alone; a further modifier must not trigger it.
    QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << "";
}

// The entry starts as hex, so the Ctrl+H row also shows that RadixChanged is emitted when the
// requested radix is already the current one. B and D are hex digits too, so the unchanged text
// shows that the shortcut does not type its letter.
void TestValueEntryWidgets::radixShortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, radix);

    Entry entry("hex", 8, "1");
    QSignalSpy changed(&entry.edit, &LineEditWithContextMenu::RadixChanged);
    QTest::keyClick(&entry.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(entry.edit.text(), QStringLiteral("1"));
    if (radix.isEmpty()) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), radix);
    }
}

void TestValueEntryWidgets::padding_data()
{
    QTest::addColumn<QString>("radix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Decimal has no unknown single digits, so an empty value becomes one X whatever the width,
    // and a number with digits in it stays as it is.
    QTest::newRow("empty dec") << "dec" << 8 << "" << "X";
    QTest::newRow("empty sdec") << "sdec" << 8 << "" << "X";
    QTest::newRow("dec stays") << "dec" << 8 << "7" << "7";
    // Ten bits take three hex digits, rounded up from 10 / 4, so two X go in front of the F. In
    // the binary row below, 8 - 3 gives five.
    QTest::newRow("hex width 10") << "hex" << 10 << "F" << "XXF";
    QTest::newRow("bin width 8") << "bin" << 8 << "101" << "XXXXX101";
    QTest::newRow("width 1 empty") << "hex" << 1 << "" << "X";
    QTest::newRow("width 1 kept") << "bin" << 1 << "0" << "0";
    QTest::newRow("full bin kept") << "bin" << 4 << "1010" << "1010";
    QTest::newRow("unknown radix") << "oct" << 8 << "" << "";
}

void TestValueEntryWidgets::padding()
{
    QFETCH(QString, radix);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(LineEditWithContextMenu::PadWithX(text, width, radix), expected);
    // At the end of the user's edit, the edit pads before any other receiver of editingFinished
    // sees the text.
    Entry entry(radix, width, text);
    // Entry set its text through setText(), which leaves the modified flag off. Setting the flag
    // stands in for typing; without it the text would not be padded.
    entry.edit.setModified(true);
    QString seen;
    // Qt calls the receivers of a signal in the order they were connected. This one is connected
    // after the entry was built, and what it records must already be the padded text.
    connect(&entry.edit, &QLineEdit::editingFinished, this,
            [&] { seen = entry.edit.text(); });
    emit entry.edit.editingFinished();
    QCOMPARE(seen, expected);

    // A text the program set and the user only looked at stays as it is.
    Entry shown(radix, width, text);
    emit shown.edit.editingFinished();
    QCOMPARE(shown.edit.text(), text);
}

// What the user typed or deleted counts as an edit, which the end of editing pads.
void TestValueEntryWidgets::typedTextIsPadded()
{
    // Real keys set the modified flag by themselves, and Return ends the edit. Sixteen bits are
    // four hex digits, so "1a" becomes "1A" with two X in front.
    Entry typed("hex", 16, "");
    QTest::keyClicks(&typed.edit, "1a");
    QTest::keyClick(&typed.edit, Qt::Key_Return);
    QCOMPARE(typed.edit.text(), QStringLiteral("XX1A"));

    // Deleting the only digit counts as an edit too, so the emptied entry ends as X instead of
    // staying blank.
    Entry emptied("dec", 8, "5");
    QTest::keyClick(&emptied.edit, Qt::Key_Backspace);
    QTest::keyClick(&emptied.edit, Qt::Key_Return);
    QCOMPARE(emptied.edit.text(), QStringLiteral("X"));
}

// Each row fills either setAll or radix, and the empty one means that its signal must not be
// emitted. The symbol is sent without the word "all", so the receiver gets the same kind of value
// from an entry of any width.
void TestValueEntryWidgets::menu_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("setAll");
    QTest::addColumn<QString>("radix");

    QTest::newRow("all 0") << 8 << "all 0" << "0" << "";
    QTest::newRow("all N") << 8 << "all N" << "N" << "";
    QTest::newRow("symbol R") << 1 << "R" << "R" << "";
    QTest::newRow("Signed Decimal") << 8 << "Signed Decimal" << "" << "sdec";
    QTest::newRow("Hexadecimal") << 8 << "Hexadecimal" << "" << "hex";
    QTest::newRow("Binary") << 8 << "Binary" << "" << "bin";
    QTest::newRow("Decimal") << 8 << "Decimal" << "" << "dec";
}

void TestValueEntryWidgets::menu()
{
    QFETCH(int, width);
    QFETCH(QString, entry);
    QFETCH(QString, setAll);
    QFETCH(QString, radix);

    Entry e("bin", width, QString());
    QSignalSpy filled(&e.edit, &LineEditWithContextMenu::SetAll);
    QSignalSpy changed(&e.edit, &LineEditWithContextMenu::RadixChanged);
    QAction *found = nullptr;
    // The search descends through child objects, so it finds the actions in the radix submenu as
    // well as those at the top level.
    for (QAction *action : e.edit.ContextMenu()->findChildren<QAction *>())
        if (action->text() == entry)
            found = action;
    QVERIFY(found);
    // The handler is called directly with the action, which tests the choice of signal without the
    // menu being open.
    e.edit.ActionTriggered(found);
    QCOMPARE(filled.count(), setAll.isEmpty() ? 0 : 1);
    QCOMPARE(changed.count(), radix.isEmpty() ? 0 : 1);
    if (!setAll.isEmpty())
        QCOMPARE(filled.at(0).at(0).toString(), setAll);
    if (!radix.isEmpty())
        QCOMPARE(changed.at(0).at(0).toString(), radix);

    // A right click opens the menu; the standard line-edit menu never shows.
    QTest::mouseClick(&e.edit, Qt::RightButton);
    // The click returns while the menu is still visible, so the menu must be opened without
    // waiting for a choice; a blocking one would hold up the test here.
    QVERIFY(e.edit.ContextMenu()->isVisible());
    e.edit.ContextMenu()->hide();
    // A width-1 entry has no radix submenu; wider ones have it after a separator.
    const QStringList texts = [&] {
        QStringList list;
        // Only the top level is listed, so the submenu counts as the single text "Radix".
        // Separators are written as "-" to make their place part of the comparison.
        for (QAction *action : e.edit.ContextMenu()->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }();
    if (width == 1)
        QCOMPARE(texts, QStringList({"X", "0", "1", "R", "F", "B", "N"}));
    else
        QCOMPARE(texts, QStringList({"all X", "all 0", "all 1", "all R", "all F", "all B",
                                     "all N", "-", "Radix"}));
}

// An entry that was given only a text has no context menu. The right click must then cope with the
// null pointer and must not bring up the standard line-edit menu instead.
void TestValueEntryWidgets::rightClickWithoutMenuDoesNothing()
{
    LineEditWithContextMenu edit;
    edit.setText("1");
    edit.show();
    QTest::mouseClick(&edit, Qt::RightButton);
    QCOMPARE(edit.ContextMenu(), nullptr);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(edit.text(), QStringLiteral("1"));
}

void TestValueEntryWidgets::radixTag()
{
    LineEditWithRadix edit;
    QCOMPARE(edit.Radix(), QStringLiteral("bin"));
    // Before UpdateRadixMargin() is called the radix already reads as bin, but no room is kept for
    // a tag: the right margin is 0.
    QCOMPARE(edit.textMargins(), QMargins(3, 0, 0, 0));
    QCOMPARE(edit.styleSheet(), QStringLiteral("QLineEdit { border : 0px;}"));
    edit.UpdateRadixMargin("hex");
    QCOMPARE(edit.Radix(), QStringLiteral("hex"));
    // The expected margin is measured with the application's font at 8 points, so it follows the
    // fonts of the machine. The widget has to measure its tag with the same font, plus 6 pixels,
    // to keep the value clear of it.
    QFont tagFont = QApplication::font();
    tagFont.setPointSize(8);
    const int tagWidth = QFontMetrics(tagFont).boundingRect("hex").width();
    QCOMPARE(edit.textMargins(), QMargins(3, 0, tagWidth + 6, 0));

    // The tag is drawn grey inside the right end.
    edit.resize(120, 24);
    const QImage image = edit.grab().toImage();
    bool greyAtRight = false, greyAtLeft = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Grey means that the three channels lie close together and the pixel is darker than
            // 220, which leaves out a white background. The entry holds no text and its style has
            // no border, so the tag is what should be found, and only at the right.
            const QColor c = image.pixelColor(x, y);
            const bool grey = qAbs(c.red() - c.blue()) < 16 && qAbs(c.green() - c.blue()) < 16 &&
                              c.red() < 220;
            if (grey && x >= 120 - tagWidth - 6)
                greyAtRight = true;
            if (grey && x < 60)
                greyAtLeft = true;
        }
    QVERIFY(greyAtRight);
    QVERIFY(!greyAtLeft);
}

void TestValueEntryWidgets::checkBoxReportsItsPosition()
{
    QWidget table;
    CheckBoxWidget cell(&table);
    cell.move(30, 40);
    table.resize(200, 200);
    table.show();
    QSignalSpy clicked(&cell, &CheckBoxWidget::Clicked);
    // The click goes to the inner check box, yet the signal must carry the position of the
    // surrounding cell within its parent, (30, 40), so that the receiver can tell which cell was
    // clicked.
    QTest::mouseClick(cell.CheckBox(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toPoint(), QPoint(30, 40));
    QVERIFY(cell.IsChecked());
    cell.SetChecked(false);
    QVERIFY(!cell.IsChecked());
}

void TestValueEntryWidgets::labelWidget()
{
    LabelWidget label;
    label.SetText("net_a");
    label.SetItalic(true);
    // Italics are made by wrapping the shown text in markup. Text() must still return the plain
    // text, so callers that need the name should use it and not the inner label's text.
    QCOMPARE(label.Label()->text(), QStringLiteral("<i>net_a</i>"));
    QCOMPARE(label.Text(), QStringLiteral("net_a"));
    label.SetCentered(true);
    QCOMPARE(label.Label()->alignment(), Qt::AlignCenter);
    label.SetItalic(false);
    QCOMPARE(label.Label()->text(), QStringLiteral("net_a"));
    label.SetIndent(12);
    // The indent becomes the left contents margin of the inner label; the other three sides stay
    // at 0.
    QCOMPARE(label.Label()->contentsMargins(), QMargins(12, 0, 0, 0));
}

// This macro creates a QApplication, which widgets, the clipboard and fonts need; the variants
// without a GUI would not do here.
QTEST_MAIN(TestValueEntryWidgets)
#include "tst_ValueEntryWidgets.moc"
