// The output-logic diagram: the layout puts every part where the equations' rows are, clicks on
// the parts set the seven switches of the output-equation record, and the drawing shows the path
// in use blue, the path not chosen dark grey and parts without a signal light grey.
//
// The click points and pixels below are worked out by hand from the layout rules, with the AND
// editor's rows at heights 40 and 60 and the OR editor's at 150 and 170:
//   AND chain: gate x 30..60, y 32..62; inverter cell x 75..120 about y 47 (bypass y 32..47).
//   OR chain:  gate x 27..60, y 142..172; inverter cell about y 157.
//   combiner at (165, 47): AND choice x 195..225, y 37..67; OR choice x 192..225, y 82..112;
//     inverter cell x 255..300 about y 74 (bypass from y 59); output wire x 300..315;
//     mask gate x 315..345, y 64..94; QUAL box x 255..300, y 90..105; output point (360, 79),
//     or (314, 74) without the mask.

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBOutputEquation.h"
#include "ui/debugging/logic/AndOrLogic.h"
#include "ui/debugging/logic/Output.h"
#include "ui/debugging/logic/Shape.h"
#include "ui/debugging/logic/TULogic.h"
#include "ui/debugging/logic/TULogicWidget.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <QtTest>

#include <functional>

namespace {

const QColor Blue(0, 0, 255);
const QColor LightGrey(200, 200, 200);
const QColor DarkGrey(100, 100, 100);

// Pixels of each part, on its wires and outlines only (fills are blended).
const QPoint AndLinkWire(67, 47);
const QPoint AndInverterWire(80, 47);
const QPoint AndBypassTop(95, 32);
const QPoint OrLinkWire(67, 157);
const QPoint OrBypassTop(95, 142);
const QPoint Input1ToAnd(185, 47);
const QPoint Input2ToOr(190, 102);
const QPoint AndChoiceToMerge(232, 52);
const QPoint OrChoiceToMerge(232, 97);
const QPoint Merge(247, 74);
const QPoint CombinedInverterWire(260, 74);
const QPoint CombinedBypassTop(275, 59);
const QPoint MaskGateBack(315, 90);
const QPoint QualWire(303, 98);
const QPoint QualBoxTop(265, 90);
const QPoint TrigTerminalWire(367, 79);
const QPoint QualTerminalBoxTop(340, 67);

// Where to click.
const QPoint AndGate(40, 47);
const QPoint AndTriangle(92, 47);
const QPoint AndBypass(95, 35);
const QPoint OrGate(45, 157);
const QPoint OrTriangle(92, 157);
const QPoint OrBypass(95, 145);
const QPoint AndChoice(205, 52);
const QPoint OrChoice(210, 97);
const QPoint CombinedTriangle(272, 74);
const QPoint CombinedBypass(275, 62);
const QPoint QualBox(277, 97);

// A diagram bound to an equation of a unit, with its inputs where the editors' rows would be.
struct Diagram
{
    explicit Diagram(bool trigger, bool storageQualification = true)
    {
        unit.SetNumber(2);
        unit.SetName(QStringLiteral("Bus Monitor"));
        unit.SetStorageQualification(storageQualification);
        record()->SetEnableAndInput(true);
        record()->SetEnableOrInput(true);
        logic.resize(450, 300);
        logic.SetShowQualification(trigger);
        logic.SetOutputText(trigger ? QStringLiteral("TRIG") : QStringLiteral("QUAL"));
        logic.show();
        (void)QTest::qWaitForWindowExposed(&logic);
        logic.SetAndUpperInput(logic.mapToGlobal(QPoint(123, 40)));
        logic.SetAndLowerInput(logic.mapToGlobal(QPoint(0, 60)));
        logic.SetOrUpperInput(logic.mapToGlobal(QPoint(0, 150)));
        logic.SetOrLowerInput(logic.mapToGlobal(QPoint(7, 170)));
        logic.SetEquation(&equation, &unit);
        logic.Reload();
    }

    CfgDBOutputEquation *record() { return equation.OutputEquation(); }

    void Move(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, logic.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&logic, &move);
    }
    void Click(QPoint at)
    {
        Move(at);
        QTest::mousePress(&logic, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&logic, Qt::LeftButton, Qt::NoModifier, at);
    }
    QImage Grab(const QString &name)
    {
        QImage image = logic.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
        image.save(dir + QStringLiteral("/tulogic-%1.png").arg(name));
        return image;
    }

    CfgDBCaptureUnit unit;
    CfgDBEquation equation{QStringLiteral("TriggerEquation")};
    TULogic logic;
};

QString Describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

#define EXPECT_PIXEL(image, point, colour)                                                                      \
    QVERIFY2((image).pixelColor(point) == (colour),                                                           \
             qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")                                   \
                            .arg((point).x())                                                                 \
                            .arg((point).y())                                                                 \
                            .arg(Describe((image).pixelColor(point)), Describe(colour))))

// Pure blue pixels of a row between two columns.
int BluePixels(const QImage &image, int y, int fromX, int toX)
{
    int n = 0;
    for (int x = fromX; x <= toX; ++x)
        n += image.pixelColor(x, y) == Blue ? 1 : 0;
    return n;
}

} // namespace

using Field = std::function<bool(const CfgDBOutputEquation &)>;
Q_DECLARE_METATYPE(Field)

class TULogicTest : public QObject
{
    Q_OBJECT

private slots:
    void ClicksSetTheSwitches_data();
    void ClicksSetTheSwitches();
    void QualBoxNeedsStorageQualification();
    void TriggerDiagramShowsTheChosenPaths();
    void QualificationDiagramHasNoMask();
    void HoverThickensAtOnce();
    void BothGatesOffGreyEverythingAndIgnoreClicks();
    void InputEnablingWritesTheRecord();
    void PanelTitleNamesTheUnit();
    void FontShrinksToFit();
    void NarrowDiagramIsDrawnWhole_data();
    void NarrowDiagramIsDrawnWhole();
};

void TULogicTest::ClicksSetTheSwitches_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<Field>("field");
    QTest::addColumn<bool>("afterFirst");

    QTest::newRow("AND gate off and on") << AndGate << AndGate
                                         << Field([](const CfgDBOutputEquation &r) { return r.EnableAndInput(); })
                                         << false;
    QTest::newRow("AND inverter, then bypass") << AndTriangle << AndBypass
                                               << Field([](const CfgDBOutputEquation &r) { return r.InvertAndInput(); })
                                               << true;
    QTest::newRow("OR gate off and on") << OrGate << OrGate
                                        << Field([](const CfgDBOutputEquation &r) { return r.EnableOrInput(); })
                                        << false;
    QTest::newRow("OR inverter, then bypass") << OrTriangle << OrBypass
                                              << Field([](const CfgDBOutputEquation &r) { return r.InvertOrInput(); })
                                              << true;
    QTest::newRow("OR combiner, then AND") << OrChoice << AndChoice
                                           << Field([](const CfgDBOutputEquation &r) { return r.CombineWithAnd(); })
                                           << false;
    QTest::newRow("combined inverter, then bypass")
        << CombinedTriangle << CombinedBypass
        << Field([](const CfgDBOutputEquation &r) { return r.InvertCombined(); }) << true;
    QTest::newRow("QUAL box toggles") << QualBox << QualBox
                                      << Field([](const CfgDBOutputEquation &r) { return r.MaskWithQualification(); })
                                      << true;
}

void TULogicTest::ClicksSetTheSwitches()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(Field, field);
    QFETCH(bool, afterFirst);

    Diagram d(true);
    const CfgDBOutputEquation before = *d.record();
    QCOMPARE(field(before), !afterFirst);

    d.Click(first);
    QCOMPARE(field(*d.record()), afterFirst);
    d.Click(second);
    QCOMPARE(field(*d.record()), !afterFirst);
    // Nothing else moved.
    QVERIFY(*d.record() == before);

    // The diagram's own flags follow the record.
    d.Click(first);
    const auto *c = d.logic.Combiner();
    QCOMPARE(d.logic.AndInverted(), d.record()->InvertAndInput());
    QCOMPARE(d.logic.OrInverted(), d.record()->InvertOrInput());
    QCOMPARE(c->IsSelectedAndGate(), d.record()->CombineWithAnd());
    QCOMPARE(c->IsInverted(), d.record()->InvertCombined());
    QCOMPARE(c->IsQualified(), d.record()->MaskWithQualification());
}

void TULogicTest::QualBoxNeedsStorageQualification()
{
    Diagram d(true, false);
    d.Click(QualBox);
    d.Click(QualBox);
    QVERIFY(!d.record()->MaskWithQualification());
    QVERIFY(!d.logic.Qualified());

    // A script still sets it.
    d.logic.SetQualified(true);
    QVERIFY(d.record()->MaskWithQualification());

    // With qualification the box toggles only by the hover of the last move: a press that
    // arrives without a move over the box does nothing.
    Diagram q(true, true);
    q.Move(QPoint(5, 5));
    QTest::mousePress(&q.logic, Qt::LeftButton, Qt::NoModifier, QualBox);
    QVERIFY(!q.record()->MaskWithQualification());
}

void TULogicTest::TriggerDiagramShowsTheChosenPaths()
{
    Diagram d(true);
    QImage image = d.Grab(QStringLiteral("trig"));
    // Both halves on, nothing inverted, combined by the AND gate, no qualification.
    EXPECT_PIXEL(image, AndLinkWire, Blue);
    EXPECT_PIXEL(image, AndBypassTop, Blue);
    EXPECT_PIXEL(image, AndInverterWire, DarkGrey);
    EXPECT_PIXEL(image, OrLinkWire, Blue);
    EXPECT_PIXEL(image, Input1ToAnd, Blue);
    EXPECT_PIXEL(image, Input2ToOr, DarkGrey);
    EXPECT_PIXEL(image, AndChoiceToMerge, Blue);
    EXPECT_PIXEL(image, OrChoiceToMerge, DarkGrey);
    EXPECT_PIXEL(image, Merge, Blue);
    EXPECT_PIXEL(image, CombinedBypassTop, Blue);
    EXPECT_PIXEL(image, CombinedInverterWire, DarkGrey);
    EXPECT_PIXEL(image, MaskGateBack, Blue);
    EXPECT_PIXEL(image, QualWire, DarkGrey);
    EXPECT_PIXEL(image, QualBoxTop, DarkGrey);
    EXPECT_PIXEL(image, TrigTerminalWire, Blue);
    QCOMPARE(d.logic.OutputPart()->Text(), QStringLiteral("TRIG"));

    // Invert the AND half, combine with OR, mask with the qualification.
    d.Click(AndTriangle);
    d.Click(OrChoice);
    d.Click(QualBox);
    d.Move(QPoint(440, 290));
    image = d.Grab(QStringLiteral("trig-switched"));
    EXPECT_PIXEL(image, AndInverterWire, Blue);
    EXPECT_PIXEL(image, AndBypassTop, DarkGrey);
    EXPECT_PIXEL(image, Input1ToAnd, DarkGrey);
    EXPECT_PIXEL(image, Input2ToOr, Blue);
    EXPECT_PIXEL(image, AndChoiceToMerge, DarkGrey);
    EXPECT_PIXEL(image, OrChoiceToMerge, Blue);
    EXPECT_PIXEL(image, QualWire, Blue);
    EXPECT_PIXEL(image, QualBoxTop, Blue);

    // The OR half off: its chain and connection light grey, the combiner's input 2 dark grey.
    d.Click(OrGate);
    d.Move(QPoint(440, 290));
    image = d.Grab(QStringLiteral("trig-or-off"));
    EXPECT_PIXEL(image, OrLinkWire, LightGrey);
    EXPECT_PIXEL(image, OrBypassTop, LightGrey);
    EXPECT_PIXEL(image, Input2ToOr, DarkGrey);
    EXPECT_PIXEL(image, Merge, Blue);
}

void TULogicTest::QualificationDiagramHasNoMask()
{
    Diagram d(false);
    const QImage image = d.Grab(QStringLiteral("qual"));
    const QColor background = image.pixelColor(440, 290);
    EXPECT_PIXEL(image, MaskGateBack, background);
    EXPECT_PIXEL(image, QualWire, background);
    EXPECT_PIXEL(image, QualBoxTop, background);
    // The terminal follows the inverter cell's output wire.
    EXPECT_PIXEL(image, QualTerminalBoxTop, Blue);
    QCOMPARE(d.logic.OutputPart()->Text(), QStringLiteral("QUAL"));
    QVERIFY(d.logic.Combiner()->QualBox().isEmpty());
    // A click where the QUAL box would be does nothing.
    d.Click(QualBox);
    QVERIFY(!d.record()->MaskWithQualification());
}

void TULogicTest::HoverThickensAtOnce()
{
    Diagram d(true);
    QVERIFY(d.logic.hasMouseTracking());
    // The AND gate's back is the column x 30; a 2-pixel pen covers a second column.
    d.Move(QPoint(5, 5));
    QCOMPARE(BluePixels(d.Grab(QStringLiteral("hover-off")), 50, 26, 34), 1);
    d.Move(AndGate);
    QCOMPARE(BluePixels(d.Grab(QStringLiteral("hover-on")), 50, 26, 34), 2);
    // The QUAL box's top edge (y 90) thickens too.
    d.Move(QualBox);
    const QImage image = d.Grab(QStringLiteral("hover-qual"));
    const int thick = int(image.pixelColor(265, 89) == DarkGrey) + int(image.pixelColor(265, 91) == DarkGrey);
    QCOMPARE(thick, 1);
    EXPECT_PIXEL(image, QualBoxTop, DarkGrey);
}

void TULogicTest::BothGatesOffGreyEverythingAndIgnoreClicks()
{
    Diagram d(true);
    d.Click(AndGate);
    d.Click(OrGate);
    QVERIFY(!d.record()->EnableAndInput());
    QVERIFY(!d.record()->EnableOrInput());
    const CfgDBOutputEquation before = *d.record();
    for (QPoint at : {OrChoice, CombinedTriangle, QualBox, AndTriangle})
        d.Click(at);
    QVERIFY(*d.record() == before);
    QVERIFY(!d.logic.OutputPart()->IsActive());

    d.Move(QPoint(440, 290));
    const QImage image = d.Grab(QStringLiteral("all-off"));
    for (QPoint at : {AndLinkWire, AndBypassTop, AndInverterWire, OrLinkWire, Input1ToAnd, Input2ToOr,
                      AndChoiceToMerge, OrChoiceToMerge, Merge, CombinedBypassTop, CombinedInverterWire,
                      MaskGateBack, QualWire, QualBoxTop, TrigTerminalWire})
        EXPECT_PIXEL(image, at, LightGrey);

    // A reloaded record with only CombineWithAnd set looks the same, the AND choice selected.
    Diagram r(true);
    *r.record() = CfgDBOutputEquation();
    r.record()->SetEnableAndInput(false);
    r.record()->SetCombineWithAnd(true);
    r.logic.Reload();
    QVERIFY(r.logic.CombineWithAnd());
    const QImage reloaded = r.Grab(QStringLiteral("reloaded-off"));
    for (QPoint at : {AndLinkWire, Input1ToAnd, AndChoiceToMerge, OrChoiceToMerge, Merge, TrigTerminalWire})
        EXPECT_PIXEL(reloaded, at, LightGrey);

    // Clicking a gate switches its half back on.
    d.Click(OrGate);
    QVERIFY(d.record()->EnableOrInput());
    QVERIFY(d.logic.OutputPart()->IsActive());
}

void TULogicTest::InputEnablingWritesTheRecord()
{
    Diagram d(true);
    d.logic.SetInputEnabled(true, false);
    QVERIFY(!d.record()->EnableAndInput());
    QVERIFY(d.logic.Combiner()->IsEnabled());
    d.logic.SetInputEnabled(false, false);
    QVERIFY(!d.record()->EnableOrInput());
    QVERIFY(!d.logic.Combiner()->IsEnabled());
    d.logic.SetInputEnabled(true, true);
    QVERIFY(d.record()->EnableAndInput());
    QVERIFY(d.logic.OutputPart()->IsActive());

    // Script setters write the record through the parts.
    d.logic.SetAndInverted(true);
    d.logic.SetOrInverted(true);
    d.logic.SetCombineWithAnd(false);
    d.logic.SetCombinedInverted(true);
    QVERIFY(d.record()->InvertAndInput() && d.record()->InvertOrInput());
    QVERIFY(!d.record()->CombineWithAnd() && d.record()->InvertCombined());

    // An unbound diagram writes nothing anywhere.
    TULogic unbound;
    unbound.SetInputEnabled(true, false);
    unbound.SetAndInverted(true);
    QVERIFY(unbound.AndInverted());
}

void TULogicTest::PanelTitleNamesTheUnit()
{
    TULogicWidget panel;
    QCOMPARE(panel.Title(), QStringLiteral("Output Equation"));
    QVERIFY(panel.TULogic() != nullptr);
    // The title stands above the diagram's scroll area: in sight whatever part of the diagram is.
    auto *area = panel.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(area && area->isAncestorOf(panel.TULogic()));
    QVERIFY(!area->isAncestorOf(panel.findChild<QWidget *>(QStringLiteral("title_label"))));

    CfgDBCaptureUnit unit;
    unit.SetNumber(3);
    CfgDBEquation equation(QStringLiteral("QualificationEquation"));
    panel.TULogic()->SetEquation(&equation, &unit);
    QCOMPARE(panel.Title(), QStringLiteral("Capture Unit 3 - Output Equation"));
    unit.SetName(QStringLiteral("DDR"));
    QCOMPARE(panel.Title(), QStringLiteral("DDR - Output Equation"));

    panel.resize(515, 409);
    panel.show();
    (void)QTest::qWaitForWindowExposed(&panel);
    panel.TULogic()->SetAndUpperInput(panel.TULogic()->mapToGlobal(QPoint(0, 60)));
    panel.TULogic()->SetOrUpperInput(panel.TULogic()->mapToGlobal(QPoint(0, 200)));
    panel.TULogic()->SetShowQualification(true);
    panel.TULogic()->SetOutputText(QStringLiteral("TRIG"));
    panel.TULogic()->Reload();
    const QString dir = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
    panel.grab().save(dir + QStringLiteral("/tulogic-panel.png"));

    // In a panel narrower than 0.4 of the drawing (as narrow as its title lets it be) the diagram
    // keeps that scale and scrolls.
    const int narrow = panel.minimumSizeHint().width();
    QVERIFY(narrow < 170);
    panel.resize(narrow, 409);
    QTRY_COMPARE(panel.width(), narrow);
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QCOMPARE(panel.TULogic()->Scale(), 0.4);
}

void TULogicTest::FontShrinksToFit()
{
    QFont font(QStringLiteral("calibri"));
    font.setPixelSize(12);
    const QRectF box(0, 0, 45, 15);
    Shape::FitFontToRect(QStringLiteral("QUAL"), font, box);
    QVERIFY(font.pixelSize() > 4);
    QVERIFY(QFontMetrics(font).height() <= 13);
    QVERIFY(QFontMetrics(font).horizontalAdvance(QStringLiteral("QUAL")) <= 41);
    // One size larger would not fit.
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    const QFontMetrics m(larger);
    QVERIFY(m.height() > 13 || m.horizontalAdvance(QStringLiteral("QUAL")) > 41 || font.pixelSize() == 12);

    // A rectangle nothing fits in ends the search at the smallest size, without a hang.
    QFont tiny(QStringLiteral("calibri"));
    tiny.setPixelSize(12);
    Shape::FitFontToRect(QStringLiteral("QUALIFICATION"), tiny, QRectF(0, 0, 2, 2));
    QCOMPARE(tiny.pixelSize(), 1);
}

// A diagram narrower than its drawing draws the circuit narrower, down to 0.4 of its width,
// with the rows' heights kept: every part is in sight and answers clicks where it is drawn.
void TULogicTest::NarrowDiagramIsDrawnWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("scale");
    QTest::newRow("room for the drawing") << 450 << 1.0;
    QTest::newRow("three quarters") << 319 << 319 / 425.0;
    QTest::newRow("least scale") << 170 << 0.4;
}

void TULogicTest::NarrowDiagramIsDrawnWhole()
{
    QFETCH(int, width);
    QFETCH(double, scale);
    Diagram d(true);
    d.logic.resize(width, 300);
    QTRY_COMPARE(d.logic.width(), width);
    QCOMPARE(d.logic.Scale(), scale);
    const auto at = [&](QPoint p) { return QPoint(qRound(p.x() * scale), p.y()); };

    QImage image = d.Grab(QStringLiteral("narrow-%1").arg(width));
    // The terminal wire and the merge, right of the combiner, are drawn where they are scaled to.
    EXPECT_PIXEL(image, at(TrigTerminalWire), Blue);
    EXPECT_PIXEL(image, at(Merge), Blue);
    EXPECT_PIXEL(image, at(AndLinkWire), Blue);
    // Nothing of the drawing lies right of where the scaled drawing ends.
    for (int x = qCeil(TULogic::DrawingWidth * scale) + 1; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            QVERIFY2(image.pixelColor(x, y) != Blue, qPrintable(QStringLiteral("blue at (%1, %2)").arg(x).arg(y)));

    // Clicks land on the parts as drawn.
    d.Click(at(AndGate));
    QVERIFY(!d.record()->EnableAndInput());
    d.Click(at(AndGate));
    QVERIFY(d.record()->EnableAndInput());
    d.Click(at(OrChoice));
    QVERIFY(!d.record()->CombineWithAnd());
    d.Click(at(CombinedTriangle));
    QVERIFY(d.record()->InvertCombined());
}

QTEST_MAIN(TULogicTest)
#include "tst_TULogic.moc"
