// Packs the debug core's HDL template tree into one of the archives the program embeds.
//
//   hdlpack <layout file> <source folder> <archive>
//
// The layout file lists the archive's entries in order, one a line: "folder <entry>/" for a folder
// entry (stored) or "file <entry> <source>" for a file (deflated) whose bytes come from <source>
// below the source folder; "#" starts a comment line. Shared sources appear once in the tree and
// under as many entries as the layout names. The archive is built in memory and saved under a
// temporary name that is then renamed, so a failed run leaves no half archive for the build.

#include "foundation/files/WholeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <private/qzipwriter_p.h>

#include <cstdio>

namespace {

int Fail(const QString &text)
{
    std::fprintf(stderr, "hdlpack: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return Fail(QStringLiteral("usage: hdlpack <layout file> <source folder> <archive>"));
    QFile layout(args.at(1));
    if (!layout.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(QStringLiteral("cannot read %1").arg(args.at(1)));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QZipWriter zip(&buffer);
        int lineNumber = 0;
        while (!layout.atEnd()) {
            const QString line = QString::fromUtf8(layout.readLine()).trimmed();
            ++lineNumber;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() == 2 && words.at(0) == QLatin1String("folder") && words.at(1).endsWith(QLatin1Char('/'))) {
                zip.setCompressionPolicy(QZipWriter::NeverCompress);
                zip.addDirectory(words.at(1));
            } else if (words.size() == 3 && words.at(0) == QLatin1String("file")) {
                QFile source(args.at(2) + QLatin1Char('/') + words.at(2));
                if (!source.open(QIODevice::ReadOnly))
                    return Fail(QStringLiteral("%1:%2: cannot read %3").arg(args.at(1)).arg(lineNumber).arg(source.fileName()));
                zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
                zip.addFile(words.at(1), source.readAll());
            } else {
                return Fail(QStringLiteral("%1:%2: not an entry line").arg(args.at(1)).arg(lineNumber));
            }
            if (zip.status() != QZipWriter::NoError)
                return Fail(QStringLiteral("cannot write %1").arg(args.at(3)));
        }
        zip.close();
        if (zip.status() != QZipWriter::NoError)
            return Fail(QStringLiteral("cannot write %1").arg(args.at(3)));
    }
    QString why;
    if (!WholeFile::Save(args.at(3), buffer.data(), &why))
        return Fail(QStringLiteral("cannot write %1: %2").arg(args.at(3), why));
    return 0;
}
