// The mouse wheel over the pages that scroll at the designed window size (1200 by 800), and over
// a dialog: over any drop-down, spin box or slider that the user has not clicked or tabbed into,
// the wheel scrolls what holds the input (when that can scroll) and changes nothing: every
// setting stays, the project is not marked changed, and the input does not take the focus.
// Grabs of the scrolled pages are kept in the build folder.

#include "app/CoreInsertion.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "foundation/app/AppArguments.h"
#include "support/AppFontSize.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/Waits.h"
#include "support/WheelOver.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/link/LinkCfg.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The inputs the wheel could change, as the user sees them.
bool IsValueInput(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           (qobject_cast<const QAbstractSlider *>(w) && !qobject_cast<const QScrollBar *>(w));
}

QString Value(const QWidget *w)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return QStringLiteral("%1 \"%2\"").arg(combo->currentIndex()).arg(combo->currentText());
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->text();
    return QString::number(static_cast<const QAbstractSlider *>(w)->value());
}

QString Name(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The vertical scroll bars of the scroll areas around the widget, innermost first.
QList<QPointer<QScrollBar>> BarsAround(const QWidget *w)
{
    QList<QPointer<QScrollBar>> bars;
    for (QWidget *outer = w->parentWidget(); outer; outer = outer->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(outer))
            bars << area->verticalScrollBar();
    return bars;
}

// (-1 for a scroll bar that went with its page.)
QList<int> Values(const QList<QPointer<QScrollBar>> &bars)
{
    QList<int> values;
    for (const QPointer<QScrollBar> &bar : bars)
        values << (bar ? bar->value() : -1);
    return values;
}

// What the wheel did over every input in sight in the region, the keyboard focus being where it
// is: one turn over each, down where something around the input can still scroll down, else up.
struct Wheeled
{
    int inputs = 0;
    int scrolled = 0; // turns that scrolled what holds the input
    QStringList faults;
};

Wheeled TurnOverEveryInput(QWidget *region)
{
    Wheeled wheeled;
    QWidget *focus = QApplication::focusWidget();
    // A setting the wheel changes may rebuild the page: the inputs are followed, not assumed.
    QList<QPointer<QWidget>> inputs;
    QStringList names;
    QStringList before;
    for (QWidget *w : region->findChildren<QWidget *>()) {
        if (IsValueInput(w) && w->isVisible()) {
            inputs << w;
            names << Name(w);
            before << Value(w);
        }
    }
    wheeled.inputs = inputs.size();

    for (const QPointer<QWidget> &input : qAsConst(inputs)) {
        if (!input)
            continue;
        for (QWidget *outer = input->parentWidget(); outer; outer = outer->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(outer))
                area->ensureWidgetVisible(input, 0, 0);
        QCoreApplication::processEvents();
        const QList<QPointer<QScrollBar>> bars = BarsAround(input);
        bool canGoDown = false;
        bool canGoUp = false;
        for (const QPointer<QScrollBar> &bar : bars) {
            canGoDown = canGoDown || bar->value() < bar->maximum();
            canGoUp = canGoUp || bar->value() > bar->minimum();
        }
        const QList<int> barsBefore = Values(bars);
        if (!WheelOver::Turn(input, canGoDown || !canGoUp ? -1 : 1)) {
            wheeled.faults << QStringLiteral("%1 is not under the pointer").arg(Name(input));
            continue;
        }
        if (!input)
            continue;
        const bool moved = Values(bars) != barsBefore;
        wheeled.scrolled += moved ? 1 : 0;
        if (moved != (canGoDown || canGoUp))
            wheeled.faults << QStringLiteral("the wheel over %1 %2").arg(Name(input), moved ? "scrolled what cannot scroll" : "scrolled nothing");
        if (QWidget *now = QApplication::focusWidget(); now != focus)
            wheeled.faults << QStringLiteral("%1 took the focus").arg(now ? Name(now) : QStringLiteral("nothing"));
    }
    for (int i = 0; i < inputs.size(); ++i) {
        if (!inputs.at(i))
            wheeled.faults << QStringLiteral("%1 went: the page was made anew").arg(names.at(i));
        else if (Value(inputs.at(i)) != before.at(i))
            wheeled.faults << QStringLiteral("%1 changed from %2 to %3").arg(names.at(i), before.at(i), Value(inputs.at(i)));
    }
    return wheeled;
}

QString GrabName()
{
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QStringLiteral(", "), QStringLiteral("-"))
        .replace(QLatin1Char(' '), QLatin1Char('-'));
}

} // namespace

class PageWheelTest : public QObject
{
    Q_OBJECT

private slots:
    void theWheelScrollsThePageAndChangesNothing_data();
    void theWheelScrollsThePageAndChangesNothing();
    void theWheelChangesNothingInADialog();

private:
    // The main window at its designed size with a copy of the sample project open in the folder.
    bool ShowWithSample(MainWindow &window, const QTemporaryDir &folder);

    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
};

bool PageWheelTest::ShowWithSample(MainWindow &window, const QTemporaryDir &folder)
{
    const QString project = folder.filePath(QStringLiteral("demo.vpj"));
    if (!QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project))
        return false;
    window.SetCommandLine(&m_noArguments);
    if (!QTest::qWaitFor([&window] { return window.isVisible(); }, Waits::ReplyMs) || window.size() != QSize(1200, 800))
        return false;
    if (window.OpenProjectFile(project, false, true) != 0)
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, Waits::ReplyMs);
}

void PageWheelTest::theWheelScrollsThePageAndChangesNothing_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("points"); // the application's font size; 0: as it is
    QTest::newRow("Debug Design") << "debugging" << 0;
    QTest::newRow("Debug Design, 12 points") << "debugging" << 12;
    QTest::newRow("Capture Configuration, 12 points") << "capture" << 12;
    QTest::newRow("Link Configuration, 12 points") << "link" << 12;
}

void PageWheelTest::theWheelScrollsThePageAndChangesNothing()
{
    QFETCH(QString, page);
    QFETCH(int, points);
    const AppFontSize fontSize(points);
    BoxRecorder boxes;
    QTemporaryDir folder;
    MainWindow window;
    QVERIFY(ShowWithSample(window, folder));

    // The page, and the scroll area that scrolls it (on the Debug Design page: its capture panel).
    QWidget *shown = nullptr;
    QScrollArea *area = nullptr;
    auto *host = window.findChild<CoreInsertion *>();
    if (page == QLatin1String("debugging")) {
        window.findChild<QAction *>(QStringLiteral("action_Design_Debugging"))->trigger();
        shown = window.DebuggingPage()->Tab(0);
        area = window.DebuggingPage()->Tab(0)->CaptureSettings()->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    } else {
        window.findChild<QAction *>(QStringLiteral("action_Core_Insertion"))->trigger();
        if (page == QLatin1String("capture")) {
            QTest::mouseClick(host->CaptureUnitsButton(), Qt::LeftButton);
            shown = host->CaptureUnitsPage();
        } else {
            QTest::mouseClick(host->LinkCfgButton(), Qt::LeftButton);
            shown = host->LinkCfgPage();
        }
        area = shown->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    }
    QVERIFY(area);
    // The page scrolls at this size, once the layouts have settled.
    QVERIFY2(QTest::qWaitFor([&] { return area->isVisible() && area->verticalScrollBar()->maximum() > 0; }, Waits::ReplyMs),
             qPrintable(QStringLiteral("the page does not scroll: %1 high in %2")
                            .arg(area->widget()->height()).arg(area->viewport()->height())));
    QVERIFY(!window.ProjectFileChanged());

    // The keyboard focus is in the log, where the user typed last.
    QWidget *typing = window.Log()->TextView();
    typing->setFocus(Qt::MouseFocusReason);
    QVERIFY(typing->hasFocus());

    const Wheeled wheeled = TurnOverEveryInput(shown);
    QVERIFY(window.grab().save(QStringLiteral(VEL_BINARY_DIR "/PageWheel-%1.png").arg(GrabName())));
    QVERIFY2(wheeled.faults.isEmpty(), qPrintable(wheeled.faults.join(QStringLiteral("; "))));
    QVERIFY(wheeled.inputs >= 2);
    QVERIFY(wheeled.scrolled >= 2);
    QVERIFY(!window.ProjectFileChanged());
}

void PageWheelTest::theWheelChangesNothingInADialog()
{
    // Tools > Options: the user has ticked a box; the wheel then passes over the drop-down.
    BoxRecorder boxes;
    QTemporaryDir folder;
    MainWindow window;
    QVERIFY(ShowWithSample(window, folder));
    Wheeled wheeled;
    QString seen;
    {
        const ModalDialogs::Watch watch([&](QWidget *dialog) {
            seen = dialog->objectName();
            auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("confirmClose_checkBox"));
            if (!box || !QTest::qWaitForWindowActive(dialog, Waits::ReplyMs))
                return;
            box->setFocus(Qt::MouseFocusReason);
            wheeled = TurnOverEveryInput(dialog);
            if (!QString(qgetenv("VEL_GRAB_DIR")).isEmpty())
                dialog->grab().save(qEnvironmentVariable("VEL_GRAB_DIR") + QStringLiteral("/PageWheel-options.png"));
        });
        window.findChild<QAction *>(QStringLiteral("action_Options"))->trigger();
    }
    QCOMPARE(seen, QStringLiteral("OptionsDialog"));
    QVERIFY2(wheeled.faults.isEmpty(), qPrintable(wheeled.faults.join(QStringLiteral("; "))));
    // Digit grouping (the Vivado link's time-out is not offered in this edition).
    QCOMPARE(wheeled.inputs, 1);
}

QTEST_MAIN(PageWheelTest)
#include "tst_PageWheel.moc"
