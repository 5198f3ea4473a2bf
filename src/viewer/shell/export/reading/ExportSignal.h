#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One exported signal: its name, width and radix, and the bytes of its current value (least
// significant byte first), either a buffer of its own or a pointer into the producer's storage.
// A null value reads as 0: a signal that has no value yet at the start of an export.
class ExportSignal
{
public:
    ExportSignal(const QString &name, int width, int bitOffset, int radix);
    ~ExportSignal();

    ExportSignal(const ExportSignal &) = delete;
    ExportSignal &operator=(const ExportSignal &) = delete;

    const QString &Name() const { return m_name; }
    int Width() const { return m_width; }
    int ByteCount() const { return m_byteCount; }
    int BitOffset() const { return m_bitOffset; }
    int Radix() const { return m_radix; }
    void SetRadix(int radix) { m_radix = radix; }

    // A zeroed buffer of ByteCount bytes owned by the signal; the value points at it.
    uchar *AllocateData();
    const uchar *Data() const { return m_data; }
    // Points the value at producer storage (not owned) and marks it changed.
    void SetData(const uchar *data);

    bool Changed() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    const QByteArray &LastText() const { return m_lastText; }
    void SetLastText(const QByteArray &text) { m_lastText = text; }

private:
    void FreeData();

    QString m_name;
    int m_width = 1;
    int m_byteCount = 1;
    int m_bitOffset = 0;
    int m_radix = 1;
    const uchar *m_data = nullptr;
    uchar *m_ownData = nullptr;
    bool m_changed = false;
    QByteArray m_lastText;
};
