#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QDomElement;
class WdfSignalTable;

// Reads and checks one legacy header file (XML) into its working values and the decoder's
// signal table. One object per read.
class WdfHeaderFile
{
public:
    static constexpr quint32 kMaxWidth = 16384;
    static constexpr int kMaxLevels = 256;
    // A header larger than this is refused unread.
    static constexpr qint64 kMaxHeaderBytes = qint64(64) << 20;
    static constexpr quint32 kFirstId = 64;
    static constexpr quint32 kIdLimit = 1u << 24;

    WdfHeaderFile(WdfSignalTable* table, QHash<quint32, QString>* signalFiles);

    // Sets the header path and derives its folder (the part before the last "/", "." without).
    void SetPath(const QString& path);
    void Reset();
    quint32 Read(bool quiet);

    // The names of a files text: braces removed, split at "," keeping empty names.
    static QStringList FileNames(const QString& files);

    QString folder;
    QString path;
    qint32 blockSize = 1;
    QString timingFile;
    qint32 timescale = 0;
    qint64 samplesNr = 0;
    qint64 captures = 1;
    qint64 triggerPosition = -1;
    quint8 signalEncoding = 0;
    quint8 folding = 0;

private:
    quint32 ReadChildren(const QDomElement& root, bool quiet);
    quint32 ReadSignal(const QDomElement& element, bool quiet);
    quint32 CheckDataFiles(const QString& files, bool quiet) const;
    static quint32 Refuse(const QString& text);

    WdfSignalTable* m_table;
    QHash<quint32, QString>* m_signalFiles;
};
