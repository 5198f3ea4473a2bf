#pragma once

#include <QString>
#include <QtGlobal>

// A Qt message handler that drops every message of Qt's logging (debug, warnings, plugin
// tracing): nothing reaches standard error through it. main installs it before the application
// object exists.
void SilentMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
