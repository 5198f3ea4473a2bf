#pragma once

// A plain reader of VCD text for checking imports: every signal's value changes, with x, z and
// every character other than 1 read as 0. Written for clarity, not speed. Signals come in the
// order the import numbers them: a scope's variables, then its child scopes, depth first.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace VcdReference {

struct Change
{
    quint64 time = 0;
    QByteArray value; // little-endian, (width + 7) / 8 bytes
    bool operator==(const Change& o) const { return time == o.time && value == o.value; }
};

struct Signal
{
    QString name;
    int width = 0;
    QByteArray id;                  // plain variable
    QMap<int, QByteArray> bitIds;   // bus declared bit by bit
    QVector<Change> changes;
};

struct File
{
    QVector<Signal> signalList; // in the import's order
    quint64 lastTime = 0;       // of the last time line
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

namespace Detail {

struct Scope
{
    QString path; // "/top/sub", empty for the root
    QVector<Signal> vars;
    QHash<QString, int> firstByName;
    std::vector<std::unique_ptr<Scope>> children;
};

inline void Flatten(const Scope& scope, QVector<Signal>* out)
{
    for (Signal s : scope.vars) {
        s.name = scope.path + '/' + s.name;
        out->append(s);
    }
    for (const auto& child : scope.children)
        Flatten(*child, out);
}

// One header statement: its words without the closing $end.
inline void Statement(const QList<QByteArray>& words, std::vector<Scope*>* open, bool* ended)
{
    Scope* scope = open->back();
    if (words[0] == "$scope") {
        auto child = std::make_unique<Scope>();
        child->path = scope->path + '/' + QString::fromUtf8(words[2]);
        open->push_back(child.get());
        scope->children.push_back(std::move(child));
    } else if (words[0] == "$upscope") {
        open->pop_back();
    } else if (words[0] == "$enddefinitions") {
        *ended = true;
    } else if (words[0] == "$var") {
        QString name = QString::fromUtf8(words[4]);
        const int width = words[2].toInt();
        if (words.size() == 6 && width == 1) {
            // One bit of a bus: "d [3]"; what stands before the last "[" belongs to the name.
            QByteArray range = words[5];
            const int open = range.lastIndexOf('[');
            if (open != 0)
                name += QString::fromUtf8(open < 0 ? range : range.left(open));
            if (open > 0)
                range = range.mid(open);
            range.replace("[", "").replace("]", "");
            bool ok = false;
            const int bit = range.toInt(&ok);
            if (!scope->firstByName.contains(name)) {
                scope->firstByName.insert(name, scope->vars.size());
                scope->vars.append(Signal{name, 0, words[3], {}, {}});
            }
            Signal& s = scope->vars[scope->firstByName.value(name)];
            s.bitIds[ok ? bit : 0] = words[3];
            s.width = s.bitIds.size();
        } else {
            if (!scope->firstByName.contains(name))
                scope->firstByName.insert(name, scope->vars.size());
            scope->vars.append(Signal{name, width, words[3], {}, {}});
        }
    }
}

} // namespace Detail

// Expects a file the import takes: no checks of its own.
inline File ReadFile(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    int n = 0;
    // Header: statements end with the word $end; the last one may end with the file.
    Detail::Scope root;
    std::vector<Detail::Scope*> open{&root};
    QList<QByteArray> words;
    bool ended = false;
    for (; n < lines.size() && !ended; ++n) {
        for (const QByteArray& w : lines[n].simplified().split(' ')) {
            if (w.isEmpty() || ended)
                continue;
            if (w == "$end" && !words.isEmpty()) {
                Detail::Statement(words, &open, &ended);
                words.clear();
            } else {
                words.append(w);
            }
        }
    }
    if (!ended && !words.isEmpty())
        Detail::Statement(words, &open, &ended);
    File file;
    Detail::Flatten(root, &file.signalList);
    QVector<Signal>& signalList = file.signalList;

    // Values: each identifier's last report; a signal gets a value at the end of every time
    // step in which one of its identifiers was reported. Within one step the last value holds.
    QHash<QByteArray, QByteArray> current;
    QSet<QByteArray> reported;
    quint64 time = 0;
    auto endStep = [&]() {
        for (Signal& s : signalList) {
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
            QVector<Change>& c = s.changes;
            if (!c.isEmpty() && c.last().time == time) {
                c.last().value = value;
                if (c.size() > 1 && c[c.size() - 2].value == value)
                    c.removeLast();
            } else if (c.isEmpty() || c.last().value != value) {
                c.append(Change{time, value});
            }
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
            current[parts.value(1)] = parts[0].mid(1);
            reported.insert(parts.value(1));
        } else {
            current[line.mid(1)] = line.left(1);
            reported.insert(line.mid(1));
        }
    }
    endStep();
    file.lastTime = time;
    // A signal never reported reads 0 from the start.
    for (Signal& s : signalList) {
        if (s.changes.isEmpty())
            s.changes.append(Change{0, QByteArray((s.width + 7) / 8, '\0')});
    }
    return file;
}

// The signals by full name (for files whose names are unique).
inline QMap<QString, Signal> Read(const QByteArray& text)
{
    QMap<QString, Signal> signalMap;
    for (const Signal& s : ReadFile(text).signalList)
        signalMap.insert(s.name, s);
    return signalMap;
}

} // namespace VcdReference
