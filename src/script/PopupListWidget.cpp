/*
 * Measures its entries for a size hint that ends on a whole row, and sorts key presses into
 * closing, choosing, moving and passing on.
 */
#include "script/PopupListWidget.h"

#include <QKeyEvent>
#include <QScrollBar>

PopupListWidget::PopupListWidget(int heightLimit, QWidget *parent)
    : QListWidget(parent), m_heightLimit(heightLimit)
{
    setMaximumHeight(heightLimit);
}

QSize PopupListWidget::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int frame = 2 * frameWidth();
    int width = 0;
    // Rows left out of the height count here too, so scrolling brings up no entry wider than the
    // list.
    for (int row = 0; row < count(); ++row)
        width = qMax(width, sizeHintForIndex(model()->index(row, 0)).width());
    width += margins.left() + margins.right() + frame;

    const int chrome = margins.top() + margins.bottom() + frame;
    int rows = 0;
    bool leftOut = false;
    for (int row = 0; row < count(); ++row) {
        const int height = sizeHintForRow(row);
        // With a limit of 200, a chrome of 2 and rows of 18, ten rows fit (182); the eleventh
        // would reach 200 and is left out.
        if (chrome + rows + height >= m_heightLimit) {
            leftOut = true;
            break;
        }
        rows += height;
    }
    if (leftOut)
        width += verticalScrollBar()->sizeHint().width();
    return QSize(width, chrome + rows);
}

void PopupListWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit Close();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
        // currentItem() is null in an empty list, so receivers must allow for that.
        emit itemActivated(currentItem());
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QListWidget::keyPressEvent(event);
        return;
    default:
        emit KeyPressed(event);
    }
}
