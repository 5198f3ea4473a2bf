#pragma once

#include "probe/access/MMRAccessEntry.h"

#include <QObject>
#include <QString>

class MessageDispatcher;
class MMRAccess;
class QLineEdit;
class QWidget;

// The "MMR Access" tab: single register writes and reads by hand, and register scripts (".mmr"
// files: one "wr reg value", "wrm reg value mask" or "rd reg" per line, numbers in hexadecimal).
class DebugMMRAccess : public QObject
{
    Q_OBJECT
public:
    DebugMMRAccess(MMRAccess *access, MessageDispatcher *dispatcher, QWidget *page);

    // The dispatcher is not needed: the replies of "rd" lines travel the link like any other.

    // One script line. Returns an empty text with the entry, or the message that refuses the line
    // (an unknown command word, or fewer fields than the command needs).
    static QString ParseLine(const QString &line, int lineNumber, MMRAccessEntry *entry);

public slots:
    void Write();
    void Read();
    void SelectFile();
    void ExecuteFile();

signals:
    void Log(QString text, quint32 level);

private:
    MMRAccess *m_access;
    QWidget *m_page;
    QLineEdit *m_writeAddress;
    QLineEdit *m_writeData;
    QLineEdit *m_readAddress;
    QLineEdit *m_readData;
    QLineEdit *m_path;
    QString m_file;
};
