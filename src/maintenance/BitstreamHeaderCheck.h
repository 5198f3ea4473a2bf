#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Checks an FPGA configuration bitstream before it becomes a package image: finds the sync
// pattern, parses the text header before it into variables and checks the user id, compression
// and encryption. Problems are shown in message boxes; a wrong or missing variable can be passed
// over with Ignore. WriteImage writes the bitstream from the sync pattern on (without the header).
class BitstreamHeaderCheck
{
public:
    BitstreamHeaderCheck();

    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    void SetUserId(const QString &userId) { m_userId = userId; }

    bool Check();
    // 0, or -1 when the destination cannot be written in full.
    int WriteImage(const QString &destination);

    // The header's variables of the last successful sync-pattern search, in header order.
    QList<QPair<QString, QString>> Variables() const { return m_variables; }
    static QByteArray SyncPattern();

private:
    enum AskKind { IgnoreAbort = 0, Critical = 1 };

    bool ReadFile();
    int FindSyncPattern() const;
    bool FindVariable(const QString &name, QPair<QString, QString> *variable) const;
    int CheckVariable(const QString &name, const QString &expected);
    int Ask(int kind, const QString &title, const QString &text) const;
    void ParseHeader(const QByteArray &header);

    QString m_fileName;
    QString m_userId;
    QByteArray m_syncPattern;
    QByteArray m_fileData;
    QList<QPair<QString, QString>> m_variables;
    int m_syncOffset = -1;
};
