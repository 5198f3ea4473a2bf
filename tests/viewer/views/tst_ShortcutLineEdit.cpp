/*
 * Feeds synthetic key presses and releases to the shortcut editor and compares the sequences it
 * emits and the text it shows with a table of rows. Events go through sendEvent(), which returns
 * after the widget has handled them, so both results are complete when the press loop ends.
 */
#include "viewer/views/widgets/ShortcutLineEdit.h"

#include <QtTest>

class tst_ShortcutLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void combinations_data();
    void combinations();
};

void tst_ShortcutLineEdit::combinations_data()
{
    QTest::addColumn<QList<int>>("pressed"); // modifiers held in order, then the key
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Ctrl then A") << QList<int>{Qt::Key_Control, Qt::Key_A} << QStringList{"Ctrl+A"} << "Ctrl+A";
    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << QStringList{} << "";
    // Escape emits nothing even with Ctrl held, and the text keeps the held modifier's prefix.
    QTest::newRow("Ctrl Escape") << QList<int>{Qt::Key_Control, Qt::Key_Escape} << QStringList{} << "Ctrl+";
    // Pressed as Alt, Shift, Ctrl but expected as Ctrl+Alt+Shift: the order of pressing must not
    // show.
    QTest::newRow("Shift Ctrl Alt F5") << QList<int>{Qt::Key_Alt, Qt::Key_Shift, Qt::Key_Control, Qt::Key_F5}
                                       << QStringList{"Ctrl+Alt+Shift+F5"} << "Ctrl+Alt+Shift+F5";
    QTest::newRow("PageDown") << QList<int>{Qt::Key_PageDown} << QStringList{"PgDown"} << "PgDown";
    QTest::newRow("Tab") << QList<int>{Qt::Key_Tab} << QStringList{} << "";
    QTest::newRow("F35") << QList<int>{Qt::Key_F35} << QStringList{"F35"} << "F35";
}

void tst_ShortcutLineEdit::combinations()
{
    QFETCH(QList<int>, pressed);
    QFETCH(QStringList, emitted);
    QFETCH(QString, shown);
    ShortcutLineEdit edit;
    QStringList got;
    connect(&edit, &ShortcutLineEdit::NewShortcut,
            [&](const QKeySequence &s) { got << s.toString(QKeySequence::PortableText); });
    for (int key : pressed) {
        // The event carries no modifier flags, so "Ctrl+" must come from the earlier Key_Control
        // press.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &press);
    }
    QCOMPARE(got, emitted);
    QCOMPARE(edit.text(), shown);
    // Releasing the modifiers emits nothing more.
    for (int key : pressed) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &release);
    }
    QCOMPARE(got, emitted);
}

QTEST_MAIN(tst_ShortcutLineEdit)
#include "tst_ShortcutLineEdit.moc"
