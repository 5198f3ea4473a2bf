/*
 * Runs ArchiveManagerDialog over an in-memory CfgDB and checks both what the dialog shows and what
 * it leaves in the project. Before each test init() empties the project and installs a message box
 * presenter that records the box and answers it, so that no modal box stops the run. A test then
 * builds archives with MakeArchives, picks a mode with SetMode, finds the widgets by object name
 * and drives them with clicks and keys. The results are read from the tree columns, the recorded
 * boxes, the dialog's signals and the project itself.
 */
#include "foundation/messages/VelMsgBox.h"
#include "project/ArchiveManagerDialog.h"
#include "project/CfgDB.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBArchives.h"
#include "project/CfgDBCoreInsertion.h"
#include "support/ModalDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// One message box as the presenter saw it; the tests compare title and text in the order the boxes
// came.
struct Box
{
    QString title;
    QString text;
};

} // namespace

// Qt Test runs all the slots on one object, so the members below outlive a single test and init()
// has to reset them.
class TestArchiveManagerDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void deleteRenumbers();
    void currentConfigurationProtected_data();
    void currentConfigurationProtected();
    void restoreLine_data();
    void restoreLine();
    void restoreNeedsOneRow();
    void archiveCurrent();
    void choiceMode();

private:
    // Archives with the Uuids given by number; the project's current Uuid is `current`.
    void MakeArchives(const QList<int> &uuids, int current);
    QStringList Column(ArchiveManagerDialog &dialog, int column);
    // Looks the tree up by type alone, so it relies on the first QTreeWidget found in the dialog
    // being the archive list.
    QTreeWidget *Tree(ArchiveManagerDialog &dialog) { return dialog.findChild<QTreeWidget *>(); }
    // The number fills the first field of the Uuid and the rest stays zero: Uuid(1) reads
    // 00000001-0000-0000-0000-000000000000.
    static QUuid Uuid(int n) { return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }

    CfgDB m_project;
    QList<Box> m_boxes;
    // The reply to boxes that offer Yes; a test sets it to No before the click that should be
    // declined.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
};

void TestArchiveManagerDialog::init()
{
    m_project.Clear();
    m_boxes.clear();
    m_answer = QMessageBox::Yes;
    // The presenter captures this, so the recorded boxes and the answer are those of the running
    // test object.
    VelMsgBox::SetPresenter([this](VelMsgBox::Kind, QWidget *, const QString &title,
                                   const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton) {
        m_boxes.append({title, text});
        // A box without a Yes button is a plain notice and gets Ok, so m_answer only decides real
        // questions.
        return buttons.testFlag(QMessageBox::Yes) ? m_answer : QMessageBox::Ok;
    });
}

void TestArchiveManagerDialog::MakeArchives(const QList<int> &uuids, int current)
{
    for (int i = 0; i < uuids.size(); ++i) {
        // ArchiveCurrent copies the project as it stands, so the Uuid is set before each call.
        // Archive(i) is the new one only because init() left the list empty.
        m_project.CoreInsertion()->SetUuid(Uuid(uuids.at(i)));
        m_project.ArchiveCurrent(false);
        CfgDBArchive *archive = m_project.Archives()->Archive(i);
        archive->SetName(QStringLiteral("a%1").arg(i + 1));
        // Fixed date and time, because restoreLine compares them inside the logged sentence.
        archive->SetDate(QDate(2023, 1, 9));
        archive->SetTime(QTime(14, 3, 5));
    }
    // Set last, since the loop leaves the project with the Uuid of the last archive.
    m_project.CoreInsertion()->SetUuid(Uuid(current));
}

QStringList TestArchiveManagerDialog::Column(ArchiveManagerDialog &dialog, int column)
{
    QStringList texts;
    QTreeWidget *tree = Tree(dialog);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

// Removes two of five rows and expects the rest to be numbered anew from 1. The current Uuid 9
// belongs to none of the archives, so the confirmation is the only box.
void TestArchiveManagerDialog::deleteRenumbers()
{
    MakeArchives({1, 2, 3, 4, 5}, 9);
    ArchiveManagerDialog dialog(&m_project);
    dialog.SetMode(ArchiveManagerDialog::FullMode, nullptr);
    QCOMPARE(Column(dialog, ArchiveManagerDialog::NrColumn), QStringList({"1", "2", "3", "4", "5"}));
    // Rows count from 0, so rows 3 and 1 are a4 and a2, and a1, a3 and a5 remain. They are picked
    // from the bottom up, so the result must not depend on the order of selection.
    Tree(dialog)->topLevelItem(3)->setSelected(true);
    Tree(dialog)->topLevelItem(1)->setSelected(true);
    dialog.findChild<QPushButton *>("deleteArchive_ushButton")->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Confirm Delete"));
    QCOMPARE(m_boxes.at(0).text,
             QStringLiteral("Are you sure you want to delete the selected archives?."));
    QCOMPARE(Column(dialog, ArchiveManagerDialog::NrColumn), QStringList({"1", "2", "3"}));
    QCOMPARE(Column(dialog, ArchiveManagerDialog::NameColumn), QStringList({"a1", "a3", "a5"}));
    QCOMPARE(m_project.Archives()->NrOfArchives(), 3);
    QCOMPARE(m_project.Archives()->Archive(1)->Name(), QStringLiteral("a3"));

    // No: nothing goes.
    m_answer = QMessageBox::No;
    Tree(dialog)->topLevelItem(0)->setSelected(true);
    dialog.findChild<QPushButton *>("deleteArchive_ushButton")->click();
    QCOMPARE(m_project.Archives()->NrOfArchives(), 3);
}

void TestArchiveManagerDialog::currentConfigurationProtected_data()
{
    QTest::addColumn<QList<int>>("uuids");
    QTest::addColumn<QList<int>>("select");
    QTest::addColumn<QStringList>("left");
    // The only selected row is the current one, so nothing is deleted although the question is
    // still asked and answered with Yes.
    QTest::newRow("only the current one") << QList<int>{1, 2} << QList<int>{1}
                                          << QStringList{"a1", "a2"};
    // a1 and a3 both carry Uuid 2 and both are selected; a1 goes and a3 stays, so just one archive
    // of the current Uuid is held back.
    QTest::newRow("two carrying the current Uuid") << QList<int>{2, 1, 2} << QList<int>{2, 0}
                                                   << QStringList{"a2", "a3"};
}

void TestArchiveManagerDialog::currentConfigurationProtected()
{
    QFETCH(QList<int>, uuids);
    QFETCH(QList<int>, select);
    QFETCH(QStringList, left);
    MakeArchives(uuids, 2);
    ArchiveManagerDialog dialog(&m_project);
    dialog.SetMode(ArchiveManagerDialog::FullMode, nullptr);
    for (const int row : select)
        Tree(dialog)->topLevelItem(row)->setSelected(true);
    dialog.findChild<QPushButton *>("deleteArchive_ushButton")->click();
    // The notice about the current configuration comes before the question, and both are shown in
    // each data row.
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Current Configuration Selected"));
    QCOMPARE(m_boxes.at(0).text, QStringLiteral("The current configuration will not be deleted."));
    QCOMPARE(m_boxes.at(1).title, QStringLiteral("Confirm Delete"));
    QCOMPARE(Column(dialog, ArchiveManagerDialog::NameColumn), left);
    // The current column marks the rows of the current Uuid.
    for (int i = 0; i < Tree(dialog)->topLevelItemCount(); ++i)
        QCOMPARE(!Tree(dialog)->topLevelItem(i)->icon(ArchiveManagerDialog::CurrentColumn).isNull(),
                 m_project.Archives()->Archive(i)->CoreInsertion()->Uuid() == Uuid(2));
}

void TestArchiveManagerDialog::restoreLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    // The log names the Uuid without braces, so the expected sentence is built the same way.
    const QString uuid = Uuid(1).toString(QUuid::WithoutBraces);
    QTest::newRow("no name") << "" << "Successfully restored archive dated 2023.01.09 - 14:03:05 "
                                      "with IP uuid " + uuid + ".";
    QTest::newRow("named") << "Base" << "Successfully restored archive \"Base\", dated 2023.01.09 "
                                        "- 14:03:05 with IP uuid " + uuid + ".";
}

void TestArchiveManagerDialog::restoreLine()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    MakeArchives({1, 2}, 2);
    m_project.Archives()->Archive(0)->SetName(name);
    ArchiveManagerDialog dialog(&m_project);
    dialog.SetMode(ArchiveManagerDialog::FullMode, nullptr);
    // The spies are attached before the click, as they only record signals sent after their
    // construction.
    QSignalSpy log(&dialog, &ArchiveManagerDialog::Log);
    QSignalSpy update(&dialog, &ArchiveManagerDialog::UpdateCfg);
    dialog.show();
    Tree(dialog)->topLevelItem(0)->setSelected(true);
    dialog.findChild<QPushButton *>("restoreArchive_pushButton")->click();
    QCOMPARE(update.count(), 1);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(), line);
    QCOMPARE(log.at(0).at(1).toUInt(), 0u);
    QCOMPARE(log.at(0).at(2).toBool(), true);
    // The dialog hands out the project's own archive, not a copy; the pointers are compared. The
    // project's Uuid moves from 2 to 1, which shows that the restore took place.
    QCOMPARE(dialog.RestoredArchive(), m_project.Archives()->Archive(0));
    QCOMPARE(m_project.CoreInsertion()->Uuid(), Uuid(1));
    QVERIFY(!dialog.isVisible());
}

// With two rows selected the restore button only explains itself: no update signal is sent and no
// archive is reported as restored.
void TestArchiveManagerDialog::restoreNeedsOneRow()
{
    MakeArchives({1, 2}, 2);
    ArchiveManagerDialog dialog(&m_project);
    dialog.SetMode(ArchiveManagerDialog::FullMode, nullptr);
    QSignalSpy update(&dialog, &ArchiveManagerDialog::UpdateCfg);
    Tree(dialog)->topLevelItem(0)->setSelected(true);
    Tree(dialog)->topLevelItem(1)->setSelected(true);
    dialog.findChild<QPushButton *>("restoreArchive_pushButton")->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QString());
    QCOMPARE(m_boxes.at(0).text, QStringLiteral("Please select a single archive to restore."));
    QCOMPARE(update.count(), 0);
    QCOMPARE(dialog.RestoredArchive(), nullptr);
}

void TestArchiveManagerDialog::archiveCurrent()
{
    // The current Uuid equals that of the first archive, which is marked implemented next, so the
    // new archive can take over that mark.
    MakeArchives({1, 2}, 1);
    m_project.Archives()->Archive(0)->SetImplemented(true);
    ArchiveManagerDialog dialog(&m_project);
    dialog.SetMode(ArchiveManagerDialog::FullMode, nullptr);
    dialog.show();
    dialog.findChild<QPushButton *>("archiveCurrent_pushButton")->click();
    QCOMPARE(Column(dialog, ArchiveManagerDialog::NrColumn), QStringList({"1", "2", "3"}));
    // Its core equals the implemented first archive's: inserted at once.
    QVERIFY(m_project.Archives()->Archive(2)->Implemented());
    // Archiving opens a name editor in the new row straight away.
    auto *editor = qobject_cast<QLineEdit *>(
        Tree(dialog)->itemWidget(Tree(dialog)->topLevelItem(2), ArchiveManagerDialog::NameColumn));
    QVERIFY(editor);
    QTest::keyClicks(editor, "x");
    // The first Escape only ends the edit: the typed "x" is dropped, the editor goes and the
    // dialog stays open.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QVERIFY(!Tree(dialog)->itemWidget(Tree(dialog)->topLevelItem(2), ArchiveManagerDialog::NameColumn));
    QCOMPARE(m_project.Archives()->Archive(2)->Name(), QString());

    // F2 on the selected row edits its name; Return stores it.
    Tree(dialog)->clearSelection();
    Tree(dialog)->topLevelItem(1)->setSelected(true);
    QTest::keyClick(&dialog, Qt::Key_F2);
    editor = qobject_cast<QLineEdit *>(
        Tree(dialog)->itemWidget(Tree(dialog)->topLevelItem(1), ArchiveManagerDialog::NameColumn));
    QVERIFY(editor);
    editor->setText("renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_project.Archives()->Archive(1)->Name(), QStringLiteral("renamed"));
    QCOMPARE(Tree(dialog)->topLevelItem(1)->text(ArchiveManagerDialog::NameColumn),
             QStringLiteral("renamed"));
    // Escape without an edit closes the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

void TestArchiveManagerDialog::choiceMode()
{
    MakeArchives({1, 2, 3}, 9);
    // The list offers only the third archive, so the tree has one row, and its row 0 is Archive(2)
    // of the project.
    const QList<CfgDBArchive *> choices = {m_project.Archives()->Archive(2)};
    ArchiveManagerDialog dialog(&m_project);
    dialog.SetMode(ArchiveManagerDialog::ChoiceMode, &choices);
    dialog.show();
    // isVisible() is true only when the parents are shown too, hence the show() before it.
    QVERIFY(dialog.findChild<QWidget *>("useArchive_label")->isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>("archiveCurrent_pushButton")->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton *>("deleteArchive_ushButton")->isEnabled());
    QCOMPARE(Column(dialog, ArchiveManagerDialog::NameColumn), QStringList{"a3"});
    Tree(dialog)->topLevelItem(0)->setSelected(true);
    QTest::keyClick(&dialog, Qt::Key_F2);
    QVERIFY(!Tree(dialog)->itemWidget(Tree(dialog)->topLevelItem(0), ArchiveManagerDialog::NameColumn));
    // Unlike in full mode, Escape does not close the dialog here, so the choice cannot be skipped
    // with that key.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    dialog.findChild<QPushButton *>("restoreArchive_pushButton")->click();
    QCOMPARE(dialog.RestoredArchive(), choices.first());
    QCOMPARE(m_project.CoreInsertion()->Uuid(), Uuid(3));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestArchiveManagerDialog)
#include "tst_ArchiveManagerDialog.moc"
