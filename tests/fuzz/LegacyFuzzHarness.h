#pragma once

// One input through the legacy database reader: its first byte picks the header reader (with
// the decoder walking every signal), the block decoder, or a whole conversion whose two data
// files are the input. Returns what went wrong, empty when the reader kept its promises: a
// status or a readable database, never a crash, no database left after a failure. Shared by the
// libFuzzer target and the seeded-mutator run of the normal tests.

#include "foundation/messages/VelMsgBox.h"
#include "import/legacy/CWdfDataBlockDecoder.h"
#include "import/legacy/CWdfDecoder.h"
#include "import/legacy/Wdf2Sdf.h"
#include "import/legacy/WdfHeader.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace LegacyFuzz {

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline QString Header(const QByteArray& body)
{
    return QStringLiteral("<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\">") + QString::fromLatin1(body) +
           QStringLiteral("</Cfg>");
}

// Every signal walked from its first list on, a bounded number of steps.
inline void WalkAll(CWdfDecoder* decoder)
{
    const qint64 samples = decoder->Header().SamplesNr;
    for (const WdfSignal* s : decoder->SignalTable().Order()) {
        decoder->SetRange(0, samples > 0 ? quint64(samples) - 1 : 0);
        decoder->SelectSignal(s->Id());
        int steps = 0;
        for (CWdfSignalListBase* l = decoder->FindFirst(); l && steps < 5000; l = decoder->Next(), ++steps)
            for (CWdfSignalValDecBase* v = l->FirstValue(); v; v = l->NextValue())
                (void)v->Data();
        decoder->SetResolution(7);
        decoder->FindAt(samples > 1 ? quint64(samples) / 2 : 0);
        decoder->Previous();
        WdfFindNextChange(decoder, 0, s->Id());
        WdfFindPreviousChange(decoder, samples > 1 ? quint64(samples) - 1 : 0, s->Id());
    }
}

inline QString Run(const QByteArray& input, const QString& folder)
{
    VelMsgBox::SetShowDialogs(false);
    if (input.isEmpty())
        return {};
    const int mode = quint8(input.at(0)) % 3;
    const QByteArray payload = input.mid(1);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/db");
    const QString db = folder + "/db";
    if (mode == 0) {
        WriteFile(db + "/h.hdf", payload);
        WriteFile(db + "/a-0.wdf", QByteArray(2048, '\x40'));
        WriteFile(db + "/a-1.wdf", QByteArray::fromHex("0203000000000000004001") + QByteArray(1013, 0));
        CWdfDecoder decoder;
        if (decoder.Open(db, false) == 0)
            WalkAll(&decoder);
        return {};
    }
    if (mode == 1) {
        if (payload.size() < 3)
            return {};
        WdfSignalTable table;
        WdfHeader header;
        header.SignalTable = &table;
        header.SignalEncoding = quint8(payload.at(1)) & 1;
        WdfSignal s;
        s.SetId(64 + quint8(payload.at(2)) % 100);
        s.SetGeometry(1 + quint8(payload.at(0)), 0, 0);
        table.AddWithId(s, true); // with bit members
        header.BlockCounts[WdfHeader::Key(s.Id(), 0)] = 1;
        header.BlockCounts[WdfHeader::Key(s.Id(), 1)] = 1;
        const std::vector<quint8> bytes(payload.begin() + 3, payload.end());
        CWdfDataBlockDecoderRaw raw;
        raw.Init(&header, s.Id(), 0);
        CWdfDataBlockDecoderFolded folded;
        folded.Init(&header, s.Id(), 1);
        CWdfDecodedBlockRaw rawBlock;
        CWdfDecodedBlockFolded foldedBlock;
        for (int again = 0; again < 2; ++again) { // the second decoding recycles
            rawBlock.Reset();
            foldedBlock.Reset();
            raw.Decode(bytes.data(), quint32(bytes.size()), &rawBlock);
            folded.Decode(bytes.data(), quint32(bytes.size()), &foldedBlock);
            for (CWdfSignalListBase* l = rawBlock.First(); l; l = rawBlock.Next())
                for (CWdfSignalValDecBase* v = l->FirstValue(); v; v = l->NextValue())
                    (void)v->Data();
            rawBlock.Last();
        }
        return {};
    }
    // A conversion: the input's halves are the two data files.
    const int half = payload.size() / 2;
    WriteFile(db + "/d64.wdf", payload.left(half));
    WriteFile(db + "/d200.wdf", payload.mid(half));
    WriteFile(db + "/run.hdf", Header("<FileFormat BlockSize=\"1\"/><Samples Nr=\"5000\"/><Signals>"
                                      "<Signal Marker=\"64\" Name=\"a\" Width=\"5\" Files=\"{d64.wdf}\"/>"
                                      "<Signal Marker=\"200\" Name=\"b\" Width=\"70\" Files=\"{d200.wdf}\"/>"
                                      "</Signals>").toUtf8());
    const QString target = folder + "/db.sdf";
    Wdf2Sdf converter;
    converter.SetHdfFile(db + "/run.hdf");
    converter.SetSdfFile(target);
    const qint32 status = converter.Convert();
    if (status != 0)
        return QFile::exists(target) ? QStringLiteral("a failed conversion left its database") : QString();
    SignalDataBaseDecoder decoder;
    SdfFileLocal file(target);
    if (decoder.Open(&file) != 0)
        return QStringLiteral("a converted database does not open");
    return {};
}

} // namespace LegacyFuzz
