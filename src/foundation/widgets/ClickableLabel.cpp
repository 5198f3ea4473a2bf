/*
 * Makes a label behave like a button by tracking press and release itself. The flags hold the
 * whole state, and ApplyStyle rebuilds the style sheet from them, so a setter whose flag shows at
 * once has to call it.
 */
#include "foundation/widgets/ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent)
{
    ApplyStyle();
}

void ClickableLabel::SetCheckable(bool checkable)
{
    m_checkable = checkable;
    m_checked = false;
    ApplyStyle();
}

void ClickableLabel::SetActive(bool on)
{
    // The state changes without Toggled; only a release by the user emits that.
    m_checked = on;
    ApplyStyle();
    setEnabled(on);
}

void ClickableLabel::SetHoverHighlight(bool on)
{
    m_hoverHighlight = on;
    ApplyStyle();
}

void ClickableLabel::SetSunkenWhenPressed(bool sunken)
{
    m_sunkenWhenPressed = sunken;
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    ApplyStyle();
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_checkable) {
        m_checked = !m_checked;
        // The signal goes out while the label is still marked as pressed; the sunken look is
        // removed after the connected slots return.
        emit Toggled(m_checked);
    } else {
        emit Clicked();
    }
    m_pressed = false;
    ApplyStyle();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::ApplyStyle()
{
    QString style = QStringLiteral("QLabel { ");
    if (m_pressed && m_sunkenWhenPressed)
        style += QStringLiteral("border-style: sunken; border-width: 2px; ");
    // A checked state set on a label that is not checkable is kept but not shown.
    if (m_checkable && m_checked)
        style += QStringLiteral("border-radius: 4px; background-color: lightgray; ");
    style += QStringLiteral("} ");
    if (m_hoverHighlight)
        style += QStringLiteral(" QLabel:hover { background-color: rgb(%1); }")
                     .arg(QStringLiteral("255, 207, 162"));
    setStyleSheet(style);
}
