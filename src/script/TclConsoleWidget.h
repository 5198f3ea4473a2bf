#pragma once

#include <QRect>
#include <QWidget>

class QtclConsole;

// The window of the script console: the Tcl console with the welcome banner. It loads the Tcl
// script pack when it is created; the main window attaches the root script handler and sources
// the script named on the command line. A tab of the main window, or a window of its own in the
// shell mode.
class TclConsoleWidget : public QWidget
{
    Q_OBJECT

public:
    // The size of the console as a window of its own.
    static constexpr int WindowWidth = 600;
    static constexpr int WindowHeight = 400;

    explicit TclConsoleWidget(QWidget *parent = nullptr);
    ~TclConsoleWidget() override;

    // "Welcome to VELDRIX Dashboard console for Zevod v1.10.3<br>"
    static QString Banner();

    void SetRootHandler(QObject *root);
    // Runs "source" of the file through the console, as if typed. True when it succeeded.
    bool SourceScript(const QString &file, bool echo, bool prompt);
    // 600 by 400 pixels in the middle of the screen area (the primary screen's available area
    // unless one was set).
    void CenterOnScreen();
    // The area CenterOnScreen centres in; an invalid rectangle goes back to the screen's.
    void SetScreenArea(const QRect &area) { m_screenArea = area; }
    void LoadTclPack();

    QtclConsole *Console() const { return m_console; }

private:
    QtclConsole *m_console;
    QRect m_screenArea;
};
