/*
 * Drives the new-project and save-changes dialogs through their own widgets, found by object name,
 * and checks the result of exec(), the project and the stored settings. Before each test and data
 * row, init() clears the settings and installs a presenter that records message boxes and answers
 * them at once, so no box waits for a user. What is to happen inside a dialog is handed to
 * ModalDialogs::WhenModal before exec(), because exec() returns only after the dialog has closed.
 * Both dialogs return 0 when they went through and 1 when they were left by Cancel, which is the
 * reverse of QDialog's Accepted and Rejected.
 */
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/NewProjectDialog.h"
#include "project/SaveChangesDialog.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the presenter was given for one message box, kept so that a test can check it after the
// dialog has closed.
struct Box
{
    QString title;
    QString text;
    QMessageBox::StandardButton defaultButton;
};

} // namespace

class TestProjectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newProject_data();
    void newProject();
    void newProjectCancelled();
    void newProjectKeepsAFileNobodyWasAskedAbout();
    void newProjectShowsItsWholeHint();
    void saveChangesStored_data();
    void saveChangesStored();
    void saveChangesCancelStoresNothing();
    void saveChangesLook();

private:
    QList<Box> m_boxes;
    // The presenter reads this at the moment a box comes up, so a test sets it before running the
    // dialog.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
};

void TestProjectDialogs::init()
{
    m_boxes.clear();
    m_answer = QMessageBox::Yes;
    // The presenter stands in for the real box: it notes title, text and default button, ignores
    // the kind, the parent and the set of buttons, and returns m_answer without blocking.
    VelMsgBox::SetPresenter([this](VelMsgBox::Kind, QWidget *, const QString &title,
                                   const QString &text, QMessageBox::StandardButtons,
                                   QMessageBox::StandardButton defaultButton) {
        m_boxes.append({title, text, defaultButton});
        return m_answer;
    });
    // Stored answers would otherwise carry over from one row to the next and decide whether the
    // save dialog shows at all.
    AppPersistentSettings settings;
    settings.clear();
}

void TestProjectDialogs::newProject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");     // "<tmp>" is the test folder, "<home>" the default
    QTest::addColumn<bool>("existing");      // a file of the name exists
    QTest::addColumn<int>("answer");         // to the overwrite question
    QTest::addColumn<QString>("boxTitle");   // expected box, empty: none
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("projectFile");

    // With "<home>" the folder field is left as the dialog filled it, so this row also proves that
    // the default folder is usable. The answer 0 stands for no button, as no box is expected.
    QTest::newRow("defaults") << "new_project" << "<home>" << false << 0 << "" << true
                              << "<home>/new_project";
    // The file name is reported as typed: an ending that is there stays and is not doubled, and
    // "d" in the rows below is reported without one.
    QTest::newRow("name ending in .vpj") << "a.vpj" << "<tmp>" << false << 0 << "" << true
                                         << "<tmp>/a.vpj";
    QTest::newRow("empty folder is the current one") << "b" << "" << false << 0 << "" << true
                                                     << "<cwd>/b";
    QTest::newRow("missing folder") << "c" << "<tmp>/missing" << false << 0
                                    << "Folder Does Not Exist" << false << "";
    QTest::newRow("empty name refused") << "" << "<tmp>" << false << 0 << "Project Name Missing"
                                        << false << "";
    QTest::newRow("existing, Yes") << "d" << "<tmp>" << true << int(QMessageBox::Yes)
                                   << "File Already Exists" << true << "<tmp>/d";
    QTest::newRow("existing, No") << "d" << "<tmp>" << true << int(QMessageBox::No)
                                  << "File Already Exists" << false << "";
}

void TestProjectDialogs::newProject()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(QString, boxTitle);
    QFETCH(bool, created);
    QFETCH(QString, projectFile);

    QTemporaryDir tmp;
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QDir().mkpath(home);
    // The text is taken by value, so the row's own string keeps its markers while the copy is
    // filled in.
    const auto expand = [&](QString text) {
        return text.replace("<tmp>", tmp.path()).replace("<home>", home).replace("<cwd>", QDir::currentPath());
    };
    // The file on disk carries the .vpj ending although the name typed is the bare "d"; the
    // overwrite question has to look for the full name.
    if (existing)
        QVERIFY(TestFiles::Write(expand(folder) + "/" + name + ".vpj", "<Cfg/>"));
    m_answer = QMessageBox::StandardButton(answer);

    CfgDB project;
    project.Clear();
    // A flow of 0 is the known start: the check for 1 at the end then shows that creating the
    // project set it, and 0 that a refusal left it alone.
    project.SetFlow(0);
    NewProjectDialog dialog(&project);
    QCOMPARE(dialog.findChild<QLineEdit *>("projecName_lineEdit")->text(),
             QStringLiteral("new_project"));
    QCOMPARE(dialog.findChild<QLineEdit *>("createIn_lineEdit")->text(), home);
    int result = -1;
    ModalDialogs::WhenModal([&](QWidget *shown) {
        shown->findChild<QLineEdit *>("projecName_lineEdit")->setText(name);
        if (folder != "<home>")
            shown->findChild<QLineEdit *>("createIn_lineEdit")->setText(expand(folder));
        // This click runs the whole check of name, folder and existing file, including any message
        // box, before it returns; the visibility tested next is therefore its outcome.
        shown->findChild<QPushButton *>("create_pushButton")->click();
        // A refused project keeps the dialog open: leave it by Cancel.
        if (shown->isVisible())
            shown->findChild<QPushButton *>("cancel_pushButton")->click();
    });
    result = dialog.exec();
    QCOMPARE(result, created ? 0 : 1);
    // At most one box may come up: a refusal for one reason must not be followed by a second
    // question.
    QCOMPARE(m_boxes.size(), boxTitle.isEmpty() ? 0 : 1);
    if (!boxTitle.isEmpty())
        QCOMPARE(m_boxes.at(0).title, boxTitle);
    if (boxTitle == "Folder Does Not Exist")
        QCOMPARE(m_boxes.at(0).text,
                 QStringLiteral("Folder \"%1\" does not exist.").arg(expand(folder)));
    if (boxTitle == "File Already Exists") {
        QCOMPARE(m_boxes.at(0).text,
                 QStringLiteral("File \"%1/d.vpj\" already exists.\nThe existing project and its "
                                "log \"%1/d.html\" will be replaced: their content is lost.\nPress "
                                "'Yes' to replace them, 'No' to cancel.")
                     .arg(tmp.path()));
        // No is the default, so a hasty Return keeps the existing project.
        QCOMPARE(m_boxes.at(0).defaultButton, QMessageBox::No);
    }
    // A refused or cancelled dialog must leave the project untouched, so both flow and vendor name
    // are compared in the rows that create nothing too.
    QCOMPARE(project.Flow(), created ? 1 : 0);
    QCOMPARE(project.VendorName(), created ? QStringLiteral("Zevod") : QString());
    if (created)
        QCOMPARE(dialog.ProjectFile(), expand(projectFile));
}

void TestProjectDialogs::newProjectCancelled()
{
    CfgDB project;
    project.Clear();
    NewProjectDialog dialog(&project);
    ModalDialogs::WhenModal([](QWidget *shown) {
        // Escape has to count as Cancel and give the same result 1.
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(project.VendorName(), QString());
}

void TestProjectDialogs::saveChangesStored_data()
{
    // An invalid QVariant means that the key was never stored, which is a case of its own beside a
    // stored true or false.
    QTest::addColumn<QVariant>("confirm");
    QTest::addColumn<QVariant>("save");
    QTest::addColumn<bool>("dialogsOn");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("saveProject");

    // Never stored: the project is saved, also when OK is pressed as the box first shows.
    QTest::newRow("nothing stored") << QVariant() << QVariant() << true << true << true;
    QTest::newRow("don't ask, save") << QVariant(false) << QVariant(true) << true << false << true;
    QTest::newRow("don't ask, no save") << QVariant(false) << QVariant(false) << true << false
                                        << false;
    // With the question turned off and no stored choice, the missing value counts as save, so that
    // a project is not lost for want of a setting.
    QTest::newRow("don't ask, save absent") << QVariant(false) << QVariant() << true << false
                                            << true;
    QTest::newRow("boxes off, nothing stored") << QVariant() << QVariant() << false << false
                                               << true;
    // Confirm asks for the question, yet switched-off message boxes win: the dialog is not shown
    // and the stored choice decides.
    QTest::newRow("boxes off") << QVariant(true) << QVariant(true) << false << false << true;
}

void TestProjectDialogs::saveChangesStored()
{
    QFETCH(QVariant, confirm);
    QFETCH(QVariant, save);
    QFETCH(bool, dialogsOn);
    QFETCH(bool, shown);
    QFETCH(bool, saveProject);

    {
        // The inner block ends this settings object before the dialog is made, so the dialog finds
        // the values already written.
        AppPersistentSettings settings;
        if (confirm.isValid())
            settings.setValue("OnClose/Confirm", confirm);
        if (save.isValid())
            settings.setValue("OnClose/SaveProject", save);
    }
    VelMsgBox::SetShowDialogs(dialogsOn);
    SaveChangesDialog dialog;
    bool wasShown = false;
    // The action is armed only for rows that expect the dialog. In the others exec() has to return
    // 0 by itself, and wasShown stays false.
    if (shown)
        ModalDialogs::WhenModal([&](QWidget *d) {
            wasShown = true;
            d->findChild<QPushButton *>("ok_pushButton")->click();
        });
    QCOMPARE(dialog.exec(), 0);
    VelMsgBox::SetShowDialogs(true);
    QCOMPARE(wasShown, shown);
    QCOMPARE(dialog.SaveProject(), saveProject);
    if (shown) {
        // OK with the boxes as shown stores what they showed.
        AppPersistentSettings settings;
        // Confirm is the opposite of the "Don't ask again" box: the box is left unticked, so true
        // is stored and the question comes again next time.
        QCOMPARE(settings.value("OnClose/Confirm"), QVariant(true));
        QCOMPARE(settings.value("OnClose/SaveProject"), QVariant(saveProject));
    }
}

void TestProjectDialogs::saveChangesCancelStoresNothing()
{
    // The dialog is left once by its Cancel button and once by closing the window, which must
    // behave alike.
    for (const bool byFrame : {false, true}) {
        SaveChangesDialog dialog;
        ModalDialogs::WhenModal([&](QWidget *d) {
            // The tick gives the dialog something to store. Without a changed box, a dialog that
            // wrongly stored on Cancel could be told apart less clearly from one that stored its
            // defaults.
            d->findChild<QCheckBox *>("dontAskAgain_checkBox")->setChecked(true);
            if (byFrame)
                d->close();
            else
                d->findChild<QPushButton *>("cancel_pushButton")->click();
        });
        QCOMPARE(dialog.exec(), 1);
        AppPersistentSettings settings;
        QVERIFY(!settings.contains("OnClose/Confirm"));
        QVERIFY(!settings.contains("OnClose/SaveProject"));
    }
}

// With message boxes switched off nobody can answer the question: an existing file is not
// replaced, the dialog stays open and the question's text goes out as a message.
void TestProjectDialogs::newProjectKeepsAFileNobodyWasAskedAbout()
{
    QTemporaryDir tmp;
    QVERIFY(TestFiles::Write(tmp.filePath("e.vpj"), "<Cfg/>"));
    // The spy has to exist before the dialog runs, since a signal sent earlier would not be
    // recorded.
    QSignalSpy messages(VelMsgBox::instance(), &VelMsgBox::MessageChannel);
    VelMsgBox::SetShowDialogs(false);
    CfgDB project;
    project.Clear();
    NewProjectDialog dialog(&project);
    bool stayedOpen = false;
    ModalDialogs::WhenModal([&](QWidget *shown) {
        shown->findChild<QLineEdit *>("projecName_lineEdit")->setText("e");
        shown->findChild<QLineEdit *>("createIn_lineEdit")->setText(tmp.path());
        shown->findChild<QPushButton *>("create_pushButton")->click();
        // Read before the Cancel click below closes the dialog, which would hide whether the
        // refusal had kept it open.
        stayedOpen = shown->isVisible();
        shown->findChild<QPushButton *>("cancel_pushButton")->click();
    });
    // The result is kept and compared later: a failing QCOMPARE leaves the function at once, and
    // the switch, which later tests share, would then stay off.
    const int result = dialog.exec();
    VelMsgBox::SetShowDialogs(true);
    QCOMPARE(result, 1);
    QVERIFY(stayedOpen);
    QCOMPARE(project.VendorName(), QString());
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.at(0).at(0).toString().contains("will be replaced"));
}

// At the size it opens with, the dialog shows every line of the project type's hint: the hint's
// page is as high as the wrapped text needs at the width it has, and the form's rows stay below it.
void TestProjectDialogs::newProjectShowsItsWholeHint()
{
    CfgDB project;
    NewProjectDialog dialog(&project);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    auto *hint = qobject_cast<QLabel *>(stack->currentWidget());
    QVERIFY(hint);
    // Three paragraphs make the text long enough to wrap, so the height check below has something
    // to measure.
    QVERIFY(hint->text().count(QStringLiteral("<p>")) == 3);
    // A wrapped label's height depends on its width, so the height needed is asked for at the
    // width the label really has and not at its preferred one.
    const int needed = hint->heightForWidth(hint->width());
    QVERIFY2(hint->height() >= needed, qPrintable(QStringLiteral("hint %1 high, its text %2").arg(hint->height()).arg(needed)));
    // The hint lies inside nested widgets; its corner is mapped into the dialog's coordinates so
    // that it can be compared with the dialog's area and the name field.
    const QRect shown = QRect(hint->mapTo(&dialog, QPoint(0, 0)), hint->size());
    QVERIFY(dialog.rect().contains(shown));
    auto *name = dialog.findChild<QLineEdit *>("projecName_lineEdit");
    QVERIFY(name->mapTo(&dialog, QPoint(0, 0)).y() >= shown.bottom());
    QVERIFY(dialog.width() >= 588 && dialog.height() >= 225);
    QVERIFY(dialog.grab().save(QStringLiteral(VEL_BINARY_DIR "/NewProjectDialog.png")));
}

// As first shown (nothing stored), "Save project file" is drawn ticked and "Don't ask again" not.
void TestProjectDialogs::saveChangesLook()
{
    SaveChangesDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Changes"));
    auto *icon = dialog.findChild<QLabel *>("icon_label");
    QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), QSize(32, 32));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.save(QStringLiteral(VEL_BINARY_DIR "/SaveChangesDialog.png")));
    // Cuts one box's tick square out of the grabbed picture. The style gives the square in the
    // check box's own coordinates, so it is moved to where the box sits in the dialog.
    const auto indicator = [&](const char *name) {
        auto *box = dialog.findChild<QCheckBox *>(name);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        return shot.copy(r.translated(box->mapTo(&dialog, QPoint(0, 0))));
    };
    const QImage save = indicator("saveProjectFile_checkBox");
    // A null picture would differ from the other one and let the next check pass without having
    // shown anything.
    QVERIFY(!save.isNull());
    // Both squares come from the same style, so a difference between them shows the tick as drawn;
    // the isChecked() calls below then tell which of the two has it.
    QVERIFY(save != indicator("dontAskAgain_checkBox"));
    QVERIFY(dialog.findChild<QCheckBox *>("saveProjectFile_checkBox")->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox *>("dontAskAgain_checkBox")->isChecked());
}

QTEST_MAIN(TestProjectDialogs)
#include "tst_ProjectDialogs.moc"
