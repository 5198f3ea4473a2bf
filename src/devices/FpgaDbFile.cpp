/*
 * Converts between the device database and its XML files by way of a DOM document. Read builds
 * families and parts from the index file without any pins; LoadPins fills in the pins of one part
 * name later, when a pin query asks for them. Write goes the other way: it opens the index file
 * first, saves the pin files while it builds the index document, and commits the index last. The
 * presence of an attribute can carry meaning as well as its value, so LoadPins and WritePinFile
 * have to agree on the attributes they use.
 */
#include "devices/FpgaDbFile.h"

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPinMgt.h"
#include "foundation/files/WholeFile.h"

#include <QDomDocument>
#include <QFile>

namespace {

// Looked for as a substring of the name as the index file spells it, before SetName translates it,
// so "Spartan-7 - Automotive" is skipped as well.
const QString SkippedFamily = QStringLiteral("Spartan-7");
// A part's "PinTable" in the index file: "Authored" marks a pin file laid out by rule (any other
// value, or none, a table converted from the vendor's).
const QString AuthoredPinTable = QStringLiteral("Authored");

// Parses the whole file; the document element is left in *root.
quint32 ParseFile(const QString &path, QDomDocument *document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return FpgaDbFile::ErrorCannotOpen;
    if (!document->setContent(&file, false))
        return FpgaDbFile::ErrorNotWellFormed;
    return FpgaDbFile::Success;
}

// Gives 0 for an attribute that is missing or not a decimal number: a missing one reads as an
// empty text, which toInt rejects.
int IntAttribute(const QDomElement &element, const QString &name)
{
    bool ok = false;
    const int value = element.attribute(name).toInt(&ok, 10);
    return ok ? value : 0;
}

QByteArray DocumentText(const QDomDocument &document)
{
    return document.toString(1).toUtf8();
}


} // namespace

FpgaDbFile::FpgaDbFile(FpgaDb *database, const QString &path)
    : m_database(database), m_path(path)
{
}

quint32 FpgaDbFile::Read()
{
    QDomDocument document;
    // The whole file is parsed before the first family is added, so a file that cannot be opened
    // or parsed leaves the database as it was.
    const quint32 status = ParseFile(m_path, &document);
    if (status != Success)
        return status;

    const QDomElement root = document.documentElement();
    for (QDomElement familyElement = root.firstChildElement(); !familyElement.isNull();
         familyElement = familyElement.nextSiblingElement()) {
        const QString name = familyElement.attribute(QStringLiteral("Name"));
        if (name.contains(SkippedFamily))
            continue;
        auto *family = new FpgaFamily;
        family->SetName(name);
        for (QDomElement partElement = familyElement.firstChildElement(); !partElement.isNull();
             partElement = partElement.nextSiblingElement()) {
            auto *fpga = new Fpga;
            fpga->SetDevice(partElement.attribute(QStringLiteral("Device")));
            fpga->SetPackage(partElement.attribute(QStringLiteral("Package")));
            fpga->SetSpeedGrade(partElement.attribute(QStringLiteral("SpeedGrade")));
            fpga->SetTileType(partElement.attribute(QStringLiteral("TileType")));
            fpga->SetPart(partElement.attribute(QStringLiteral("Part")));
            // A missing attribute reads as an empty text and so means not authored; Write leaves
            // it out for such parts.
            fpga->SetPinTableAuthored(partElement.attribute(QStringLiteral("PinTable")) == AuthoredPinTable);
            family->AddFpga(fpga);
        }
        // Added only once it is named, because AddFamily sorts by name. Nothing is merged: reading
        // a second index that has the same family gives two entries of that name.
        m_database->AddFamily(family);
    }
    return Success;
}

// Letter case counts here, unlike in FpgaList::FindPart. The part found stays owned by its family.
Fpga *FpgaDbFile::FindFpga(const QString &part) const
{
    for (FpgaFamily *family : m_database->Families()) {
        for (Fpga *fpga : family->Fpgas()) {
            if (fpga->Part() == part)
                return fpga;
        }
    }
    return nullptr;
}

quint32 FpgaDbFile::LoadPins(const QString &part)
{
    // Every part of that name still without pins gets its own copy of the file's pins: a part
    // listed twice would otherwise never get pins, and the first one would get them again on each
    // request of the second.
    QList<Fpga *> targets;
    // Looks at m_pins directly instead of calling Pins(): on a part without pins that query emits
    // UsingPart, which leads straight back into this method.
    for (FpgaFamily *family : m_database->Families()) {
        for (Fpga *fpga : family->Fpgas()) {
            if (fpga->Part() == part && fpga->m_pins.isEmpty())
                targets.append(fpga);
        }
    }
    // Either no part has this name or all of them hold pins already, so the file is not opened.
    // Past this point there is at least one target to take over the parsed pins.
    if (targets.isEmpty())
        return Success;

    const QString path = PinFilePath(part);
    if (path.isEmpty())
        return ErrorCannotOpen;
    QDomDocument document;
    const quint32 status = ParseFile(path, &document);
    if (status != Success)
        return status;

    QList<FpgaPin *> pins;
    const QDomElement root = document.documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        FpgaPin *pin = nullptr;
        // The presence of the attribute, not its value, makes a transceiver pin: MgtPinType="0"
        // still gives an FpgaPinMgt.
        if (element.hasAttribute(QStringLiteral("MgtPinType"))) {
            auto *mgt = new FpgaPinMgt;
            mgt->SetPolarity(IntAttribute(element, QStringLiteral("Polarity")));
            mgt->SetMgtPinIndex(IntAttribute(element, QStringLiteral("MgtPinIndex")));
            mgt->SetMgtPinType(IntAttribute(element, QStringLiteral("MgtPinType")));
            pin = mgt;
        } else {
            pin = new FpgaPin;
        }
        pin->SetLocation(element.attribute(QStringLiteral("Location")));
        pin->SetName(element.attribute(QStringLiteral("Name")));
        pin->SetBank(element.attribute(QStringLiteral("Bank")));
        pin->SetSlr(element.attribute(QStringLiteral("SLR")));
        pin->SetIoType(element.attribute(QStringLiteral("IoType")));
        pins.append(pin);
    }

    // The first target takes the parsed objects themselves and the later ones get clones, so no
    // pin ends up with two owners. With 3 targets and 400 pins in the file, 400 parsed pins and
    // 800 clones are handed out.
    for (int i = 0; i < targets.size(); ++i) {
        for (const FpgaPin *pin : qAsConst(pins))
            targets[i]->AddPin(i == 0 ? const_cast<FpgaPin *>(pin) : pin->Clone());
    }
    return Success;
}

QString FpgaDbFile::PinFilePath(const QString &part) const
{
    // The name becomes a file name in the database folder; it must not lead anywhere else.
    if (part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\'))
        || part == QLatin1String(".") || part == QLatin1String(".."))
        return QString();
    // For the index "/data/FpgaDb.xml" and the part "abc" the last slash is at 5, so left(6) keeps
    // "/data/" and the result is "/data/abc.xml". An index path without a slash gives the bare
    // file name, which is relative to the working directory just as the index is.
    const int slash = m_path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = QStringLiteral("%1.xml").arg(part);
    return slash < 0 ? fileName : m_path.left(slash + 1) + fileName;
}

quint32 FpgaDbFile::WritePinFile(Fpga *fpga, const QString &path)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("FPGA"));
    document.appendChild(root);
    // Reads the pins as they are, without a load request; Write has already called Pins() on the
    // part.
    for (const FpgaPin *pin : fpga->m_pins) {
        QDomElement element = document.createElement(QStringLiteral("Pin"));
        element.setAttribute(QStringLiteral("Location"), pin->Location());
        element.setAttribute(QStringLiteral("Name"), pin->Name());
        element.setAttribute(QStringLiteral("Bank"), pin->Bank());
        element.setAttribute(QStringLiteral("SLR"), pin->Slr());
        element.setAttribute(QStringLiteral("IoType"), pin->IoType());
        // Only transceiver pins get these three attributes. Writing MgtPinType for an ordinary pin
        // would turn it into an FpgaPinMgt when LoadPins reads it back.
        if (const auto *mgt = dynamic_cast<const FpgaPinMgt *>(pin)) {
            element.setAttribute(QStringLiteral("Polarity"), mgt->Polarity());
            element.setAttribute(QStringLiteral("MgtPinIndex"), mgt->MgtPinIndex());
            element.setAttribute(QStringLiteral("MgtPinType"), mgt->MgtPinType());
        }
        root.appendChild(element);
    }
    QString why;
    if (path.isEmpty() || !WholeFile::Save(path, DocumentText(document), &why)) {
        Fail(path, why);
        return ErrorCannotOpen;
    }
    return Success;
}

void FpgaDbFile::Fail(const QString &path, const QString &why)
{
    // Later failures do not replace the first. The two-argument arg fills both places in one pass,
    // so a "%2" that happens to be in the path is left alone.
    if (m_failure.isEmpty())
        m_failure = why.isEmpty() ? path : QStringLiteral("%1: %2").arg(path, why);
}

quint32 FpgaDbFile::Write()
{
    // The index file is replaced only when it has been written and synced whole.
    m_failure.clear();
    // Opened before any pin file is written, so an index that cannot be opened ends the call while
    // the pin files are still untouched.
    WholeFile indexFile(m_path);
    if (!indexFile.Open()) {
        Fail(m_path, indexFile.ErrorString());
        return ErrorCannotOpen;
    }

    quint32 status = Success;
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("FpgaDb"));
    document.appendChild(root);

    for (FpgaFamily *family : m_database->Families()) {
        QDomElement familyElement = document.createElement(QStringLiteral("Family"));
        familyElement.setAttribute(QStringLiteral("Name"), family->Name());
        for (Fpga *fpga : family->Fpgas()) {
            QDomElement partElement = document.createElement(QStringLiteral("FPGA"));
            partElement.setAttribute(QStringLiteral("Part"), fpga->Part());
            partElement.setAttribute(QStringLiteral("Device"), fpga->Device());
            partElement.setAttribute(QStringLiteral("Package"), fpga->Package());
            partElement.setAttribute(QStringLiteral("SpeedGrade"), fpga->SpeedGrade());
            // Left out when empty, since Read gets the same empty text from a missing attribute.
            if (!fpga->TileType().isEmpty())
                partElement.setAttribute(QStringLiteral("TileType"), fpga->TileType());
            if (fpga->PinTableAuthored())
                partElement.setAttribute(QStringLiteral("PinTable"), AuthoredPinTable);

            // Asks for the pin file in the folder being written when the part holds no pins yet.
            if (fpga->Pins().isEmpty())
                continue;
            // A pin file that cannot be written is reported; the index still lists the part.
            if (WritePinFile(fpga, PinFilePath(fpga->Part())) != Success)
                status = ErrorCannotOpen;
            // The element joins the index only here, so a part skipped above for having no pins is
            // not listed either.
            familyElement.appendChild(partElement);
        }
        root.appendChild(familyElement);
    }

    // Commit is tried only when the write succeeded. Pin files saved in the loop are not undone if
    // this step fails. When it succeeds, the status can still report a pin file that could not be
    // written.
    if (!indexFile.Write(DocumentText(document)) || !indexFile.Commit()) {
        Fail(m_path, indexFile.ErrorString());
        return ErrorCannotOpen;
    }
    return status;
}
