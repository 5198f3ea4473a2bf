// The script context "project" on the real main window: creating, saving, closing and opening
// projects as a script does, with the refusals and the answers of failed writes and reads. Each
// word of a script is one value, blanks and all: a folder or a file name with blanks reaches the
// handler whole, and the pack's commands typed into the console take it so. A project file opened
// and saved unchanged is written back as it was, unless a page said what it could not keep.

#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/script/chMain.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "support/BoxRecorder.h"
#include "support/ScriptRows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "ui/coreinsertion/capture/DataGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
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
    void scriptWordsKeepTheirBlanks_data();
    void scriptWordsKeepTheirBlanks();
    void anOpenedFileKeepsItsValues_data();
    void anOpenedFileKeepsItsValues();
    void scriptRemovalsKeepTheSettingsInStep();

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
    // The values, one per word of the script.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // The file that exists on disk after the row ("" for none to check), and the open project's
    // name in the in-memory store.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("projectName");

    // The rows run in order on one window; %F stands for the test's folder.
    using V = QStringList;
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

    QTest::newRow("bare context") << exec << "project" << V{} << -1 << notSupported(exec, "project") << "" << "";
    QTest::newRow("set changed") << set << "project.changed" << V{"true"} << -1
                                 << notSupported(set, "project.changed") << "" << "";
    QTest::newRow("unknown action name") << exec << "project.delete" << V{} << -1
                                         << notSupported(exec, "project.delete") << "" << "";
    QTest::newRow("changed is not executed") << exec << "project.changed" << V{} << -1
                                             << notSupported(exec, "project.changed") << "" << "";
    QTest::newRow("new is not a property") << get << "project.new" << V{} << -1
                                           << notSupported(get, "project.new") << "" << "";
    QTest::newRow("new: two parts") << exec << "project.new" << V{"rtl", "demo"} << -1 << usage << "" << "";
    QTest::newRow("new: no parts") << exec << "project.new" << V{} << -1 << usage << "" << "";
    QTest::newRow("new: four parts") << exec << "project.new" << V{"rtl", "demo", "%F", "x"} << -1 << usage << ""
                                     << "";
    // A word with a blank is one value: the folder is named whole.
    QTest::newRow("new: folder with a blank") << exec << "project.new" << V{"rtl", "demo", "%F/a b"} << -1
                                              << "Error: destination_folder '%F/a b' does not exist." << "" << "";
    QTest::newRow("new: two blanks") << exec << "project.new" << V{"rtl", "", "demo", "%F"} << -1 << usage << ""
                                     << "";
    QTest::newRow("new: netlist") << exec << "project.new" << V{"netlist", "demo", "%F"} << -1
                                  << "Error: project_type must be rtl" << "" << "";
    QTest::newRow("new: RTL") << exec << "project.new" << V{"RTL", "demo", "%F"} << -1
                              << "Error: project_type must be rtl" << "" << "";
    QTest::newRow("new: missing folder") << exec << "project.new" << V{"rtl", "demo", "%F/missing"} << -1
                                         << "Error: destination_folder '%F/missing' does not exist." << "" << "";
    QTest::newRow("new: a folder stands at the file") << exec << "project.new" << V{"rtl", "blocked", "%F"} << -1
                                                      << "Error: project file '%F/blocked.vpj' already exists."
                                                      << "" << "";
    QTest::newRow("new") << exec << "project.new" << V{"rtl", "demo", "%F"} << 0
                         << "Created rtl project 'demo' in folder %F" << "%F/demo.vpj" << "demo";
    QTest::newRow("new project unchanged") << get << "project.changed" << V{} << 0 << "false" << "" << "demo";
    QTest::newRow("new over a project file") << exec << "project.new" << V{"rtl", "demo", "%F"} << -1
                                             << "Error: project file '%F/demo.vpj' already exists." << "%F/demo.vpj"
                                             << "demo";
    QTest::newRow("new over a project file, extension given")
        << exec << "project.new" << V{"rtl", "demo.vpj", "%F"} << -1
        << "Error: project file '%F/demo.vpj' already exists." << "%F/demo.vpj" << "demo";
    QTest::newRow("save") << exec << "project.save" << V{"ignored"} << 0
                          << "Successfully saved project file '%F/demo.vpj'" << "%F/demo.vpj" << "demo";
    QTest::newRow("save as") << exec << "project.save_as" << V{"%F/copy.vpj"} << 0
                             << "Successfully saved project file '%F/copy.vpj'" << "%F/copy.vpj" << "copy";
    QTest::newRow("save as without a path") << exec << "project.save_as" << V{} << -1
                                            << "Failed to save project file ''" << "" << "copy";
    // A save as that fails says why, and the project stays on its own file.
    QTest::newRow("save as onto a folder") << exec << "project.save_as" << V{"%F/blocked.vpj"} << writeFailed
                                           << "Failed to save project file '%F/blocked.vpj': Failed to open project "
                                              "file in write mode. Filename refers to a directory.\nMessage id : "
                                              "0x80010001"
                                           << "" << "copy";
    QTest::newRow("save as into a missing folder") << exec << "project.save_as" << V{"%F/missing/p.vpj"} << writeFailed
                                                   << "Failed to save project file '%F/missing/p.vpj': Failed to open "
                                                      "project file in write mode. No such file or directory.\nMessage "
                                                      "id : 0x80010001"
                                                   << "" << "copy";
    // A path that gives no file name is refused: it would be written as the hidden file ".vpj".
    const QString noFile = "Failed to save project file '%1': The path ends in a folder: it names no file.";
    for (const char *path : {"%F/", "%F//", "%F/.", "%F/.."})
        QTest::newRow(qPrintable(QStringLiteral("save as %1").arg(path)))
            << exec << "project.save_as" << V{path} << -1 << noFile.arg(path) << "" << "copy";
    QTest::newRow("save as the extension alone")
        << exec << "project.save_as" << V{"%F/.vpj"} << -1
        << "Failed to save project file '%F/.vpj': The file name is the extension .vpj alone." << "" << "copy";
    QTest::newRow("save after the failed save as") << exec << "project.save" << V{} << 0
                                                   << "Successfully saved project file '%F/copy.vpj'" << "%F/copy.vpj"
                                                   << "copy";
    QTest::newRow("close") << exec << "project.close" << V{"ignored"} << 0 << "Project closed." << "" << "";
    QTest::newRow("save without a project file") << exec << "project.save" << V{} << -1
                                                 << "Failed to save project file ''" << "" << "";
    // A failed open says why.
    const QString missing = "Failed to load project file '%F/none.vpj': Failed to open project file in read mode. No "
                            "such file or directory.\nMessage id : 0x80010002";
    QTest::newRow("open a missing file") << exec << "project.open" << V{"%F/none.vpj"} << openFailed << missing << ""
                                         << "";
    QTest::newRow("open a folder") << exec << "project.open" << V{"%F/blocked.vpj"} << openFailed
                                   << "Failed to load project file '%F/blocked.vpj': Failed to open project file in "
                                      "read mode. The path names a folder, not a file.\nMessage id : 0x80010002"
                                   << "" << "";
    QTest::newRow("open") << exec << "project.open" << V{"%F/demo.vpj"} << 0
                          << "Successfully loaded project file '%F/demo.vpj'" << "" << "demo";
    QTest::newRow("open keeps the project on a failure") << exec << "project.open" << V{"%F/none.vpj"} << openFailed
                                                         << missing << "" << "demo";
    QTest::newRow("close again") << exec << "project.close" << V{} << 0 << "Project closed." << "" << "";
}

void TestScriptProject::commands()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QStringList, values);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QString, projectName);
    const QString folder = m_folder.path();
    auto fill = [&folder](QString s) { return s.replace("%F", folder); };
    for (QString &value : values)
        value = fill(value);
    QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), action, path, values),
             (QStringList{QString::number(code), fill(text)}));
    if (!file.isEmpty())
        QVERIFY2(QFileInfo(fill(file)).isFile(), qPrintable(fill(file)));
    QCOMPARE(AppRuntimeSettings::instance()->value("Project/Name").toString(), projectName);
    // No project file without a name.
    QCOMPARE(QDir(folder).entryList({".*vpj"}, QDir::Files | QDir::Hidden), QStringList());
    // Nothing a script does waits for a box.
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestScriptProject::scriptWordsKeepTheirBlanks_data()
{
    // The pack's commands as a script types them, in order on the window the rows above left with
    // no project; %F stands for the test's folder. The answer, and the file there afterwards.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("file");
    QTest::newRow("new in a folder with two blanks")
        << "file mkdir {%F/two  blanks}; new_project rtl demo {%F/two  blanks}"
        << "Created rtl project 'demo' in folder %F/two  blanks" << "%F/two  blanks/demo.vpj";
    QTest::newRow("save as a name with a blank")
        << "save_project {%F/two  blanks/copy of demo.vpj}"
        << "Successfully saved project file '%F/two  blanks/copy of demo.vpj'" << "%F/two  blanks/copy of demo.vpj";
    QTest::newRow("close") << "close_project" << "Project closed." << "";
    QTest::newRow("open a name with a blank")
        << "open_project {%F/two  blanks/copy of demo.vpj}"
        << "Successfully loaded project file '%F/two  blanks/copy of demo.vpj'" << "";
    QTest::newRow("close again") << "close_project" << "Project closed." << "";
}

void TestScriptProject::scriptWordsKeepTheirBlanks()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(QString, file);
    const QString folder = m_folder.path();
    auto fill = [&folder](QString s) { return s.replace("%F", folder); };
    QString reply;
    const bool succeeded = m_window->Console()->Console()->RunCommand(fill(command), false, false, &reply);
    QCOMPARE(reply, fill(answer));
    QVERIFY(succeeded);
    if (!file.isEmpty())
        QVERIFY2(QFileInfo(fill(file)).isFile(), qPrintable(fill(file)));
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestScriptProject::anOpenedFileKeepsItsValues_data()
{
    // The sample's link settings edited (each pair: a text of the sample and what takes its
    // place); what the pages say they replaced; what the getters answer then.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("lineRate");
    QTest::addColumn<QString>("bank");

    const QString sampleDevice = "<Fpga Family=\"Arria 10\" Part=\"10AX048H2F34E2SG\"/>";
    const QString kintex = "<Fpga Family=\"kintex7\" Part=\"xc7k70tfbg484-1\"/>";
    const QStringList kintexBanks = {"Upstream Bank=\"GXBL1C\"", "Upstream Bank=\"115\"",
                                     "MGTType=\"GX\"", "MGTType=\"MG\"",
                                     "TransceiverLink Bank=\"GXBL1C\"", "TransceiverLink Bank=\"115\"",
                                     "RefClock AltPllType=\"0\" Bank=\"GXBL1C\"", "RefClock AltPllType=\"0\" Bank=\"115\""};
    const QString rate = "Frequency=\"100000000\" LineRate=\"6600000000\"";
    auto replaced = [](const QString &what, const QString &before, const QString &after) {
        return QStringLiteral("The %1 \"%2\" of the project is not one the link configuration page offers; it is now "
                              "\"%3\", a change not saved yet.")
            .arg(what, before, after);
    };

    QTest::newRow("the sample") << QStringList() << QStringList() << "Arria 10" << "6600000000" << "GXBL1C";
    QTest::newRow("a family no page offers, with its part's banks")
        << (QStringList{sampleDevice, kintex} + kintexBanks) << QStringList() << "kintex7" << "6600000000" << "115";
    QTest::newRow("a unit's page on its second data group")
        << QStringList{"<CaptureUnitSettings DataGroup=\"0\">", "<CaptureUnitSettings DataGroup=\"1\">"}
        << QStringList() << "Arria 10" << "6600000000" << "GXBL1C";
    QTest::newRow("10.3125 Gb/s from 156.25 MHz")
        << QStringList{rate, "Frequency=\"156250000\" LineRate=\"10312500000\""} << QStringList() << "Arria 10"
        << "10312500000" << "GXBL1C";
    QTest::newRow("10.3125 Gb/s from 100 MHz")
        << QStringList{rate, "Frequency=\"100000000\" LineRate=\"10312500000\""}
        << QStringList{replaced("line rate", "10312500000", "10000000000")} << "Arria 10" << "10000000000" << "GXBL1C";
    QTest::newRow("a rate no clock makes")
        << QStringList{rate, "Frequency=\"100000000\" LineRate=\"1234567890\""}
        << QStringList{replaced("line rate", "1234567890", "10000000000")} << "Arria 10" << "10000000000" << "GXBL1C";
    QTest::newRow("an upstream bank the part does not have")
        << QStringList{"Upstream Bank=\"GXBL1C\"", "Upstream Bank=\"GXBL9Z\""}
        << QStringList{replaced("upstream transceiver bank", "GXBL9Z", "GXBL1C")} << "Arria 10" << "6600000000"
        << "GXBL1C";
    // The reader keeps none of the unit's groups (and says so): their trigger settings go too.
    auto dropped = [](const QString &what) {
        return QStringLiteral("The %1 of capture unit 1 of the project is not one the Design Debugging page keeps; it "
                              "is dropped, a change not saved yet.")
            .arg(what);
    };
    QTest::newRow("a capture unit whose data groups are not read")
        << QStringList{"NrOfDataGroups=\"2\"", "NrOfDataGroups=\"0\""}
        << QStringList{dropped("condition 1 of the trigger equation of data group 1"), dropped("data group 2")}
        << "Arria 10" << "6600000000" << "GXBL1C";
    QTest::newRow("a family no page offers, with another part's banks")
        << QStringList{sampleDevice, kintex}
        << QStringList{replaced("upstream transceiver bank", "GXBL1C", "115"), replaced("MGT type", "GX", "MG"),
                       replaced("downstream transceiver bank", "GXBL1C", "115"),
                       replaced("reference clock transceiver bank", "GXBL1C", "115")}
        << "kintex7" << "6600000000" << "115";
}

// The script a user runs on a project file: open it, look at the link page, save it. What the file
// holds is what the getters answer and what the save writes back, byte for byte; a value a page
// cannot offer is replaced only with a warning that names both values, and the project then
// counts as changed until it is saved.
void TestScriptProject::anOpenedFileKeepsItsValues()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, said);
    QFETCH(QString, family);
    QFETCH(QString, lineRate);
    QFETCH(QString, bank);

    // The shipped sample itself, then the row's edits.
    QString text = QString::fromUtf8(TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj")));
    for (int i = 0; i + 1 < edits.size(); i += 2) {
        QVERIFY2(text.contains(edits.at(i)), qPrintable(edits.at(i)));
        text.replace(text.indexOf(edits.at(i)), edits.at(i).size(), edits.at(i + 1));
    }
    const QString file = m_folder.filePath("opened.vpj");
    QVERIFY(TestFiles::Write(file, text.toUtf8()));
    // Whatever a row before left open and unsaved.
    m_window->CloseProject();

    QPlainTextEdit *log = m_window->Log()->TextView();
    const int logged = log->toPlainText().split('\n').size();
    auto run = [this](const QString &command) {
        QString reply;
        const bool succeeded = m_window->Console()->Console()->RunCommand(command, false, false, &reply);
        return succeeded ? reply : "refused: " + reply;
    };
    QCOMPARE(run("open_project {" + file + "}"), "Successfully loaded project file '" + file + "'");
    QStringList warnings;
    for (const QString &line : log->toPlainText().split('\n').mid(logged))
        if (line.contains("a change not saved yet"))
            warnings << line;
    QStringList expected;
    for (const QString &sentence : said)
        expected << "Warning : " + sentence;
    QCOMPARE(warnings, expected);
    QCOMPARE(run("project_changed"), said.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
    // The capture configuration page shows the first group of the first unit, or none when it has
    // none: never a group of the project it showed before.
    const CfgDBCaptureUnit *first = m_window->Project()->CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    const DataGroup *groupPage = m_window->findChild<DataGroup *>();
    QVERIFY(groupPage && first);
    QCOMPARE(groupPage->Group(), first->NrOfDataGroups() > 0 ? first->DataGroup(0) : nullptr);
    QCOMPARE(run("get_family"), family);
    QCOMPARE(run("get_up_line_rate"), lineRate);
    QCOMPARE(run("get_up_transceiver_bank"), bank);

    QCOMPARE(run("select_link_configuration"), QStringLiteral("Selected link configuration."));
    QCOMPARE(run("save_project"), "Successfully saved project file '" + file + "'");
    const QString saved = QString::fromUtf8(TestFiles::Read(file));
    if (said.isEmpty())
        QCOMPARE(saved, text);
    QVERIFY(saved.contains("LineRate=\"" + lineRate + "\""));
    QVERIFY(saved.contains("Upstream Bank=\"" + bank + "\""));
    QCOMPARE(run("project_changed"), QStringLiteral("false"));
    QCOMPARE(run("close_project"), QStringLiteral("Project closed."));
    QVERIFY(m_boxes->boxes.isEmpty());
}

// A unit or group a script removes takes its design-debugging settings with it at once: in the
// file, settings of a removed unit would stand for the next one. The project saved so opens again
// as it was written.
void TestScriptProject::scriptRemovalsKeepTheSettingsInStep()
{
    m_window->CloseProject();
    const QString file = m_folder.filePath("removals.vpj");
    QVERIFY(TestFiles::Write(file, TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"))));
    auto run = [this](const QString &command) {
        QString reply;
        const bool succeeded = m_window->Console()->Console()->RunCommand(command, false, false, &reply);
        return succeeded ? reply : "refused: " + reply;
    };
    QCOMPARE(run("open_project {" + file + "}"), "Successfully loaded project file '" + file + "'");
    const CfgDBCaptureUnits *units = m_window->Project()->CoreInsertion()->CaptureUnits();
    const CfgDBDesignDebugging *debugging = m_window->Project()->DesignDebugging();
    run("remove_cu aux");
    QCOMPARE(units->NrOfCaptureUnits(), 1);
    QCOMPARE(debugging->NrOfCaptureUnitSettings(), 1);
    run("select_cu main");
    run("remove_data_group bus");
    QCOMPARE(units->CaptureUnit(0)->NrOfDataGroups(), 1);
    QCOMPARE(debugging->CaptureUnitSettings(0)->DataGroups()->NrOfDataGroupSettings(), 1);

    QCOMPARE(run("save_project"), "Successfully saved project file '" + file + "'");
    QCOMPARE(run("close_project"), QStringLiteral("Project closed."));
    QCOMPARE(run("open_project {" + file + "}"), "Successfully loaded project file '" + file + "'");
    QCOMPARE(run("project_changed"), QStringLiteral("false"));
    QCOMPARE(run("close_project"), QStringLiteral("Project closed."));
    QVERIFY(m_boxes->boxes.isEmpty());
}

QTEST_MAIN(TestScriptProject)
#include "tst_ScriptProject.moc"
