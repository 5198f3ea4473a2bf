#pragma once

#include "foundation/widgets/LineEditWithRadix.h"

#include <QColor>

class QAction;
class QMenu;

// The value entry of a signal or bus of a known bit width: a typed key or a pasted text gets in
// only whole and only when the value still reads in the current radix and fits the width;
// otherwise it is refused with a mark (a red frame and a tool tip saying why) that stays until
// the next accepted edit. A right click offers symbols to fill the value with and the radices;
// Ctrl+B/D/S/H ask for another radix, Ctrl+A selects the value; ending an edit the user made (typed,
// pasted or deleted since the text was last set) pads a short value with "X", while a text set
// by the program stays as it is. The owner changes the radix tag on RadixChanged.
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

    // The padding applied when an edit ends.
    static QString PadWithX(const QString &text, int width, const QString &radix);
    // The characters a value of the radix may hold at the width.
    static QString AllowedCharacters(const QString &radix, int width);

    // Marks the entry as having refused an edit, for the reason given; the owner uses it for the
    // edits it refuses itself (a radix change, a value that does not fit).
    void ShowRefusal(const QString &reason);
    void ClearRefusal();
    // The reason of the standing refusal mark; empty when there is none.
    QString Refusal() const { return m_refusal; }
    // The colour of the mark's frame.
    static QColor MarkColor() { return QColor(220, 0, 0); }

signals:
    void SetAll(const QString &symbol);
    void RadixChanged(const QString &radix);

public slots:
    void ActionTriggered(QAction *action);
    void EditingFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The text with the selection replaced by inserted, or inserted at the cursor.
    QString TextWith(const QString &inserted) const;
    // Inserts a pasted text whole when the value stays valid; refuses it otherwise.
    void InsertChecked(const QString &pasted);

    QMenu *m_menu = nullptr;
    int m_width = 0;
    QString m_refusal;
};
