/*
 * Maps capture status codes to the texts shown to the user. The table is filled once in the
 * constructor, and StatusText looks codes up in it; a new code needs an entry here to have a text.
 */
#include "capture/control/CaptureProgress.h"

CaptureProgress::CaptureProgress(QObject *parent) : QObject(parent)
{
    m_texts.insert(Idle, QStringLiteral("Idle"));
    m_texts.insert(Prefetching, QStringLiteral("Prefetching"));
    m_texts.insert(WaitingForTrigger, QStringLiteral("Waiting for trigger"));
    m_texts.insert(Capturing, QStringLiteral("Capturing"));
    m_texts.insert(CoreTransferring, QStringLiteral("%1 transferring").arg(QStringLiteral("VELDRIX IP")));
    m_texts.insert(Transferring, QStringLiteral("Transferring and Encoding Data"));
    m_texts.insert(Done, QStringLiteral("Done"));
    m_texts.insert(Failed, QStringLiteral("Failed"));
    m_texts.insert(LinkOverflow, QStringLiteral("Link Overflow"));
    m_texts.insert(Aborted, QStringLiteral("Aborted"));
}

QString CaptureProgress::StatusText(int code)
{
    // The code is looked up whole, not bit by bit: Aborted | Transferring is 1056, which has no
    // entry of its own.
    return m_texts[code];
}
