#pragma once

#include "viewer/views/labels/WaveLabel.h"

// A separator row: its name at 20 pixels with a line on either side in the name column; in the
// sample area a blank row.
class WaveSeparator : public WaveLabel
{
public:
    explicit WaveSeparator(CfgObject *object);
    void Render(int hoffset, int width, int height, bool shortNames) override;
    void Redraw(int hoffset, bool shortNames) override;
    QColor Color() const override;
    QString Text() const override;
    // A transparent row image of the object's width for the sample area, rebuilt only when the
    // width changed or the row is marked for redraw.
    void PrepareBlankImage();

private:
    void DrawLines();
};
