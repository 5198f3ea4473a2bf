/*
 * Drives small widgets with synthesized events and direct calls, then compares the style sheet,
 * signal count, geometry or painted pixels that result. Slots ending in _data fill a table, and Qt
 * Test runs the slot of the same base name once for each row, which reads its values with QFETCH.
 * Widgets are built afresh inside each call, so no state passes from row to row. The two dock
 * cases share a fixture that shows a main window first, because they compare sizes that layout has
 * to settle.
 */
#include "foundation/widgets/ClickableLabel.h"
#include "foundation/widgets/FilterLineEdit.h"
#include "foundation/widgets/IconLabelWidget.h"
#include "foundation/widgets/PinDockWidget.h"
#include "foundation/widgets/RotateableLabel.h"
#include "foundation/widgets/StyleHelpers.h"
#include "foundation/widgets/ToolBarWithoutContextMenu.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void styleSheets_data();
    void styleSheets();
    void labelStyle_data();
    void labelStyle();
    void clicks_data();
    void clicks();
    void inactiveLabelIgnoresClicks();
    void toolBarShowsNoMenu();
    void pinnedDockAtTheBottomCollapses();
    void pinnedDockAtTheSideTurnsItsTitleBar();
    void iconKinds_data();
    void iconKinds();
    void filterButtonSitsLeft();
    void rotatedText();
};

void TestSmallWidgets::styleSheets_data()
{
    // An index into the function pointer array in styleSheets(), so both orders must agree: row 3
    // runs ApplyMainWindowStyles.
    QTest::addColumn<int>("helper");
    QTest::addColumn<QString>("expected");

    const QString chunk = "QProgressBar::chunk {background-color: rgb(0, 179, 0);}";
    const QString handles =
        "QSplitter::handle:horizontal { image: url(:/images/Handles/dots_ver_16.png) } "
        "QSplitter::handle:vertical { image: url(:/images/Handles/dots_hor_16.png) }";
    QTest::newRow("highlight button") << 0 << "QPushButton {background-color: rgb(255, 83, 34);}";
    QTest::newRow("progress chunk") << 1 << chunk;
    QTest::newRow("splitter handles") << 2 << handles;
    // The two rules are joined with no separator, and the comparison is exact, so a space between
    // them would fail the row.
    QTest::newRow("main window") << 3 << chunk + handles;
}

void TestSmallWidgets::styleSheets()
{
    QFETCH(int, helper);
    QFETCH(QString, expected);

    QWidget widget;
    // A sheet set beforehand shows that the helpers replace it rather than append to it: the red
    // rule is in none of the expected texts.
    widget.setStyleSheet("QWidget { color: red; }");
    void (*const helpers[])(QWidget *) = {SetHighlightButtonStyle, SetProgressChunkStyle,
                                          SetSplitterHandleStyle, ApplyMainWindowStyles};
    helpers[helper](&widget);
    QCOMPARE(widget.styleSheet(), expected);
    // The handle pictures the splitter rule names exist.
    QVERIFY(!QPixmap(":/images/Handles/dots_ver_16.png").isNull());
    QVERIFY(!QPixmap(":/images/Handles/dots_hor_16.png").isNull());
}

void TestSmallWidgets::labelStyle_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<QString>("expected");

    QTest::newRow("new label") << false << false << false << "QLabel { } ";
    QTest::newRow("checked toggle") << true << true << false
                                    << "QLabel { border-radius: 4px; background-color: "
                                       "lightgray; } ";
    // Active alone leaves no mark. The grey background needs the label to be checkable too, as in
    // the row above.
    QTest::newRow("checked plain label") << false << true << false << "QLabel { } ";
    QTest::newRow("hover") << false << false << true
                           << "QLabel { }  QLabel:hover { background-color: rgb(255, 207, "
                              "162); }";
}

void TestSmallWidgets::labelStyle()
{
    QFETCH(bool, checkable);
    QFETCH(bool, active);
    QFETCH(bool, hover);
    QFETCH(QString, expected);

    ClickableLabel label;
    label.SetCheckable(checkable);
    // False rows skip the call instead of passing false, because SetActive(false) disables the
    // label and would not leave it as constructed.
    if (active)
        label.SetActive(true);
    label.SetHoverHighlight(hover);
    QCOMPARE(label.styleSheet(), expected);
}

void TestSmallWidgets::clicks_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<bool>>("toggled");

    QTest::newRow("left click") << false << int(Qt::LeftButton) << false << 1 << QList<bool>{};
    QTest::newRow("middle click") << false << int(Qt::MiddleButton) << false << 1
                                  << QList<bool>{};
    // The slot sends a press and release first, then a double click with a release of its own.
    // Each half has to count once, which makes 2.
    QTest::newRow("double click emits twice")
        << false << int(Qt::LeftButton) << true << 2 << QList<bool>{};
    // A checkable label answers with Toggled instead of Clicked, hence 0 clicks, and the right
    // button works as well as the left.
    QTest::newRow("toggle by the right button") << true << int(Qt::RightButton) << false << 0
                                                << QList<bool>{true};
    // The second activation undoes the first, so the states read true, false and the label ends
    // unchecked.
    QTest::newRow("toggle twice") << true << int(Qt::LeftButton) << true << 0
                                  << QList<bool>{true, false};
}

void TestSmallWidgets::clicks()
{
    QFETCH(bool, checkable);
    QFETCH(int, button);
    QFETCH(bool, doubleClick);
    QFETCH(int, clicked);
    QFETCH(QList<bool>, toggled);

    ClickableLabel label;
    label.SetCheckable(checkable);
    label.resize(40, 20);
    label.show();
    // A spy records only what is emitted after it is made, so both exist before the first press.
    QSignalSpy clicks(&label, &ClickableLabel::Clicked);
    QSignalSpy toggles(&label, &ClickableLabel::Toggled);
    const Qt::MouseButton b = Qt::MouseButton(button);
    // Press and release are sent apart because the pressed look can be read only between them.
    QTest::mousePress(&label, b);
    // While pressed the label looks sunken.
    QVERIFY(label.styleSheet().contains("border-style: sunken; border-width: 2px;"));
    QTest::mouseRelease(&label, b);
    if (doubleClick) {
        QTest::mouseDClick(&label, b);
        QTest::mouseRelease(&label, b);
    }
    QVERIFY(!label.styleSheet().contains("sunken"));
    QCOMPARE(clicks.count(), clicked);
    // Each spy entry holds the arguments of one emission; the first argument is the new state.
    QList<bool> states;
    for (const QList<QVariant> &args : toggles)
        states << args.at(0).toBool();
    QCOMPARE(states, toggled);
    QCOMPARE(label.IsChecked(), toggled.isEmpty() ? false : toggled.last());
}

void TestSmallWidgets::inactiveLabelIgnoresClicks()
{
    ClickableLabel label;
    label.resize(40, 20);
    label.show();
    QSignalSpy clicks(&label, &ClickableLabel::Clicked);
    label.SetActive(false);
    QVERIFY(!label.isEnabled());
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
    // The same click has to count once the label is active again, which ties the missing signal
    // above to the inactive state and not to the way the click is sent.
    label.SetActive(true);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);

    // A label that is not sunken when pressed keeps its flat look during the press.
    label.SetSunkenWhenPressed(false);
    QTest::mousePress(&label, Qt::LeftButton);
    QVERIFY(!label.styleSheet().contains("sunken"));
    QTest::mouseRelease(&label, Qt::LeftButton);
}

void TestSmallWidgets::toolBarShowsNoMenu()
{
    QMainWindow window;
    auto *bar = new ToolBarWithoutContextMenu(&window);
    window.addToolBar(bar);
    bar->addAction("one");
    window.show();
    bool windowMenuAsked = false;
    // Under this policy the window emits customContextMenuRequested for a context menu event that
    // reaches it. An event the tool bar let through would therefore set the flag.
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&window, &QWidget::customContextMenuRequested, this,
            [&] { windowMenuAsked = true; });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
    // sendEvent() delivers before it returns, so the checks can follow at once. An accepted event
    // is not passed on to the parent widgets.
    QApplication::sendEvent(bar, &event);
    QVERIFY(event.isAccepted());
    QVERIFY(!windowMenuAsked);
    QVERIFY(!QApplication::activePopupWidget());
}

namespace {

// The window owns the dock and the dock owns the text edit through Qt's parent links, so both raw
// pointers are borrowed and stay valid as long as the fixture keeps its window.
struct DockFixture
{
    DockFixture(Qt::DockWidgetArea area)
    {
        dock = new PinDockWidget(&window);
        content = new QTextEdit(dock);
        dock->setWidget(content);
        window.setCentralWidget(new QWidget(&window));
        window.addDockWidget(area, dock);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Hands over the same area that addDockWidget() got. The collapse checked later depends on
        // it: height at the bottom, width at the side.
        dock->dockLocationChangedSlot(area);
    }
    QMainWindow window;
    PinDockWidget *dock = nullptr;
    QTextEdit *content = nullptr;
};

} // namespace

void TestSmallWidgets::pinnedDockAtTheBottomCollapses()
{
    DockFixture f(Qt::BottomDockWidgetArea);
    // Measured while still pinned; hovering and pinning again must both bring back exactly this
    // size.
    const QSize before = f.content->size();
    QVERIFY(before.height() > 0);
    QVERIFY(f.dock->features() & QDockWidget::DockWidgetFloatable);

    QTest::mouseClick(f.dock->PinLabel(), Qt::LeftButton);
    QVERIFY(!f.dock->IsPinned());
    // At the bottom only the height shrinks to nothing, while the width limit stays above zero.
    QCOMPARE(f.content->maximumHeight(), 0);
    QVERIFY(f.content->maximumWidth() > 0);
    // The title bar stays horizontal at the bottom; the dock may no longer float.
    QVERIFY(!(f.dock->features() & QDockWidget::DockWidgetVerticalTitleBar));
    QVERIFY(!(f.dock->features() & QDockWidget::DockWidgetFloatable));
    QVERIFY(f.dock->TitleLabel()->isVisible());

    // Hovering opens it to its saved size; leaving collapses it again.
    QEvent enter(QEvent::Enter);
    // Sending the event directly keeps the result independent of where the real mouse pointer is.
    QApplication::sendEvent(f.dock, &enter);
    QCOMPARE(f.content->maximumSize(), before);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.dock, &leave);
    QCOMPARE(f.content->maximumHeight(), 0);

    QTest::mouseClick(f.dock->PinLabel(), Qt::LeftButton);
    QVERIFY(f.dock->IsPinned());
    QCOMPARE(f.content->maximumSize(), before);
    QVERIFY(f.dock->features() & QDockWidget::DockWidgetFloatable);
}

void TestSmallWidgets::pinnedDockAtTheSideTurnsItsTitleBar()
{
    DockFixture f(Qt::LeftDockWidgetArea);
    f.dock->SetTitle("Signals");
    QCOMPARE(f.dock->TitleLabel()->text(), QStringLiteral("Signals"));
    // Does without the mouse what a click on the pin label does: the first call collapses the
    // dock, the second opens it again.
    f.dock->PinSlot();
    QCOMPARE(f.content->maximumWidth(), 0);
    QVERIFY(f.dock->features() & QDockWidget::DockWidgetVerticalTitleBar);
    // With the title bar upright the title text is hidden, unlike at the bottom, where it stays
    // visible.
    QVERIFY(!f.dock->TitleLabel()->isVisible());
    f.dock->PinSlot();
    QVERIFY(!(f.dock->features() & QDockWidget::DockWidgetVerticalTitleBar));
    QVERIFY(f.dock->TitleLabel()->isVisible());

    // The close button hides the dock.
    QTest::mouseClick(f.dock->CloseLabel(), Qt::LeftButton);
    QVERIFY(!f.dock->isVisible());
}

void TestSmallWidgets::iconKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("picture");

    // Kinds 1 to 4 have a picture; 0 and 5 are the values just outside that range.
    QTest::newRow("0 clears") << 0 << false;
    QTest::newRow("collapsed") << 1 << true;
    QTest::newRow("expanded") << 2 << true;
    QTest::newRow("item") << 3 << true;
    QTest::newRow("last item") << 4 << true;
    QTest::newRow("5 clears") << 5 << false;
}

void TestSmallWidgets::iconKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, picture);

    IconLabelWidget widget;
    // Starts from a picture, so that rows 0 and 5 show it being removed and not merely never set.
    widget.SetIcon(1);
    widget.SetIcon(kind);
    // The kind is kept as given even when it has no picture: 5 reads back as 5.
    QCOMPARE(widget.IconKind(), kind);
    const QPixmap shown = widget.PictureLabel()->pixmap(Qt::ReturnByValue);
    QCOMPARE(!shown.isNull(), picture);
    // The size holds for the cleared rows as well, so a missing picture does not shrink its label.
    QCOMPARE(widget.PictureLabel()->size(), QSize(24, 24));

    widget.SetText("bus[7:0]");
    widget.SetItalic(true);
    QCOMPARE(widget.Text(), QStringLiteral("bus[7:0]"));
    // Text() gives the plain name while the label shows it in tags. last() finds the text label
    // only as long as no other QLabel child comes after it.
    QVERIFY(widget.findChildren<QLabel *>().last()->text() == "<i>bus[7:0]</i>");
}

void TestSmallWidgets::filterButtonSitsLeft()
{
    FilterLineEdit edit;
    QSignalSpy clicked(&edit, &FilterLineEdit::Clicked);
    edit.resize(200, 30);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QPushButton *button = edit.FilterButton();
    QCOMPARE(button->x(), 0);
    // Centred with integer division: a button 21 high would sit at (30 - 21) / 2 = 4.
    QCOMPARE(button->y(), (30 - button->height()) / 2);
    // The left margin is as wide as the button, so typed text starts beside it and not underneath.
    QCOMPARE(edit.textMargins().left(), button->width());
    QCOMPARE(button->toolTip(), QStringLiteral("Set filter options."));
    // Without a focus policy the button leaves the keyboard focus in the line edit when clicked.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QVERIFY(!button->icon().isNull());
    // Later resizes leave the margins alone.
    edit.resize(300, 40);
    QCOMPARE(edit.textMargins().left(), button->width());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestSmallWidgets::rotatedText()
{
    RotateableLabel label;
    label.setText("WWWW");
    label.resize(40, 100);
    // The pixel scan below relies on these colours to tell the text from its background.
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { background-color : red; color : blue; }"));
    label.SetAngle(-90);
    const QImage image = label.grab().toImage();
    // Turned upwards from (10, 90): blue ink stays in a narrow column left of x = 10.
    int minX = image.width(), maxX = 0, minY = image.height();
    // The bounds start inverted. If no ink is found, minY stays at the image height, 100 at a
    // pixel ratio of 1, and the last check fails instead of passing on an empty picture.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edge pixels mix both colours; an even mix is about (128, 0, 127) and passes
            // neither limit, so only clearly blue pixels count.
            if (c.blue() > 150 && c.red() < 100) {
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
                minY = qMin(minY, y);
            }
        }
    QVERIFY2(maxX <= 10 && minX >= 0, qPrintable(QString("%1..%2").arg(minX).arg(maxX)));
    // Text that starts at y = 90 has to climb more than 10 pixels. Together with the limit on maxX
    // this rules out text drawn level.
    QVERIFY(minY < 80);
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class for its
// meta-object code to be compiled.
QTEST_MAIN(TestSmallWidgets)
#include "tst_SmallWidgets.moc"
