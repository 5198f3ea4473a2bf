#pragma once

// Stands in for the message boxes of a test: every box is answered at once (Yes where the box
// offers it, else Ok) and what it would have shown is kept.

#include "foundation/messages/VelMsgBox.h"

#include <QList>
#include <QString>

class BoxRecorder
{
public:
    struct Box
    {
        VelMsgBox::Kind kind;
        QString title;
        QString text;
    };

    BoxRecorder()
    {
        m_before = VelMsgBox::SetPresenter(
            [this](VelMsgBox::Kind kind, QWidget *, const QString &title, const QString &text,
                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
                boxes.append({kind, title, text});
                return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
            });
    }
    ~BoxRecorder() { VelMsgBox::SetPresenter(m_before); }

    QList<Box> boxes;

private:
    VelMsgBox::Presenter m_before;
};
