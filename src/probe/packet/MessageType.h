#pragma once

#include <QMetaType>
#include <QVector>

// One upstream message as a value: exactly its N + 1 words (word 0 holds N in bits 8-0).
using MessageType = QVector<quint16>;

// Registers the queued-signal name "MessageType" (once per process; later calls are harmless).
void RegisterMessageType();
