/*
 * Checks the status strip and the rotating progress indicator from the outside, through setters,
 * labels, icons, tooltips, angles and rendered pixels. The strip's icons are judged by comparing
 * their pixels with the image resources, and losing the probe must also drop the FPGA link. The
 * animation is followed by an event filter that notes the angle as timer events arrive, so that
 * test needs a running event loop. Painting goes into an image, so no window has to be shown.
 */
#include "probe/widgets/CircularProgressIndicator.h"
#include "probe/widgets/StatusIndicators.h"

#include <QLabel>
#include <QtTest>

namespace {

// Records the indicator's angle as each timer event reaches it (the indicator has no other timer).
class TickWatch : public QObject
{
public:
    explicit TickWatch(CircularProgressIndicator *indicator) : m_indicator(indicator)
    {
        // Qt drops the filter when either object is destroyed, so the watcher can live on the
        // stack beside the indicator, which it does not own.
        indicator->installEventFilter(this);
    }
    QList<int> angles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_indicator && event->type() == QEvent::Timer)
            angles << m_indicator->Angle();
        // False lets the event go on to the indicator. Returning true would swallow the tick and
        // the angle would stop advancing.
        return false;
    }

private:
    CircularProgressIndicator *m_indicator;
};

} // namespace

class TestStatusWidgets : public QObject
{
    Q_OBJECT

private slots:
    void flowText_data();
    void flowText();
    void linkStates();
    void indicatorTimer();
    void capsuleGeometry_data();
    void capsuleGeometry();
    void indicatorPainting();
};

void TestStatusWidgets::flowText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("RTL") << "RTL" << "RTL flow";
    QTest::newRow("Netlist") << "Netlist" << "Netlist flow";
    QTest::newRow("none") << "" << "No flow defined";
}

void TestStatusWidgets::flowText()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    StatusIndicators strip;
    strip.SetFlowType("RTL");
    // The strip already shows RTL here, so the row's name has to replace an earlier one. For the
    // empty name that means going back from "RTL flow" to "No flow defined".
    strip.SetFlowType(name);
    QCOMPARE(strip.FlowLabel()->text(), shown);
}

namespace {

QImage IconImage(QLabel *label)
{
    // QImage equality also compares the pixel format, so this side and the reference images are
    // both brought to ARGB32.
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TestStatusWidgets::linkStates()
{
    StatusIndicators strip;
    QCOMPARE(strip.objectName(), QStringLiteral("StatusIndicators"));
    QCOMPARE(strip.FlowLabel()->text(), QStringLiteral("No flow defined"));
    const QImage good = QImage(":/images/Status/Good.png").convertToFormat(QImage::Format_ARGB32);
    const QImage notGood =
        QImage(":/images/Status/NotGood.png").convertToFormat(QImage::Format_ARGB32);
    // Two null images compare equal, and so do two identical icons, so without this check missing
    // or mixed-up resources could let the icon comparisons below pass for no reason.
    QVERIFY(!good.isNull() && !notGood.isNull() && good != notGood);
    QCOMPARE(IconImage(strip.ProbeIcon()), notGood);
    QCOMPARE(IconImage(strip.FpgaLinkIcon()), notGood);
    QCOMPARE(strip.ProbeIcon()->toolTip(), QStringLiteral("VELDRIX Probe is disconnected."));
    QCOMPARE(strip.FpgaLinkIcon()->toolTip(), QStringLiteral("The link with VELDRIX IP is down."));
    QCOMPARE(strip.FlowLabel()->palette().color(QPalette::Inactive, QPalette::WindowText),
             QColor(50, 50, 50));

    strip.SetDeviceConnected(true);
    strip.SetFpgaConnected(true);
    QVERIFY(strip.IsFpgaConnected());
    QCOMPARE(IconImage(strip.ProbeIcon()), good);
    QCOMPARE(IconImage(strip.FpgaLinkIcon()), good);
    QCOMPARE(strip.ProbeIcon()->toolTip(), QStringLiteral("VELDRIX Probe is connected."));
    QCOMPARE(strip.FpgaLinkIcon()->toolTip(), QStringLiteral("The link with VELDRIX IP is up."));

    // The Vivado state leaves the strip as it is.
    strip.SetVivadoConnected(true, "localhost:6000", true);
    QVERIFY(strip.IsFpgaConnected());

    // A lost probe takes the FPGA link down with it.
    strip.SetDeviceConnected(false);
    QVERIFY(!strip.IsFpgaConnected());
    QCOMPARE(IconImage(strip.ProbeIcon()), notGood);
    QCOMPARE(IconImage(strip.FpgaLinkIcon()), notGood);
}

void TestStatusWidgets::indicatorTimer()
{
    CircularProgressIndicator indicator;
    QVERIFY(!indicator.IsRunning());
    QCOMPARE(indicator.AnimationDelay(), 40);
    QCOMPARE(indicator.sizeHint(), QSize(20, 20));
    QCOMPARE(indicator.heightForWidth(33), 33);
    QCOMPARE(indicator.focusPolicy(), Qt::NoFocus);

    // The angle each tick starts from, seen before the indicator handles it.
    TickWatch ticks(&indicator);
    indicator.startAnimation();
    QVERIFY(indicator.IsRunning());
    // Each tick turns by 30 degrees; twelve ticks make a full turn.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.angles.size() >= 13, 60000);
    // Entry i is 30 * i modulo 360: entry 11 is 330 and entry 12 wraps to 0. Just the first 13 are
    // compared because more ticks may arrive before the wait notices that it is done.
    QCOMPARE(ticks.angles.mid(0, 13),
             QList<int>({0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 0}));
    // A new delay restarts the timer without resetting the angle.
    const int angle = indicator.Angle();
    indicator.setAnimationDelay(100);
    QVERIFY(indicator.IsRunning());
    QCOMPARE(indicator.AnimationDelay(), 100);
    // No events are processed after the angle was read, so no tick can slip in and change it
    // before this comparison.
    QCOMPARE(indicator.Angle(), angle);
    // Starting again resets the angle.
    indicator.startAnimation();
    QCOMPARE(indicator.Angle(), 0);
    indicator.stopAnimation();
    QVERIFY(!indicator.IsRunning());
}

void TestStatusWidgets::capsuleGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::newRow("20x20") << QSize(20, 20) << 9 << 6 << 2;
    QTest::newRow("wide takes the height") << QSize(60, 20) << 9 << 6 << 2;
    QTest::newRow("64x64") << QSize(64, 64) << 31 << 20 << 4;
}

void TestStatusWidgets::capsuleGeometry()
{
    QFETCH(QSize, size);
    QFETCH(int, outer);
    QFETCH(int, height);
    QFETCH(int, width);
    const CircularProgressIndicator::Capsule capsule = CircularProgressIndicator::CapsuleFor(size);
    QCOMPARE(capsule.outerRadius, outer);
    QCOMPARE(capsule.height, height);
    QCOMPARE(capsule.width, width);
}

void TestStatusWidgets::indicatorPainting()
{
    const auto inkOf = [](CircularProgressIndicator &indicator) {
        QImage image(indicator.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Empty render flags leave out the window background and child widgets, so what lands on
        // the white image is the indicator's own painting.
        indicator.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixelColor(x, y) != QColor(Qt::white);
        return std::make_pair(ink, image);
    };
    CircularProgressIndicator indicator;
    indicator.resize(40, 40);
    indicator.setColor(Qt::red);
    // Stopped, and with display while stopped still off by default, the indicator must draw
    // nothing at all.
    QCOMPARE(inkOf(indicator).first, 0);
    indicator.setDisplayedWhenStopped(true);
    const auto [ink, image] = inkOf(indicator);
    QVERIFY(ink > 0);
    // At angle 0 the first (opaque) capsule stands straight above the centre; the centre
    // itself stays clear.
    QCOMPARE(image.pixelColor(19, 3), QColor(Qt::red));
    QCOMPARE(image.pixelColor(19, 19), QColor(Qt::white));
}

// Widgets and pixmaps need a QApplication, which this macro creates before running the test slots.
QTEST_MAIN(TestStatusWidgets)
#include "tst_StatusWidgets.moc"
