#pragma once

#include <QImage>

#include "viewer/views/labels/WaveLabel.h"

// A group row: its name after the group icon (open when expanded) in the name column; in the
// sample area a blank row.
class WaveGroup : public WaveLabel
{
public:
    explicit WaveGroup(CfgObject *object);
    void Render(int hoffset, int width, int height, bool shortNames) override;
    void Redraw(int hoffset, bool shortNames) override;
    void SetOffset(int x) override;
    QColor Color() const override;
    QString Text() const override;
    int IconLeft() const { return m_iconLeft; }
    // A transparent row image of the object's width for the sample area, rebuilt only when the
    // width changed or the row is marked for redraw.
    void PrepareBlankImage();

private:
    void DrawIcon();

    int m_iconLeft = 0;
    QImage m_collapsed;
    QImage m_expanded;
};
