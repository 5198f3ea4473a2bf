/*
 * Checks who answers a message box: a presenter standing in for the real dialog, fixed answers
 * when dialogs are switched off, or a default when nobody is there to see them. A call from a
 * worker is carried to the GUI thread and blocks until the answer is back; when no box is shown,
 * the worker gets its answer without the GUI thread. The switches and the presenter are static
 * state of VelMsgBox, shared by all tests, so they are set before and put back after each one.
 * Signals on the single instance show which path a call took.
 */
#include "foundation/messages/VelMsgBox.h"

#include "support/ThreadRun.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>

namespace {

// What the presenter was asked to show. The thread flag is taken inside the presenter, so it tells
// where the box would have opened, not where the call came from.
struct ShownBox
{
    VelMsgBox::Kind kind;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    bool onGuiThread;
};

} // namespace

class tst_VelMsgBox : public QObject
{
    Q_OBJECT

private:
    QList<ShownBox> m_shown;
    // Returned as it is, even when the button was not among those offered: the warning row below
    // answers Ok to a box with Yes, No and Abort.
    QMessageBox::StandardButton m_reply = QMessageBox::Ok;
    // Runs inside the presenter, while the box counts as open and the asking thread has no answer
    // yet. Empty means that nothing extra happens.
    std::function<void()> m_whileShown;

    // Turns the kind from a data row into the matching static function, so one test body can cover
    // all four.
    static QMessageBox::StandardButton call(VelMsgBox::Kind kind, const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
    {
        switch (kind) {
        case VelMsgBox::Kind::Information:
            return VelMsgBox::information(nullptr, title, text, buttons, defaultButton);
        case VelMsgBox::Kind::Question:
            return VelMsgBox::question(nullptr, title, text, buttons, defaultButton);
        case VelMsgBox::Kind::Warning:
            return VelMsgBox::warning(nullptr, title, text, buttons, defaultButton);
        case VelMsgBox::Kind::Critical:
            return VelMsgBox::critical(nullptr, title, text, buttons, defaultButton);
        }
        // Reached only with a value outside the four kinds; the compiler wants a return value on
        // this path too.
        return QMessageBox::NoButton;
    }

    // Runs ask on this (the GUI) thread, or on a worker while the GUI thread serves no events: a
    // call that waited for it would hang there.
    static bool askFrom(bool fromWorker, const std::function<void()> &ask)
    {
        // The false keeps the GUI thread from serving events. The result tells whether the worker
        // ended, so a hang is reported as a failed check.
        if (fromWorker)
            return ThreadRun::Run(ask, false);
        ask();
        return true;
    }

private slots:
    // Runs before each data row. It puts in place a presenter that records the request and answers
    // at once, so no real window opens and no test waits for a click.
    void init()
    {
        m_shown.clear();
        m_reply = QMessageBox::Ok;
        m_whileShown = nullptr;
        VelMsgBox::SetShowDialogs(true);
        // The presenter holds a pointer to this test object, which is why cleanup() has to take it
        // out again.
        VelMsgBox::SetPresenter([this](VelMsgBox::Kind kind, QWidget *, const QString &title,
                                       const QString &text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton) {
            m_shown.append({kind, title, text, buttons, VelMsgBox::IsGuiThread()});
            if (m_whileShown)
                m_whileShown();
            return m_reply;
        });
    }

    // Called after a failed test as well, so a row that stops halfway cannot leave dialogs
    // switched off or the unattended state set for the next one. init() does not reset the
    // unattended state, so it depends on this.
    void cleanup()
    {
        VelMsgBox::SetPresenter(nullptr);
        VelMsgBox::SetShowDialogs(true);
        VelMsgBox::SetUnattended(false);
    }

    void workerWaitsForTheGuiThreadsAnswer_data()
    {
        QTest::addColumn<VelMsgBox::Kind>("kind");
        QTest::addColumn<int>("reply");
        QTest::newRow("question answered No") << VelMsgBox::Kind::Question << int(QMessageBox::No);
        QTest::newRow("question answered Yes") << VelMsgBox::Kind::Question << int(QMessageBox::Yes);
        QTest::newRow("critical closed with Abort")
            << VelMsgBox::Kind::Critical << int(QMessageBox::Abort);
        QTest::newRow("warning") << VelMsgBox::Kind::Warning << int(QMessageBox::Ok);
        QTest::newRow("information") << VelMsgBox::Kind::Information << int(QMessageBox::Ok);
    }

    void workerWaitsForTheGuiThreadsAnswer()
    {
        QFETCH(VelMsgBox::Kind, kind);
        QFETCH(int, reply);
        // Fetched on the GUI thread before the worker starts, so the worker's call is not the
        // first one in this test to ask for the instance.
        VelMsgBox::instance();
        m_reply = QMessageBox::StandardButton(reply);

        // Written by the worker and read on the GUI thread while both run, hence atomic. The other
        // locals are set on one side and read only after the worker has ended.
        std::atomic<bool> workerReturned{false};
        bool workerWasWaiting = false;
        // If the worker had gone on without waiting, the flag could already be true while the box
        // is up. The lambda refers to locals of this function, and init() clears it before the
        // next row.
        m_whileShown = [&] { workerWasWaiting = !workerReturned.load(); };

        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        // The true lets the GUI thread serve events during the wait. Without that the worker's
        // request would not be delivered, and both would wait for each other.
        const bool ended = ThreadRun::Run(
            [&] {
                answer = call(kind, QStringLiteral("Title"), QStringLiteral("Go on?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort);
                workerReturned = true;
            },
            true);
        // Comes first because the answer and the recorded box are complete only once the worker
        // has ended.
        QVERIFY(ended);
        QCOMPARE(int(answer), reply);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(m_shown[0].onGuiThread);
        QVERIFY(workerWasWaiting);
        QCOMPARE(m_shown[0].kind, kind);
        QCOMPARE(m_shown[0].title, QStringLiteral("Title"));
        QCOMPARE(m_shown[0].text, QStringLiteral("Go on?"));
        QCOMPARE(m_shown[0].buttons,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort);
    }

    void manyWorkersEachGetTheirOwnAnswer()
    {
        // Each box is answered with the button named in its text.
        VelMsgBox::SetPresenter([](VelMsgBox::Kind, QWidget *, const QString &,
                                   const QString &text, QMessageBox::StandardButtons,
                                   QMessageBox::StandardButton) {
            return text == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No;
        });
        // Each worker writes its own element, so no lock is needed, and the array is read only
        // after all of them have ended.
        QMessageBox::StandardButton answers[6] = {};
        std::vector<std::function<void()>> workers;
        for (int i = 0; i < 6; ++i) {
            // The index is captured by value because the loop changes it while the functions are
            // being collected; by reference they would all refer to one variable that is gone when
            // they run.
            workers.push_back([i, &answers] {
                answers[i] = VelMsgBox::question(nullptr, QStringLiteral("t"),
                                                 i % 2 ? QStringLiteral("yes") : QStringLiteral("no"));
            });
        }
        QVERIFY(ThreadRun::Run(std::move(workers), true));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(answers[i], i % 2 ? QMessageBox::Yes : QMessageBox::No);
    }

    void guiThreadCallShowsDirectly()
    {
        // This signal carries a question over from another thread. On the GUI thread it must stay
        // silent, since waiting for an event that the same thread has to serve would block for
        // good.
        QSignalSpy requests(VelMsgBox::instance(), &VelMsgBox::questionReq);
        m_reply = QMessageBox::No;
        QCOMPARE(VelMsgBox::question(nullptr, QStringLiteral("t"), QStringLiteral("q")),
                 QMessageBox::No);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(requests.count(), 0);
    }

    void titleLessFormTakesTheDisplayName()
    {
        // Stays set for the rest of the program run. The tests that check a title pass their own,
        // so they are not affected.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Display Name"));
        VelMsgBox::warning(nullptr, QStringLiteral("careful"));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].title, QStringLiteral("Display Name"));
        QCOMPARE(m_shown[0].text, QStringLiteral("careful"));
        QCOMPARE(m_shown[0].kind, VelMsgBox::Kind::Warning);
    }

    void switchedOffAnswersAtOnce_data()
    {
        QTest::addColumn<VelMsgBox::Kind>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("logType"); // -1: no Log
        QTest::addColumn<bool>("fromWorker");
        const int yesNo = int(QMessageBox::Yes | QMessageBox::No);
        const int okCancel = int(QMessageBox::Ok | QMessageBox::Cancel);
        // Every case is run from both threads, because the answer must not depend on the caller's
        // thread or on a GUI thread that is busy.
        for (bool worker : {false, true}) {
            const char *where = worker ? "worker" : "gui";
            // The answer ignores the buttons offered: a question gets Yes even with Ok and Cancel,
            // the other kinds get Ok even with Yes and No. A caller has to cope with a button it
            // did not offer.
            QTest::addRow("%s question offering Ok/Cancel", where)
                << VelMsgBox::Kind::Question << okCancel << int(QMessageBox::Yes) << -1 << worker;
            QTest::addRow("%s warning offering Yes/No", where)
                << VelMsgBox::Kind::Warning << yesNo << int(QMessageBox::Ok)
                << int(VelLog::Warning) << worker;
            QTest::addRow("%s information", where)
                << VelMsgBox::Kind::Information << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                << int(VelLog::Info) << worker;
            QTest::addRow("%s critical", where)
                << VelMsgBox::Kind::Critical << yesNo << int(QMessageBox::Ok)
                << int(VelLog::CriticalError) << worker;
        }
    }

    void switchedOffAnswersAtOnce()
    {
        QFETCH(VelMsgBox::Kind, kind);
        QFETCH(int, buttons);
        QFETCH(int, expected);
        QFETCH(int, logType);
        QFETCH(bool, fromWorker);

        VelMsgBox *box = VelMsgBox::instance();
        QSignalSpy channel(box, &VelMsgBox::MessageChannel);
        // QSignalSpy connects directly, so a signal sent on the worker is recorded at once, and
        // the counts can be read without running an event loop first.
        QSignalSpy logs(box, qOverload<const QString &, VelLog::MessageType, bool>(&VelMsgBox::Log));
        VelMsgBox::SetShowDialogs(false);
        QVERIFY(!VelMsgBox::ShowDialogs());

        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        auto ask = [&] {
            answer = call(kind, QStringLiteral("The Title"), QStringLiteral("line 1\nline 2"),
                          QMessageBox::StandardButtons(buttons));
        };
        QVERIFY(askFrom(fromWorker, ask));
        QCOMPARE(int(answer), expected);
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(channel.count(), 1);
        // The line break is kept and the title is not part of the message.
        QCOMPARE(channel[0][0].toString(), QStringLiteral("line 1\nline 2"));
        if (logType < 0) {
            QCOMPARE(logs.count(), 0);
        } else {
            QCOMPARE(logs.count(), 1);
            QCOMPARE(logs[0][0].toString(), QStringLiteral("line 1\nline 2"));
            QCOMPARE(int(logs[0][1].value<VelLog::MessageType>()), logType);
            // The box flag is false, so the log entry does not ask for a box of its own.
            QCOMPARE(logs[0][2].toBool(), false);
        }
    }

    // A default button is taken if it is among those offered. Otherwise the kind and the buttons
    // decide: No for a question with Yes and No, Save for Save and Cancel, Retry for Abort and
    // Retry. Unlike the switched-off case, the answers expected here are all buttons that were
    // offered.
    void nobodyToAnswerTakesTheDefault_data()
    {
        QTest::addColumn<VelMsgBox::Kind>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("fromWorker");
        const int yesNo = int(QMessageBox::Yes | QMessageBox::No);
        for (bool worker : {false, true}) {
            const char *where = worker ? "worker" : "gui";
            QTest::addRow("%s information", where)
                << VelMsgBox::Kind::Information << int(QMessageBox::Ok) << int(QMessageBox::NoButton)
                << int(QMessageBox::Ok) << worker;
            // Closing a question nobody answered: no default given, the refusing button.
            QTest::addRow("%s question without default", where)
                << VelMsgBox::Kind::Question << yesNo << int(QMessageBox::NoButton) << int(QMessageBox::No) << worker;
            QTest::addRow("%s question defaulting to Yes", where)
                << VelMsgBox::Kind::Question << yesNo << int(QMessageBox::Yes) << int(QMessageBox::Yes) << worker;
            QTest::addRow("%s warning, default not offered", where)
                << VelMsgBox::Kind::Warning << int(QMessageBox::Save | QMessageBox::Cancel)
                << int(QMessageBox::Yes) << int(QMessageBox::Save) << worker;
            QTest::addRow("%s critical with Retry or Abort", where)
                << VelMsgBox::Kind::Critical << int(QMessageBox::Abort | QMessageBox::Retry)
                << int(QMessageBox::NoButton) << int(QMessageBox::Retry) << worker;
        }
    }

    void nobodyToAnswerTakesTheDefault()
    {
        QFETCH(VelMsgBox::Kind, kind);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expected);
        QFETCH(bool, fromWorker);

        VelMsgBox *box = VelMsgBox::instance();
        QSignalSpy channel(box, &VelMsgBox::MessageChannel);
        QSignalSpy unanswered(box, &VelMsgBox::Unanswered);
        // Describes the surroundings, not a wish of the script, and is kept apart from the dialog
        // switch: ShowDialogs() combines both, ShowDialogsSwitch() gives the switch alone.
        VelMsgBox::SetUnattended(true);
        // The program's own dialogs stay away too; the scripts' switch is untouched.
        QVERIFY(!VelMsgBox::ShowDialogs());
        QVERIFY(VelMsgBox::ShowDialogsSwitch());

        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        auto ask = [&] {
            answer = call(kind, QStringLiteral("T"), QStringLiteral("the text"), QMessageBox::StandardButtons(buttons),
                          QMessageBox::StandardButton(defaultButton));
        };
        QVERIFY(askFrom(fromWorker, ask));
        QCOMPARE(int(answer), expected);
        QVERIFY(m_shown.isEmpty());
        // The channel belongs to the switched-off case. Here the one Unanswered signal reports the
        // title, text, kind and the button taken, so a run can list what was decided for it.
        QCOMPARE(channel.count(), 0);
        QCOMPARE(unanswered.count(), 1);
        QCOMPARE(unanswered[0][1].toString(), QStringLiteral("T"));
        QCOMPARE(unanswered[0][2].toString(), QStringLiteral("the text"));
        QCOMPARE(unanswered[0][3].value<VelMsgBox::Kind>(), kind);
        QCOMPARE(unanswered[0][4].toInt(), expected);
    }

    void switchedOffWinsOverNobodyToAnswer()
    {
        // "dialogs false" keeps its own answers (a question: Yes) where nobody sees a box either.
        QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
        VelMsgBox::SetUnattended(true);
        VelMsgBox::SetShowDialogs(false);
        // With only the unattended state set, this question would be answered No, as the row
        // without a default shows. Yes therefore proves that the switch is looked at first.
        QCOMPARE(VelMsgBox::question(nullptr, QStringLiteral("T"), QStringLiteral("q")), QMessageBox::Yes);
        QCOMPARE(unanswered.count(), 0);
        QVERIFY(m_shown.isEmpty());
    }

    // MayOpenDialog() weighs the two states the other way round from the message boxes: unattended
    // wins, and only with somebody present does the switch lead to the channel. An empty text in
    // the last two columns means that the signal must not be sent.
    void aDialogOpensOnlyWhereItIsSeen_data()
    {
        QTest::addColumn<bool>("dialogs");
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("unanswered");
        const QString seen = QStringLiteral("Restore?\nNobody can answer this dialog: No; nothing restored.");
        QTest::newRow("seen") << true << false << true << QString() << QString();
        // The channel has one text argument, so the title is put in front as "T: ". The Unanswered
        // signal has an argument for the title, and its text goes without it.
        QTest::newRow("dialogs switched off")
            << false << false << false << QStringLiteral("T: Restore?\nDialogs are switched off: No; nothing restored.")
            << QString();
        // Where nobody sees, the answer taken reaches the run's report whatever the switch says.
        QTest::newRow("nobody sees") << true << true << false << QString() << seen;
        QTest::newRow("nobody sees, dialogs switched off") << false << true << false << QString() << seen;
    }

    void aDialogOpensOnlyWhereItIsSeen()
    {
        QFETCH(bool, dialogs);
        QFETCH(bool, unattended);
        QFETCH(QString, channel);
        QFETCH(QString, unanswered);
        QSignalSpy channelSpy(VelMsgBox::instance(), &VelMsgBox::MessageChannel);
        QSignalSpy unansweredSpy(VelMsgBox::instance(), &VelMsgBox::Unanswered);
        VelMsgBox::SetShowDialogs(dialogs);
        VelMsgBox::SetUnattended(unattended);
        // QTEST compares with the column named "opens" directly, which is why that one is not
        // fetched above. The last argument tells what happens when the dialog stays closed and
        // becomes part of the report.
        QTEST(VelMsgBox::MayOpenDialog(nullptr, QStringLiteral("T"), QStringLiteral("Restore?"),
                                       QStringLiteral("No; nothing restored.")),
              "opens");
        QCOMPARE(channelSpy.count(), channel.isEmpty() ? 0 : 1);
        if (!channel.isEmpty())
            QCOMPARE(channelSpy[0][0].toString(), channel);
        QCOMPARE(unansweredSpy.count(), unanswered.isEmpty() ? 0 : 1);
        if (!unanswered.isEmpty()) {
            QCOMPARE(unansweredSpy[0][1].toString(), QStringLiteral("T"));
            QCOMPARE(unansweredSpy[0][2].toString(), unanswered);
            // No button: the text says the answer taken.
            QCOMPARE(unansweredSpy[0][4].toInt(), int(QMessageBox::NoButton));
        }
        // The function just says whether the caller may open its own dialog; it shows no box
        // itself, not even in the row that allows one.
        QVERIFY(m_shown.isEmpty());
    }
};

// The thread running main() becomes the GUI thread of these tests, the one that has to show the
// boxes and serve the workers' requests.
QTEST_MAIN(tst_VelMsgBox)
#include "tst_VelMsgBox.moc"
