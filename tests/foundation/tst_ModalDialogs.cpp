// The suites' answers to modal dialogs end with the row that asked for them: a row whose dialog
// never came (it failed, or ended early) leaves no poll behind that would answer the next row's
// dialog with the first row's handler, whose locals are gone by then.

#include "support/ModalDialogs.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>

class TestModalDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The rows run in this order: the second looks at what the first left.
    void aPollEndsWithItsRow_data();
    void aPollEndsWithItsRow();
    void aPollAnswersTheDialogOfItsRow();

private:
    QStringList m_answered;
    bool m_armed = false;
};

void TestModalDialogs::aPollEndsWithItsRow_data()
{
    QTest::addColumn<bool>("opensADialog");
    QTest::newRow("the row's dialog never comes") << false;
    QTest::newRow("the next row opens a dialog of its own") << true;
}

void TestModalDialogs::aPollEndsWithItsRow()
{
    QFETCH(bool, opensADialog);
    if (!opensADialog) {
        ModalDialogs::WhenModal([this](QWidget *dialog) {
            m_answered << QStringLiteral("by the row before");
            static_cast<QDialog *>(dialog)->reject();
        });
        m_armed = true;
        // The row fails here as a row whose dialog never came does, and ends.
        QEXPECT_FAIL("", "the dialog the row waits for never comes", Abort);
        QVERIFY(!m_answered.isEmpty());
        return;
    }
    QVERIFY2(m_armed, "the row before did not run");
    // Nothing waits for a dialog of this row: one that opens is unexpected (Tripwire).
    QCOMPARE(ModalDialogs::Detail::Awaiting(), 0);

    // The dialog stays up for many turns of its loop, then the row closes it itself.
    QDialog dialog;
    int turns = 0;
    QTimer closer;
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, &dialog, [&] {
        if (dialog.isVisible() && ++turns == 50)
            dialog.done(7);
    });
    closer.start();
    const int result = dialog.exec();
    QCOMPARE(m_answered, QStringList());
    QCOMPARE(result, 7);
}

void TestModalDialogs::aPollAnswersTheDialogOfItsRow()
{
    QStringList answered;
    ModalDialogs::WhenModal([&answered](QWidget *dialog) {
        answered << dialog->objectName();
        static_cast<QDialog *>(dialog)->done(3);
    });
    QCOMPARE(ModalDialogs::Detail::Awaiting(), 1);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("asked"));
    // A few turns pass before the dialog opens.
    int turns = 0;
    int result = -1;
    QTimer opener;
    opener.setInterval(0);
    connect(&opener, &QTimer::timeout, &dialog, [&] {
        if (++turns == 20) {
            opener.stop();
            result = dialog.exec();
        }
    });
    opener.start();
    QTRY_VERIFY(result != -1);
    QCOMPARE(result, 3);
    QCOMPARE(answered, QStringList{QStringLiteral("asked")});
    QCOMPARE(ModalDialogs::Detail::Awaiting(), 0);
}

QTEST_MAIN(TestModalDialogs)
#include "tst_ModalDialogs.moc"
