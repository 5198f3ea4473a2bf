#pragma once

#include "foundation/messages/VelResMessage.h"

#include <QVector>

// The result of a file-service operation: its messages in the order they were added, and whether
// reporting them may raise a message box. Copies are deep.
class VelRes
{
public:
    VelRes() = default;
    VelRes(const VelRes &) = default;
    VelRes &operator=(const VelRes &) = default;
    virtual ~VelRes() = default;

    const QVector<VelResMessage> &Messages() const { return m_messages; }
    QVector<VelResMessage> &Messages() { return m_messages; }
    void AddMessage(const VelResMessage &message) { m_messages.append(message); }

    bool AllowMessageBox() const { return m_allowMessageBox; }
    void SetAllowMessageBox(bool allow) { m_allowMessageBox = allow; }

    // True when any message is an Error or a Critical one.
    bool IsFailure() const;

private:
    QVector<VelResMessage> m_messages;
    bool m_allowMessageBox = true;
};
