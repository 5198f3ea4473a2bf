/*
 * Stores a message's parts as given and turns severity numbers into names.
 */
#include "foundation/messages/VelResMessage.h"

VelResMessage::VelResMessage(int id, const QString &text, int severity, bool handled,
                             bool showMessageBox)
    : m_id(id), m_text(text), m_severity(severity), m_handled(handled),
      m_showMessageBox(showMessageBox)
{
}

QString VelResMessage::SeverityName(int severity)
{
    // The severity is a plain int and is not checked when set, so values outside the enum, such as
    // 0 or 6, can arrive here.
    switch (severity) {
    case Debug:
        return QStringLiteral("Debug");
    case Logging:
        return QStringLiteral("Logging");
    case Warning:
        return QStringLiteral("Warning");
    case Error:
        return QStringLiteral("Error");
    case Critical:
        return QStringLiteral("Critical");
    default:
        return QStringLiteral("None");
    }
}
