/*
 * Reads two probe registers, joins their fields into one revision line, emits it as a log message
 * and returns it.
 */
#include "maintenance/FpgaRevision.h"

#include "probe/access/MMRAccess.h"

FpgaRevision::FpgaRevision(MMRAccess *access, QObject *parent) : QObject(parent), m_access(access)
{
}

QString FpgaRevision::LogRevision()
{
    quint16 version = 0;
    quint16 image = 0;
    m_access->Read(255, &version);
    m_access->Read(251, &image);
    // For example, version 0x1203 and image 0x80AB give "Revision : 1.2.3.ab (factory)": bit 15 of
    // image only selects the suffix.
    QString text = "Revision : "
                   + QString("%1.%2.%3.%4")
                         .arg(version >> 12)
                         .arg((version >> 8) & 0xF)
                         .arg(version & 0xFF)
                         .arg(image & 0x7FFF, 0, 16);
    if (image & 0x8000)
        text += " (factory)";
    emit Log(text, 0, false);
    return text;
}
