#pragma once

// A plain reader of VCD text for checking imports: every signal's value changes by full name,
// with x, z and every character other than 1 read as 0. Written for clarity, not speed.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace VcdReference {

struct Change
{
    quint64 time = 0;
    QByteArray value; // little-endian, (width + 7) / 8 bytes
    bool operator==(const Change& o) const { return time == o.time && value == o.value; }
};

struct Signal
{
    int width = 0;
    QByteArray id;                  // plain variable
    QMap<int, QByteArray> bitIds;   // bus declared bit by bit
    QVector<Change> changes;
};

inline QByteArray Bits(const QByteArray& text, int width)
{
    QByteArray v((width + 7) / 8, '\0');
    for (int i = 0; i < text.size() && i < width; ++i) {
        if (text.at(text.size() - 1 - i) == '1')
            v[i / 8] = char(quint8(v[i / 8]) | (1u << (i % 8)));
    }
    return v;
}

inline QMap<QString, Signal> Read(const QByteArray& text)
{
    QMap<QString, Signal> signalMap;
    const QList<QByteArray> lines = text.split('\n');
    int n = 0;
    // Header: statements end with the word $end.
    QStringList scopes;
    QList<QByteArray> words;
    bool ended = false;
    for (; n < lines.size() && !ended; ++n) {
        for (const QByteArray& w : lines[n].simplified().split(' ')) {
            if (w.isEmpty())
                continue;
            words.append(w);
            if (w != "$end" || words.size() < 2)
                continue;
            if (words[0] == "$scope") {
                scopes.append(QString::fromUtf8(words[2]));
            } else if (words[0] == "$upscope") {
                scopes.removeLast();
            } else if (words[0] == "$enddefinitions") {
                ended = true;
            } else if (words[0] == "$var") {
                QString name = QStringLiteral("/") + (scopes.isEmpty() ? QString() : scopes.join('/') + '/') +
                               QString::fromUtf8(words[4]);
                const int width = words[2].toInt();
                if (words.size() == 7 && width == 1) {
                    QByteArray range = words[5];
                    const int open = range.lastIndexOf('[');
                    if (open != 0)
                        name += QString::fromUtf8(open < 0 ? range : range.left(open));
                    if (open > 0)
                        range = range.mid(open);
                    range.replace("[", "").replace("]", "");
                    bool ok = false;
                    const int bit = range.toInt(&ok);
                    Signal& s = signalMap[name];
                    s.bitIds[ok ? bit : 0] = words[3];
                    s.width = s.bitIds.size();
                } else {
                    Signal& s = signalMap[name];
                    s.width = width;
                    s.id = words[3];
                }
            }
            words.clear();
        }
    }
    // Values: each identifier's last report; a signal gets a value at the end of every time
    // step in which one of its identifiers was reported.
    QHash<QByteArray, QByteArray> current;
    QSet<QByteArray> reported;
    quint64 time = 0;
    auto endStep = [&]() {
        for (auto it = signalMap.begin(); it != signalMap.end(); ++it) {
            Signal& s = it.value();
            QByteArray value;
            if (s.bitIds.isEmpty()) {
                if (!reported.contains(s.id))
                    continue;
                value = Bits(current.value(s.id), s.width);
            } else {
                bool any = false;
                QByteArray bits(s.width, '0');
                for (auto b = s.bitIds.cbegin(); b != s.bitIds.cend(); ++b) {
                    any = any || reported.contains(b.value());
                    if (current.value(b.value()).endsWith('1'))
                        bits[s.width - 1 - b.key()] = '1';
                }
                if (!any)
                    continue;
                value = Bits(bits, s.width);
            }
            if (s.changes.isEmpty() || s.changes.last().value != value)
                s.changes.append(Change{time, value});
        }
        reported.clear();
    };
    for (; n < lines.size(); ++n) {
        const QByteArray line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith('$'))
            continue;
        if (line.startsWith('#')) {
            endStep();
            time = line.mid(1).toULongLong();
        } else if (line.startsWith('b')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            current[parts[1]] = parts[0].mid(1);
            reported.insert(parts[1]);
        } else {
            current[line.mid(1)] = line.left(1);
            reported.insert(line.mid(1));
        }
    }
    endStep();
    // A signal never reported reads 0 from the start.
    for (Signal& s : signalMap) {
        if (s.changes.isEmpty())
            s.changes.append(Change{0, QByteArray((s.width + 7) / 8, '\0')});
    }
    return signalMap;
}

} // namespace VcdReference
