/*
 * Checks LogWindow through what it leaves behind: the text in its view, the HTML log next to the
 * project file, the message boxes it asks for and the messages in a status bar. A presenter
 * installed before each test records boxes instead of showing them, so no test waits for a click.
 * Messages come in by direct calls to Log, through the signals of the shared UserFeedback object,
 * or from a Reporter, partly from other threads. Slots ending in _data fill the table for the slot
 * of the same name, which then runs once per row with a fresh window.
 */
#include "app/LogWindow.h"
#include "foundation/messages/UserFeedback.h"
#include "foundation/messages/VelMsgBox.h"

#include "support/ThreadRun.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include "support/TestFiles.h"

#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// An emptied view must count as no lines. Splitting an empty string gives a list with one empty
// entry, so without the early return a cleared window would look as if it held one line.
QStringList viewLines(const LogWindow &w)
{
    if (w.TextView()->document()->isEmpty())
        return {};
    return w.TextView()->toPlainText().split(QLatin1Char('\n'));
}

struct ShownBox
{
    VelMsgBox::Kind kind;
    QWidget *parent;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

} // namespace

// Reports through its own Log signal, as most classes of the program do.
class Reporter : public QObject
{
    Q_OBJECT
signals:
    // The parameters match the Log overload of LogWindow that takes text, type and a box flag, so
    // the two can be connected directly.
    void Log(const QString &text, uint type, bool showBox);
};

class tst_LogWindow : public QObject
{
    Q_OBJECT

private:
    // Boxes asked for since init(), in the order they came.
    QList<ShownBox> m_shown;
    // Optional hook that the presenter runs while a box counts as shown. It lets a test sample
    // state at that very moment rather than after the call has returned.
    std::function<void()> m_whileShown;

private slots:
    // QtTest runs this before each test function and each data row. The hook has to be reset as
    // well: tests set it to lambdas that hold references to their own locals, which are gone once
    // the test returns.
    void init()
    {
        m_shown.clear();
        m_whileShown = nullptr;
        VelMsgBox::SetPresenter([this](VelMsgBox::Kind kind, QWidget *parent, const QString &title,
                                       const QString &text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton) {
            m_shown.append({kind, parent, title, text, buttons});
            if (m_whileShown)
                m_whileShown();
            return QMessageBox::Ok;
        });
    }

    // Runs after failed tests too, so the presenter, which captures this object, does not stay
    // installed.
    void cleanup() { VelMsgBox::SetPresenter(nullptr); }

    // Compares the whole file byte by byte, so any change to the markup, the opening lines or the
    // line ends needs a matching change to the fixture.
    void projectLogMatchesTheGoldenFile()
    {
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("board.vpj"));
        const QString logPath = dir.filePath(QStringLiteral("board.html"));
        // Puts content at the log's path beforehand, so the comparison also settles what becomes
        // of an existing file.
        QVERIFY(TestFiles::Write(logPath, "lines of an earlier run"));

        LogWindow w;
        w.Log(QStringLiteral("before the project was opened"));
        // Only the path is needed here: board.vpj is never created, and the log name follows from
        // it.
        w.SetLogFile(true, project); // open
        QCOMPARE(w.LogFileName(), logPath);
        w.Log(QStringLiteral("Project opened"));
        w.Log(QStringLiteral("Clock <clk_200> & reset > 0\n"), 1);
        w.Log(QStringLiteral("Synthesis failed\nsee ip/top.v"), 2, false);
        w.Log(QStringList{QStringLiteral("a"), QStringLiteral("b")}, 0);
        w.Log(QStringLiteral("Unknown level"), 7);
        // Characters outside ASCII make the comparison cover the file's encoding as well.
        w.Log(QStringLiteral("Frequenz 125 µs – Ω"), 0);
        w.SetLogFile(true, project); // save: the same log goes on
        w.Log(QStringLiteral("saved"));
        w.SetLogFile(false, QString()); // close
        w.Log(QStringLiteral("after the close"));

        QFile golden(QStringLiteral(VEL_TEST_FIXTURES "/app/project-log.html"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(TestFiles::Read(logPath), golden.readAll());
        QVERIFY(!w.LogToFile());
    }

    void oneColouredLinePerLineOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("type");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("colour");
        // The type values are written as 1u and not 1, because a QtTest row must match the
        // column's type exactly, here uint. Each line of a message gets its own prefix, so "a\nb"
        // gives two warnings and not one warning with a continuation.
        QTest::newRow("two lines as warnings") << "a\nb" << 1u
                                               << QStringList{"Warning : a", "Warning : b"} << "blue";
        QTest::newRow("trailing line break gives an empty line")
            << "x\n" << 0u << QStringList{"Info : x", "Info : "} << "green";
        QTest::newRow("empty text gives one empty line") << "" << 2u << QStringList{"Error : "} << "red";
        QTest::newRow("type 7 is Info") << "t" << 7u << QStringList{"Info : t"} << "green";
        QTest::newRow("markup shows as written")
            << "<b>net</b> &amp; <i>" << 0u << QStringList{"Info : <b>net</b> &amp; <i>"} << "green";
    }

    void oneColouredLinePerLineOfText()
    {
        QFETCH(QString, text);
        QFETCH(uint, type);
        QFETCH(QStringList, lines);
        QFETCH(QString, colour);
        LogWindow w;
        w.Log(text, type, false);
        QCOMPARE(viewLines(w), lines);
        // Only the first piece of the first line is checked for colour, that is, where the prefix
        // starts. Even the empty text has such a piece, "Error : ".
        const QTextBlock first = w.TextView()->document()->firstBlock();
        QCOMPARE(first.begin().fragment().charFormat().foreground().color(), QColor(colour));
        QVERIFY(m_shown.isEmpty());
    }

    void boxFollowsTheLines_data()
    {
        QTest::addColumn<uint>("type");
        // Carried as int, so that Kind need not be registered as a metatype for the table.
        QTest::addColumn<int>("kind");
        QTest::newRow("info") << 0u << int(VelMsgBox::Kind::Information);
        QTest::newRow("warning") << 1u << int(VelMsgBox::Kind::Warning);
        QTest::newRow("error") << 2u << int(VelMsgBox::Kind::Critical);
    }

    void boxFollowsTheLines()
    {
        QFETCH(uint, type);
        QFETCH(int, kind);
        LogWindow w;
        QStringList linesWhenShown;
        // Copies the view at the moment the box comes up. Finding both lines in the copy proves
        // that they were added before the box, which a look at the view after Log() returned could
        // not show.
        m_whileShown = [&] { linesWhenShown = viewLines(w); };
        w.Log(QStringLiteral("tool failed\ncode 3"), type, true);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(int(m_shown[0].kind), kind);
        QCOMPARE(m_shown[0].parent, &w);
        QCOMPARE(m_shown[0].title, QStringLiteral("VELDRIX Dashboard"));
        QCOMPARE(m_shown[0].text, QStringLiteral("tool failed\ncode 3"));
        QCOMPARE(m_shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(linesWhenShown.size(), 2);
    }

    // Only a lower-case .vpj at the very end is replaced: p.vpj gives p.html. Any other name gets
    // .html appended, so p.xml gives p.xml.html and P.VPJ gives P.VPJ.html. The log path therefore
    // differs from the project path in each row.
    void projectFileIsNeverTheLog_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("log");
        QTest::newRow("vpj") << "p.vpj" << "p.html";
        QTest::newRow("other suffix") << "p.xml" << "p.xml.html";
        QTest::newRow("suffix in capitals") << "P.VPJ" << "P.VPJ.html";
        QTest::newRow("no suffix") << "project" << "project.html";
        QTest::newRow("vpj only in a folder name") << "old.vpj/p.cfg" << "old.vpj/p.cfg.html";
    }

    void projectFileIsNeverTheLog()
    {
        QFETCH(QString, project);
        QFETCH(QString, log);
        QTemporaryDir dir;
        // The last row places its project file in this folder.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("old.vpj")));
        const QString projectPath = dir.filePath(project);
        QVERIFY(TestFiles::Write(projectPath, "<Cfg VendorName=\"Zevod\"/>"));
        LogWindow w;
        w.SetLogFile(true, projectPath);
        QCOMPARE(w.LogFileName(), dir.filePath(log));
        QCOMPARE(TestFiles::Read(projectPath), QByteArray("<Cfg VendorName=\"Zevod\"/>"));
        QVERIFY(TestFiles::Read(w.LogFileName()).startsWith("<font color=\"green\">Info : VELDRIX"));
    }

    void saveAsStartsANewLogAndClearAllKeepsTheFile()
    {
        QTemporaryDir dir;
        LogWindow w;
        w.SetLogFile(true, dir.filePath(QStringLiteral("a.vpj")));
        w.Log(QStringLiteral("in a"));
        w.SetLogFile(true, dir.filePath(QStringLiteral("b.vpj"))); // Save As
        w.Log(QStringLiteral("in b"));
        // Both logs are read while the window still has b.html as its log, so a line has to be
        // readable from the file soon after Log(), without closing it first.
        const QByteArray a = TestFiles::Read(dir.filePath(QStringLiteral("a.html")));
        const QByteArray b = TestFiles::Read(dir.filePath(QStringLiteral("b.html")));
        QVERIFY(a.contains("in a") && !a.contains("in b"));
        QVERIFY(b.startsWith("<font color=\"green\">Info : VELDRIX") && b.contains("in b"));

        w.ClearAll();
        QVERIFY(viewLines(w).isEmpty());
        QCOMPARE(TestFiles::Read(dir.filePath(QStringLiteral("b.html"))), b);
    }

    void contextMenuOffersClearAll()
    {
        LogWindow w;
        w.show();
        w.Log(QStringLiteral("one\ntwo"));
        // Filled by the timer below. If no menu is open when it fires, the list stays empty and
        // the size check fails instead of the test crashing.
        QStringList seen;
        // Runs inside the menu's own event loop: pick "Clear All" there.
        QTimer::singleShot(0, &w, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            const QList<QAction *> actions = menu->actions();
            for (QAction *a : actions)
                seen << (a->isSeparator() ? QStringLiteral("|") : a->text());
            actions.last()->trigger();
            // Triggering an action from code does not close the menu, so without this call its
            // event loop would go on and ShowContextMenu() would not return.
            menu->close();
        });
        w.ShowContextMenu(QPoint(5, 5));
        // At least one standard entry, then the separator and "Clear All".
        QVERIFY(seen.size() >= 3);
        QCOMPARE(seen.mid(seen.size() - 2), (QStringList{"|", "Clear All"}));
        // The caller owns the menu that Qt creates here, hence the unique_ptr.
        const std::unique_ptr<QMenu> standard(w.TextView()->createStandardContextMenu());
        QVERIFY(seen.contains(standard->actions().first()->text()));
        QVERIFY(viewLines(w).isEmpty());
    }

    // The kinds are numbered differently from the types of Log(): 1 is a question here and is
    // logged as Info, 2 is logged as Warning and 3 as Error. An empty title is replaced by the
    // program's name. With log off the box still appears, but the view stays empty.
    void dialogMessageIsShownAfterTheEmitterWentOn_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<uint>("kind");
        QTest::addColumn<bool>("log");
        QTest::addColumn<int>("boxKind");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("information, empty title, logged")
            << "" << 0u << true << int(VelMsgBox::Kind::Information) << "VELDRIX Dashboard"
            << QStringList{"Info : No recent files found"};
        QTest::newRow("question") << "Ask" << 1u << true << int(VelMsgBox::Kind::Question) << "Ask"
                                  << QStringList{"Info : No recent files found"};
        QTest::newRow("warning") << "W" << 2u << true << int(VelMsgBox::Kind::Warning) << "W"
                                 << QStringList{"Warning : No recent files found"};
        QTest::newRow("critical") << "C" << 3u << true << int(VelMsgBox::Kind::Critical) << "C"
                                  << QStringList{"Error : No recent files found"};
        QTest::newRow("not logged") << "" << 3u << false << int(VelMsgBox::Kind::Critical)
                                    << "VELDRIX Dashboard" << QStringList{};
    }

    void dialogMessageIsShownAfterTheEmitterWentOn()
    {
        QFETCH(QString, title);
        QFETCH(uint, kind);
        QFETCH(bool, log);
        QFETCH(int, boxKind);
        QFETCH(QString, boxTitle);
        QFETCH(QStringList, lines);
        LogWindow w;
        w.ConnectUserFeedback(nullptr);
        // Atomic because the emitting thread writes it while the hook may read it on another
        // thread.
        std::atomic<bool> emitterDone{false};
        bool emitterWasDone = false;
        // The flag is sampled while the box is up. After Run() it would be true in any case and
        // prove nothing about the order.
        m_whileShown = [&] { emitterWasDone = emitterDone.load(); };

        // The GUI thread only waits here: the emitter must not depend on it.
        QVERIFY(ThreadRun::Run(
            [&] {
                emit UserFeedback::instance()->ShowDialogMessage(
                    title, QStringLiteral("No recent files found"), kind, log);
                emitterDone = true;
            },
            false));
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(emitterWasDone);
        QCOMPARE(int(m_shown[0].kind), boxKind);
        QCOMPARE(m_shown[0].title, boxTitle);
        // These boxes have no parent, unlike those from Log(), whose parent is the log window.
        QCOMPARE(m_shown[0].parent, static_cast<QWidget *>(nullptr));
        QCOMPARE(m_shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(viewLines(w), lines);
    }

    void statusMessageGoesToTheStatusBar()
    {
        // Declared before the window, so it is destroyed after it.
        QStatusBar bar;
        LogWindow w;
        w.ConnectUserFeedback(&bar);
        emit UserFeedback::instance()->ShowStatusMessage(QStringLiteral("Saving"), 0, true);
        QVERIFY(bar.currentMessage().isEmpty()); // queued, also on the GUI thread
        // Delivers the queued calls at once, without running an event loop.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bar.currentMessage(), QStringLiteral("Saving"));
        emit UserFeedback::instance()->ShowStatusMessage(QStringLiteral("Saved"), 5000, false);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bar.currentMessage(), QStringLiteral("Saved"));
        // The last argument of the signal decides about logging: "Saving" was sent with true and
        // "Saved" with false, so only the first is in the view.
        QCOMPARE(viewLines(w), QStringList{QStringLiteral("Info : Saving")});
    }

    void reportsFromManyThreadsKeepEachThreadsOrder()
    {
        // Being constexpr, it can be used in the lambdas below without a capture.
        constexpr int perThread = 300;
        LogWindow w;
        w.ConnectUserFeedback(nullptr);
        Reporter reporters[3];
        // The reporters belong to this thread but emit from others. Qt's automatic connection goes
        // by the emitting thread, so these calls are queued to the window's thread.
        for (Reporter &r : reporters)
            connect(&r, &Reporter::Log, &w, qOverload<const QString &, uint, bool>(&LogWindow::Log));

        std::vector<std::function<void()>> senders;
        for (int t = 0; t < 3; ++t) {
            // t is captured by value because the loop variable is gone by the time the senders
            // run.
            senders.push_back([t, &reporters] {
                for (int i = 0; i < perThread; ++i)
                    emit reporters[t].Log(QStringLiteral("r%1 %2").arg(t).arg(i), 0, false);
            });
            senders.push_back([t] {
                for (int i = 0; i < perThread; ++i)
                    emit UserFeedback::instance()->ShowLogMessage(QStringLiteral("u%1 %2").arg(t).arg(i));
            });
        }
        QVERIFY(ThreadRun::Run(std::move(senders), true));

        QMap<QString, QList<int>> seen;
        // Takes "Info : r1 42" apart: without the seven characters of the prefix, "r1" is the key
        // and 42 is appended to its list. Lines of different senders may mix freely, as only the
        // order within a key is compared.
        for (const QString &line : viewLines(w)) {
            const QStringList parts = line.mid(QStringLiteral("Info : ").size()).split(' ');
            seen[parts[0]].append(parts[1].toInt());
        }
        QList<int> expected;
        for (int i = 0; i < perThread; ++i)
            expected << i;
        // Three reporters, r0 to r2, and three direct senders, u0 to u2. Each list must be exactly
        // 0 to 299, so a lost or doubled line fails as surely as a swapped one.
        QCOMPARE(seen.size(), 6);
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            QVERIFY2(it.value() == expected, qPrintable(it.key()));
    }
};

// Both Q_OBJECT classes are defined in this .cpp, so their generated moc code has to be included
// here at the end.
QTEST_MAIN(tst_LogWindow)
#include "tst_LogWindow.moc"
