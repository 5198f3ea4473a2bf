/*
 * Draws a splitter handle from a gradient image that is rendered again on each resize, so painting
 * only copies it. Mouse events become Pressed and Moved signals that carry the handle itself,
 * which lets one receiver serve several handles.
 */
#include "viewer/views/widgets/SplitterHandle.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSplitter>

SplitterHandle::SplitterHandle(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent)
{
    m_gradient.setColorAt(0, Qt::gray);
    m_gradient.setColorAt(0.25, Qt::white);
    m_gradient.setColorAt(1, Qt::gray);
}

SplitterHandle::~SplitterHandle()
{
    delete m_image;
}

void SplitterHandle::resizeEvent(QResizeEvent *event)
{
    QSplitterHandle::resizeEvent(event);
    delete m_image;
    m_image = nullptr;
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    m_image = new QImage(w, h, QImage::Format_RGB32);
    if (orientation() == Qt::Horizontal) {
        // The gradient runs across the handle's thickness: at a width of 3 it goes from x = 0 to x
        // = 2, with white at x = 0.5.
        m_gradient.setStart(0, h / 2);
        m_gradient.setFinalStop(w - 1, h / 2);
    } else {
        m_gradient.setStart(w / 2, 0);
        m_gradient.setFinalStop(w / 2, h - 1);
    }
    QPainter painter(m_image);
    painter.fillRect(0, 0, w, h, QBrush(m_gradient));
}

void SplitterHandle::paintEvent(QPaintEvent *)
{
    if (m_image == nullptr)
        return;
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, width(), height()), *m_image, m_image->rect());
}

void SplitterHandle::mousePressEvent(QMouseEvent *)
{
    // The comparison is exact, so Ctrl+Shift counts as no Shift.
    if (QGuiApplication::mouseButtons() == Qt::LeftButton)
        emit Pressed(this, QGuiApplication::keyboardModifiers() == Qt::ShiftModifier);
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    // The base class handles the drag first, so Moved goes out after it.
    QSplitterHandle::mouseMoveEvent(event);
    if (QGuiApplication::mouseButtons() == Qt::LeftButton)
        emit Moved(this);
}
