#pragma once

#include <QtGlobal>

// The divider that brings a reference clock down to about 25 MHz, as written into generated HDL:
// ceil(MHz / 25), at least 1 and at most 32.
class Clk25Div
{
public:
    void Set(quint64 refClkHz);
    int Value() const { return m_value; }

private:
    int m_value = 1;
};
