#pragma once

#include <QLineEdit>
#include <QString>

// A line edit for a count with an upper bound. At rest it shows the count in a sentence made from
// the display format (%1 the value, %2 the maximum); while it has the focus it shows the bare
// number; Return, Enter or leaving the field applies the typed number (0 for an empty field) and
// announces it. Nothing is shown or announced while the format is empty.
class NrOfItemsLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit NrOfItemsLineEdit(QWidget *parent = nullptr);

    void SetFormat(const QString &format)
    {
        m_format = format;
        updateGeometry();
    }
    int Maximum() const { return m_maximum; }
    // A new maximum re-applies the value clamped to it and limits typed text to 1..maximum.
    void SetMaximum(int maximum);
    int Value() const { return ParseLeadingNumber(text()); }
    void SetValue(int value) { ApplyValue(value); }
    void SetValueFromText(const QString &text);
    void ApplyValue(int value);

    // The decimal number before the first blank (the whole text without one); 0 when it is none.
    static int ParseLeadingNumber(const QString &text, int *blankPosition = nullptr);

    // Never narrower than the sentence with the largest count.
    QSize minimumSizeHint() const override;

signals:
    void ValueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_editing = false;
    int m_maximum = 0;
    QString m_format;
};
