#pragma once

#include <QString>
#include <QWidget>

class LineEditWithContextMenu;

// The editor of one value of a trigger condition: a text in the radix "bin", "dec", "sdec" or "hex"
// for a signal of a given width, with a context menu that sets every digit at once or changes the
// radix. A radix change converts the text only when the new text means the same bits (else it is
// refused, with the reason shown on the edit); an edited text that is no value of the width is
// refused and the previous value comes back. Only an edit is reported: a value shown and left as
// it was is never sent back as the user's.
class ValueWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ValueWidget(QWidget *parent = nullptr);
    ~ValueWidget() override;

    void SetWidth(int bits);
    int Width() const { return width; }
    // Shows the text as it is; emits nothing.
    void SetValue(const QString &text);
    QString Value() const;
    QString Radix() const;
    void SetEnabled(bool on);
    // The radix change of RadixChangedSlot; 0 or the failure code of RadixValue::Convert.
    int SetRadix(const QString &radix, bool convert);
    // Why the last radix change was refused.
    QString Refusal() const { return refusal; }
    LineEditWithContextMenu *Edit() const { return edit; }

    // Whether text is a value the trigger can hold at the width in the radix (RadixValue::Check):
    // 0, or -1 when it is not.

signals:
    void ValueChanged(const QString &text);
    void RadixChanged(const QString &radix);

public slots:
    void EditingFinished();
    void SetAllSlot(const QString &symbol);
    int RadixChangedSlot(const QString &radix, bool convert = true);

protected:
    void leaveEvent(QEvent *event) override;

private:
    // Takes the edit's text as the value when it is one; false (and why) when not.
    bool TakeEditedText(QString *reason);
    // Whether the user changed the text since it was shown or last taken.
    bool Changed() const;

    LineEditWithContextMenu *edit = nullptr;
    int width = 0;
    // The value last shown or taken, to go back to when an edit is refused.
    QString accepted;
    // The user typed, pasted or deleted since then.
    bool edited = false;
    QString refusal;
};
