#pragma once

#include "viewer/views/labels/WaveLabel.h"

// A label with an expander arrow left of its text: down when its row is expanded, right when not.
// The two arrows are shared by every such label of the process.
class WaveExpandableLabel : public WaveLabel
{
public:
    explicit WaveExpandableLabel(CfgObject *object);
    void Render(int hoffset, int width, int height, bool shortNames) override;
    void Redraw(int hoffset, bool shortNames) override;
    void SetOffset(int x) override;
    int IconLeft() const { return m_iconLeft; }

    static const QImage &DownArrow();
    static const QImage &RightArrow();

protected:
    void DrawIcon();

    int m_iconLeft = 0;
};
