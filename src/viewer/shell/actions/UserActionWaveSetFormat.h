/*
 * Holds one format code, 0 until set, and exposes it through Fields.
 */
#pragma once

#include "viewer/shell/actions/UserAction.h"

#include <QtGlobal>

// A display format for the selected waves: 0 literal/logic, 1 analog.
class UserActionWaveSetFormat : public UserAction
{
public:
    UserActionWaveSetFormat(int source, int type, int threadType);
    ~UserActionWaveSetFormat() override;

    quint8 Format() const { return m_format; }
    void SetFormat(quint8 value) { m_format = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    // Even a single field is wrapped in a tuple of references, valid only while the action lives.
    auto Fields() const { return std::tie(m_format); }

    quint8 m_format = 0;
};
