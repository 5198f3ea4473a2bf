/*
 * Drives the modal go-to-sample dialog from outside, finding its widgets by object name, and
 * compares what the user sees with what the call hands back. Each test gives a marker, a last
 * sample and a callback, then checks the returned flag and the output sample once the dialog is
 * gone. The callback has to end the dialog itself, with a button or by closing the window, before
 * the call can return.
 */
#include "viewer/panel/dialogs/GoToSampleDialog.h"

#include "support/ModalDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Asks with the marker at current and the given last sample; act works on the open dialog.
bool Ask(quint64 current, quint64 maximum, quint64 *sample, std::function<void(QWidget *)> act)
{
    // The callback is registered first, because the next call does not return while the dialog is
    // open.
    ModalDialogs::WhenModal(std::move(act));
    return GoToSampleDialog::Ask(current, maximum, sample);
}

QLineEdit *Edit(QWidget *d)
{
    return d->findChild<QLineEdit *>(QStringLiteral("sampleNumber_lineEdit"));
}

void Press(QWidget *d, const char *button)
{
    d->findChild<QPushButton *>(QLatin1String(button))->click();
}

} // namespace

class TestGoToSampleDialog : public QObject
{
    Q_OBJECT

private slots:
    void opensAtTheMarker();
    void textsAboveTheMaximumAreUndone();
    void cancelMovesNothing();
    void sixtyFourBitSamples();
};

void TestGoToSampleDialog::opensAtTheMarker()
{
    quint64 sample = 0;
    QVERIFY(Ask(250, 999, &sample, [](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Go To Sample"));
        QCOMPARE(Edit(d)->text(), QStringLiteral("250"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("maximumValueLabel_label"))->text(), QStringLiteral("Maximum value : "));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("maximumValue_label"))->text(), QStringLiteral("999"));
        Edit(d)->setText(QStringLiteral("999"));
        Press(d, "ok_pushButton");
    }));
    QCOMPARE(sample, quint64(999));
}

void TestGoToSampleDialog::textsAboveTheMaximumAreUndone()
{
    quint64 sample = 0;
    QVERIFY(Ask(250, 999, &sample, [](QWidget *d) {
        QLineEdit *edit = Edit(d);
        edit->setText(QStringLiteral("1500"));
        // 1500 is above 999, so the whole text is dropped and the field shows the 250 it opened
        // with.
        QCOMPARE(edit->text(), QStringLiteral("250"));
        // Typed key by key the last accepted number stays.
        edit->selectAll();
        // The selection makes the first key replace 250. 1, 15 and 150 are within 999; the last 0
        // would make 1500 and is refused.
        QTest::keyClicks(edit, QStringLiteral("1500"));
        QCOMPARE(edit->text(), QStringLiteral("150"));
        // Emptying restores the last accepted number; letters never get in.
        edit->clear();
        QCOMPARE(edit->text(), QStringLiteral("150"));
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->text(), QStringLiteral("150"));
        Press(d, "ok_pushButton");
    }));
    QCOMPARE(sample, quint64(150));
}

void TestGoToSampleDialog::cancelMovesNothing()
{
    // 77 is neither the marker nor the typed 5, so a write on cancel would show.
    quint64 sample = 77;
    QVERIFY(!Ask(250, 999, &sample, [](QWidget *d) {
        Edit(d)->setText(QStringLiteral("5"));
        Press(d, "cancel_pushButton");
    }));
    QCOMPARE(sample, quint64(77));
    QVERIFY(!Ask(250, 999, &sample, [](QWidget *d) { d->close(); }));
    QCOMPARE(sample, quint64(77));
}

void TestGoToSampleDialog::sixtyFourBitSamples()
{
    // One below the largest quint64, so that the refused text 18446744073709551615 still fits the
    // type and only the comparison with the maximum can reject it.
    constexpr quint64 last = 18446744073709551614ull;
    quint64 sample = 0;
    QVERIFY(Ask(0, last, &sample, [](QWidget *d) {
        Edit(d)->setText(QString::number(last));
        QCOMPARE(Edit(d)->text(), QString::number(last));
        Edit(d)->setText(QStringLiteral("18446744073709551615"));
        QCOMPARE(Edit(d)->text(), QString::number(last));
        Press(d, "ok_pushButton");
    }));
    QCOMPARE(sample, last);
}

QTEST_MAIN(TestGoToSampleDialog)
#include "tst_GoToSampleDialog.moc"
