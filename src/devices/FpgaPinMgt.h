#pragma once

#include "devices/FpgaPinDiff.h"

// A transceiver pin: a data leg of one channel or a leg of a reference-clock input.
class FpgaPinMgt : public FpgaPinDiff
{
public:
    enum PinType { Transmit = 0, Receive = 1, RefClock = 2 };

    FpgaPinMgt() = default;
    FpgaPinMgt(const FpgaPinMgt &) = default;
    FpgaPinMgt &operator=(const FpgaPinMgt &) = default;
    ~FpgaPinMgt() override;

    FpgaPin *Clone() const override;

    // The channel within the bank; for reference clocks the clock number.
    int MgtPinIndex() const { return m_mgtPinIndex; }
    void SetMgtPinIndex(int index) { m_mgtPinIndex = index; }

    // 0 transmit, 1 receive, 2 reference clock.
    int MgtPinType() const { return m_mgtPinType; }
    void SetMgtPinType(int type) { m_mgtPinType = type; }

private:
    int m_mgtPinIndex = 0;
    int m_mgtPinType = 0;
};
