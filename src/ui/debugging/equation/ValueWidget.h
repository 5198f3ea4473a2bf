#pragma once

#include <QString>
#include <QWidget>

class LineEditWithContextMenu;

// The editor of one value of a trigger condition: a text in the radix "bin", "dec", "sdec" or "hex"
// for a signal of a given width, with a context menu that sets every digit at once or changes the
// radix (converting the text).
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
    // The radix change of RadixChangedSlot; 0 or the converter's failure code.
    int SetRadix(const QString &radix, bool convert);
    LineEditWithContextMenu *Edit() const { return edit; }

    // Whether text is a value the trigger can hold at the width in the radix: binary and
    // hexadecimal digits and symbols (upper case) that fit the width, decimal numbers within the
    // width's range (at most 64 bits). 0, or -1 when it is not.
    static int CheckValue(const QString &text, const QString &radix, int width);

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
    LineEditWithContextMenu *edit = nullptr;
    int width = 0;
};
