// Many signals through every stage with all encoder threads busy; built with the thread sanitizer
// this is the race check of the pipeline. VEL_SDF_STRESS_ROWS sets the row count (CI runs a
// smaller case than the sanitizer run's 10^6 rows).

#include "SdfRowsFixture.h"

#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

class TestEncoderStress : public QObject
{
    Q_OBJECT
private slots:
    void manySignalsOnEightThreads();
};

void TestEncoderStress::manySignalsOnEightThreads()
{
    // A value that is not an integer reads as 0, and the write loop below then does not run.
    const int rowCount = qEnvironmentVariableIsSet("VEL_SDF_STRESS_ROWS")
                             ? qEnvironmentVariableIntValue("VEL_SDF_STRESS_ROWS")
                             : 200000;
    QVector<sdftest::SignalSpec> specs;
    // The 64 signals of 16 bits lie side by side and cover 1024 bits without gaps.
    for (int s = 0; s < 64; ++s)
        specs.append({16, 16 * s, s % 4 == 0 ? 0.3 : 0.01});
    const sdftest::Rows rows(specs, rowCount, 31);
    EncSignalDefinitionList definitions;
    rows.Define(&definitions);
    SamplesInfo info;
    info.SetNrOfSamples(quint64(rowCount));
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/stress.sdf");

    // Set before the encoder is built and put back to 0 after it is destroyed, so the count does
    // not change during its lifetime.
    SetEncoderThreadCount(8);
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    {
        // The inner scope destroys the encoder before the definitions it was given by pointer are
        // cleared and before the file is dumped.
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(rows.RowSize());
        encoder.SetSignalDefinitions(&definitions);
        encoder.SetSamplesInfo(&info);
        QCOMPARE(encoder.Open(false), 0);
        // 200000 rows make 48 chunks of 4099 and a last one of 3248, cut to size by qMin.
        const int chunk = 4099;
        for (int r = 0; r < rowCount; r += chunk)
            QCOMPARE(encoder.WriteSamples(rows.Row(r), qMin(chunk, rowCount - r)), 0);
        QCOMPARE(encoder.Flush(), 0);
        QCOMPARE(encoder.Close(&options), 0);
    }
    SetEncoderThreadCount(0);
    definitions.Clear();

    const sdftest::Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    // One signal of each kind in the specs: 0 has 0.3, 37 has 0.01. The dump is asked by id, which
    // is the index plus one.
    for (int s : {0, 37})
        QCOMPARE(dump.Entries(s + 1, 0), rows.Transitions(s));
}

QTEST_GUILESS_MAIN(TestEncoderStress)
#include "tst_EncoderStress.moc"
