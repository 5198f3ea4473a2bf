// The software version file as a server may send it: parsed into the version tree; when the
// parser accepts it, the tree is written out again as a version file, and that file must parse
// into the same tree (each node's tag and the attributes it has or inherits) and give the same
// answer to the release search.

#include "FuzzSupport.h"

#include "app/version/VersionFileParser.h"
#include "app/version/VersionItem.h"
#include "app/version/VersionTree.h"

#include <QXmlStreamWriter>

namespace {

// One line per node, indented by depth: tag and the four inherited attributes.
void Describe(const VersionTreeNode *node, int depth, QStringList *lines)
{
    const VersionItem *item = node->Item();
    Fuzz::Require(item != nullptr, "every node of a parsed tree has its item");
    Fuzz::Require(depth <= VersionFileParser::MaxDepth + 1, "the tree is no deeper than the parser allows");
    lines->append(QString(depth, QLatin1Char(' ')) + QStringList{item->ItemType(), item->Name(), item->Version(),
                                                                 item->Release(), item->Build()}
                                                         .join(QLatin1Char('|')));
    for (const VersionTreeNode *child : node->Children())
        Describe(child, depth + 1, lines);
}

// Each node as an element of its tag that states all four attributes.
void Write(const VersionTreeNode *node, QXmlStreamWriter *writer)
{
    const VersionItem *item = node->Item();
    writer->writeStartElement(item->ItemType());
    writer->writeAttribute(QStringLiteral("Name"), item->Name());
    writer->writeAttribute(QStringLiteral("Version"), item->Version());
    writer->writeAttribute(QStringLiteral("Release"), item->Release());
    writer->writeAttribute(QStringLiteral("Build"), item->Build());
    for (const VersionTreeNode *child : node->Children())
        Write(child, writer);
    writer->writeEndElement();
}

// Text an XML file can carry as it is (QDom takes some characters the writer cannot write).
bool Writable(const QStringList &lines)
{
    for (const QString &line : lines) {
        for (const QChar c : line) {
            const ushort u = c.unicode();
            if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF || c.isSurrogate())
                return false;
        }
    }
    return true;
}

QString Search(VersionTree &tree, const QString &vendor, const QString &os, const QString &version)
{
    QString release;
    QString build;
    tree.Find(vendor, os, version, release, build);
    return release + QLatin1Char('/') + build;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    const QString input = Fuzz::WriteScratchFile(QStringLiteral("versions.xml"), Fuzz::Bytes(data, size));
    VersionTree first;
    const quint32 status = VersionFileParser(&first).ParseFile(input);
    Fuzz::Require(status == 0 || status == VersionFileParser::NotLoaded, "a file that opens is parsed or refused");
    if (status != 0)
        return 0;
    QStringList lines;
    Describe(first.Root(), 0, &lines);
    if (!Writable(lines))
        return 0;

    QByteArray again;
    {
        QXmlStreamWriter writer(&again);
        writer.writeStartDocument();
        Write(first.Root(), &writer);
        writer.writeEndDocument();
    }
    VersionTree second;
    Fuzz::Require(VersionFileParser(&second).ParseFile(Fuzz::WriteScratchFile(QStringLiteral("again.xml"), again)) == 0,
                  "a written version tree parses");
    QStringList secondLines;
    Describe(second.Root(), 0, &secondLines);
    Fuzz::Require(secondLines == lines, "parse, write, parse gives the same tree");
    const VersionItem *root = first.Root()->Item();
    for (const QStringList &wanted : {QStringList{"zevod", "windows", "10"},
                                      QStringList{root->Name(), root->Name(), root->Version()}})
        Fuzz::Require(Search(first, wanted[0], wanted[1], wanted[2]) == Search(second, wanted[0], wanted[1], wanted[2]),
                      "both trees answer the search alike");
    return 0;
}
