#pragma once

#include "viewer/shell/actions/UserAction.h"

#include <QtGlobal>

// Go to a sample: without a sample the panel asks for one (the go-to-sample dialog); with one
// (a hit of the value search) it moves the current marker there and centres on it.
class UserActionGoToSample : public UserAction
{
public:
    UserActionGoToSample(int source, int threadType);
    ~UserActionGoToSample() override;

    bool HasSample() const { return m_hasSample; }
    quint64 Sample() const { return m_sample; }
    void SetSample(quint64 sample)
    {
        m_sample = sample;
        m_hasSample = true;
    }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const { return std::tie(m_hasSample, m_sample); }

    bool m_hasSample = false;
    quint64 m_sample = 0;
};
