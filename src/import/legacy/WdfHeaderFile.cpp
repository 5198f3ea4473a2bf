/*
 * Parses a legacy XML header, checks it and collects its settings and signal definitions. SetPath
 * must come before Read, since the path is opened there and the folder is put before the data file
 * names. Read resets the working values, verifies the root element and passes its children to
 * ReadChildren, which hands each signal to ReadSignal. A signal enters the caller's table and file
 * map only after its marker, width and data files have passed. The first non-zero status ends the
 * read and is returned unchanged.
 */
#include "import/legacy/WdfHeaderFile.h"

#include "foundation/messages/VelMsgBox.h"
#include "foundation/files/XmlInputGuard.h"
#include "import/legacy/WdfHeader.h"
#include "import/legacy/WdfSignalTable.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kTitle = QStringLiteral("WDF Header File Error");

// The attribute's text when it is present and not empty.
bool Attribute(const QDomElement& element, const QString& name, QString* text)
{
    *text = element.attribute(name);
    // An absent attribute reads as an empty string, so absent and empty count alike and the
    // caller's default stays. The text is overwritten in both cases, so use it only after a true
    // result.
    return !text->isEmpty();
}

// Text that is no decimal number, such as "12ns", or does not fit 32 bits gives 0. For block size,
// marker and width, 0 is outside the accepted range, so bad text there is refused by the range
// check.
qint32 Int(const QString& text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

quint32 UInt(const QString& text)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 10);
    return ok ? value : 0;
}

// A name that stays inside the database folder.
bool IsPlainName(const QString& name)
{
    // The ".." test works anywhere in the name, so "a..b" is refused too. An empty name passes
    // here; for a data file it then stands for the folder itself, which CheckDataFiles rejects.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

} // namespace

WdfHeaderFile::WdfHeaderFile(WdfSignalTable* table, QHash<quint32, QString>* signalFiles)
    : m_table(table), m_signalFiles(signalFiles)
{
}

void WdfHeaderFile::SetPath(const QString& headerPath)
{
    path = headerPath;
    const int slash = headerPath.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QStringLiteral(".") : headerPath.left(slash);
}

void WdfHeaderFile::Reset()
{
    // These values remain for whatever the header does not state. Path and folder are left alone,
    // so Read can reset after SetPath.
    blockSize = 1;
    timingFile.clear();
    timescale = 0;
    samplesNr = 0;
    captures = 1;
    triggerPosition = -1;
    signalEncoding = 0;
    folding = 0;
}

QStringList WdfHeaderFile::FileNames(const QString& files)
{
    QString text = files;
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));
    // "{a,b}" gives "a" and "b". Spaces are not trimmed, and an empty text gives one empty name
    // rather than an empty list.
    return text.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

quint32 WdfHeaderFile::Refuse(const QString& text)
{
    // The quiet flag is not passed here: content errors show their box in a quiet read as well,
    // while failures to open or find a file obey the flag.
    VelMsgBox::critical(nullptr, kTitle, text, QMessageBox::Ok);
    return WdfStatus::kHeaderInvalid;
}

quint32 WdfHeaderFile::Read(bool quiet)
{
    Reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (!quiet)
            VelMsgBox::critical(nullptr, kTitle, QStringLiteral("Failed to open header file.\n"),
                                QMessageBox::Ok);
        return WdfStatus::kHeaderNotReadable;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!XmlInputGuard::SetContent(&document, &file, {kMaxHeaderBytes}, &message, &line, &column)) {
        return Refuse(QStringLiteral("%1\n\nLine : %2\nColumn : %3\n")
                          .arg(message)
                          .arg(line)
                          .arg(column));
    }
    const QDomElement root = document.documentElement();
    // Both the root's name and its identifier must match, so well-formed XML of another kind stops
    // here before the signal table is touched.
    if (root.tagName() != QLatin1String("Cfg") ||
        root.attribute(QStringLiteral("UUID")) != QLatin1String("e48e0142-400a-11e4-8514-164230d1df67")) {
        VelMsgBox::critical(nullptr, QStringLiteral("Error"), QStringLiteral("Invalid .wdf header File"),
                            QMessageBox::Ok);
        return WdfStatus::kHeaderInvalid;
    }
    const quint32 status = ReadChildren(root, quiet);
    file.close();
    return status;
}

quint32 WdfHeaderFile::ReadChildren(const QDomElement& root, bool quiet)
{
    QString text;
    // Elements are handled in document order and unknown tags are skipped. No section is required:
    // without FileFormat, for instance, the block size stays 1.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("FileFormat")) {
            // 256 has zero in its low 8 bits and is refused; 260 passes and later counts as 4 KiB.
            if (Attribute(e, QStringLiteral("BlockSize"), &text))
                blockSize = Int(text);
            // Blocks are 1 to 255 KiB (the low 8 bits); none is no size to read blocks by.
            if (quint8(blockSize) == 0)
                return Refuse(QStringLiteral("Invalid block size %1\n").arg(blockSize));
        } else if (tag == QLatin1String("Samples")) {
            if (Attribute(e, QStringLiteral("Nr"), &text))
                samplesNr = Int(text);
            if (Attribute(e, QStringLiteral("Captures"), &text))
                captures = Int(text);
            if (Attribute(e, QStringLiteral("TriggerPosition"), &text))
                triggerPosition = Int(text);
        } else if (tag == QLatin1String("Timing")) {
            if (Attribute(e, QStringLiteral("Timescale"), &text))
                timescale = Int(text);
            if (Attribute(e, QStringLiteral("File"), &text)) {
                if (!IsPlainName(text))
                    return Refuse(QStringLiteral("Invalid file name %1\n").arg(text));
                // The timing file is only named here; unlike the signals' data files, it is not
                // looked for on disk.
                timingFile = QStringLiteral("%1/%2").arg(folder, text);
            }
        } else if (tag == QLatin1String("Signals")) {
            // Only the low 8 bits are kept, so 257 is stored as 1.
            if (Attribute(e, QStringLiteral("SignalEncoding"), &text))
                signalEncoding = quint8(UInt(text));
            if (Attribute(e, QStringLiteral("Folding"), &text))
                folding = quint8(UInt(text));
            for (QDomElement s = e.firstChildElement(QStringLiteral("Signal")); !s.isNull();
                 s = s.nextSiblingElement(QStringLiteral("Signal"))) {
                const quint32 status = ReadSignal(s, quiet);
                if (status != 0)
                    return status;
            }
        }
    }
    return 0;
}

quint32 WdfHeaderFile::ReadSignal(const QDomElement& element, bool quiet)
{
    QString text;
    WdfSignal signal;
    qint32 marker = 0;
    // Without a usable marker the value stays or becomes 0, which the check below refuses as less
    // than 64.
    if (Attribute(element, QStringLiteral("Marker"), &text))
        marker = Int(text);
    // Codes below 64 are commands; a repeated marker would take another signal's values; the
    // file tables hold ids below 2^24.
    if (marker < qint32(kFirstId) || quint32(marker) >= kIdLimit || m_table->Find(marker))
        return Refuse(QStringLiteral("Invalid signal marker %1\n").arg(marker));
    signal.SetId(quint32(marker));
    if (Attribute(element, QStringLiteral("Name"), &text))
        signal.SetName(text);
    qint32 width = 0;
    if (Attribute(element, QStringLiteral("Width"), &text))
        width = Int(text);
    if (width < 1 || quint32(width) > kMaxWidth)
        return Refuse(QStringLiteral("Invalid signal width %1\n").arg(width));
    // The encoding is still the default 0 here, so the value and snapshot sizes equal the plain
    // width.
    signal.SetGeometry(quint32(width), 0, 0);
    if (Attribute(element, QStringLiteral("Swap"), &text))
        signal.SetSwap(UInt(text));
    if (Attribute(element, QStringLiteral("Signed"), &text))
        signal.SetSigned(UInt(text));
    if (Attribute(element, QStringLiteral("Parent"), &text)) {
        // The parent is not looked up, so a signal may come before its parent in the header.
        signal.SetParent(quint32(Int(text)));
        signal.SetHasParent(1);
    } else {
        signal.SetHasParent(0);
        signal.SetParent(0xFFFFFFFFu);
    }
    QString files;
    Attribute(element, QStringLiteral("Files"), &files);
    // Checked before anything is stored, so a signal with a bad file list adds no entry of its
    // own.
    const quint32 status = CheckDataFiles(files, quiet);
    if (status != 0)
        return status;
    // Stored as written, braces included; WdfHeader::BuildFileTables splits it again with
    // FileNames.
    m_signalFiles->insert(signal.Id(), files);
    // Bits are not expanded: automatically numbered members could take ids that later signals in
    // the header use.
    m_table->AddWithId(signal, false);
    return 0;
}

quint32 WdfHeaderFile::CheckDataFiles(const QString& files, bool quiet) const
{
    const QStringList names = FileNames(files);
    // A level has 8 bits in WdfHeader::Key, so level 256 would share the key of level 0.
    if (names.size() > kMaxLevels)
        return Refuse(QStringLiteral("Too many data files %1\n").arg(names.size()));
    for (const QString& name : names) {
        if (!IsPlainName(name))
            return Refuse(QStringLiteral("Invalid file name %1\n").arg(name));
        const QString filePath = QStringLiteral("%1/%2").arg(folder, name);
        const QFileInfo info(filePath);
        if (!info.exists()) {
            if (!quiet)
                VelMsgBox::critical(nullptr, kTitle, QStringLiteral("Failed to find wdf file %1\n").arg(name),
                                    QMessageBox::Ok);
            return WdfStatus::kDataFileMissing;
        }
        QFile file(filePath);
        // Opening the file tests that it can really be read; the handle closes at the end of each
        // pass.
        if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
            if (!quiet)
                VelMsgBox::critical(nullptr, kTitle, QStringLiteral("Failed to open wdf file \n"),
                                    QMessageBox::Ok);
            return WdfStatus::kDataFileNotReadable;
        }
    }
    return 0;
}
