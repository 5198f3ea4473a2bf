/*
 * Implements a count field that switches between a sentence at rest and a bare number while it is
 * edited. Gaining the focus reduces the sentence to its leading number and sets m_editing; Return
 * or losing the focus sends the typed text through ApplyValue(), which clears the flag, announces
 * the value and writes the sentence again. The format has to be set first, since ApplyValue() does
 * nothing without one.
 */
#include "ui/coreinsertion/capture/NrOfItemsLineEdit.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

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
    // Signals are blocked so that writing the sentence does not look like a text change to
    // listeners; ValueChanged has already gone out.
    const bool blocked = blockSignals(true);
    setText(QString(m_format).replace(QLatin1String("%1"), QString::number(value))
                .replace(QLatin1String("%2"), QString::number(m_maximum)));
    blockSignals(blocked);
}

QSize NrOfItemsLineEdit::minimumSizeHint() const
{
    const QSize least = QLineEdit::minimumSizeHint();
    if (m_format.isEmpty())
        return least;
    // As a line edit measures its text: the text, the edit's own margins and the cursor's pixel,
    // inside the frame the style draws.
    const QString widest = QString(m_format)
                               .replace(QLatin1String("%1"), QString::number(m_maximum))
                               .replace(QLatin1String("%2"), QString::number(m_maximum));
    constexpr int textMargin = 2;
    const QMargins margins = textMargins() + contentsMargins();
    // With the format "%1 of %2" and a maximum of 16 this measures "16 of 16" and adds 2 * 2 + 1 =
    // 5 pixels plus the margins.
    const int width = fontMetrics().horizontalAdvance(widest) + 2 * textMargin + 1 + margins.left() + margins.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, least.height()), this);
    return QSize(qMax(least.width(), framed.width()), least.height());
}

void NrOfItemsLineEdit::SetMaximum(int maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    updateGeometry();
    ApplyValue(qMin(Value(), maximum));
    // The previous validator stays a child until the field goes; one per maximum change.
    delete validator();
    setValidator(new QIntValidator(1, maximum, this));
}

void NrOfItemsLineEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_editing) {
        // This clears m_editing before clearFocus() triggers focusOutEvent(). Otherwise the
        // finished sentence would be parsed as a whole and give 0.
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
