#pragma once

#include "foundation/widgets/LineEditWithRadix.h"

class QAction;
class QMenu;

// The value entry of a signal or bus of a known bit width: only the characters of the current
// radix get in, and only while the value still fits the width; a right click offers symbols to
// fill the value with and the radices; Ctrl+B/D/S/H ask for another radix; ending the edit pads
// a short value with "X". The owner changes the radix tag on RadixChanged.
class LineEditWithContextMenu : public LineEditWithRadix
{
    Q_OBJECT

public:
    // Kinds of the menu entries (the actions' data).
    enum ActionKind { SymbolAction = 0, FillAction = 1, RadixAction = 2 };

    explicit LineEditWithContextMenu(QWidget *parent = nullptr);

    // Stores the width and builds the menu anew.
    void SetWidth(int width);
    int Width() const { return m_width; }
    QMenu *ContextMenu() const { return m_menu; }

    // The padding applied when editing ends.
    static QString PadWithX(const QString &text, int width, const QString &radix);
    // The characters a value of the radix may hold at the width.
    static QString AllowedCharacters(const QString &radix, int width);
    // The most characters a pasted value of the radix keeps at the width.
    static int PasteLimit(const QString &radix, int width);

signals:
    void SetAll(const QString &symbol);
    void RadixChanged(const QString &radix);

public slots:
    void ActionTriggered(QAction *action);
    void EditingFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool HasRoom() const;
    void FilterPastedText();

    QMenu *m_menu = nullptr;
    int m_width = 0;
};
