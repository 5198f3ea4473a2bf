#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

class PacketBuf;
class PacketIntf;
class QLineEdit;
class QWidget;

// The "Command Packet" tab: sends raw packets described in ".pkt" files (one hexadecimal word per
// line between "#StartOfPacket" and "#EndOfPacket") and, while active, dumps received packets.
class DebugCommandPacket : public QObject
{
    Q_OBJECT
public:
    // Words 0 to 510 of a packet; word 511 is the sum the program fills in.
    static constexpr int MaxBlockWords = 511;

    DebugCommandPacket(PacketIntf *packetIntf, QWidget *page);

    // The word of a word line: the first field trimmed, less its two-character prefix, cut to four
    // hexadecimal digits; invalid text gives 0.
    static quint16 ParseWord(const QString &firstField);

public slots:
    void SetActive(bool active);
    void ReceivedPacket(quint16 *packet);
    void SelectFile();
    void ExecuteFile();
    void ThreadSafeLog(QString text, uint level);

signals:
    void Log(QString text, quint32 level);

private:
    // Releases the transmit lock of an open block without sending it.
    void DropBlock(PacketBuf *&packet);

    PacketIntf *m_packetIntf;
    QWidget *m_page;
    QLineEdit *m_path;
    QString m_file;
    QMutex m_mutex;
};
