#pragma once

#include <QLine>

#include <memory>
#include <vector>

#include "viewer/views/drawing/AnalogScale.h"
#include "viewer/views/drawing/DrawPrimitive.h"

class BigNumberText;
class WaveEvent;

// Draws a bus as a step curve whose height follows the value through the analog range; a folded
// event is a vertical stroke over everything its group held, then a level at its last value.
class DrawAnalogLine : public DrawPrimitive
{
public:
    DrawAnalogLine();
    ~DrawAnalogLine() override;

    void DrawRaw(const WaveEvent *event, const WaveEvent *next, bool first, bool last);
    void DrawFolded(const WaveEvent *event, const WaveEvent *next, bool first, bool last);

    // The y of a value: the baseline H - 1 - top for the range minimum, bottom for the maximum.
    int Y(const uchar *value);

protected:
    void SetupGeometry() override;

private:
    void Horizontal(const WaveEvent *event, const WaveEvent *next, bool first, bool last, int &x1, int &x2) const;

    AnalogScale m_analogScale;
    std::unique_ptr<BigNumberText> m_converter;
    std::vector<uchar> m_buffer;
    int m_previousY = 0;
};
