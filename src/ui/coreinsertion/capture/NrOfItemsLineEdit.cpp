#include "ui/coreinsertion/capture/NrOfItemsLineEdit.h"

#include <QIntValidator>
#include <QKeyEvent>

NrOfItemsLineEdit::NrOfItemsLineEdit(QWidget *parent) : QLineEdit(parent) {}

int NrOfItemsLineEdit::ParseLeadingNumber(const QString &text, int *blankPosition)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return text.toInt();
    if (blankPosition)
        *blankPosition = blank;
    return text.left(blank).toInt();
}

void NrOfItemsLineEdit::SetValueFromText(const QString &text)
{
    ApplyValue(text.toInt());
}

void NrOfItemsLineEdit::ApplyValue(int value)
{
    if (m_format.isEmpty())
        return;
    m_editing = false;
    emit ValueChanged(value);
    const bool blocked = blockSignals(true);
    setText(QString(m_format).replace(QLatin1String("%1"), QString::number(value))
                .replace(QLatin1String("%2"), QString::number(m_maximum)));
    blockSignals(blocked);
}

void NrOfItemsLineEdit::SetMaximum(int maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    ApplyValue(qMin(Value(), maximum));
    // The previous validator stays a child until the field goes; one per maximum change.
    delete validator();
    setValidator(new QIntValidator(1, maximum, this));
}

void NrOfItemsLineEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_editing) {
        SetValueFromText(text());
        clearFocus();
    }
    QLineEdit::keyPressEvent(event);
}

void NrOfItemsLineEdit::focusInEvent(QFocusEvent *event)
{
    setText(QString::number(ParseLeadingNumber(text())));
    m_editing = true;
    QLineEdit::focusInEvent(event);
}

void NrOfItemsLineEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_editing)
        SetValueFromText(text());
    QLineEdit::focusOutEvent(event);
}
