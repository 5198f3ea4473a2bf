/*
 * Stops at the first failing message; a result without messages is no failure.
 */
#include "foundation/messages/VelRes.h"

bool VelRes::IsFailure() const
{
    for (const VelResMessage &m : m_messages) {
        if (m.IsFailure())
            return true;
    }
    return false;
}
