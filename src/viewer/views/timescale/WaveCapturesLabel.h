#pragma once

#include "viewer/views/drawing/QPaintingWidget.h"

// The captures strip above the name and value columns: a blank strip as high as the ruler.
class WaveCapturesLabel : public QPaintingWidget
{
    Q_OBJECT
public:
    explicit WaveCapturesLabel(QWidget *parent = nullptr);
    int Kind() const override { return KindCaptures; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
