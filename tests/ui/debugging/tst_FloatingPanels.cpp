// Floating panels: a title drag beyond the drag distance or a double-click moves the panel into a
// window of its own; the Dock button, closing the window, a double-click or Close puts it back.

#include "ui/debugging/floating/DraggableLabel.h"
#include "ui/debugging/floating/FloatingWidget.h"
#include "ui/debugging/floating/FloatingWidgetHost.h"

#include "support/ModalDialogs.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A panel with a draggable title, as the capture settings and viewer panels have.
class TitledPanel : public FloatingWidget
{
public:
    // The title and the label's text differ on purpose, so a test can tell which of them ends up
    // in the window title and on the Dock button.
    explicit TitledPanel(const QString &title, QWidget *parent = nullptr) : FloatingWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        label = new DraggableLabel(this);
        label->setText(QStringLiteral("Wave Viewer"));
        layout->addWidget(label);
        // Names the child whose drags and double-clicks move the panel; the tests send their mouse
        // events to this label.
        SetDragLabel(label);
        m_title = title;
        resize(300, 200);
    }
    QString Title() override { return m_title; }
    DraggableLabel *label;

private:
    QString m_title;
};

// A page holding one host with one panel.
struct Page
{
    // The panel is created as a child of the host and then handed over with SetFloatingWidget. The
    // name is set separately and can be changed by a test before undocking.
    Page()
    {
        auto *layout = new QVBoxLayout(&window);
        host = new FloatingWidgetHost(&window);
        layout->addWidget(host);
        panel = new TitledPanel(QStringLiteral("Capture Unit 2 - Wave Viewer"), host);
        host->SetFloatingWidget(panel);
        host->SetName(panel->Title());
        window.resize(400, 300);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // A test may have deleted the host, or left the panel floating. The panel is docked first so
    // that no floating window is left for the next test.
    ~Page()
    {
        if (host && host->FloatingWindow())
            host->Close(0);
        // Objects released with deleteLater() go only when this event is delivered, and the tests
        // do not return to an event loop that would do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget window;
    // Guarded pointers, since some tests delete the host or the panel: they turn null by
    // themselves, which the tests and the destructor rely on.
    QPointer<FloatingWidgetHost> host;
    QPointer<TitledPanel> panel;
};

// `from` and `to` are in the label's coordinates. The button is not released, so the label still
// counts as pressed when this returns.
void Drag(DraggableLabel *label, QPoint from, QPoint to)
{
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so that the event states the held left button. As in any Qt move event, the
    // changed button is NoButton and the held one is in the button state.
    QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
}

using ModalDialogs::VisibleDialogs;

} // namespace

// Each test builds a Page, moves its panel with mouse events or Undock, and then checks three
// things that must agree: whether the host has a floating window, whether it shows the placeholder
// with the Dock button, and which parent the panel has. Windows are watched through QPointer,
// because docking removes the window from the host at once while its deletion is put off until the
// deferred-delete events are delivered.
class FloatingPanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void dragBeyondTheDistanceUndocksAtTheCursor_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("floats");
        // Horizontal plus vertical distance from the press at (20, 10).
        QTest::newRow("10 across") << QPoint(30, 10) << false;
        // 6 across and 4 down add up to 10. The distance has to be more than 10, so this still
        // counts as a click.
        QTest::newRow("10 split") << QPoint(26, 14) << false;
        QTest::newRow("11 across") << QPoint(31, 10) << true;
        // 6 to the left and 5 up make 11: the direction does not matter, only the sum of the
        // absolute differences.
        QTest::newRow("11 split, backwards") << QPoint(14, 5) << true;
    }
    void dragBeyondTheDistanceUndocksAtTheCursor()
    {
        QFETCH(QPoint, to);
        QFETCH(bool, floats);
        Page page;
        // Read while docked, because the floating window must take over this size.
        const QSize panelSize = page.panel->size();
        // The events sent to the label do not move the real cursor, and the window is placed by
        // the cursor, so it needs a known position.
        QCursor::setPos(QPoint(500, 400));
        Drag(page.panel->label, QPoint(20, 10), to);
        QCOMPARE(page.host->FloatingWindow() != nullptr, floats);
        // Below the limit nothing may have changed: the panel still belongs to the host and no
        // placeholder was made.
        if (!floats) {
            QCOMPARE(page.panel->parentWidget(), page.host.data());
            QVERIFY(page.host->DockButton() == nullptr);
            return;
        }
        QDialog *window = page.host->FloatingWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Capture Unit 2 - Wave Viewer"));
        QCOMPARE(page.panel->window(), window);
        QCOMPARE(window->size(), panelSize);
        // The window is centred on the cursor. A panel of 300 by 200 would be placed at (350,
        // 300).
        QCOMPARE(window->pos(), QPoint(500, 400) - QPoint(panelSize.width() / 2, panelSize.height() / 2));
        QCOMPARE(page.host->DockButton()->text(), QStringLiteral("Dock \"Capture Unit 2 - Wave Viewer\" "));
        // Moves while floating start nothing more.
        Drag(page.panel->label, QPoint(0, 0), QPoint(50, 50));
        QCOMPARE(page.host->FloatingWindow(), window);
    }

    void aMoveWithoutPressStartsNothing()
    {
        Page page;
        // The event claims a held button, which alone must not be enough: a drag needs a press on
        // the label first.
        QMouseEvent move(QEvent::MouseMove, QPoint(80, 80), QPoint(80, 80), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(page.panel->label, &move);
        QVERIFY(!page.host->FloatingWindow());
        QTest::mousePress(page.panel->label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The release must clear the stored press. Otherwise the next move, 75 + 75 = 150 away
        // from it, would undock the panel.
        QTest::mouseRelease(page.panel->label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QApplication::sendEvent(page.panel->label, &move);
        QVERIFY(!page.host->FloatingWindow());
    }

    void doubleClicksMaximizeAndDock()
    {
        Page page;
        // The first double-click undocks and maximizes in one step. The same label then travels
        // with the panel, so the second one reaches it in the floating window and docks it again.
        QTest::mouseDClick(page.panel->label, Qt::LeftButton);
        QDialog *window = page.host->FloatingWindow();
        QVERIFY(window);
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QTest::mouseDClick(page.panel->label, Qt::LeftButton);
        QVERIFY(!page.host->FloatingWindow());
        QCOMPARE(page.panel->parentWidget(), page.host.data());
        QVERIFY(page.panel->isVisible());
    }

    // Every way back leaves the panel in its host, the placeholder gone and the window deleted.
    void everyWayBackDocks_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("dock button") << 0;
        QTest::newRow("window closed") << 1;
        QTest::newRow("owner's Close") << 2;
    }
    void everyWayBackDocks()
    {
        QFETCH(int, way);
        Page page;
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // With the page hidden, the floating window is the only one on screen, which is the case
        // where closing it could be taken for the end of the program.
        page.window.hide();
        page.host->Undock(false);
        QPointer<QDialog> window = page.host->FloatingWindow();
        QVERIFY(window && window->isVisible());
        if (way == 0)
            page.host->DockButton()->click();
        else if (way == 1)
            window->close();
        else
            page.host->Close(0);
        // The host is back in its docked state at once, before any deferred event has been
        // delivered.
        QVERIFY(!page.host->FloatingWindow());
        QVERIFY(!page.host->DockButton());
        QCOMPARE(page.panel->parentWidget(), page.host.data());
        // Only direct children are searched, so frames inside the panel are not mistaken for the
        // placeholder.
        QCOMPARE(page.host->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
        // Delivers the pending deletion of the window; the guarded pointer can be expected to be
        // null only after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        // The floating window was the last one shown: closing it must not end the program.
        QCOMPARE(lastClosed.count(), 0);
    }

    void theDockButtonNamesThePanel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // An empty name gives a general text. With a name, the text has quotes around it and ends
        // in a space, which the comparison includes.
        QTest::newRow("unnamed") << QString() << QStringLiteral("Dock window.");
        QTest::newRow("named") << QStringLiteral("Capture Control") << QStringLiteral("Dock \"Capture Control\" ");
    }
    void theDockButtonNamesThePanel()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Page page;
        // Replaces the name given by Page, and does so before undocking, when the button is
        // created.
        page.host->SetName(name);
        page.host->Undock(false);
        QCOMPARE(page.host->DockButton()->text(), text);
        QVERIFY(page.host->DockButton()->minimumWidth() >= 100);
        QCOMPARE(page.host->DockButton()->minimumHeight(), 50);
    }

    void closeOnADockedPanelChangesNothingAndUndockingAgainBuildsOnePlaceholder()
    {
        Page page;
        QLayout *layout = page.host->layout();
        // The baseline for the whole test: a placeholder left in the layout would show up as a
        // higher count.
        const int items = layout->count();
        page.host->Close(0);
        QCOMPARE(layout->count(), items);
        QCOMPARE(page.panel->parentWidget(), page.host.data());
        // Several rounds, because a leftover from one round would only be seen as a second frame
        // in the next.
        for (int round = 0; round < 3; ++round) {
            page.host->Undock(false);
            QCOMPARE(page.host->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
            page.host->Close(0);
            QCOMPARE(layout->count(), items);
        }
    }

    // The window of a floating panel must not outlive the host that owns the panel.
    void deletingTheHostWhileThePanelFloatsLeavesNoWindow()
    {
        Page page;
        page.host->Undock(false);
        QPointer<QDialog> window = page.host->FloatingWindow();
        QVERIFY(window);
        // While floating, the panel sits in the dialog and not under the host, so the host has to
        // remove both itself. The checks follow directly, without delivering deferred events, so
        // the window must be gone when the destructor returns.
        delete page.host;
        QVERIFY(!page.panel);
        QVERIFY(!window);
        QVERIFY(VisibleDialogs().isEmpty());
    }

    // An owner may delete the panel itself while it floats; the host then goes without it.
    void aPanelDeletedWhileFloatingLeavesTheHostSafe()
    {
        Page page;
        page.host->Undock(false);
        QPointer<QDialog> window = page.host->FloatingWindow();
        delete page.panel;
        // With the panel gone there is nothing to put back, yet Close must still get rid of the
        // window and leave the host with no widget.
        page.host->Close(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(!page.host->Widget());
    }
};

QTEST_MAIN(FloatingPanelsTest)
#include "tst_FloatingPanels.moc"
