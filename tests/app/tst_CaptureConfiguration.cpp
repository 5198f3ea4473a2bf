// The capture-configuration page in the real main window on a new (RTL flow) project: reached
// through its step button, units and probe counts edited with keys, the project saved and read
// back, closed (the page lets the removed records go) and reopened; grabs of the page for a look.

#include "app/CoreInsertion.h"
#include "app/MainWindow.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/AppArguments.h"
#include "foundation/AppPersistentSettings.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/Waits.h"
#include "ui/coreinsertion/capture/CaptureUnit.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/capture/DataGroup.h"
#include "ui/coreinsertion/capture/IPTree.h"
#include "ui/coreinsertion/capture/NrOfItemsLineEdit.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestCaptureConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void walkSaveCloseReopen();

private:
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
};

void TestCaptureConfiguration::initTestCase()
{
    SetFpgaDbFolder(QStringLiteral(VEL_TEST_FIXTURES "/ui/coreinsertion/FpgaDb"));
    AppPersistentSettings().clear();
}

namespace {

void TypeInto(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

void TestCaptureConfiguration::walkSaveCloseReopen()
{
    BoxRecorder boxes;
    QTemporaryDir folder;
    QScopedPointer<MainWindow> window(new MainWindow);
    window->SetCommandLine(&m_noArguments);
    QVERIFY(QTest::qWaitFor([&] { return window->isVisible(); }, Waits::ReplyMs));
    window->resize(1280, 900);
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("projecName_lineEdit")->setText("cap");
        dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(folder.path());
        dialog->findChild<QPushButton *>("create_pushButton")->click();
    });
    window->findChild<QAction *>("action_New_Project")->trigger();
    const QString file = folder.filePath("cap.vpj");
    QCOMPARE(window->ProjectFile(), file);
    QCOMPARE(window->Project()->Flow(), 1);
    // Keys go to the window once the project dialog has gone.
    QApplication::setActiveWindow(window.data());
    QVERIFY(QTest::qWaitForWindowActive(window.data()));

    auto *host = window->findChild<CoreInsertion *>();
    host->CaptureUnitsButton()->click();
    QCOMPARE(host->CurrentPage(), 1);
    CaptureUnits *page = host->CaptureUnitsPage();
    QVERIFY(page->isVisible());
    IPTree *tree = page->Tree();
    QCOMPARE(page->findChild<QLabel *>("nrCaptureUnits_label")->text(), QStringLiteral("(1 out of max. 16)"));
    CfgDBCaptureUnits *units = window->Project()->CoreInsertion()->CaptureUnits();
    QCOMPARE(units->NrOfCaptureUnits(), 1);

    // Two more units through the add row, named by the user.
    for (const QString &name : {QStringLiteral("fast"), QStringLiteral("slow")}) {
        QTreeWidgetItem *addRow = tree->topLevelItem(tree->topLevelItemCount() - 1);
        QWidget *w = tree->itemWidget(addRow, 0);
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
        QVERIFY(tree->EditLine());
        QTest::keyClick(tree->EditLine(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tree->EditLine(), name);
        QTest::keyClick(tree->EditLine(), Qt::Key_Return);
    }
    QCOMPARE(units->NrOfCaptureUnits(), 3);
    QCOMPARE(units->CaptureUnit(2)->Name(), QStringLiteral("slow"));

    // Unit 1: two groups of 4 probes typed into the counts.
    tree->setCurrentItem(tree->topLevelItem(0));
    CaptureUnit *editor = page->CaptureUnitPage();
    auto *groupsField = editor->findChild<NrOfItemsLineEdit *>("NrOfDataGroups_lineEdit");
    TypeInto(groupsField, "2");

    TypeInto(editor->findChild<NrOfItemsLineEdit *>("NrOfDataProbes_lineEdit"), "4");
    TypeInto(editor->findChild<QLineEdit *>("SamplingClockFrequency_lineEdit"), "125.5");
    CfgDBCaptureUnit *unit = units->CaptureUnit(0);
    QCOMPARE(unit->NrOfDataGroups(), 2);
    QCOMPARE(unit->DataGroup(1)->Signal(3)->ProbeName(), QStringLiteral("cu0_dg1_Trig[3]"));
    QCOMPARE(unit->SamplingFrequency(), Q_UINT64_C(125500000));

    // The page as drawn: three units, the hint rows orange-red, the advice of unit 1.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QImage image = page->grab().toImage();
    QVERIFY(image.save(QDir::tempPath() + "/ci2_capture_page.png"));
    QWidget *hint = tree->itemWidget(tree->topLevelItem(3), 0);
    const QImage hintImage = hint->grab().toImage();
    int orange = 0;
    for (int y = 0; y < hintImage.height(); ++y)
        for (int x = 0; x < hintImage.width(); ++x) {
            const QColor c = hintImage.pixelColor(x, y);
            orange += c.red() > 200 && c.green() > 60 && c.green() < 170 && c.blue() < 130;
        }
    QVERIFY2(orange > 20, qPrintable(QString::number(orange)));

    // Saved, read back by a fresh model.
    window->findChild<QAction *>("action_Save_Project")->trigger();
    CfgDB back;
    QCOMPARE(back.ReadProjectFile(file, true), 0u);
    const CfgDBCaptureUnit *read = back.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    QCOMPARE(back.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits(), 3);
    QCOMPARE(read->NrOfDataProbes(), 4);
    QCOMPARE(read->DataGroup(1)->NrOfSignals(), 4);
    QCOMPARE(read->SamplingFrequency(), Q_UINT64_C(125500000));

    // Closed: the page holds no record; reopened: the units are back and unit 1 is shown.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    // Only looking at other units and groups changes nothing (no unit takes the frequency shown
    // before it), so closing asks nothing.
    QVERIFY(!window->ProjectFileChanged());
    QCOMPARE(units->CaptureUnit(1)->SamplingFrequency(), Q_UINT64_C(0));
    window->findChild<QAction *>("action_Close_Project")->trigger();
    QVERIFY(page->CaptureUnitPage()->Unit() != unit);
    QCOMPARE(window->OpenProjectFile(file, false, true), 0u);
    host->CaptureUnitsButton()->click();
    QCOMPARE(tree->topLevelItemCount(), 4);
    QCOMPARE(page->CaptureUnitPage()->Unit(), window->Project()->CoreInsertion()->CaptureUnits()->CaptureUnit(0));
    QVERIFY(!window->ProjectFileChanged());
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(TestCaptureConfiguration)
#include "tst_CaptureConfiguration.moc"
