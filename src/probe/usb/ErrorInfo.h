#pragma once

#include <QMetaType>
#include <QtGlobal>

// An error report of the probe link: Type 1 = the open probe's USB device was lost (Code 0),
// Type 2 = probe or link error (Code 0 or the failing status code).
class ErrorInfo
{
public:
    enum Kind : qint32 { DeviceLost = 1, ProbeError = 2 };

    ErrorInfo() = default;
    ErrorInfo(qint32 type, qint32 code) : Type(type), Code(code) {}

    bool operator==(const ErrorInfo &other) const { return Type == other.Type && Code == other.Code; }
    bool operator!=(const ErrorInfo &other) const { return !(*this == other); }

    // Registers the queued-signal name "ErrorInfo".
    static void Register();

    qint32 Type = 0;
    qint32 Code = 0;
};

Q_DECLARE_METATYPE(ErrorInfo)
