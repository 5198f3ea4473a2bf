// The wheel over a drop-down, spin box or slider that the user has not clicked or tabbed into goes
// to the area it sits in, which scrolls; the input keeps its value and does not take the focus.
// Once the input has the focus, the wheel changes it. A scroll bar always takes the wheel.

#include "foundation/widgets/InputWheelGuard.h"
#include "support/WheelOver.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A page taller than the area that shows it, with one input of each kind in sight at its top and
// a text field where the focus is.
struct ScrolledPage
{
    ScrolledPage()
    {
        auto *page = new QWidget;
        auto *rows = new QVBoxLayout(page);
        combo = new QComboBox(page);
        combo->addItems({"Burst", "Stream", "Single"});
        combo->setCurrentIndex(1);
        spin = new QSpinBox(page);
        spin->setRange(0, 10);
        spin->setValue(5);
        slider = new QSlider(Qt::Horizontal, page);
        slider->setRange(0, 100);
        slider->setValue(50);
        bar = new QScrollBar(Qt::Horizontal, page);
        bar->setRange(0, 100);
        bar->setValue(50);
        for (QWidget *input : {static_cast<QWidget *>(combo), static_cast<QWidget *>(spin),
                               static_cast<QWidget *>(slider), static_cast<QWidget *>(bar)})
            rows->addWidget(input);
        note = new QLineEdit(page);
        rows->addWidget(note);
        rows->addSpacing(1000);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(300, 200);
    }

    int Value(const QWidget *input) const
    {
        if (input == combo)
            return combo->currentIndex();
        if (input == spin)
            return spin->value();
        return static_cast<const QAbstractSlider *>(input)->value();
    }

    QWidget *Input(const QString &kind) const
    {
        if (kind == QLatin1String("drop-down"))
            return combo;
        if (kind == QLatin1String("spin box"))
            return spin;
        if (kind == QLatin1String("slider"))
            return slider;
        return bar;
    }

    QScrollArea area;
    QComboBox *combo;
    QSpinBox *spin;
    QSlider *slider;
    QScrollBar *bar;
    QLineEdit *note;
};

} // namespace

class TestInputWheelGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theWheelChangesOnlyTheInputInUse_data();
    void theWheelChangesOnlyTheInputInUse();
};

void TestInputWheelGuard::initTestCase()
{
    InputWheelGuard::Install();
    // Once only: a second guard would not change the outcome either.
    InputWheelGuard::Install();
}

void TestInputWheelGuard::theWheelChangesOnlyTheInputInUse_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("focused"); // clicked or tabbed into before
    QTest::addColumn<bool>("changes");
    for (const char *input : {"drop-down", "spin box", "slider"}) {
        QTest::newRow(input) << input << false << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 in use").arg(QLatin1String(input)))) << input << true << true;
    }
    QTest::newRow("scroll bar") << "scroll bar" << false << true;
}

void TestInputWheelGuard::theWheelChangesOnlyTheInputInUse()
{
    QFETCH(QString, input);
    QFETCH(bool, focused);
    QFETCH(bool, changes);
    ScrolledPage page;
    page.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    page.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.area, Waits::ReplyMs));
    QWidget *target = page.Input(input);
    // The wheel does not give the focus: only a click or the tab key does.
    QCOMPARE(target->focusPolicy(), input == QLatin1String("scroll bar") ? Qt::NoFocus : Qt::StrongFocus);
    QWidget *inUse = focused ? target : page.note;
    inUse->setFocus(Qt::TabFocusReason);
    QVERIFY(inUse->hasFocus());
    const int value = page.Value(target);
    QScrollBar *pageBar = page.area.verticalScrollBar();
    QVERIFY(pageBar->maximum() > 0);
    QCOMPARE(pageBar->value(), 0);

    // Towards the user: the page scrolls down.
    QVERIFY(WheelOver::Turn(target, -1));
    QCOMPARE(page.Value(target) != value, changes);
    QCOMPARE(pageBar->value() > 0, !changes);
    QCOMPARE(QApplication::focusWidget(), inUse);
}

QTEST_MAIN(TestInputWheelGuard)
#include "tst_InputWheelGuard.moc"
