/*
 * Opens a signal database with the decoder and copies it into plain structs, so that a test can
 * compare it with what VcdReference finds in the text or with the changes a writer was given. Read
 * does the whole walk and closes over nothing: the result stays usable after decoder and file are
 * gone. Text then turns a change list into one line for comparing.
 */
#pragma once

// Reads an imported signal database back: each signal's width, flags and value changes by name.

#include "VcdReference.h"

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include <algorithm>

namespace ImportedDatabase {

struct Signal
{
    QString name;
    quint32 id = 0;
    quint32 flags = 0;
    int width = 0;
    QVector<VcdReference::Change> changes;
};

struct Database
{
    int openResult = -1;
    quint64 samples = 0;
    quint64 captures = 0;
    quint64 trigger = 0;
    QMap<QString, Signal> signalMap;
    QVector<Signal> byId; // in the order of their ids
};

inline Database Read(const QString& path)
{
    Database db;
    SignalDataBaseDecoder decoder;
    SdfFileLocal file(path);
    db.openResult = decoder.Open(&file);
    // On a failed open only openResult is set; the other fields keep their defaults.
    if (db.openResult != 0)
        return db;
    db.samples = decoder.GetSamplesInfo()->GetNrOfSamples();
    db.captures = decoder.GetSamplesInfo()->GetNrOfCaptures();
    db.trigger = decoder.GetSamplesInfo()->GetTriggerPosition();
    const qint64 none = -1;
    for (SignalDefinition* d : decoder.GetSignalDefinitions()) {
        Signal s;
        s.name = d->GetName();
        s.id = d->GetId();
        s.flags = d->GetFlags();
        s.width = int(d->GetWidthInBits());
        const int bytes = (s.width + 7) / 8;
        SignalValueRequest request;
        request.signalId = d->GetId();
        request.sample = 0;
        request.level = 0;
        // GetValue starts the walk at sample 0 and GetNextValue carries it on until it returns
        // null.
        for (SignalValue* v = decoder.GetValue(&request); v; v = decoder.GetNextValue(&none)) {
            const uchar* data = v->GetData(0);
            s.changes.append(VcdReference::Change{
                quint64(v->GetSample()),
                data ? QByteArray(reinterpret_cast<const char*>(data), bytes) : QByteArray()});
        }
        // Of two signals with one name the map keeps the later; byId keeps both.
        db.signalMap.insert(d->GetName(), s);
        db.byId.append(s);
    }
    std::sort(db.byId.begin(), db.byId.end(),
              [](const Signal& a, const Signal& b) { return a.id < b.id; });
    return db;
}

// "time=hex,time=hex" of a signal's changes (value bytes written most significant first).
inline QString Text(const QVector<VcdReference::Change>& changes)
{
    QStringList parts;
    for (const VcdReference::Change& c : changes) {
        QByteArray be;
        for (int i = c.value.size() - 1; i >= 0; --i)
            be.append(c.value.at(i));
        QByteArray hex = be.toHex();
        // One digit is left standing: bytes 34 02 become "0234" and then "234", while a zero byte
        // becomes "0".
        int zeros = 0;
        while (zeros + 1 < hex.size() && hex.at(zeros) == '0')
            ++zeros;
        hex = hex.mid(zeros);
        parts.append(QStringLiteral("%1=%2").arg(c.time).arg(QString::fromLatin1(hex)));
    }
    return parts.join(',');
}

} // namespace ImportedDatabase
