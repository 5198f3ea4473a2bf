#pragma once

#include "viewer/shell/actions/UserAction.h"

#include <QtGlobal>

// A radix for the selected waves: 1 binary, 2 hexadecimal, 3 unsigned decimal, 4 signed two's
// complement, 5 signed sign bit.
class UserActionWaveSetRadix : public UserAction
{
public:
    // Always runs on the queue's worker thread (thread type 1).
    UserActionWaveSetRadix(int source, int type);
    ~UserActionWaveSetRadix() override;

    quint8 Radix() const { return m_radix; }
    void SetRadix(quint8 value) { m_radix = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const { return std::tie(m_radix); }

    quint8 m_radix = 2;
};
