#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include "probe/usb/SliceTracker.h"

// The USB traffic dump, an engineering aid switched on by the "[VeldrixUsbLogger]" section of
// DbgCfg.ini. Every transfer and interrupt notification of the drivers is written to two text
// files, one word per line as x"hhhh" with the command and message names as comments.
class UsbLogger
{
public:
    // The process-wide logger, configured from DbgCfg.ini in the application folder.
    static UsbLogger &Instance();
    // A logger configured from the given file (tools and tests).
    explicit UsbLogger(const QString &configPath);

    bool IsEnabled() const { return m_enabled; }

    void Restart();
    void Log(const quint8 *data, int length, bool downstream);
    void LogInterrupt(int length, quint32 value);

private:
    void ReadConfiguration(const QString &path);
    void AppendTimeLine();
    void WordLine(quint16 word, bool commented, const QString &comment = QString());
    void DumpCommandPacket(const quint16 *words);
    void DumpMessagePacket(const quint16 *words);
    void AppendTo(const QString &path);

    bool m_enabled = false;
    bool m_dumpTime = false;
    bool m_dumpSeqNum = false;
    QString m_downUpPath;
    QString m_downPath;
    QString m_buffer;
    quint8 m_channel = 0;
    QElapsedTimer m_clock;
    QMutex m_mutex;
    SliceTracker m_tracker;
};
