#pragma once

#include <QLabel>

// A label that acts as a flat button (Clicked) or, when checkable, as a toggle (Toggled), with an
// optional hover highlight. Any mouse button clicks it; the release emits even when the pointer
// has left the label by then.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget *parent = nullptr);

    // A toggle or a plain button; clears the checked state.
    void SetCheckable(bool checkable);
    // Sets the checked state and enables the label exactly when on (an inactive label is greyed
    // out and takes no clicks).
    void SetActive(bool on);
    void SetHoverHighlight(bool on);
    // Whether a pressed label shows a sunken border; takes effect at the next press.
    void SetSunkenWhenPressed(bool sunken);
    bool IsChecked() const { return m_checked; }

signals:
    void Clicked();
    void Toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ApplyStyle();

    bool m_checkable = false;
    bool m_hoverHighlight = false;
    bool m_checked = false;
    bool m_sunkenWhenPressed = true;
    bool m_pressed = false;
};
