#pragma once

// Whole insertion runs as a user starts them: the real main window with a project opened from its
// file, the Run Insertion page, Insert pressed, the stand-in Quartus tools found through the tool
// folder (which the page stores as Quartus/Path). Logs are compared with golden texts (work
// folder, source folder, Uuids and times masked); the IP cache under $XDG_DATA_HOME is listed.

#include "app/CoreInsertion.h"
#include "app/MainWindow.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/InsertionTestProject.h"
#include "insertion/cache/IPCache.h"
#include "project/CfgDB.h"
#include "support/BoxRecorder.h"
#include "support/QuartusStandIns.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "ui/coreinsertion/run/InsertionProgressItem.h"
#include "ui/coreinsertion/run/RunInsertion.h"

#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

class InsertionRunWindow
{
public:
    // The main window, shown; boxes are recorded, the summary before a run does not show and the
    // output folder is emptied without asking.
    bool Start()
    {
        VelMsgBox::SetShowDialogs(false);
        m_boxes = std::make_unique<BoxRecorder>();
        m_window = std::make_unique<MainWindow>();
        m_window->SetCommandLine(&m_noArguments);
        return ShownOrSaysWhy();
    }

    // Ends the window as the program's end does, whatever still runs in it, and opens a new one.
    bool ReopenWindow()
    {
        m_page = nullptr;
        m_window.reset();
        m_window = std::make_unique<MainWindow>();
        m_window->SetCommandLine(&m_noArguments);
        return ShownOrSaysWhy();
    }

    // Waits for the window to show; when it does not, the boxes it gave instead are logged.
    bool ShownOrSaysWhy()
    {
        if (QTest::qWaitFor([this] { return m_window->isVisible(); }, Waits::ReplyMs))
            return true;
        for (const BoxRecorder::Box &box : m_boxes->boxes)
            qWarning("The window did not show; a box said: %s: %s", qPrintable(box.title), qPrintable(box.text));
        // With the boxes off, what they would have said goes to the log window.
        for (const QPlainTextEdit *log : m_window->findChildren<QPlainTextEdit *>())
            qWarning("The window did not show; its log says:\n%s", qPrintable(log->toPlainText()));
        return false;
    }

    ~InsertionRunWindow()
    {
        m_window.reset();
        m_boxes.reset();
        VelMsgBox::SetShowDialogs(true);
    }

    // A fresh stand-in log and project folder for the next test.
    void NextTest(QuartusStandIns::Environment &env)
    {
        static int n = 0;
        ++n;
        m_standInLog = m_dir.filePath(QStringLiteral("standin%1.log").arg(n));
        env.Set("VELDRIX_STANDIN_LOG", m_standInLog.toUtf8());
        m_projectFile = m_dir.filePath(QStringLiteral("run%1/design.vpj").arg(n));
        QDir().mkpath(QFileInfo(m_projectFile).absolutePath());
    }

    void EndTest()
    {
        m_window->CloseProject();
        QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
    }

    // Writes the Cyclone 10 fixture (RTL flow, I2C, units of 1024, 1024 and 2048 samples, the
    // downstream SymLink flag off, the cache on, the stand-in tool folder), lets change adapt it,
    // and opens it on the Run Insertion page. False when any of it fails.
    bool OpenCyclone10(const std::function<void(CfgDB &)> &change = {})
    {
        CfgDB project;
        project.SetVendorName(QLatin1String(ProductInfo::VendorEdition));
        InsertionTestProject::MakeCyclone10Run(project, QStringLiteral("export"), QuartusStandIns::Bin64());
        project.CoreInsertion()->LinkSettings()->Downstream()->SetSymLink(false);
        if (change)
            change(project);
        if (project.WriteProjectFile(m_projectFile) != 0 || m_window->OpenProjectFile(m_projectFile, false, true) != 0)
            return false;
        auto *host = m_window->findChild<CoreInsertion *>();
        if (!host)
            return false;
        QTest::mouseClick(host->RunInsertionButton(), Qt::LeftButton);
        m_page = host->RunInsertionPage();
        m_page->SetRunOptions(DbgCfgPath(), 0, PollMs);
        return m_page->isVisible() && m_page->InstallationFolder() == QuartusStandIns::Bin64();
    }

    // The same fixture on an Arria 10 (the family Quartus Standard builds the core for).
    bool OpenArria10(const std::function<void(CfgDB &)> &change = {})
    {
        return OpenCyclone10([&change](CfgDB &project) {
            InsertionTestProject::UseArria10(project);
            if (change)
                change(project);
        });
    }

    // Presses Insert and waits for the run to end; the run's log lines. While it runs, during is
    // called once with the lines so far whenever it returns false, until it returns true.
    QStringList Insert(const std::function<bool(const QStringList &)> &during = {})
    {
        QStringList lines;
        const QMetaObject::Connection c =
            QObject::connect(m_page, &RunInsertion::Log, m_page, [&lines](const QString &text) { lines << text; });
        QTest::mouseClick(m_page->InsertButton(), Qt::LeftButton);
        bool duringDone = !during;
        if (!QTest::qWaitFor(
                [&] {
                    if (!duringDone)
                        duringDone = during(lines);
                    return !m_page->IsRunning();
                },
                Waits::ReplyMs))
            lines << QStringLiteral("<the run did not end>");
        QObject::disconnect(c);
        return lines;
    }

    // The log lines with the folders, Uuids and times masked.
    QString Masked(const QStringList &lines) const
    {
        QString text = lines.join(QLatin1Char('\n'));
        text.replace(QDir::tempPath(), QStringLiteral("<tmp>"));
        text.replace(QStringLiteral(VEL_SOURCE_DIR), QStringLiteral("<src>"));
        text.replace(m_dir.path(), QStringLiteral("<dir>"));
        text.replace(QRegularExpression(QStringLiteral("<tmp>/[^/\\s]+-[A-Za-z0-9]{6}")), QStringLiteral("<work>"));
        text.replace(QRegularExpression(QStringLiteral("\\{[0-9a-f]{8}-[0-9a-f-]{27}\\}")), QStringLiteral("{<uuid>}"));
        text.replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")), QStringLiteral("<time>"));
        return text + QLatin1Char('\n');
    }

    // Files under the edition's cache root, relative, Uuids masked, sorted.
    static QStringList CacheListing()
    {
        const QString root = IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition));
        QStringList files;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString file = QDir(root).relativeFilePath(it.next());
            file.replace(QRegularExpression(QStringLiteral("[0-9a-f]{8}-[0-9a-f-]{27}")), QStringLiteral("<uuid>"));
            files << file;
        }
        files.sort();
        return files;
    }

    QString RowStatus(int row) const { return m_page->Progress()->Row(row)->StatusLabel()->text(); }

    // Compares text with the golden file of that name (VEL_WRITE_GOLDEN set: writes it first).
    static bool MatchesGolden(const QString &text, const QString &name)
    {
        const QString path = QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/app/insertion_run/") + name;
        if (qEnvironmentVariableIsSet("VEL_WRITE_GOLDEN"))
            TestFiles::Write(path, text.toUtf8());
        return text == QString::fromUtf8(TestFiles::Read(path));
    }

    QString DbgCfgPath() const { return m_dir.filePath(QStringLiteral("DbgCfg.ini")); }
    QString Folder() const { return m_dir.path(); }
    QString ProjectFile() const { return m_projectFile; }
    QString StandInLog() const { return m_standInLog; }
    MainWindow *Window() const { return m_window.get(); }
    CfgDB *Project() const { return m_window->Project(); }
    RunInsertion *Page() const { return m_page; }

    // The implementation's STATUS poll interval of the runs.
    static constexpr int PollMs = 20;

private:
    AppArguments m_noArguments{QStringList{QStringLiteral("VeldrixDashboard")}};
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;
    QString m_projectFile;
    QString m_standInLog;
    RunInsertion *m_page = nullptr;
};
