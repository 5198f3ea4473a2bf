/*
 * Checks what a capture strip's trigger overlay paints by rendering it into an image and reading
 * pixels back. StripFixture fills the configuration and hands it to the strip; a test then sets
 * the visible range, and the overlay is painted from that state. With range 0 to 2000 one pixel
 * stands for two samples, so sample 100 is expected at x 50 and sample 1100 at x 550.
 */
#include "viewer/panel/markers/WaveCaptures.h"

#include <QPainter>
#include <QtTest>

#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/markers/WaveCaptureTriggerMarker.h"
#include "viewer/shell/TolvexPersistentSettings.h"

namespace {
// Two or more captures of 1000 samples, trigger at 100, over a 1000-pixel area from y 20.
struct StripFixture {
    // cfg is built on the address of intf and strip is given that of cfg, so this order destroys
    // each user before the object it was given.
    SdfIntf intf;
    WavesCfg cfg{&intf};
    WaveCaptures strip;
    explicit StripFixture(quint64 captures = 2)
    {
        cfg.SetSamplesPerCapture(1000);
        cfg.SetTriggerPosition(100);
        cfg.SetNrOfCaptures(captures);
        cfg.SetNrOfSamples(captures * 1000);
        strip.SetWavesCfg(&cfg);
        strip.SetAreaRect(QRect(0, 20, 1000, 100));
    }
    QImage Overlay()
    {
        QImage image(1000, 130, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        strip.TriggerMarker()->Paint(painter);
        return image;
    }
};

// Counts the pixels of row y whose red exceeds 200: a pure red trigger line counts, the faint
// band, below 40, does not.
int RedColumns(const QImage &image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += QColor(image.pixel(x, y)).red() > 200 ? 1 : 0;
    return count;
}
} // namespace

class tst_WaveCaptures : public QObject
{
    Q_OBJECT

private slots:
    void noRangeDrawsNothing()
    {
        StripFixture f;
        const QImage image = f.Overlay();
        QCOMPARE(RedColumns(image, 50), 0);
        QCOMPARE(QColor(image.pixel(700, 50)), QColor(Qt::black));
    }

    // Whole capture shown: dotted red at the triggers (samples 100 and 1100), the faint band over
    // capture 1 only, nothing above the area.
    void triggersAndBands()
    {
        StripFixture f;
        f.strip.SetVisibleRange(0, 2000);
        const QImage image = f.Overlay();
        int red100 = 0;
        int red1100 = 0;
        // Stops at row 118, so each column sums 99 rows; a solid line would reach 99 and break the
        // upper limit of 90.
        for (int y = 20; y < 119; ++y) {
            red100 += QColor(image.pixel(50, y)) == QColor(Qt::red) ? 1 : 0;
            red1100 += QColor(image.pixel(550, y)) == QColor(Qt::red) ? 1 : 0;
        }
        QVERIFY(red100 > 20 && red100 < 90);   // dotted, not solid
        QVERIFY(red1100 > 20 && red1100 < 90);
        QCOMPARE(QColor(image.pixel(300, 60)), QColor(Qt::black));
        const QColor band(image.pixel(700, 60));
        QVERIFY(band.red() > 15 && band.red() < 40 && band.red() == band.blue());
        QCOMPARE(QColor(image.pixel(700, 10)), QColor(Qt::black));
    }

    // A capture whose trigger lies before the window draws neither line nor band.
    void triggerBeforeTheWindow()
    {
        // Four captures put triggers at 100, 1100, 2100 and 3100, so none falls within 1200 to
        // 1999.
        StripFixture f(4);
        f.strip.SetVisibleRange(1200, 1999);
        const QImage image = f.Overlay();
        QCOMPARE(RedColumns(image, 60), 0);
        QCOMPARE(QColor(image.pixel(500, 60)), QColor(Qt::black));
    }

    void blackAndWhitePreset()
    {
        StripFixture f;
        TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
        const int before = settings->ColorPreset();
        f.strip.SetVisibleRange(0, 2000);
        for (int preset : {0, 2}) {
            settings->SetColorPreset(preset);
            const QColor expected = settings->ForegroundColorForPreset(QColor(Qt::red));
            QImage image(1000, 130, QImage::Format_RGB32);
            // The background is the opposite of the expected line colour, so untouched pixels
            // cannot pass for the line.
            image.fill(expected == QColor(Qt::black) ? Qt::white : Qt::black);
            QPainter painter(&image);
            f.strip.TriggerMarker()->Paint(painter);
            painter.end();
            // The line is dotted, so a single row proves nothing; column 50 is searched downwards
            // until a pixel matches.
            bool found = false;
            for (int y = 20; y < 119 && !found; ++y)
                found = QColor(image.pixel(50, y)) == expected;
            QVERIFY2(found, qPrintable(QString::number(preset)));
        }
        settings->SetColorPreset(before);
    }
};

QTEST_MAIN(tst_WaveCaptures)
#include "tst_WaveCaptures.moc"
