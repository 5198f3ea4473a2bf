/*
 * Compares actions by source and type; IsDifferent goes through the virtual IsSame, so a
 * subclass's override changes both answers.
 */
#include "viewer/shell/actions/UserAction.h"

UserAction::UserAction(int source, int type, int threadType)
    : m_source(source), m_type(type), m_threadType(threadType)
{
}

UserAction::~UserAction() = default;

bool UserAction::IsSame(const UserAction &other) const
{
    return m_source == other.m_source && m_type == other.m_type;
}

bool UserAction::IsDifferent(const UserAction &other) const
{
    return !IsSame(other);
}
