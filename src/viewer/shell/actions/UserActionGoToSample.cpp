/*
 * Fixes the type to GoToSample; a request without a sample differs from one for sample 0, as
 * m_hasSample is compared too.
 */
#include "viewer/shell/actions/UserActionGoToSample.h"

#include "viewer/shell/actions/UserActionType.h"

UserActionGoToSample::UserActionGoToSample(int source, int threadType)
    : UserAction(source, UserActionType::GoToSample, threadType)
{
}

UserActionGoToSample::~UserActionGoToSample() = default;

bool UserActionGoToSample::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
