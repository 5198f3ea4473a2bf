#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/widgets/SampleWindow.h"
#include "viewer/views/waves/WaveBit.h"
#include "viewer/views/events/WaveEventLoader.h"

#include "sigdb/read/SdfFileLocal.h"
#include "support/SmallSdf.h"

#include <QTemporaryDir>
#include <QtTest>

// A long, busy capture shown whole is read from the folded levels: a bounded number of events per
// pixel, and the drawing still covers the row.
class tst_FoldedLoading : public QObject
{
    Q_OBJECT
private slots:
    void busyClockShownWhole();
};

void tst_FoldedLoading::busyClockShownWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("busy.sdf"));
    const int n = 1000000;
    {
        EncSignalDefinitionList definitions;
        SmallSdf::AddDefinition(definitions, 1, 1, 1, 0, QStringLiteral("clk"));
        SamplesInfo info;
        info.SetNrOfSamples(n);
        info.SetNrOfCaptures(1);
        SdfCloseOptions options;
        options.SetNewFileDefaults();
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(1);
        encoder.SetSignalDefinitions(&definitions);
        encoder.SetSamplesInfo(&info);
        QCOMPARE(encoder.Open(false), 0);
        QVector<quint8> rows(n);
        for (int i = 0; i < n; ++i)
            rows[i] = quint8(i & 1);
        QCOMPARE(encoder.WriteSamples(rows.constData(), n), 0);
        QCOMPARE(encoder.Flush(), 0);
        QCOMPARE(encoder.Close(&options), 0);
    }
    SdfIntf db;
    QCOMPARE(db.Open(new SdfFileLocal(path)), 0);
    const int width = 1000;
    const int maxLevel = db.GetMaxFoldingLevel(1);
    QVERIFY(maxLevel > 0);
    const int level = SampleWindow::FoldingLevel(0, n - 1, width, maxLevel);
    QVERIFY(level > 0);

    WaveCfg cfg;
    cfg.SetSignalId(1);
    cfg.SetWidth(1);
    cfg.SetHeight(20);
    cfg.SetWaveColor(Qt::green);
    cfg.SetRedraw(true);
    WaveBit wave(&cfg);
    int events = 0;
    QVERIFY(WaveEventLoader::Load(&db, &wave, 0, n - 1, width, level, &events));
    QVERIFY2(events <= 16 * width, qPrintable(QString::number(events)));
    QVERIFY(events >= width / 2); // the whole window is covered, not just its start
    wave.Draw(true);
    // The folded clock fills the row with edges from left to right.
    const QImage img = wave.GetImage()->copy();
    const QRgb background = TolvexPersistentSettings::Instance()->BackgroundColor().rgb();
    int coloured = 0;
    for (int x = 0; x < width; ++x)
        coloured += img.pixel(x, 10) != background ? 1 : 0;
    QVERIFY(coloured > width / 2);

    // Raw, ten changes per pixel column: every column but the first holds a full-height edge
    // (however many changes share it).
    cfg.SetRedraw(true);
    QVERIFY(WaveEventLoader::Load(&db, &wave, 0, 9999, width, 0, &events));
    QCOMPARE(events, 9999); // the changes before the last sample
    wave.Draw(false);
    const QImage raw = wave.GetImage()->copy();
    const QRgb colour = TolvexPersistentSettings::Instance()->WaveColorForPreset(QColor(Qt::green)).rgb();
    const int top = int(TolvexPersistentSettings::Instance()->WaveSpacingTop());
    const int bottom = 20 - 1 - int(TolvexPersistentSettings::Instance()->WaveSpacingBottom());
    for (int x = 1; x < width; ++x)
        for (int y = top; y <= bottom; ++y)
            QCOMPARE(raw.pixel(x, y), colour);
}

QTEST_MAIN(tst_FoldedLoading)
#include "tst_FoldedLoading.moc"
