// A settings bundle as the import opens it: the archive check runs before Qt's ZIP reader, and for
// an archive the check passes the reader must give every file as the check inflated it. The
// viewer settings stream (the input itself, and each "Global.cfg" of a bundle) reads only plain
// values, and what it read is written and read again to the same bytes.

#include "FuzzSupport.h"

#include "foundation/files/ZipDirectory.h"
#include "viewer/shell/settings/SettingsExportImport.h"
#include "viewer/shell/settings/SettingsStream.h"

#include <QBuffer>
#include <private/qzipreader_p.h>

namespace {

void CheckStream(const QByteArray &bytes)
{
    SettingsStream::Pairs pairs;
    if (!SettingsStream::Read(bytes, &pairs))
        return;
    for (const auto &pair : pairs)
        Fuzz::Require(SettingsStream::IsPlain(pair.second), "only plain values are read");
    const QByteArray written = SettingsStream::Write(pairs);
    SettingsStream::Pairs again;
    Fuzz::Require(SettingsStream::Read(written, &again), "what was read is written readably");
    Fuzz::Require(SettingsStream::Write(again) == written, "read, write and read give the same stream");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    CheckStream(bytes);

    ZipDirectory directory;
    if (!directory.Read(bytes, SettingsExportImport::ArchiveLimits))
        return 0;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QZipReader reader(&buffer);
    const QVector<QZipReader::FileInfo> files = reader.fileInfoList();
    Fuzz::Require(files.size() == directory.Entries().size(), "the reader lists the entries the check passed");
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files[i].filePath;
        // The reader lists a name without its leading dots and slashes but looks the data up by
        // the name as written (so it reads nothing for "/Note.txt", which the import's size check
        // takes as an unreadable part), and decodes names in the local 8-bit encoding: plain
        // names are compared.
        if (!files[i].isFile || path != directory.Entries()[i].name || !Fuzz::Ascii(path))
            continue;
        // The reader gives the first entry of a name.
        int first = 0;
        while (directory.Entries()[first].name != path)
            ++first;
        const QByteArray read = reader.fileData(path);
        Fuzz::Require(read == directory.Entries()[first].data, "the reader gives what the check inflated");
        if (path == QLatin1String("Global.cfg"))
            CheckStream(read);
    }
    return 0;
}
