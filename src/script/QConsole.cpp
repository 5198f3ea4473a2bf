/*
 * Runs a text document as a command console: output above, and from the last prompt on an edit
 * zone where the user types. displayPrompt records the prompt's line in promptBlock, and together
 * with promptLength this decides which positions belong to the zone. Return gathers the typed
 * lines, RunCommand and Run evaluate them, AppendParagraph adds the output in the colour held by
 * m_textColor, and a new prompt opens the next zone. The history is kept in two lists of equal
 * length, one with escaped line breaks and one with the text as it ran; historyIndex points into
 * both.
 */
#include "script/QConsole.h"

#include "script/ConsoleStreams.h"
#include "script/PopupCompleter.h"
#include "script/TclWord.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// QTextCursor::selectedText() joins blocks with U+2029, and a soft break inside a block is U+2028.
// Commands and history need '\n' instead, or a comparison with a stored command of several lines
// would fail.
constexpr QChar kLineSeparator(0x2028);
constexpr QChar kParagraphSeparator(0x2029);

// A document's text with its line and paragraph separators as line breaks.
QString PlainLines(QString text)
{
    text.replace(kLineSeparator, QLatin1Char('\n'));
    text.replace(kParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

QConsole::QConsole(QWidget *parent, const QString &welcomeText)
    : QTextEdit(parent), commandColor(palette().color(QPalette::Text)), errorColor(Qt::red),
      outputColor(Qt::blue), m_textColor(commandColor)
{
    setUndoRedoEnabled(false);
    ResetConsole(welcomeText);
    // A tab is as wide as four letters "a": at 8 pixels a letter the stops are 32 pixels apart.
    setTabStopDistance(4 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char('a')));
}

QConsole::~QConsole() = default;

void QConsole::ResetConsole(const QString &welcomeText)
{
    clear();
    append(welcomeText);
    setLineWrapMode(QTextEdit::NoWrap);
    history.clear();
    historyRun.clear();
    historyIndex = 0;
}

void QConsole::SetPrompt(const QString &text, bool display)
{
    // The length is kept beside the text because columns in the prompt line are reckoned from it,
    // so the two must change together. With the prompt "> " the command starts at column 2.
    prompt = text;
    promptLength = text.size();
    if (display)
        displayPrompt();
}

// The zone is the prompt's line from the end of the prompt on, and every line below it. With
// promptBlock 7 starting at position 100 and a prompt of length 2, position 101 is outside, 102 is
// inside, and so is all of block 8.
bool QConsole::IsInEditZone(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const int number = block.blockNumber();
    return number > promptBlock ||
           (number == promptBlock && position - block.position() >= promptLength);
}

bool QConsole::SelectionInEditZone() const
{
    // Without a selection both ends are the cursor's position, so this also answers for a plain
    // cursor.
    const QTextCursor cursor = textCursor();
    return IsInEditZone(cursor.selectionStart()) && IsInEditZone(cursor.selectionEnd());
}

bool QConsole::BeginsWithPrompt(const QTextBlock &block) const
{
    // Goes by the text alone: an output line that starts with the same characters counts as a
    // prompt line, and with an empty prompt no line does.
    return promptLength > 0 && block.text().left(promptLength) == prompt;
}

int QConsole::EditZoneStart() const
{
    const QTextBlock block = document()->findBlockByNumber(promptBlock);
    if (!block.isValid())
        return document()->characterCount() - 1;
    // A block's length includes its separator, so length() - 1 is the last column. The minimum
    // keeps the position inside a line shorter than the prompt: "ab" has length 3, and a
    // promptLength of 5 gives column 2, not a position in the next line.
    return block.position() + qMin(promptLength, block.length() - 1);
}

QString QConsole::EditZoneText() const
{
    QTextCursor cursor(document());
    cursor.setPosition(EditZoneStart());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return PlainLines(cursor.selectedText());
}

void QConsole::SetEditZoneText(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(EditZoneStart());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // Replaces the selected zone. Each '\n' in the text becomes a new block, so a command of
    // several lines comes back from the history as several lines.
    cursor.insertText(text);
    setTextCursor(cursor);
}

QString QConsole::CurrentCommand() const
{
    // Takes the cursor's line only, whereas EditZoneText spans every line from the prompt to the
    // end of the document.
    return PlainLines(textCursor().block().text().mid(promptLength));
}

void QConsole::SetCurrentCommand(const QString &text)
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    cursor.setPosition(block.position() + qMin(promptLength, block.length() - 1));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    setTextCursor(cursor);
}

// Adds text as a new last paragraph, using a cursor of its own so that the place does not depend
// on the user's cursor. Callers set m_textColor first. Text ending in '\n' leaves an empty last
// block: after "ok\n" displayPrompt finds column 0 and puts the prompt there without adding
// another line.
void QConsole::AppendParagraph(const QString &text)
{
    QTextCharFormat format = currentCharFormat();
    format.setForeground(m_textColor);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // One edit: the document is laid out once per paragraph, not once per step.
    end.beginEditBlock();
    if (!document()->isEmpty())
        end.insertBlock(textCursor().blockFormat(), format);
    end.insertText(text, format);
    end.endEditBlock();
}

void QConsole::displayPrompt()
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Courier"));
    // Switching undo off discards the undo steps so far. Undo can then take back what is typed
    // after this prompt, but not the prompt itself or the output above it.
    setUndoRedoEnabled(false);
    m_textColor = commandColor;
    QTextCharFormat format = currentCharFormat();
    format.setFont(font);
    format.setForeground(commandColor);
    // The prompt opens the last line, wherever the user left the cursor: put into earlier output,
    // it would make that output part of the next command.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::End);
    if (cursor.positionInBlock() > 0)
        cursor.insertBlock();
    cursor.insertText(prompt, format);
    cursor.setCharFormat(format);
    setTextCursor(cursor);
    // Read only after the insertions, since insertBlock() may just have moved the cursor to a new
    // line.
    promptBlock = cursor.blockNumber();
    setUndoRedoEnabled(true);
}

bool QConsole::RunCommand(const QString &command, bool echo, bool showPrompt, QString *result)
{
    QString text = command;
    // Backslash is Tcl's escape character, so a typed drive path would lose its separators. Once
    // ":\" occurs, every backslash in the command is turned: "source C:\a\b.tcl" runs as "source
    // C:/a/b.tcl".
    if (text.contains(tr(":\\")))
        text.replace(QLatin1Char('\\'), tr("/"));
    return Run(text, echo, showPrompt, result);
}

// Echoes the command if asked, evaluates it as a file when file is given and as typed text
// otherwise, and shows the output. A code of 0 means success and decides the colour, the console
// stream and the return value.
bool QConsole::Run(const QString &text, bool echo, bool showPrompt, QString *result, const QString *file)
{
    if (echo) {
        moveCursor(QTextCursor::End);
        // Something half typed stays on its own line and the echoed command gets a fresh prompt.
        // The empty paragraph supplies the line that displayPrompt then fills.
        if (!CurrentCommand().isEmpty()) {
            AppendParagraph(QString());
            displayPrompt();
        }
        textCursor().insertText(text);
    }

    int code = 0;
    QString output = file ? EvaluateFile(*file, text, code) : EvaluateCommand(text, code);
    // Set after the evaluation: an AppendText or MessageChannel that runs meanwhile changes
    // m_textColor to its own colour.
    m_textColor = code == 0 ? outputColor : errorColor;
    ConsoleStreams::WriteLine(code == 0 ? ConsoleStreams::Output : ConsoleStreams::Error, output);
    // Copied before the line end is added below, so the caller gets the output exactly as the
    // evaluation returned it.
    if (result)
        *result = output;
    if (!output.isEmpty() && !output.endsWith(QLatin1Char('\n')))
        output += QLatin1Char('\n');
    AppendParagraph(output);
    moveCursor(QTextCursor::End);
    if (showPrompt)
        displayPrompt();
    return code == 0;
}

bool QConsole::SourceFile(const QString &fileName, bool echo, bool showPrompt)
{
    // The file name is already one quoted Tcl word: the drive-path rule of typed commands would
    // turn its escaped backslashes into separators and name another file.
    return Run(QStringLiteral("source %1").arg(TclWord(fileName)), echo, showPrompt, nullptr, &fileName);
}

void QConsole::SetConsoleFont(const QFont &font)
{
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font);
    // Merging changes only the font, so text keeps its command, output or error colour.
    all.mergeCharFormat(format);
    QTextCharFormat current = currentCharFormat();
    current.setFont(font);
    QTextCursor cursor = textCursor();
    cursor.setCharFormat(current);
    // Without a selection the new format exists only in this copy of the cursor, and typing picks
    // it up only once the copy is set back.
    if (!cursor.hasSelection())
        setTextCursor(cursor);
}

bool QConsole::CommandIsComplete(const QString &)
{
    // With this answer ExecuteTypedLines runs each typed line as a command of its own.
    return true;
}

// Records the command without running anything. The code is left as the caller set it, which in
// Run is 0, so the command counts as successful with no output. Both history lists grow together,
// and historyIndex ends one past the newest entry: after two commands it is 2, and the first step
// back shows entry 1.
QString QConsole::EvaluateCommand(const QString &command, int &)
{
    QString escaped = command;
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    history.append(escaped);
    historyRun.append(command);
    historyIndex = history.size();
    emit commandExecuted(escaped);
    return QString();
}

QString QConsole::EvaluateFile(const QString &, const QString &command, int &code)
{
    return EvaluateCommand(command, code);
}

QStringList QConsole::CompleteCommandName(const QString &, QString &prefix)
{
    // No names and an empty prefix make CompleteWith return false, so that CompleteAtCursor goes
    // on to its next choice.
    prefix.clear();
    return QStringList();
}

QStringList QConsole::CompleteFileName(const QString &, QString &prefix)
{
    prefix.clear();
    return QStringList();
}

void QConsole::ClearConsole()
{
    clear();
}

void QConsole::ClearHistory()
{
    history.clear();
    historyRun.clear();
    historyIndex = 0;
}

void QConsole::AppendText(const QString &text)
{
    m_textColor = outputColor;
    AppendParagraph(text);
    // The events handled below may lead to another AppendText. That call adds its text and returns
    // here, so event loops do not nest.
    if (m_appending)
        return;
    m_appending = true;
    // Lets the text appear while a command is still running. User input is held back, so no key
    // press can start a second command in the middle of the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_appending = false;
}

void QConsole::ClearConsoleAddPrompt()
{
    clear();
    // Has to follow the clearing, because displayPrompt records the prompt's line anew for the
    // emptied document.
    displayPrompt();
}

void QConsole::cut()
{
    // A selection that reaches into the output is only copied, so the output stays whole.
    if (SelectionInEditZone())
        QTextEdit::cut();
    else
        copy();
}

void QConsole::del()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() || !IsInEditZone(cursor.position()))
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
    displayPrompt();
}

void QConsole::MessageChannel(const QString &text)
{
    ConsoleStreams::WriteLine(ConsoleStreams::Output, text);
    m_textColor = outputColor;
    QString line = text;
    // The line end leaves an empty last line for the prompt that follows, as in Run.
    if (!line.isEmpty() && !line.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    AppendParagraph(line);
    displayPrompt();
}

void QConsole::ClearCurrentLine()
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    // History above the prompt is never changed.
    if (block.blockNumber() < promptBlock)
        return;
    // Only the prompt's own line has something to keep; a continuation line is emptied from column
    // 0, but remains as a line.
    const int keep = block.blockNumber() == promptBlock ? qMin(promptLength, block.length() - 1) : 0;
    cursor.setPosition(block.position() + keep);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void QConsole::HomeKey(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    // Home stops behind the prompt, or at column 0 in a line without one.
    const int target =
        block.position() + (BeginsWithPrompt(block) ? qMin(promptLength, block.length() - 1) : 0);
    cursor.setPosition(target, (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                                        : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void QConsole::LeftKey(QKeyEvent *event)
{
    const QTextCursor cursor = textCursor();
    if (BeginsWithPrompt(cursor.block()) && cursor.positionInBlock() == promptLength)
        return;
    QTextEdit::keyPressEvent(event);
}

void QConsole::RightKey(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    if (cursor.atBlockEnd() && cursor.block().next().isValid() &&
        BeginsWithPrompt(cursor.block().next())) {
        // Steps back one place so that the move to the right below ends where the cursor was,
        // instead of entering the prompt of the next line. From column 5 it goes to 4 and back to
        // 5.
        cursor.movePosition(QTextCursor::Left, (event->modifiers() & Qt::ShiftModifier)
                                                   ? QTextCursor::KeepAnchor
                                                   : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
    }
    QTextEdit::keyPressEvent(event);
}

void QConsole::HistoryBack()
{
    QTextCursor cursor = textCursor();
    if (IsInEditZone(cursor.position())) {
        if (historyRun.isEmpty())
            return;
        const QString reference = EditZoneText();
        // Skips entries equal to the text shown, so each key press changes something where it can.
        // With the history a, b, b, index 3 and "b" shown, the index passes 2 and 1 and stops at
        // 0, which shows "a". At the oldest entry it stays.
        while (historyIndex > 0) {
            --historyIndex;
            if (historyRun.value(historyIndex) != reference)
                break;
        }
        SetEditZoneText(historyRun.value(historyIndex));
        return;
    }
    const int before = cursor.position();
    const bool fromPrompt = BeginsWithPrompt(cursor.block());
    cursor.movePosition(QTextCursor::Up);
    // Outside the edit zone the key moves the cursor: from a prompt line to the previous prompt
    // line, from any other line just one line up.
    if (fromPrompt) {
        while (cursor.blockNumber() != 0 && !BeginsWithPrompt(cursor.block()))
            cursor.movePosition(QTextCursor::Up);
    }
    // The first line is no place to stop, so the cursor returns to where it started.
    if (cursor.blockNumber() == 0)
        cursor.setPosition(before);
    else if (BeginsWithPrompt(cursor.block()) && cursor.positionInBlock() < promptLength)
        cursor.setPosition(cursor.block().position() + promptLength);
    setTextCursor(cursor);
}

void QConsole::HistoryForward()
{
    QTextCursor cursor = textCursor();
    if (IsInEditZone(cursor.position())) {
        if (historyRun.isEmpty())
            return;
        const QString reference = EditZoneText();
        for (;;) {
            ++historyIndex;
            // Past the end the index goes back to the newest entry: with three entries, 2 becomes
            // 3 and then 2 again. Stepping forward therefore ends on the newest command, not on an
            // empty line.
            if (historyIndex >= historyRun.size()) {
                historyIndex = historyRun.size() - 1;
                break;
            }
            if (historyRun.at(historyIndex) != reference)
                break;
        }
        SetEditZoneText(historyRun.value(historyIndex));
        return;
    }
    const bool fromPrompt = BeginsWithPrompt(cursor.block());
    cursor.movePosition(QTextCursor::Down);
    if (fromPrompt) {
        // The check for a next block ends the loop on the last line, where moving down no longer
        // changes the cursor and the loop would not finish.
        while (cursor.blockNumber() != 0 && !BeginsWithPrompt(cursor.block()) &&
               cursor.block().next().isValid())
            cursor.movePosition(QTextCursor::Down);
    }
    if (BeginsWithPrompt(cursor.block()) && cursor.positionInBlock() < promptLength)
        cursor.setPosition(cursor.block().position() + promptLength);
    setTextCursor(cursor);
}

void QConsole::ExecuteTypedLines()
{
    // Only what was typed after the last prompt is gathered, even where that prompt no longer
    // shows as one: the lines above it are output.
    QStringList lines;
    // Gathers upwards from the cursor's line, so prepend() keeps the lines in the order typed.
    for (QTextBlock block = textCursor().block(); block.isValid() && block.blockNumber() >= promptBlock;
         block = block.previous()) {
        if (block.blockNumber() == promptBlock || BeginsWithPrompt(block)) {
            lines.prepend(PlainLines(block.text().mid(promptLength)));
            break;
        }
        lines.prepend(PlainLines(block.text()));
    }
    lines.removeAll(QString());
    // One empty command is left when nothing was typed, so Return on a bare prompt still passes
    // through RunCommand and brings a new prompt.
    if (lines.isEmpty())
        lines.append(QString());

    // The lines join with line breaks, so a procedure typed over several lines keeps them.
    QString command;
    for (const QString &line : lines) {
        if (!command.isEmpty())
            command += QLatin1Char('\n');
        command += line;
        // Lines collect until they form a complete command, so one Return can run several commands
        // in turn. If "proc f {} {" is reported incomplete, the next lines are added up to the
        // closing brace and run as one. What is still incomplete after the last line is not run
        // and stays in the document, where Shift+Return can add to it.
        if (CommandIsComplete(command)) {
            RunCommand(command, false, true);
            command.clear();
        }
    }
}

// Returns 1 for a chosen entry, 0 when the popup closed without a typed key, and 2 when a key
// closed it. That key is then handled as if typed in the console, so the line has changed when 2
// comes back.
int QConsole::OfferCandidates(const QStringList &candidates, QString &chosen)
{
    PopupCompleter popup(candidates, nullptr);
    QKeyEvent closingKey(QEvent::None, 0, Qt::NoModifier);
    if (popup.PopUp(this, closingKey) == 1) {
        chosen = popup.SelectedText();
        return 1;
    }
    if (closingKey.text().isEmpty())
        return 0;
    keyPressEvent(&closingKey);
    return 2;
}

// Replaces the cursor's line by the prefix that the completion function set plus one candidate:
// prefix "a " and choice "bc" give "a bc", with a blank behind it if blankAfterChoice is set. A
// single candidate goes in without a popup and without the blank. False means that there were no
// candidates.
bool QConsole::CompleteWith(Completion complete, bool blankAfterChoice)
{
    QString text = CurrentCommand();
    for (;;) {
        QString prefix;
        const QStringList names = (this->*complete)(text, prefix);
        if (names.isEmpty())
            return false;
        if (names.size() == 1) {
            SetCurrentCommand(prefix + names.first());
            return true;
        }
        QString chosen;
        const int outcome = OfferCandidates(names, chosen);
        if (outcome == 1) {
            QString line = prefix + chosen;
            if (blankAfterChoice && !line.isEmpty())
                line += QLatin1Char(' ');
            SetCurrentCommand(line);
            return true;
        }
        if (outcome == 0)
            return true;
        // A typed key closed the popup: complete the line as it is now.
        text = CurrentCommand();
    }
}

void QConsole::CompleteAtCursor()
{
    // File names are tried only when no command name fits, and a plain tab goes in when neither
    // does.
    if (!CompleteWith(&QConsole::CompleteCommandName, true) &&
        !CompleteWith(&QConsole::CompleteFileName, false))
        textCursor().insertText(QStringLiteral("\t"));
}

void QConsole::keyPressEvent(QKeyEvent *event)
{
    const QTextCursor cursor = textCursor();
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    if (cursor.hasSelection() && modifiers == Qt::ControlModifier) {
        // Takes this class's cut(), which spares the output, before the text edit can handle the
        // key itself.
        if (event->matches(QKeySequence::Cut)) {
            event->accept();
            cut();
            return;
        }
        if (!event->matches(QKeySequence::Copy)) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        copy();
    }
    if ((modifiers & Qt::ControlModifier) && event->key() == Qt::Key_C) {
        if (SelectionInEditZone())
            copy();
        else
            QTextEdit::keyPressEvent(event);
        return;
    }
    if ((modifiers & Qt::ControlModifier) && event->matches(QKeySequence::Paste)) {
        QClipboard *clipboard = QApplication::clipboard();
        // Leaves only plain text on the clipboard before the text edit pastes it.
        clipboard->setText(clipboard->text());
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                     Qt::MetaModifier | Qt::KeypadModifier)) {
        switch (event->key()) {
        case Qt::Key_Left:
            LeftKey(event);
            return;
        case Qt::Key_Right:
            RightKey(event);
            return;
        case Qt::Key_Home:
            HomeKey(event);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A line break that starts a new line of the command (the text edit's own would
            // stay inside the line).
            if (modifiers == Qt::ShiftModifier) {
                QTextCursor lineBreak = textCursor();
                lineBreak.insertBlock();
                setTextCursor(lineBreak);
                ensureCursorVisible();
                return;
            }
            break;
        default:
            break;
        }
        QTextEdit::keyPressEvent(event);
        return;
    }

    switch (event->key()) {
    case Qt::Key_Escape:
        ClearCurrentLine();
        return;
    case Qt::Key_Tab:
        if (SelectionInEditZone())
            CompleteAtCursor();
        return;
    case Qt::Key_Backspace:
        // Directly behind the prompt Backspace would eat into the prompt itself.
        if (!cursor.hasSelection() && cursor.blockNumber() == promptBlock &&
            cursor.positionInBlock() == promptLength)
            return;
        if (SelectionInEditZone())
            QTextEdit::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (SelectionInEditZone())
            ExecuteTypedLines();
        return;
    case Qt::Key_Home:
        HomeKey(event);
        return;
    case Qt::Key_End:
        QTextEdit::keyPressEvent(event);
        return;
    case Qt::Key_Left:
        LeftKey(event);
        return;
    case Qt::Key_Right:
        RightKey(event);
        return;
    case Qt::Key_Up:
        HistoryBack();
        return;
    case Qt::Key_Down:
        HistoryForward();
        return;
    default:
        // Typing while the cursor or part of the selection is in the output goes to the end of the
        // document. Moving there also drops the selection, so the key cannot replace output.
        if (cursor.hasSelection() ? !SelectionInEditZone() : !IsInEditZone(cursor.position()))
            moveCursor(QTextCursor::End);
        QTextEdit::keyPressEvent(event);
    }
}

void QConsole::mousePressEvent(QMouseEvent *event)
{
    // Where the cursor was before this click moves it; dropEvent may go back there.
    pressPosition = textCursor().position();
    if (event->button() == Qt::MiddleButton) {
        // The middle button copies the selection and pastes at the clicked place.
        // insertFromMimeData still refuses a place outside the edit zone.
        copy();
        setTextCursor(cursorForPosition(event->pos()));
        paste();
        return;
    }
    QTextEdit::mousePressEvent(event);
    QTextCursor cursor = textCursor();
    // A click in the first line moves on to the next one, unless it is the only line.
    while (cursor.blockNumber() == 0 && cursor.block().next().isValid())
        cursor.movePosition(QTextCursor::Down);
    if (BeginsWithPrompt(cursor.block()) && cursor.positionInBlock() < promptLength)
        cursor.setPosition(cursor.block().position() + promptLength);
    setTextCursor(cursor);
}

void QConsole::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // Cut uses this class's version and Paste ends in insertFromMimeData, so the menu keeps to the
    // edit zone as the keys do.
    QAction *cutAction = menu.addAction(tr("Cut"), this, &QConsole::cut);
    cutAction->setShortcut(QKeySequence(tr("Ctrl+X")));
    QAction *copyAction = menu.addAction(tr("Copy"), this, &QTextEdit::copy);
    copyAction->setShortcut(QKeySequence(tr("Ctrl+Ins")));
    QAction *pasteAction = menu.addAction(tr("Paste"), this, &QTextEdit::paste);
    pasteAction->setShortcut(QKeySequence(tr("Ctrl+V")));
    menu.addSeparator();
    QAction *selectAction = menu.addAction(tr("Select All"), this, &QTextEdit::selectAll);
    selectAction->setShortcut(QKeySequence(tr("Ctrl+A")));
    menu.addSeparator();
    menu.addAction(tr("Clear console"), this, &QConsole::ClearConsoleAddPrompt);
    menu.exec(event->globalPos());
}

void QConsole::dragMoveEvent(QDragMoveEvent *event)
{
    // The text edit gives its own answer first; the one below replaces it, for the rectangle at
    // the pointer only.
    QTextEdit::dragMoveEvent(event);
    const QTextCursor at = cursorForPosition(event->pos());
    const QRect answer = cursorRect(at);
    if (IsInEditZone(at.position()))
        event->accept(answer);
    else
        event->ignore(answer);
}

void QConsole::dropEvent(QDropEvent *event)
{
    if (!IsInEditZone(textCursor().position())) {
        QTextCursor cursor = textCursor();
        // The document may have become shorter since the click, so the position is limited to the
        // last valid one.
        cursor.setPosition(qMin(pressPosition, document()->characterCount() - 1));
        setTextCursor(cursor);
    }
    QTextEdit::dropEvent(event);
}

void QConsole::insertFromMimeData(const QMimeData *source)
{
    // Pasting and dropping both end here, so this check keeps either from changing the output.
    if (!source || !SelectionInEditZone())
        return;
    QString text = source->text();
    // A path pasted in the platform's own form is written with "/" (backslashes are no
    // separators on Linux, where the path stays as it is).
    if (!text.contains(QChar(0)) && QFileInfo::exists(text))
        text = QDir::fromNativeSeparators(text);
    // Replaces a selection, and line breaks in the text become new lines of the edit zone. Nothing
    // runs until Return is pressed.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}
