/*
 * Tests the in-memory settings store: presence, fallback values, replacement, removal and use from
 * several threads. All tests share the one object behind instance(), so each works on its own
 * keys, and the single-threaded ones remove theirs at the end.
 */
#include "foundation/app/AppRuntimeSettings.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class TestAppRuntimeSettings : public QObject
{
    Q_OBJECT

private slots:
    void valueSemantics_data();
    void valueSemantics();
    void invalidValueIsStillAnEntry();
    void removeDropsOnlyThatKey();
    void concurrentWritersAndReaders();
};

void TestAppRuntimeSettings::valueSemantics_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");

    QTest::newRow("flag") << "Test/Probe/Connected" << QVariant(false) << QVariant(true)
                          << QVariant(false);
    // The second value is an empty string, which is a stored value like any other and must not be
    // taken for a missing entry.
    QTest::newRow("text") << "Test/Project/Name" << QVariant(QString()) << QVariant("alpha")
                          << QVariant(QString());
    QTest::newRow("unsigned") << "Test/Probe/NrOfLanes" << QVariant(0u) << QVariant(4u)
                              << QVariant(8u);
    // A key is not bound to the type of its first value: the number 2 is replaced by a text.
    QTest::newRow("type changes") << "Test/IP/MgtDownStream/Link" << QVariant(-1) << QVariant(2)
                                  << QVariant("two");
}

void TestAppRuntimeSettings::valueSemantics()
{
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);

    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    // The row needs a key that is not in the store yet; an entry left over from another test would
    // fail here.
    QVERIFY(!store->contains(key));
    QCOMPARE(store->value(key, fallback), fallback);
    QVERIFY(!store->value(key).isValid());

    store->setValue(key, first);
    QVERIFY(store->contains(key));
    QCOMPARE(store->value(key, fallback), first);

    store->setValue(key, second);
    QCOMPARE(store->value(key, fallback), second);
    // The old value is passed as the fallback, so the check would notice if replacing had merely
    // dropped the entry.
    QCOMPARE(store->value(key, first), second);

    store->remove(key);
    QVERIFY(!store->contains(key));
    QCOMPARE(store->value(key, fallback), fallback);
}

void TestAppRuntimeSettings::invalidValueIsStillAnEntry()
{
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    const QString key = QStringLiteral("Test/Invalid");
    store->setValue(key, QVariant());
    QVERIFY(store->contains(key));
    // The stored (invalid) value wins over the default.
    QVERIFY(!store->value(key, QVariant(true)).isValid());
    store->remove(key);
}

void TestAppRuntimeSettings::removeDropsOnlyThatKey()
{
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    store->setValue("Test/Remove/A", 1);
    // This key begins with the whole of the other one, so a removal by prefix would take it along.
    store->setValue("Test/Remove/AB", 2);
    store->remove("Test/Remove/A");
    // Removing a key that does not exist must leave the store as it is.
    store->remove("Test/Remove/Missing");
    QVERIFY(!store->contains("Test/Remove/A"));
    QCOMPARE(store->value("Test/Remove/AB"), QVariant(2));
    store->remove("Test/Remove/AB");
}

void TestAppRuntimeSettings::concurrentWritersAndReaders()
{
    // Worker threads write while others read: no entry may be lost or torn.
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    constexpr int kThreads = 6;
    constexpr int kKeysPerThread = 400;
    // Holds the threads back until all of them exist, so that their writes really overlap.
    std::atomic<bool> go{false};
    std::atomic<int> badReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. The references to the other
        // locals stay valid, since every thread is joined before the function ends.
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kKeysPerThread; ++i) {
                const QString key = QStringLiteral("Test/Threads/%1/%2").arg(t).arg(i);
                store->setValue(key, QStringLiteral("v%1-%2").arg(t).arg(i));
                store->setValue(QStringLiteral("Test/Threads/Shared"), i);
                // Any thread may have written last, so each value from 0 to 399 is right. This
                // thread has already written the key, so the fallback -1 would mean a lost entry
                // and counts as bad.
                const QVariant shared = store->value(QStringLiteral("Test/Threads/Shared"), -1);
                if (shared.toInt() < 0 || shared.toInt() >= kKeysPerThread)
                    ++badReads;
                // No other thread writes this key, so the value must be exactly the one just
                // stored. Failures are only counted here and judged on the test's own thread after
                // the joins.
                if (store->value(key).toString() != QStringLiteral("v%1-%2").arg(t).arg(i))
                    ++badReads;
            }
        });
    }
    go = true;
    for (auto &thread : threads)
        thread.join();

    QCOMPARE(badReads.load(), 0);
    // Reads all 6 * 400 = 2400 entries again, to find any that a later write of another thread
    // destroyed.
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kKeysPerThread; ++i) {
            const QString key = QStringLiteral("Test/Threads/%1/%2").arg(t).arg(i);
            QCOMPARE(store->value(key).toString(), QStringLiteral("v%1-%2").arg(t).arg(i));
        }
    }
}

QTEST_GUILESS_MAIN(TestAppRuntimeSettings)
#include "tst_AppRuntimeSettings.moc"
