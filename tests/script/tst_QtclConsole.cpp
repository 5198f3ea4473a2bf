// The console widget on its Tcl interpreter: typing, multi-line commands, history, completion
// with its popup, protection of the text above the prompt, and commands refused while one runs.

#include "script/PopupCompleter.h"
#include "script/PopupListWidget.h"
#include "script/QtclConsole.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"
#include "script/TclWord.h"
#include "support/OutsideTools.h"
#include "support/Waits.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <QtTest>

#include <functional>

namespace {

// Answers every command with "ok"; runs a hook first when one is set.
class Root : public QObject, public ScriptCmdHandler
{
    Q_OBJECT
public:
    // The hook runs before the reply is set, so whatever it does happens while the console still
    // waits for this command. That is how the tests start a second command or send a message in
    // the middle of one.
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override
    {
        if (hook)
            hook();
        reply.SetResult(QStringLiteral("ok"));
        cmd.SetHandled(true);
    }
    std::function<void()> hook;
signals:
    // Emitted by the tests themselves; the console set to this handler shows the text.
    void MessageChannel(const QString &text);
};

// Sends a key given as "Return", "Shift+Return", "Up", ... or types the text after a "'".
void Press(QWidget *widget, const QString &token)
{
    // The quote mark keeps text apart from key names: "'Up" types two letters, while "Up" presses
    // the arrow key.
    if (token.startsWith('\'')) {
        QTest::keyClicks(widget, token.mid(1));
        return;
    }
    // The sequence holds key and modifiers in one number: for "Shift+Return" the mask splits it
    // into the Shift bit and the Return key, which keyClick takes separately.
    const int combined = QKeySequence::fromString(token)[0];
    QTest::keyClick(widget, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
}

// Gives one string per line of the console, so the last entry is the line with the prompt.
QStringList Lines(const QTextEdit *edit)
{
    return edit->toPlainText().split('\n');
}

QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Acts on the completion popup when it shows: checks its entries (a token "?a|b|c"), then sends
// the other tokens to its list. A second popup is closed and counted.
class PopupDriver : public QObject
{
public:
    // No test calls the driver directly. The timer looks for a popup every 5 ms whenever the event
    // loop runs, so the driver has to exist before the key that opens one is pressed.
    explicit PopupDriver(const QStringList &tokens) : m_tokens(tokens)
    {
        connect(&m_poll, &QTimer::timeout, this, &PopupDriver::Poll);
        m_poll.start(5);
    }
    void Poll()
    {
        // The cast leaves other popups, such as a context menu, alone.
        auto *popup = qobject_cast<PopupCompleter *>(QApplication::activePopupWidget());
        if (!popup || !popup->isVisible())
            return;
        // A popup after the first is closed by Escape so that it cannot hold up the test, and the
        // count lets keys() fail the row.
        if (shown) {
            ++extra;
            QTest::keyClick(popup->List(), Qt::Key_Escape);
            return;
        }
        // Set before keys are sent: a key that lets the event loop run can bring the timer back
        // here, and the popup must then count as handled.
        shown = true;
        // The entries are read before the keys go out, because a key may choose one and close the
        // list.
        items = Items(popup->List());
        // Tokens with "?" are expectations, not keys; keys() compares them with items once typing
        // is over.
        for (const QString &token : m_tokens) {
            if (!token.startsWith('?'))
                Press(popup->List(), token);
        }
    }
    bool shown = false;
    int extra = 0;
    QStringList items;

private:
    QStringList m_tokens;
    QTimer m_poll;
};

} // namespace

// The console is made anew for each row, while the temporary folder lasts for the whole run, so
// files written by one row are still there for the next.
class TestQtclConsole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void outputIsColouredByOutcome();
    void drivePathsAndQuotedSources();
    void secondCommandIsRefusedWhileOneRuns();
    void clickIntoTheWelcomeLineMovesDown();
    void clearingFromTheMenuAndFromTcl();
    void popupWidths();
    void relayedMessagesAreShown();
    void relayedMessageWhileTheCursorIsInEarlierOutput_data();
    void relayedMessageWhileTheCursorIsInEarlierOutput();
    void lineWithNulIsRefused_data();
    void lineWithNulIsRefused();
    void commandOfSeveralLinesWithNulIsRefusedWhole_data();
    void commandOfSeveralLinesWithNulIsRefusedWhole();
    void pastingKeepsLinuxFileNames();
    void aScriptErrorSaysWhereItFailed_data();
    void aScriptErrorSaysWhereItFailed();
    void aSourcedFileFailsAsUnderTclsh_data();
    void aSourcedFileFailsAsUnderTclsh();

private:
    QtclConsole *m_console = nullptr;
    Root m_root;
    QTemporaryDir m_temp;
    // The working folder of the process before init() changed it; cleanup() puts it back.
    QString m_before;
};

void TestQtclConsole::init()
{
    m_before = QDir::currentPath();
    // Relative names used in the rows, such as "abc/f1.txt", are meant for the temporary folder,
    // so it becomes the working folder before the console is made.
    QDir::setCurrent(m_temp.path());
    m_console = QtclConsole::Instance(nullptr, QStringLiteral("Welcome to the console<br>"));
    m_console->resize(640, 400);
    m_console->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_console));
    // The handler has to be set before a command runs, as property commands are answered by it.
    m_console->SetRootHandler(&m_root);
    // The owner shows the first prompt by running a first command.
    QVERIFY(m_console->RunCommand(QString(), false, true));
    m_console->setFocus();
}

void TestQtclConsole::cleanup()
{
    delete m_console;
    m_console = nullptr;
    // A hook refers to local variables of the test that set it. They are gone once the test
    // returns, so the hook must not outlive it.
    m_root.hook = nullptr;
    QDir::setCurrent(m_before);
}

void TestQtclConsole::keys_data()
{
    // A row runs its setup commands, then presses its keys; popup holds the tokens for
    // PopupDriver. The tail is compared with just the last lines of the console, the history with
    // the complete list.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("popup");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<QStringList>("history");

    const QStringList none;
    // Shift+Return adds a line without running anything, and the Return after the closing brace
    // runs all four lines as one command. In the history they form one entry, with each line break
    // written as a backslash and an n.
    QTest::newRow("proc over three lines")
        << none
        << QStringList{"'proc p {} {", "Shift+Return", "'  puts a", "Shift+Return", "'  puts b",
                       "Shift+Return", "'}", "Return", "'p", "Return"}
        << none << QStringList{"tcl> p", "a", "b", "tcl> "}
        << QStringList{"proc p {} {\\n  puts a\\n  puts b\\n}", "p"};
    // The open brace makes the command incomplete, so Return neither runs it nor adds a line: the
    // prompt line stays last and the history stays empty.
    QTest::newRow("incomplete command waits")
        << none << QStringList{"'if {1} {", "Return"} << none << QStringList{"tcl> if {1} {"} << none;
    // After the Return that was held back, a second line closes the brace. Both lines then run as
    // one command and are recorded as one.
    QTest::newRow("completed on the next line")
        << none << QStringList{"'if {1} {", "Return", "Shift+Return", "'puts x }", "Return"} << none
        << QStringList{"tcl> if {1} {", "puts x }", "x", "tcl> "} << QStringList{"if {1} {\\nputs x }"};
    // The first Backspace meets the bare prompt, the second removes the "a", and the third meets
    // the prompt again. "tcl> " is still whole when "b" is typed.
    QTest::newRow("backspace stops at the prompt")
        << none << QStringList{"Backspace", "'a", "Backspace", "Backspace", "'b"} << none
        << QStringList{"tcl> b"} << none;
    // At the start of a continuation line Backspace removes the line break, so "puts a" runs and
    // is recorded as a single line.
    QTest::newRow("backspace joins a continuation line")
        << none << QStringList{"'puts a", "Shift+Return", "Backspace", "Return"} << none
        << QStringList{"tcl> puts a", "a", "tcl> "} << QStringList{"puts a"};
    QTest::newRow("escape clears the line") << none << QStringList{"'abc", "Escape", "'d"} << none
                                            << QStringList{"tcl> d"} << none;
    // Home stops behind the prompt, so "a" gives "abc". The first Left moves in front of the "a",
    // the second finds the prompt and stays, and "x" gives "xabc".
    QTest::newRow("left and home stop after the prompt")
        << none << QStringList{"'bc", "Home", "'a", "Left", "Left", "'x"} << none
        << QStringList{"tcl> xabc"} << none;
    // Up looks for an entry that differs from what is on the line: both copies of "set b 2" are
    // passed over and "set a 1" comes up. Repeats still stay in the history.
    QTest::newRow("up skips repeats")
        << QStringList{"set a 1", "set b 2", "set b 2"} << QStringList{"'set b 2", "Up"} << none
        << QStringList{"tcl> set a 1"} << QStringList{"set a 1", "set b 2", "set b 2"};
    // Two Ups reach "set a 1" and one Down returns to "set b 2". The two further Downs stay there
    // and do not empty the line.
    QTest::newRow("down stays on the newest")
        << QStringList{"set a 1", "set b 2"} << QStringList{"Up", "Up", "Down", "Down", "Down"}
        << none << QStringList{"tcl> set b 2"} << QStringList{"set a 1", "set b 2"};
    // The procedure is deleted first, so the 7 can come only from running the recalled definition
    // again. Two Ups pass the rename and bring the definition back with real line breaks, although
    // the history shows it with the escaped form.
    QTest::newRow("up recalls a command as it ran")
        << none
        << QStringList{"'proc q {} {", "Shift+Return", "'return 7", "Shift+Return", "'}", "Return",
                       "'rename q {}", "Return", "Up", "Up", "Return", "'q", "Return"}
        << none << QStringList{"tcl> q", "7", "tcl> "}
        << QStringList{"proc q {} {\\nreturn 7\\n}", "rename q {}", "proc q {} {\\nreturn 7\\n}", "q"};
    // Entries count from 1, and blanks around the number are allowed. With three entries "!4"
    // points past the end and runs as typed; "!2" then becomes "set b 2" and "! 1 " becomes "set a
    // 1", recorded as the command they stand for. "!0" and "!b" name no entry and are recorded as
    // typed.
    QTest::newRow("history references")
        << QStringList{"set a 1", "set b 2", "set c 3"}
        << QStringList{"'!4", "Return", "'!2", "Return", "'!0", "Return", "'! 1 ", "Return", "'!b", "Return"}
        << none << QStringList{"tcl> !b", "invalid command name \"!b\"", "tcl> "}
        << QStringList{"set a 1", "set b 2", "set c 3", "!4", "set b 2", "!0", "set a 1", "!b"};
    // Shift+Backspace takes the prompt's blank: Return still runs only what follows the prompt's
    // place, never the output above it.
    QTest::newRow("a damaged prompt runs nothing above it")
        << QStringList{"set a 1"} << QStringList{"Shift+Backspace", "'set b 2", "Return"} << none
        << QStringList{"tcl>set b 2", "invalid command name \"et\"", "tcl> "} << QStringList{"set a 1", "et b 2"};
    // The path leads to nothing, so there is nothing to complete and Tab goes into the line as a
    // character.
    QTest::newRow("tab without a match inserts a tab")
        << none << QStringList{"'zz {tmp}/nope", "Tab"} << none << QStringList{"tcl> zz {tmp}/nope\t"}
        << none;
    // A single match is written into the line directly. The popup column is empty, so the row
    // fails if a popup shows.
    QTest::newRow("tab completes the one command")
        << none << QStringList{"'set_pro", "Tab"} << none << QStringList{"tcl> set_property"} << none;
    // Completion looks at the command after the bracket and keeps "puts [" as it is. Down moves
    // from get_aa to get_ab, and choosing a command from the list adds a blank after it.
    QTest::newRow("tab keeps the text before the command")
        << QStringList{"proc get_aa {} {}; proc get_ab {} {}"} << QStringList{"'puts [get_a", "Tab"}
        << QStringList{"?get_aa|get_ab", "Down", "Return"} << QStringList{"tcl> puts [get_ab "}
        << QStringList{"proc get_aa {} {}; proc get_ab {} {}"};
    // The "b" typed into the list reaches the console's line and leaves one match, so no second
    // popup may come. Typed this way, the command gets no blank after it.
    QTest::newRow("a typed key closes the popup and narrows")
        << QStringList{"proc get_aa {} {}; proc get_ab {} {}"} << QStringList{"'puts [get_a", "Tab"}
        << QStringList{"'b"} << QStringList{"tcl> puts [get_ab"}
        << QStringList{"proc get_aa {} {}; proc get_ab {} {}"};
    // Behind the blank a file name is wanted. "abc" is a folder, so its files are offered and the
    // chosen one is joined to it by a slash.
    QTest::newRow("a blank ends command completion")
        << QStringList{"file mkdir abc; close [open abc/f1.txt w]; close [open abc/f2.txt w]"}
        << QStringList{"'set_property abc", "Tab"} << QStringList{"?f1.txt|f2.txt", "Down", "Return"}
        << QStringList{"tcl> set_property abc/f2.txt"}
        << QStringList{"file mkdir abc; close [open abc/f1.txt w]; close [open abc/f2.txt w]"};
    // Names with a blank, a leading dot or accented letters are all offered, the folder first. A
    // chosen folder ends in a slash without a blank, so typing can go on inside it.
    QTest::newRow("linux file names")
        << QStringList{"file mkdir {pick/sub dir}; close [open pick/.hid w]; "
                       "close [open pick/\u00e9t\u00e9.txt w]"}
        << QStringList{"'source {tmp}/pick/", "Tab"}
        << QStringList{"?sub dir/|.hid|\u00e9t\u00e9.txt", "Return"}
        << QStringList{"tcl> source {tmp}/pick/sub dir/"}
        << QStringList{"file mkdir {pick/sub dir}; close [open pick/.hid w]; "
                       "close [open pick/\u00e9t\u00e9.txt w]"};
    // "?all" stands for the interpreter's own list of commands, which keys() asks for at run time,
    // since a fixed list would depend on the Tcl in use.
    QTest::newRow("tab on an empty line lists every command")
        << none << QStringList{"Tab"} << QStringList{"?all", "Escape"} << QStringList{"tcl> "} << none;
}

void TestQtclConsole::keys()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, popup);
    QFETCH(QStringList, tail);
    QFETCH(QStringList, history);

    const QString tmp = m_temp.path();
    // The setup runs without key presses and before the driver exists. These commands are part of
    // the history the row expects.
    for (const QString &command : setup)
        QVERIFY(m_console->RunCommand(command, true, true));
    PopupDriver driver(popup);
    for (const QString &key : keys)
        Press(m_console, QString(key).replace("{tmp}", tmp));

    const QStringList lines = Lines(m_console);
    for (QString &line : tail)
        line.replace("{tmp}", tmp);
    // Comparing from the end leaves out the welcome text and the output of the setup commands.
    QCOMPARE(lines.mid(lines.size() - tail.size()), tail);
    QCOMPARE(m_console->History(), history);
    // Works in both directions: an expected popup must have come, and a row without popup tokens
    // must not have opened one.
    QCOMPARE(driver.shown, !popup.isEmpty());
    QCOMPARE(driver.extra, 0);
    for (const QString &token : popup) {
        if (token == QLatin1String("?all")) {
            QString names;
            QCOMPARE(m_console->Interp()->Eval("info commands", names), 0);
            QStringList expected = names.split(' ');
            // The interpreter gives its commands in no fixed order, while the popup shows them
            // sorted.
            expected.sort();
            QCOMPARE(driver.items, expected);
        } else if (token.startsWith('?')) {
            QCOMPARE(driver.items, token.mid(1).split('|'));
        }
    }
}

void TestQtclConsole::outputIsColouredByOutcome()
{
    Press(m_console, "'set a 1");
    Press(m_console, "Return");
    Press(m_console, "'error boom");
    Press(m_console, "Return");
    QTextDocument *document = m_console->document();
    // Blocks are counted from the end, since the welcome text and the first prompt stand above.
    // The last block is the new prompt, so count - 2 is the error's text and count - 4 the result
    // of the set command.
    const int count = document->blockCount();
    // ... "tcl> set a 1", "1", "tcl> error boom", "boom", "tcl> "
    const QTextBlock failed = document->findBlockByNumber(count - 2);
    const QTextBlock passed = document->findBlockByNumber(count - 4);
    QCOMPARE(failed.text(), QStringLiteral("boom"));
    QCOMPARE(passed.text(), QStringLiteral("1"));
    // The colour belongs to the characters and not to the block, so it is read from the first
    // fragment of the line.
    QCOMPARE(failed.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(passed.begin().fragment().charFormat().foreground().color(), QColor(Qt::blue));
    QCOMPARE(document->findBlockByNumber(count - 1).begin().fragment().charFormat().foreground().color(),
             m_console->CommandColor());

    QDir().mkpath("/tmp/console-grabs");
    m_console->grab().save("/tmp/console-grabs/console-output.png");
}

void TestQtclConsole::drivePathsAndQuotedSources()
{
    struct Case {
        QString command;
        QString output;
    };
    // The first command reaches the console as C:\work\f. Tcl by itself would drop or translate
    // the backslashes, so the expected C:/work/f shows that the console turned them into slashes.
    // The braced a\b has no drive mark and must arrive unchanged.
    const Case cases[] = {
        {"set v C:\\work\\f", "C:/work/f"},
        {"set w {a\\b}", "a\\b"},
    };
    for (const Case &c : cases) {
        QString output;
        QVERIFY(m_console->RunCommand(c.command, true, true, &output));
        QCOMPARE(output, c.output);
    }

    // A file name with blanks, brackets and a dollar sign is sourced as it is, not run; one
    // that holds a drive-path mark keeps its backslash (on Linux it is part of the name).
    for (const QString &tail : {QStringLiteral("t [x] $y.tcl"), QStringLiteral("d:\\s x.tcl")}) {
        const QString name = m_temp.path() + "/" + tail;
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script stores the name it was sourced under, so reading the variable afterwards
        // shows both that it ran and that its name came through whole.
        file.write("set sourced [file tail [info script]]\n");
        file.close();
        m_console->SourceFile(name, true, true);
        QString output;
        QVERIFY(m_console->RunCommand("set sourced", false, true, &output));
        QCOMPARE(output, tail);
        // The console echoes the command in a form Tcl could read back, with the name quoted as
        // one word.
        QVERIFY(Lines(m_console).contains("tcl> source " + TclWord(name)));
    }
    // Spells the quoted form out for one name, so the check does not rest on TclWord alone.
    QVERIFY(Lines(m_console).contains("tcl> source {" + m_temp.path() + "/t [x] $y.tcl}"));
}

void TestQtclConsole::secondCommandIsRefusedWhileOneRuns()
{
    // The property command's reply is served by an event of this thread while the first command
    // waits; a command started from there is refused.
    QString second;
    // Starts as true so that the test fails if the hook is not reached.
    bool secondPassed = true;
    m_root.hook = [&] { secondPassed = m_console->RunCommand("set y 2", false, false, &second); };
    QString first;
    // The property command is answered by Root, whose hook starts the second command before this
    // one has its "ok".
    QVERIFY(m_console->RunCommand("get_property anything", true, true, &first));
    QCOMPARE(first, QStringLiteral("ok"));
    QVERIFY(!secondPassed);
    QCOMPARE(second, QStringLiteral("Command cannot be executed!"));
    // The refused command leaves no entry in the history.
    QCOMPARE(m_console->History(), QStringList{"get_property anything"});
}

void TestQtclConsole::clickIntoTheWelcomeLineMovesDown()
{
    // A cursor on the document without a position stands at its very start, so this is the place
    // of the welcome text's first character.
    const QRect first = m_console->cursorRect(QTextCursor(m_console->document()));
    QTest::mouseClick(m_console->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QVERIFY(m_console->textCursor().blockNumber() > 0);
    // A click into the prompt puts the cursor after it.
    const QTextBlock promptBlock = m_console->document()->findBlockByNumber(m_console->PromptBlock());
    // The cursor stands at the start of the prompt's block; two pixels to the right of it the
    // click falls on the prompt's own characters.
    QTextCursor atPrompt(promptBlock);
    QTest::mouseClick(m_console->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_console->cursorRect(atPrompt).center() + QPoint(2, 0));
    QCOMPARE(m_console->textCursor().blockNumber(), m_console->PromptBlock());
    // "tcl> " is five characters long, so column 5 is the first place where typing is allowed.
    QCOMPARE(m_console->textCursor().positionInBlock(), 5);
}

void TestQtclConsole::clearingFromTheMenuAndFromTcl()
{
    QStringList entries;
    // Queued before the event is sent: the menu is open only while that event is handled, so the
    // timer has to fire inside the menu's own loop. The entries are compared directly after the
    // event returns.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // A separator becomes "-", any other entry its text, a blank and its shortcut. An entry
        // without a shortcut therefore keeps the blank at its end, as "Clear console " does.
        for (QAction *action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->text() + ' ' +
                                                    action->shortcut().toString());
        // Clearing is the last entry. It is triggered first and the menu closed after that, as the
        // event would not return while the menu stays open.
        menu->actions().last()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            m_console->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(m_console->viewport(), &event);
    QCOMPARE(entries, (QStringList{"Cut Ctrl+X", "Copy Ctrl+Ins", "Paste Ctrl+V", "-",
                                   "Select All Ctrl+A", "-", "Clear console "}));
    // Cleared from the menu, the console shows a new prompt at once; the direct call to
    // ClearConsole() below leaves it entirely empty.
    QCOMPARE(m_console->toPlainText(), QStringLiteral("tcl> "));

    m_console->ClearConsole();
    QCOMPARE(m_console->toPlainText(), QString());
    // The Tcl command clears, and the prompt comes back after it.
    QVERIFY(m_console->RunCommand("puts gone; clear", true, true));
    QCOMPARE(m_console->toPlainText(), QStringLiteral("tcl> "));
}

void TestQtclConsole::popupWidths()
{
    struct Case {
        int hint;
        int width;
    };
    // A content width below 100 gives a list of 100, so 60 and 99 end up alike. From 100 on, 50 is
    // added: 100 becomes 150 and 130 becomes 180.
    for (const Case &c : {Case{60, 100}, Case{130, 180}, Case{99, 100}, Case{100, 150}}) {
        PopupCompleter popup(QStringList{"a", "b"});
        PopupListWidget *list = popup.List();
        const QMargins margins = list->contentsMargins();
        // Margins and frame are part of the list's size hint. Taking them off the item's width
        // makes the hint come out at exactly the number of the case, which is checked before the
        // fitted width.
        const int chrome = margins.left() + margins.right() + 2 * list->frameWidth();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSizeHint(QSize(c.hint - chrome, 16));
        popup.FitList();
        QCOMPARE(list->sizeHint().width(), c.hint);
        QCOMPARE(list->width(), c.width);
    }
    // Rows beyond the maximum height scroll, and the list makes room for the scroll bar.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("entry %1").arg(i);
    PopupCompleter tall(many);
    QVERIFY(tall.List()->height() < PopupListWidget::DefaultHeightLimit);
    // The same rows in a list with a far higher limit need no scroll bar, so the difference
    // between the two width hints is the bar's width and nothing else.
    PopupListWidget unbounded(100000);
    unbounded.setUniformItemSizes(true);
    unbounded.addItems(many);
    QVERIFY(unbounded.sizeHint().height() > PopupListWidget::DefaultHeightLimit);
    QCOMPARE(tall.List()->sizeHint().width() - unbounded.sizeHint().width(),
             tall.List()->verticalScrollBar()->sizeHint().width());
}

void TestQtclConsole::relayedMessagesAreShown()
{
    // The message is sent while get_property is still being answered, so the console has to show
    // it in the middle of a command and bring one prompt afterwards.
    m_root.hook = [&] { emit m_root.MessageChannel(QStringLiteral("Box text")); };
    QVERIFY(m_console->RunCommand("get_property x", true, true));
    QVERIFY(Lines(m_console).contains(QStringLiteral("Box text")));
    QCOMPARE(Lines(m_console).last(), QStringLiteral("tcl> "));
}

void TestQtclConsole::relayedMessageWhileTheCursorIsInEarlierOutput_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("selected");
    // Blocks: 0 the welcome text, 1 "tcl> puts ...", 2 "output", 3 "second line".
    QTest::newRow("in the welcome text") << 0 << 3 << 0;
    // Column 3 of "output" is the middle of the word.
    QTest::newRow("inside earlier output") << 2 << 3 << 0;
    // "second line" has 11 characters, so column 11 is the end of that line, directly above the
    // prompt.
    QTest::newRow("at the end of earlier output") << 3 << 11 << 0;
    // From column 1 four characters are selected, "utpu". A message written over the selection
    // would damage the earlier output.
    QTest::newRow("selecting earlier output") << 2 << 1 << 4;
}

// The prompt a relayed message brings goes to the end, wherever the cursor was, and Return then
// runs only what was typed after it.
void TestQtclConsole::relayedMessageWhileTheCursorIsInEarlierOutput()
{
    QFETCH(int, block);
    QFETCH(int, column);
    QFETCH(int, selected);
    // The console receives a backslash and an n inside the quotes, which Tcl turns into a line
    // break. One command thus gives two lines of output.
    Press(m_console, "'puts \"output\\nsecond line\"");
    Press(m_console, "Return");
    const QStringList before = Lines(m_console);
    QCOMPARE(before.mid(before.size() - 4),
             (QStringList{"tcl> puts \"output\\nsecond line\"", "output", "second line", "tcl> "}));

    // The cursor starts at the beginning of the block and moves by the column. The second move
    // keeps the anchor, so it selects text when selected is above 0.
    QTextCursor cursor(m_console->document()->findBlockByNumber(block));
    cursor.setPosition(cursor.position() + column);
    cursor.setPosition(cursor.position() + selected, QTextCursor::KeepAnchor);
    m_console->setTextCursor(cursor);
    // No command is running here, so the console has to bring the new prompt by itself.
    emit m_root.MessageChannel(QStringLiteral("relayed"));

    QStringList lines = Lines(m_console);
    // Everything that stood there before, the old prompt included, must be unchanged; the message
    // and its prompt are added below.
    QCOMPARE(lines.mid(0, before.size()), before);
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"relayed", "tcl> "}));
    // The place of the prompt has to move along with it, because Return takes the command from
    // there.
    QCOMPARE(m_console->PromptBlock(), m_console->document()->blockCount() - 1);
    QVERIFY(m_console->textCursor().atEnd());
    // Drawn: the prompt stands below the relayed text, at the left edge.
    const QTextBlock promptLine = m_console->document()->lastBlock();
    const QRect promptRect = m_console->cursorRect(QTextCursor(promptLine));
    // Plain text cannot show how a line is laid out, so the drawn positions are compared too:
    // lower than the message and close to the left edge.
    QVERIFY(promptRect.top() > m_console->cursorRect(QTextCursor(promptLine.previous())).top());
    QVERIFY(promptRect.left() < 10);
    QDir().mkpath("/tmp/console-grabs");
    m_console->grab().save(QStringLiteral("/tmp/console-grabs/relayed-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));

    Press(m_console, "'puts hi");
    Press(m_console, "Return");
    lines = Lines(m_console);
    QCOMPARE(lines.mid(lines.size() - 4), (QStringList{"relayed", "tcl> puts hi", "hi", "tcl> "}));
    QCOMPARE(m_console->History(), (QStringList{"puts \"output\\nsecond line\"", "puts hi"}));
}

void TestQtclConsole::lineWithNulIsRefused_data()
{
    QTest::addColumn<QString>("pasted");
    // Joined on as a character, since a NUL inside a string literal would end the text there.
    const QChar nul(0);
    QTest::newRow("a second command after the NUL") << QString("set ran 1") + nul + "; set ran 2";
    // Up to the NUL the brace is open and the command looks incomplete. The refusal must come
    // anyway and not wait for more lines.
    QTest::newRow("a brace closed after the NUL") << QString("set ran {1") + nul + "}";
    QTest::newRow("the NUL first") << QString(nul) + "set ran 1";
}

// A pasted line that holds a NUL is refused whole with a message: Tcl would have run it only up
// to the NUL. The console goes on as before.
void TestQtclConsole::lineWithNulIsRefused()
{
    QFETCH(QString, pasted);
    QApplication::clipboard()->setText(pasted);
    Press(m_console, "Ctrl+V");
    // Makes sure that clipboard and paste kept the character; without it the rest would test an
    // ordinary command.
    QVERIFY2(Lines(m_console).last().contains(QChar(0)), "the NUL did not reach the line");
    Press(m_console, "Return");

    QStringList lines = Lines(m_console);
    const QString refusal = "Command contains a NUL character and cannot be executed!";
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{refusal, "tcl> "}));
    // The last block is the prompt, so the one before it holds the refusal.
    const QTextBlock message = m_console->document()->lastBlock().previous();
    QCOMPARE(message.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QDir().mkpath("/tmp/console-grabs");
    m_console->grab().save(QStringLiteral("/tmp/console-grabs/nul-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
    QCOMPARE(m_console->History(), QStringList());
    QString exists;
    // Asks the interpreter directly, past the console. Eval returning 0 means the question itself
    // worked, and "0" as its answer means that no part of the line set the variable.
    QCOMPARE(m_console->Interp()->Eval("info exists ran", exists), 0);
    QCOMPARE(exists, QStringLiteral("0"));

    QString output;
    // A command given by the program is refused in the same way as one typed, and the reason comes
    // back in the output.
    QVERIFY(!m_console->RunCommand(pasted, false, true, &output));
    QCOMPARE(output, refusal);
    Press(m_console, "'set ran 3");
    Press(m_console, "Return");
    lines = Lines(m_console);
    QCOMPARE(lines.mid(lines.size() - 3), (QStringList{"tcl> set ran 3", "3", "tcl> "}));
}

void TestQtclConsole::commandOfSeveralLinesWithNulIsRefusedWhole_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("before"); // a command of its own above it, which runs
    const QChar nul(0);
    // If the lines were taken one by one, "set ran 2" would run as a command of its own and create
    // the variable. The test looks for exactly that.
    QTest::newRow("NUL alone on a line of a braced word") << QString("set ran {1\n") + nul + "\nset ran 2\n}" << "";
    QTest::newRow("NUL in a line of a body") << QString("if 1 {\nset ran 1") + nul + "\nset ran 2\n}" << "";
    // The first line is complete by itself and runs, so "before" exists afterwards although the
    // three lines below it are refused.
    QTest::newRow("after a complete command") << QString("set before 1\nif 1 {\nset ran 1") + nul + "\nset ran 2\n}"
                                              << "1";
}

// A command typed over several lines that holds a NUL ends where it would end without it and is
// refused whole, as on one line: none of its lines runs as a command of its own. A complete
// command on the lines above it runs as before.
void TestQtclConsole::commandOfSeveralLinesWithNulIsRefusedWhole()
{
    QFETCH(QString, pasted);
    QFETCH(QString, before);
    QApplication::clipboard()->setText(pasted);
    Press(m_console, "Ctrl+V");
    // A single Return has to deal with all the pasted lines, the complete command above as well as
    // the refused one.
    Press(m_console, "Return");

    const QStringList lines = Lines(m_console);
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{"Command contains a NUL character and cannot be executed!", "tcl> "}));
    QString exists;
    QCOMPARE(m_console->Interp()->Eval("info exists ran", exists), 0);
    QCOMPARE(exists, QStringLiteral("0"));
    QCOMPARE(m_console->Interp()->Eval("info exists before", exists), 0);
    QCOMPARE(exists, before.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    // The command that ran is recorded, the refused one is not.
    QCOMPARE(m_console->History(), before.isEmpty() ? QStringList() : QStringList{"set before 1"});
}

void TestQtclConsole::pastingKeepsLinuxFileNames()
{
    // On Linux a backslash is part of a file name: a pasted name of an existing file stays as it
    // is. Text above the prompt takes no paste.
    QFile file(m_temp.path() + "/a\\b.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The relative name fits the file made above, because init() made the temporary folder the
    // working folder.
    QApplication::clipboard()->setText(QStringLiteral("a\\b.txt"));
    Press(m_console, "Ctrl+V");
    QCOMPARE(Lines(m_console).last(), QStringLiteral("tcl> a\\b.txt"));
    // A count of the characters is enough to show that the paste at the start of the document
    // added nothing.
    const int before = m_console->document()->characterCount();
    m_console->moveCursor(QTextCursor::Start);
    m_console->paste();
    QCOMPARE(m_console->document()->characterCount(), before);
}

void TestQtclConsole::aScriptErrorSaysWhereItFailed_data()
{
    // Script files written before the row ({tmp}/name, then its text), the line typed, and the
    // red text the console shows.
    QTest::addColumn<QStringList>("files");
    // The files column holds names and texts in turn, so a row with two files has four entries.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown");

    const QString proc = "set a 1\nproc check {v} {\n    if {$v > 0} {\n        error \"bad value $v\"\n"
                         "    }\n}\ncheck 2\n";
    QTest::newRow("at the top of the file")
        << QStringList{"x.tcl", "set a 1\nset b 2\nerror {it broke}\nset c 3\n"} << "source {tmp}/x.tcl"
        << "it broke\n    while executing\n\"error {it broke}\"\n    (file \"{tmp}/x.tcl\" line 3)";
    QTest::newRow("in a procedure of the file")
        << QStringList{"p.tcl", proc} << "source {tmp}/p.tcl"
        << "bad value 2\n    while executing\n\"error \"bad value $v\"\"\n    (procedure \"check\" line 3)\n"
           "    invoked from within\n\"check 2\"\n    (file \"{tmp}/p.tcl\" line 7)";
    QTest::newRow("in a file the file sources")
        << QStringList{"outer.tcl", "set here [file dirname [info script]]\nsource [file join $here {in ner.tcl}]\n",
                       "in ner.tcl", "\n\nnothing_here 1\n"}
        << "source {tmp}/outer.tcl"
        << "invalid command name \"nothing_here\"\n    while executing\n\"nothing_here 1\"\n"
           "    (file \"{tmp}/in ner.tcl\" line 3)\n    invoked from within\n"
           "\"source [file join $here {in ner.tcl}]\"\n    (file \"{tmp}/outer.tcl\" line 2)";
    // The message stays first, over its lines, then where it came from.
    QTest::newRow("a message of two lines")
        << QStringList{"m.tcl", "error \"first\\nsecond\"\n"} << "source {tmp}/m.tcl"
        << "first\nsecond\n    while executing\n\"error \"first\\nsecond\"\"\n    (file \"{tmp}/m.tcl\" line 1)";
    // A script that gives its own error info keeps it, below the message.
    QTest::newRow("a script's own error info")
        << QStringList{"i.tcl", "error boom {where: step 4}\n"} << "source {tmp}/i.tcl"
        << "boom\nwhere: step 4\n    (file \"{tmp}/i.tcl\" line 1)";
    // As at tclsh's prompt, a command typed on its own shows its message alone.
    QTest::newRow("a typed command") << QStringList{} << "error {it broke}" << "it broke";
    // Even an error inside a procedure shows no frames when the command was typed and no file was
    // involved.
    QTest::newRow("a typed procedure") << QStringList{} << "proc f {} { error boom }; f" << "boom";
    QTest::newRow("a file that is not there")
        << QStringList{} << "source {tmp}/none.tcl"
        << "couldn't read file \"{tmp}/none.tcl\": no such file or directory";
}

void TestQtclConsole::aScriptErrorSaysWhereItFailed()
{
    QFETCH(QStringList, files);
    QFETCH(QString, command);
    QFETCH(QString, shown);
    const QString tmp = m_temp.path();
    // The text comes in as a copy and goes out as a new string, so the row's own data keeps its
    // markers.
    auto filled = [&tmp](QString text) { return text.replace("{tmp}", tmp); };
    // Steps over pairs of name and text; a name without a text after it would be left out.
    for (int i = 0; i + 1 < files.size(); i += 2) {
        QFile file(tmp + '/' + files.at(i));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(filled(files.at(i + 1)).toUtf8());
    }
    // Typed as the user types it, and sourced as the program sources a script of its command line.
    QString output;
    // In the command the folder is quoted as a Tcl word, while the expected text holds the plain
    // path, as Tcl reports it.
    QVERIFY(!m_console->RunCommand(filled(command).replace(tmp, TclWord(tmp)), true, true, &output));
    QCOMPARE(output, filled(shown));
    const QStringList lines = Lines(m_console);
    const QStringList expected = filled(shown).split('\n');
    // The last line is the prompt, so the message ends one line above it. With 4 expected lines
    // the comparison starts 5 lines before the end.
    QCOMPARE(lines.mid(lines.size() - 1 - expected.size(), expected.size()), expected);
    // The same count from the end finds the first line of the message, whose colour marks it as an
    // error.
    QTextBlock first = m_console->document()->findBlockByNumber(m_console->document()->blockCount() - 1 -
                                                                 expected.size());
    QCOMPARE(first.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));

    if (command.startsWith("source ")) {
        // "source " has 7 characters. SourceFile takes the plain file name, so nothing is quoted
        // here, and the error text has to be the same as for the typed command.
        const QString file = filled(command.mid(7));
        QVERIFY(!m_console->SourceFile(file, false, true));
        const QStringList after = Lines(m_console);
        QCOMPARE(after.mid(after.size() - 1 - expected.size(), expected.size()), expected);
    }
}

void TestQtclConsole::aSourcedFileFailsAsUnderTclsh_data()
{
    // The script file ({tmp}/s.tcl) and what the console shows after sourcing it as the program
    // sources the script of its command line: tclsh's words for the same file, frame by frame.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("shown");
    QTest::newRow("an error return at the top")
        << "puts one\nreturn -code error {bad input}\nputs after\n"
        << "bad input\n    while executing\n\"return -code error {bad input}\"\n    (file \"{tmp}/s.tcl\" line 2)";
    // The options of the return belong to the quoted command, but the error code itself does not
    // appear in the text.
    QTest::newRow("an error return with its code")
        << "set x 1\nreturn -code error -errorcode {A B} {bad input}\n"
        << "bad input\n    while executing\n\"return -code error -errorcode {A B} {bad input}\"\n"
           "    (file \"{tmp}/s.tcl\" line 2)";
    QTest::newRow("in the body of an if at the top")
        << "set a 1\nif {$a} {\n    error boom\n}\nputs after\n"
        << "boom\n    while executing\n\"error boom\"\n    invoked from within\n\"if {$a} {\n    error boom\n}\"\n"
           "    (file \"{tmp}/s.tcl\" line 2)";
    // The call inside the quotes has a frame of its own, "f", between the procedure and the puts
    // command that holds it.
    QTest::newRow("in a substitution at the top")
        << "proc f {} {error boom}\nputs \"start: [f]\"\n"
        << "boom\n    while executing\n\"error boom\"\n    (procedure \"f\" line 1)\n    invoked from within\n\"f\"\n"
           "    invoked from within\n\"puts \"start: [f]\"\"\n    (file \"{tmp}/s.tcl\" line 2)";
    // A break without a loop is turned into an error with its own message, and the rest of the
    // frames look like those of any failing command.
    QTest::newRow("a break at the top")
        << "puts one\nbreak\n"
        << "invoked \"break\" outside of a loop\n    while executing\n\"break\"\n    (file \"{tmp}/s.tcl\" line 2)";
}

void TestQtclConsole::aSourcedFileFailsAsUnderTclsh()
{
    QFETCH(QString, script);
    QFETCH(QString, shown);
    const QString path = m_temp.path() + QStringLiteral("/s.tcl");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(script.toUtf8());
    // Closed before it is sourced, so that the text is on disk for the console and for tclsh.
    file.close();
    const QString expected = QString(shown).replace("{tmp}", m_temp.path());

    QVERIFY(!m_console->SourceFile(path, false, true));
    const QStringList lines = Lines(m_console);
    const QStringList shownLines = expected.split('\n');
    QCOMPARE(lines.mid(lines.size() - 1 - shownLines.size(), shownLines.size()), shownLines);

    // The console has been compared with the row by now. Running the same file in tclsh shows that
    // the row's text is what tclsh itself writes.
    VEL_REQUIRE_TOOL("tclsh");
    QProcess shell;
    shell.start(QStringLiteral("tclsh"), {path});
    QVERIFY(shell.waitForFinished(Waits::ReplyMs));
    // Some scripts also print "one", which goes to standard output and is not compared here. On
    // the error channel tclsh ends its report with a line break, which the console's text does not
    // have.
    QCOMPARE(QString::fromUtf8(shell.readAllStandardError()), expected + '\n');
}

QTEST_MAIN(TestQtclConsole)
#include "tst_QtclConsole.moc"
