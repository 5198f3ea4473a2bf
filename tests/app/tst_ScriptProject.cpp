// The script context "project" on the real main window: creating, saving, closing and opening
// projects as a script does, with the refusals and the answers of failed writes and reads.

#include "app/MainWindow.h"
#include "app/script/chMain.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "support/BoxRecorder.h"
#include "support/ScriptRows.h"
#include "support/Waits.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestScriptProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void commands_data();
    void commands();

private:
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    QTemporaryDir m_folder;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

void TestScriptProject::initTestCase()
{
    QVERIFY(m_folder.isValid());
    {
        AppPersistentSettings settings;
        settings.clear();
    }
    m_boxes = std::make_unique<BoxRecorder>();
    // As a script runs: no box and no file dialog may wait for an answer.
    VelMsgBox::SetShowDialogs(false);
    m_window = std::make_unique<MainWindow>();
    m_window->SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), Waits::ReplyMs);
    // A folder stands where a project file would go.
    QVERIFY(QDir(m_folder.path()).mkpath("blocked.vpj"));
}

void TestScriptProject::cleanupTestCase()
{
    m_window.reset();
    m_boxes.reset();
    VelMsgBox::SetShowDialogs(true);
}

void TestScriptProject::commands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // The file that exists on disk after the row ("" for none to check), and the open project's
    // name in the in-memory store.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("projectName");

    // The rows run in order on one window; %F stands for the test's folder.
    const QString get = "get_property", set = "set_property", exec = "execute";
    auto notSupported = [](const QString &action, const QString &path) {
        return QStringLiteral("Command '%1' is not supported for context '%2'.").arg(action, path);
    };
    const QString usage = "Missing parameters.\n"
                          "Command 'new' requires three paramaters:\n"
                          "   project_type      : rtl (the one type a script creates)\n"
                          "   project_name      : project name without spaces or special characters\n"
                          "   destination_folder : folder where the project file will be created";
    const int openFailed = int(CfgDB::ReadOpenFailed);
    const int writeFailed = int(CfgDB::WriteOpenFailed);

    QTest::newRow("bare context") << exec << "project" << "" << -1 << notSupported(exec, "project") << "" << "";
    QTest::newRow("set changed") << set << "project.changed" << "true" << -1
                                 << notSupported(set, "project.changed") << "" << "";
    QTest::newRow("unknown action name") << exec << "project.delete" << "" << -1
                                         << notSupported(exec, "project.delete") << "" << "";
    QTest::newRow("changed is not executed") << exec << "project.changed" << "" << -1
                                             << notSupported(exec, "project.changed") << "" << "";
    QTest::newRow("new is not a property") << get << "project.new" << "" << -1
                                           << notSupported(get, "project.new") << "" << "";
    QTest::newRow("new: two parts") << exec << "project.new" << "rtl demo" << -1 << usage << "" << "";
    QTest::newRow("new: no parts") << exec << "project.new" << "" << -1 << usage << "" << "";
    QTest::newRow("new: four parts") << exec << "project.new" << "rtl demo %F x" << -1 << usage << "" << "";
    QTest::newRow("new: folder with a blank") << exec << "project.new" << "rtl demo %F/a b" << -1 << usage << "" << "";
    QTest::newRow("new: two blanks") << exec << "project.new" << "rtl  demo %F" << -1 << usage << "" << "";
    QTest::newRow("new: netlist") << exec << "project.new" << "netlist demo %F" << -1
                                  << "Error: project_type must be rtl" << "" << "";
    QTest::newRow("new: RTL") << exec << "project.new" << "RTL demo %F" << -1 << "Error: project_type must be rtl"
                              << "" << "";
    QTest::newRow("new: missing folder") << exec << "project.new" << "rtl demo %F/missing" << -1
                                         << "Error: destination_folder '%F/missing' does not exist." << "" << "";
    QTest::newRow("new: a folder stands at the file") << exec << "project.new" << "rtl blocked %F" << -1
                                                      << "Error: project file '%F/blocked.vpj' already exists."
                                                      << "" << "";
    QTest::newRow("new") << exec << "project.new" << "rtl demo %F" << 0 << "Created rtl project 'demo' in folder %F"
                         << "%F/demo.vpj" << "demo";
    QTest::newRow("new project unchanged") << get << "project.changed" << "" << 0 << "false" << "" << "demo";
    QTest::newRow("new over a project file") << exec << "project.new" << "rtl demo %F" << -1
                                             << "Error: project file '%F/demo.vpj' already exists." << "%F/demo.vpj"
                                             << "demo";
    QTest::newRow("new over a project file, extension given") << exec << "project.new" << "rtl demo.vpj %F" << -1
                                                              << "Error: project file '%F/demo.vpj' already exists."
                                                              << "%F/demo.vpj" << "demo";
    QTest::newRow("save") << exec << "project.save" << "ignored" << 0
                          << "Successfully saved project file '%F/demo.vpj'" << "%F/demo.vpj" << "demo";
    QTest::newRow("save as") << exec << "project.save_as" << "%F/copy.vpj" << 0
                             << "Successfully saved project file '%F/copy.vpj'" << "%F/copy.vpj" << "copy";
    QTest::newRow("save as without a path") << exec << "project.save_as" << "" << -1
                                            << "Failed to save project file ''" << "" << "copy";
    // A save as that fails says why, and the project stays on its own file.
    QTest::newRow("save as onto a folder") << exec << "project.save_as" << "%F/blocked.vpj" << writeFailed
                                           << "Failed to save project file '%F/blocked.vpj': Failed to open project "
                                              "file in write mode. Filename refers to a directory.\nMessage id : "
                                              "0x80010001"
                                           << "" << "copy";
    QTest::newRow("save as into a missing folder") << exec << "project.save_as" << "%F/missing/p.vpj" << writeFailed
                                                   << "Failed to save project file '%F/missing/p.vpj': Failed to open "
                                                      "project file in write mode. No such file or directory.\nMessage "
                                                      "id : 0x80010001"
                                                   << "" << "copy";
    QTest::newRow("save after the failed save as") << exec << "project.save" << "" << 0
                                                   << "Successfully saved project file '%F/copy.vpj'" << "%F/copy.vpj"
                                                   << "copy";
    QTest::newRow("close") << exec << "project.close" << "ignored" << 0 << "Project closed." << "" << "";
    QTest::newRow("save without a project file") << exec << "project.save" << "" << -1
                                                 << "Failed to save project file ''" << "" << "";
    // A failed open says why.
    const QString missing = "Failed to load project file '%F/none.vpj': Failed to open project file in read mode. No "
                            "such file or directory.\nMessage id : 0x80010002";
    QTest::newRow("open a missing file") << exec << "project.open" << "%F/none.vpj" << openFailed << missing << ""
                                         << "";
    QTest::newRow("open a folder") << exec << "project.open" << "%F/blocked.vpj" << openFailed
                                   << "Failed to load project file '%F/blocked.vpj': Failed to open project file in "
                                      "read mode. The path names a folder, not a file.\nMessage id : 0x80010002"
                                   << "" << "";
    QTest::newRow("open") << exec << "project.open" << "%F/demo.vpj" << 0
                          << "Successfully loaded project file '%F/demo.vpj'" << "" << "demo";
    QTest::newRow("open keeps the project on a failure") << exec << "project.open" << "%F/none.vpj" << openFailed
                                                         << missing << "" << "demo";
    QTest::newRow("close again") << exec << "project.close" << "" << 0 << "Project closed." << "" << "";
}

void TestScriptProject::commands()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, arguments);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QString, projectName);
    const QString folder = m_folder.path();
    auto fill = [&folder](QString s) { return s.replace("%F", folder); };
    QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), action, path, fill(arguments)),
             (QStringList{QString::number(code), fill(text)}));
    if (!file.isEmpty())
        QVERIFY2(QFileInfo(fill(file)).isFile(), qPrintable(fill(file)));
    QCOMPARE(AppRuntimeSettings::instance()->value("Project/Name").toString(), projectName);
    // Nothing a script does waits for a box.
    QVERIFY(m_boxes->boxes.isEmpty());
}

QTEST_MAIN(TestScriptProject)
#include "tst_ScriptProject.moc"
