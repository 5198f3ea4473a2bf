#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextEdit>

class QKeyEvent;
class QMimeData;
class QTextBlock;

// A line-oriented command console on a text edit: the welcome text, every past command with its
// output, and at the end the prompt with the command being typed. Everything before the end of
// the current prompt is protected from typing, pasting and dropping. It keeps a command history,
// a context menu, and completes command and file names through a popup list. Interpreting
// commands is left to a subclass: whether a text is a complete command, evaluating it, and which
// command or file names complete a text. GUI thread only.
class QConsole : public QTextEdit
{
    Q_OBJECT

public:
    QConsole(QWidget *parent, const QString &welcomeText);
    ~QConsole() override;

    // Clears everything and starts over with the welcome text (rich text where it looks like it)
    // and an empty history.
    void ResetConsole(const QString &welcomeText);
    void SetPrompt(const QString &text, bool display);
    QString Prompt() const { return prompt; }
    // Runs a command as if typed: echoes it when asked, evaluates it, shows its output (blue
    // when it succeeded, red when not) and a new prompt when asked. True when it succeeded.
    bool RunCommand(const QString &command, bool echo, bool showPrompt, QString *result = nullptr);
    // Runs the script file as the command "source" with the file name as one Tcl word shows it
    // (echoed and kept in the history as that command), evaluated by EvaluateFile. True when it
    // succeeded.
    bool SourceFile(const QString &fileName, bool echo, bool showPrompt);
    void SetConsoleFont(const QFont &font);
    // The text of the cursor's line after the prompt's width, and its replacement.
    QString CurrentCommand() const;
    void SetCurrentCommand(const QString &text);

    // Executed commands, oldest first, each line break written as backslash and n; the
    // interpreter's "history" command lists this list.
    const QStringList &History() const { return history; }
    int HistoryIndex() const { return historyIndex; }
    int PromptBlock() const { return promptBlock; }
    QColor CommandColor() const { return commandColor; }
    QColor ErrorColor() const { return errorColor; }
    QColor OutputColor() const { return outputColor; }

signals:
    void commandExecuted(const QString &command);

public slots:
    void ClearConsole();
    void ClearHistory();
    void AppendText(const QString &text);
    void ClearConsoleAddPrompt();
    void cut();
    void del();
    void displayPrompt();
    void MessageChannel(const QString &text);

protected:
    virtual bool CommandIsComplete(const QString &command);
    // Base: records the command in the history and announces it; returns an empty output.
    virtual QString EvaluateCommand(const QString &command, int &code);
    // Evaluates a script file; command is the "source" command that stands for it. Base: the
    // command evaluated as typed.
    virtual QString EvaluateFile(const QString &fileName, const QString &command, int &code);
    virtual QStringList CompleteCommandName(const QString &command, QString &prefix);
    virtual QStringList CompleteFileName(const QString &command, QString &prefix);

    // The command of history entry index (0 = oldest) as it ran, line breaks included.
    QString HistoryEntry(int index) const { return historyRun.value(index); }

    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // RunCommand after the drive-path rule; with a file, the text stands for the file's
    // evaluation.
    bool Run(const QString &text, bool echo, bool showPrompt, QString *result, const QString *file = nullptr);
    bool IsInEditZone(int position) const;
    bool SelectionInEditZone() const;
    bool BeginsWithPrompt(const QTextBlock &block) const;
    int EditZoneStart() const;
    QString EditZoneText() const;
    void SetEditZoneText(const QString &text);
    // Appends the text as plain text in a new paragraph, in the current colour.
    void AppendParagraph(const QString &text);
    void ClearCurrentLine();
    void HistoryBack();
    void HistoryForward();
    void ExecuteTypedLines();
    void CompleteAtCursor();
    using Completion = QStringList (QConsole::*)(const QString &command, QString &prefix);
    // Completes the current command with the names the function gives (a popup offers several);
    // false when it gives none.
    bool CompleteWith(Completion complete, bool blankAfterChoice);
    // Offers the candidates (more than one) in a popup. Returns 1 when one was chosen, 2 when a
    // key that produces text closed the popup (it was typed), 0 otherwise.
    int OfferCandidates(const QStringList &candidates, QString &chosen);
    void HomeKey(QKeyEvent *event);
    void LeftKey(QKeyEvent *event);
    void RightKey(QKeyEvent *event);

    QColor commandColor;
    QColor errorColor;
    QColor outputColor;
    int pressPosition = 0;
    int promptLength = 0;
    QString prompt;
    QStringList history;
    // The history's commands as they ran, for recalling them.
    QStringList historyRun;
    int historyIndex = 0;
    int promptBlock = 0;
    // The colour of text being added: commandColor, outputColor or errorColor.
    QColor m_textColor;
    // AppendText processes pending events, which may deliver further text: only the outermost
    // call does, so a flood of output does not nest.
    bool m_appending = false;
};
