#pragma once

#include <QLinearGradient>
#include <QSplitterHandle>

class QImage;
class QSplitter;

// A splitter handle drawn as a gray-white-gray gradient; reports left-button presses (with whether
// Shift was held) and the moves of a drag.
class SplitterHandle : public QSplitterHandle
{
    Q_OBJECT
public:
    SplitterHandle(Qt::Orientation orientation, QSplitter *parent);
    ~SplitterHandle() override;

signals:
    void Pressed(SplitterHandle *handle, bool shift);
    void Moved(SplitterHandle *handle);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLinearGradient m_gradient;
    QImage *m_image = nullptr;
};
