/*
 * Drives a real dialog and checks the timeout it reports, the sentence it shows and the visibility
 * of its warning. Child widgets are fetched with findChild by object name, so renaming one in the
 * dialog yields a null pointer here. Each test builds its own dialog, and the tests that look at
 * visibility show it first.
 */
#include "vendortool/dialogs/VivadoTimeoutDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestVivadoTimeoutDialog : public QObject
{
    Q_OBJECT

private slots:
    void setTimeout_data();
    void setTimeout();
    void conversions();
    void warningFollowsTheSelection();
    void retryAndAbort();
};

void TestVivadoTimeoutDialog::setTimeout_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("warning");
    QTest::newRow("15 minutes") << 900000 << "15 minutes" << "set to 15 minutes." << false;
    QTest::newRow("no timeout") << 0 << "No timeout" << "set to No timeout." << true;
    // 120000 ms has no entry in the list: the combo box stays on its first choice, 30 seconds,
    // while the sentence is built from the empty text for the unknown value and reads "set to ."
    QTest::newRow("no such choice") << 120000 << "30 seconds" << "set to ." << false;
}

void TestVivadoTimeoutDialog::setTimeout()
{
    QFETCH(int, ms);
    QFETCH(QString, selected);
    QFETCH(QString, sentence);
    QFETCH(bool, warning);
    VivadoTimeoutDialog dialog;
    // A child of a hidden window reports isVisible() as false, so without this the "no timeout"
    // row would fail.
    dialog.show();
    dialog.SetTimeout(ms);
    QCOMPARE(dialog.SelectedTimeoutText(), selected);
    QVERIFY(dialog.findChild<QLabel *>("timeoutValue_label")->text().contains(sentence));
    QCOMPARE(dialog.findChild<QLabel *>("warning_label")->isVisible(), warning);
}

void TestVivadoTimeoutDialog::conversions()
{
    const VivadoTimeoutDialog dialog;
    QCOMPARE(dialog.TimeoutTexts(), QStringList({"30 seconds", "1 minute", "5 minutes",
                                                 "15 minutes", "1 hour", "No timeout"}));
    QCOMPARE(dialog.TimeoutFromText("1 hour"), 3600000);
    // An unknown text gives 0, the same value that stands for "No timeout".
    QCOMPARE(dialog.TimeoutFromText("2 hours"), 0);
    QCOMPARE(dialog.TimeoutText(300000), QStringLiteral("5 minutes"));
    QCOMPARE(dialog.TimeoutText(1), QString());
    QCOMPARE(dialog.SelectedTimeout(), 30000);
}

void TestVivadoTimeoutDialog::warningFollowsTheSelection()
{
    VivadoTimeoutDialog dialog;
    dialog.show();
    auto *combo = dialog.findChild<QComboBox *>("timeout_comboBox");
    auto *warning = dialog.findChild<QLabel *>("warning_label");
    combo->setCurrentText("No timeout");
    QVERIFY(warning->isVisible());
    combo->setCurrentText("1 minute");
    QVERIFY(!warning->isVisible());
}

void TestVivadoTimeoutDialog::retryAndAbort()
{
    VivadoTimeoutDialog retry;
    retry.show();
    retry.findChild<QPushButton *>("retry_pushButton")->click();
    QVERIFY(retry.IsRetry());
    QVERIFY(!retry.isVisible());
    VivadoTimeoutDialog abort;
    abort.show();
    abort.findChild<QPushButton *>("abort_pushButton")->click();
    QVERIFY(!abort.IsRetry());
    QVERIFY(!abort.isVisible());
}

QTEST_MAIN(TestVivadoTimeoutDialog)
#include "tst_VivadoTimeoutDialog.moc"
