/*
 * Pins down the result type and the messages it collects: the defaults of a message, the names of
 * severities, when a result counts as a failure, and that a copy is independent of its source.
 * Failure is worked out from the severities of the messages added.
 */
#include "foundation/messages/VelRes.h"

#include <QtTest>

class tst_VelRes : public QObject
{
    Q_OBJECT

private slots:
    void defaultMessageIsAnUnhandledError()
    {
        const VelResMessage m;
        QCOMPARE(m.Id(), 0);
        QCOMPARE(m.Text(), QString());
        // Severity 4 is Error, so a default message added to a result is enough to make it a
        // failure.
        QCOMPARE(m.Severity(), 4);
        QVERIFY(!m.IsHandled());
        QVERIFY(!m.ShowMessageBox());
    }

    void severityNames_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "None";
        QTest::newRow("1") << 1 << "Debug";
        QTest::newRow("2") << 2 << "Logging";
        QTest::newRow("3") << 3 << "Warning";
        QTest::newRow("4") << 4 << "Error";
        QTest::newRow("5") << 5 << "Critical";
        // Values outside 1 to 5, negative ones included, share the name of 0.
        QTest::newRow("6") << 6 << "None";
        QTest::newRow("-1") << -1 << "None";
    }

    void severityNames()
    {
        QFETCH(int, severity);
        QFETCH(QString, name);
        QCOMPARE(VelResMessage::SeverityName(severity), name);
    }

    void failureNeedsAnErrorOrCriticalMessage_data()
    {
        QTest::addColumn<QList<int>>("severities");
        QTest::addColumn<bool>("failure");
        QTest::newRow("no messages") << QList<int>{} << false;
        QTest::newRow("debug, logging, warning") << QList<int>{1, 2, 3} << false;
        // One error is enough, and the warning added after it does not undo the failure.
        QTest::newRow("one error among others") << QList<int>{1, 4, 3} << true;
        QTest::newRow("critical") << QList<int>{5} << true;
    }

    void failureNeedsAnErrorOrCriticalMessage()
    {
        QFETCH(QList<int>, severities);
        QFETCH(bool, failure);
        VelRes result;
        // The messages differ in severity alone, so nothing else can decide the outcome.
        for (int s : severities)
            result.AddMessage(VelResMessage(1, QStringLiteral("m"), s, false, false));
        QCOMPARE(result.IsFailure(), failure);
    }

    void copiesAreDeep()
    {
        VelRes a;
        QVERIFY(a.AllowMessageBox());
        a.AddMessage(VelResMessage(7, QStringLiteral("first"), 3, false, true));
        // Turned away from its default of true before the copy, so that b reading false proves the
        // flag was carried over.
        a.SetAllowMessageBox(false);

        VelRes b = a;
        // Messages() gives access to the stored messages, so storage shared between the copies
        // would show this change in a.
        b.Messages()[0].SetText(QStringLiteral("changed"));
        b.Messages()[0].SetHandled(true);
        b.AddMessage(VelResMessage());

        QCOMPARE(a.Messages().size(), 1);
        QCOMPARE(a.Messages()[0].Text(), QStringLiteral("first"));
        QVERIFY(!a.Messages()[0].IsHandled());
        QVERIFY(a.Messages()[0].ShowMessageBox());
        QCOMPARE(b.Messages().size(), 2);
        QVERIFY(!b.AllowMessageBox());
    }
};

// Runs without an application object, as these plain values need neither events nor widgets.
QTEST_APPLESS_MAIN(tst_VelRes)
#include "tst_VelRes.moc"
