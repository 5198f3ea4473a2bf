// A firmware package as the program finds it beside itself: extracted into a folder that does not
// exist yet. A refusal leaves nothing new on disk (neither the folder nor anything beside it). An
// extraction leaves exactly the folder, whose files hold what Qt's own zip reader reads for them,
// and a second extraction into it is refused without changing it. The package's index, when
// there is one, is read too.

#include "FuzzSupport.h"

#include "maintenance/FirmwareIndex.h"
#include "maintenance/PackageArchive.h"
#include "support/TestFiles.h"

#include <QDir>

#include <private/qzipreader_p.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const QString package = Fuzz::WriteScratchFile(QStringLiteral("package.fu"), bytes);
    QTemporaryDir parent;
    Fuzz::Require(parent.isValid(), "a scratch folder");
    const QString target = parent.filePath(QStringLiteral("firmware"));

    PackageArchive archive;
    if (!archive.Extract(package, target)) {
        Fuzz::Require(!archive.Error().isEmpty(), "a refusal says why");
        Fuzz::Require(TestFiles::Tree(parent.path()).isEmpty(), "a refused package leaves nothing on disk");
        return 0;
    }
    Fuzz::Require(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                      == QStringList{QStringLiteral("firmware")},
                  "an extraction leaves only its folder");
    const QMap<QString, QByteArray> extracted = TestFiles::Tree(target);
    Fuzz::Require(extracted.size() <= 2 * PackageArchive::MaxEntries, "no more than the entries and their folders");

    // The plain reader agrees on every file it names plainly. It drops leading dots and a name's
    // closing '/' (which makes an entry a folder here) and trusts the file type of the attributes.
    QZipReader zip(package);
    for (const QZipReader::FileInfo &info : zip.fileInfoList()) {
        if (!info.isFile || !Fuzz::Ascii(info.filePath) || info.filePath.startsWith(QLatin1Char('.')))
            continue;
        const QString path = QDir::cleanPath(info.filePath);
        if (QFileInfo(target + QLatin1Char('/') + path).isDir())
            continue;
        // It takes the compression method from the local header: where that one differs from the
        // central directory's (which the extraction follows, checked by the CRC), it reads nothing.
        const QByteArray read = zip.fileData(info.filePath);
        if (read.size() != info.size)
            continue;
        if (extracted.value(path) != read)
            std::fprintf(stderr, "fuzz: %s: %d bytes extracted, %d read\n", qPrintable(path),
                         int(extracted.value(path).size()), int(read.size()));
        Fuzz::Require(extracted.value(path) == read, "each file holds what the zip reader reads");
    }

    // The folder holds files now: a second extraction is refused and changes nothing.
    if (!extracted.isEmpty()) {
        PackageArchive second;
        Fuzz::Require(!second.Extract(package, target), "no extraction into a folder with files");
        Fuzz::Require(TestFiles::Tree(parent.path()).size() == extracted.size() + 1
                          && TestFiles::Tree(target) == extracted,
                      "a refused second extraction leaves the folder as it was");
    }

    if (QFileInfo(target + QStringLiteral("/index.xml")).isFile()) {
        FirmwareIndex index;
        index.Read(target + QStringLiteral("/index.xml"));
    }
    return 0;
}
