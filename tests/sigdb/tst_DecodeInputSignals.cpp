
#include "sigdb/encode/DecodeInputSignalsThread.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/InputSignalsPool.h"
#include "sigdb/encode/InputSignalsWriter.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/PoolObjectIndexed.h"
#include "sigdb/encode/SignalsPool.h"

#include <QElapsedTimer>
#include <QtTest>

class TestDecodeInputSignals : public QObject
{
    Q_OBJECT
private slots:
    void outputIsHandedOnOnceTheInputIsFree_data();
    void outputIsHandedOnOnceTheInputIsFree();
};

void TestDecodeInputSignals::outputIsHandedOnOnceTheInputIsFree_data()
{
    QTest::addColumn<int>("valuesPerBatch");
    // Few changes: the signal's item goes back to the decoding stage unpublished.
    QTest::newRow("given back") << 3;
    // A full batch of changes: the item is published to the store stage.
    QTest::newRow("published") << 1024;
}

// The encoder's flush takes an input pool whose items are all free for a decoding stage that has
// finished: by then every batch must have reached the signals pool, or the flush publishes an
// item that the stage still holds and publishes once more.
void TestDecodeInputSignals::outputIsHandedOnOnceTheInputIsFree()
{
    QFETCH(int, valuesPerBatch);
    EncSignalDefinitionList definitions;
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(8);
    definitions.Add(definition);
    InputSignalsPool input;
    SignalsPool output;
    PipelineStatus status;
    DecodeInputSignalsThread stage(&input, &output, &status);
    InputSignalsWriter writer(&definitions, &input);
    quint64 sample = 0;
    for (int batch = 0; batch < 300; ++batch) {
        for (int i = 0; i < valuesPerBatch; ++i) {
            const quint8 value = quint8(sample);
            writer.WriteValue(1, &value, &sample);
            ++sample;
        }
        if (valuesPerBatch < 1024)
            writer.Publish(1);
        QElapsedTimer timer;
        timer.start();
        // The stage runs on its own thread: give the CPU up while waiting (one core may be all
        // there is).
        while (!input.AllFree()) {
            QVERIFY2(timer.elapsed() < 10000, "the decoding stage does not finish");
            QThread::yieldCurrentThread();
        }
        PoolObjectIndexed* item = output.GetItem(1);
        QVERIFY(item);
        const bool givenBack = item->WriteAvailable() == 1 && output.ReadyCount() == 0;
        const bool published = item->WriteAvailable() == 0 && output.ReadyCount() == 1;
        QVERIFY2(givenBack || published, qPrintable(QStringLiteral("batch %1").arg(batch)));
        QCOMPARE(published, valuesPerBatch >= 1024);
        if (published) {
            output.GetReadBuffer(1);
            output.ReleaseReadBuffer(1);
        }
    }
    definitions.Clear();
}

QTEST_GUILESS_MAIN(TestDecodeInputSignals)
#include "tst_DecodeInputSignals.moc"
