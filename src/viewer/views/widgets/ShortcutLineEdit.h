#pragma once

#include <QKeySequence>
#include <QLineEdit>

// A line edit that captures one key combination: modifiers held, then a key, give a key sequence
// that is shown and reported; typed text never reaches the edit.
class ShortcutLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ShortcutLineEdit(QWidget *parent = nullptr);

    // Keys that complete a combination: printable codes, the editing and navigation block, F1..F35.
    static bool IsAccepted(int key);

signals:
    void NewShortcut(const QKeySequence &sequence);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QString Prefix() const;
    void TrackModifier(int key, bool held);

    bool m_shift = false;
    bool m_ctrl = false;
    bool m_alt = false;
};
