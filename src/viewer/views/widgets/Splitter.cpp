/*
 * Ties the two inner handles to the width of the middle column. A press fixes or frees that
 * column's width and stores the Shift state; the moves that follow use the stored state to choose
 * the action type, so letting go of Shift during a drag does not change its meaning.
 */
#include "viewer/views/widgets/Splitter.h"

#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/widgets/SplitterHandle.h"

Splitter::Splitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
    setHandleWidth(3);
}

QSplitterHandle *Splitter::createHandle()
{
    auto *handle = new SplitterHandle(orientation(), this);
    m_handles.append(handle);
    connect(handle, &SplitterHandle::Pressed, this, &Splitter::HandlePressed);
    connect(handle, &SplitterHandle::Moved, this, &Splitter::Moved);
    return handle;
}

void Splitter::HandlePressed(SplitterHandle *handle, bool shift)
{
    m_shiftAtPress = shift;
    const bool first = m_handles.size() > 1 && handle == m_handles.at(1);
    QWidget *valueColumn = widget(1);
    if (valueColumn == nullptr)
        return;
    // Freed for Shift on the first inner handle or no Shift on the second; fixed for the other two
    // pairs. Moved() sends SplitterMoveValue for exactly the fixed pairs, so both tables must
    // change together.
    if (shift == first) {
        // Released: any width again (a fixed width of QWIDGETSIZE_MAX would also raise the minimum).
        valueColumn->setMinimumWidth(0);
        valueColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        valueColumn->setFixedWidth(valueColumn->width());
    }
}

void Splitter::Moved(SplitterHandle *handle)
{
    const bool first = m_handles.size() > 1 && handle == m_handles.at(1);
    int type;
    if (m_shiftAtPress)
        type = first ? UserActionType::SplitterResizeBoth : UserActionType::SplitterMoveValue;
    else
        type = first ? UserActionType::SplitterMoveValue : UserActionType::SplitterResizeValue;
    emit UserActionEvent(new UserAction(UserActionSource::Splitter, type, UserActionThread::Worker));
}
