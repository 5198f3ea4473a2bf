#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QTextStream;

// Decodes a signal database file held in memory and prints what a reader of it sees: the header,
// the definitions and index of each section, the SamplesInfo section and, on request, the entries
// of one signal at one folding level. Every read is bounded by the file; anything that breaks a
// rule of the format is collected as a problem.
class SdfDump
{
public:
    enum Result { Ok = 0, Unfinished = 2, Broken = 3 };

    explicit SdfDump(const QByteArray &file);

    // Prints the file; with a signal id and level also its decoded entries. Problems go to err.
    Result Print(QTextStream &out, QTextStream &err, std::optional<quint32> signal, int level);

private:
    struct Definition
    {
        quint32 id = 0;
        quint32 flags = 0;
        std::optional<quint32> source;
        quint32 width = 0;
        QVector<quint32> members;
        QByteArray name;
    };
    struct Block
    {
        quint64 offset = 0;
        quint64 start = 0;
        quint32 entries = 0;
    };

    // Reading at a position; each returns false (and records a problem) past the end of the file.
    bool ReadByte(qint64 &pos, quint8 *value, const char *what);
    bool ReadCompact(qint64 &pos, int fieldSize, quint64 *value, const char *what);
    bool ReadBytes(qint64 &pos, qint64 count, QByteArray *bytes, const char *what);
    void Problem(const QString &text);

    bool ReadHeader(QTextStream &out);
    bool ReadSection(QTextStream &out, quint64 offset);
    bool ReadSamplesInfo(QTextStream &out, quint64 offset);
    void PrintEntries(QTextStream &out, quint32 signal, int level);

    static QString Hex(const QByteArray &littleEndian);

    QByteArray m_file;
    QStringList m_problems;
    QVector<quint64> m_sections;
    std::optional<quint64> m_samplesInfo;
    QMap<quint32, Definition> m_definitions;
    // Blocks by (level, id), in the order in which the sections list them.
    QMap<QPair<int, quint32>, QVector<Block>> m_index;
    // The file holds no block at all (a database without rows).
    bool m_noValues = false;
};
