/*
 * Keeps four firmware entries under the keys 0 to 3 and moves them between the package's XML index
 * and memory. File names, user ids and entries share these keys, and an application key is the
 * factory key of the same model plus one; reading and writing both rely on that. Read rebuilds the
 * entries before filling them. Write first checks and copies the enabled images, which also
 * renames their entries, and then saves the index that refers to the new names.
 */
#include "maintenance/FirmwareIndex.h"

#include "foundation/files/WholeFile.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "foundation/files/XmlInputGuard.h"
#include "maintenance/BitstreamHeaderCheck.h"
#include "maintenance/Firmware.h"
#include "maintenance/PackageArchive.h"

#include <QDomDocument>
#include <QFile>
#include <QTextStream>

namespace {
const QString Reinstall = "\nPlease reinstall the application";
}

FirmwareIndex::FirmwareIndex()
{
    Reset();
}

FirmwareIndex::~FirmwareIndex()
{
    DeleteFirmwares();
}

// Replaces the entry objects rather than just clearing them, so pointers obtained from Entry
// before a Reset or a successful parse in Read must not be used afterwards.
void FirmwareIndex::Reset()
{
    MakeFirmwareFileNames();
    MakeFirmwareUserIds();
    MakeFirmwares();
    for (Firmware *firmware : qAsConst(m_firmwares))
        firmware->Reset();
}

void FirmwareIndex::MakeFirmwareFileNames()
{
    m_fileNames = {{FactoryKr4400, "factory_kr4400.bin"},
                   {ApplicationKr4400, "application_kr4400.bin"},
                   {FactoryKr8800, "factory_kr8800.bin"},
                   {ApplicationKr8800, "application_kr8800.bin"}};
}

void FirmwareIndex::MakeFirmwareUserIds()
{
    m_userIds = {{FactoryKr4400, "47303434"},
                 {ApplicationKr4400, "55303434"},
                 {FactoryKr8800, "47303838"},
                 {ApplicationKr8800, "55303838"}};
}

// The types array follows the key order of FirmwareTypes. The old entries are deleted first
// because they have no QObject parent and insert would merely overwrite their pointers.
void FirmwareIndex::MakeFirmwares()
{
    DeleteFirmwares();
    const char *types[] = {"Factory", "Application", "Factory", "Application"};
    for (int key = 0; key < 4; ++key) {
        auto *firmware = new Firmware(types[key]);
        connect(firmware, &Firmware::FileCorrupted, this, &FirmwareIndex::FileCorrupted);
        m_firmwares.insert(key, firmware);
    }
}

void FirmwareIndex::DeleteFirmwares()
{
    qDeleteAll(m_firmwares);
    // Clearing the map keeps a later call, such as the one in the destructor, from deleting the
    // same objects twice.
    m_firmwares.clear();
}

FirmwareIndex::FirmwareTypes FirmwareIndex::AppFirmwareTypeFromFactoryFirmwareType(FirmwareTypes type)
{
    // Expects a factory type: 0 gives 1 and 2 gives 3, while 3 would give 4, which is no key.
    return FirmwareTypes(type + 1);
}

int FirmwareIndex::FileCorrupted()
{
    emit Log(ReturnMessages::instance()->GetMessageWithId(Corrupted) + Reinstall, 2, true);
    return int(Corrupted);
}

quint32 FirmwareIndex::Corrupt()
{
    FileCorrupted();
    return Corrupted;
}

quint32 FirmwareIndex::Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit Log(ReturnMessages::instance()->GetMessageWithId(OpenFailed) + Reinstall, 2, true);
        return OpenFailed;
    }
    QDomDocument document;
    if (!XmlInputGuard::SetContent(&document, &file, {PackageArchive::MaxEntryBytes}))
        return Corrupt();
    const QDomElement root = document.firstChildElement();
    if (root.tagName() != "FirmwarePackage")
        return Corrupt();
    // Comes after the root element has been accepted, so a file that cannot be opened or parsed
    // leaves the earlier entries alone. Errors found further down leave the new entries at their
    // defaults or partly filled.
    Reset();
    if (!root.hasAttribute("Version"))
        return Corrupt();
    m_version = root.attribute("Version");

    // Counted over all elements so that each missing attribute gets reported through the
    // FileCorrupted connection. The final return therefore gives the code without logging again.
    int missing = 0;
    for (QDomElement probe = root.firstChildElement(); !probe.isNull(); probe = probe.nextSiblingElement()) {
        // Elements with another tag are skipped, whereas a known tag with an unknown Type rejects
        // the index.
        if (probe.tagName() != "Probe")
            continue;
        const QString model = probe.attribute("Type");
        if (!probe.hasAttribute("Type") || (model != "KR-4400" && model != "KR-8800"))
            return Corrupt();
        const int factoryKey = model == "KR-4400" ? FactoryKr4400 : FactoryKr8800;
        for (QDomElement element = probe.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement()) {
            if (element.tagName() != "Firmware")
                continue;
            const QString type = element.attribute("Type");
            if (!element.hasAttribute("Type") || (type != "Factory" && type != "Application"))
                return Corrupt();
            // For model KR-8800 the factory key is 2, so its application element fills entry 3. A
            // repeated element overwrites the entry filled before it.
            const int key = type == "Factory" ? factoryKey : factoryKey + 1;
            missing += m_firmwares.value(key)->ReadXml(element);
        }
    }
    // An entry without one of its required attributes cannot be trusted with a probe's flash.
    return missing > 0 ? Corrupted : 0;
}

int FirmwareIndex::CopyFirmwareFiles(const QString &folder)
{
    for (int key = 0; key < 4; ++key) {
        Firmware *firmware = m_firmwares.value(key);
        if (!firmware->Enable())
            continue;
        const QString destination = QString("%1/%2").arg(folder, m_fileNames.value(key));
        BitstreamHeaderCheck check;
        check.SetFileName(firmware->FirmwareFile());
        check.SetUserId(m_userIds.value(key));
        if (!check.Check() || check.WriteImage(destination) != 0)
            return -1;
        // The entry held the source path until now; from here on it holds the bare name inside the
        // package, which WriteXml puts into the index. Before another copy the source path has to
        // be set again.
        firmware->SetFirmwareFile(m_fileNames.value(key));
    }
    return 0;
}

int FirmwareIndex::Write(const QString &indexPath, const QString &folder)
{
    // Images come first: the index needs their new names, and a failed copy returns before any
    // index is written.
    if (const int status = CopyFirmwareFiles(folder))
        return status;
    QDomDocument document;
    QDomElement root = document.createElement("FirmwarePackage");
    root.setAttribute("Version", "3.0.0");
    document.appendChild(root);
    const QPair<const char *, int> probes[] = {{"KR-4400", FactoryKr4400}, {"KR-8800", FactoryKr8800}};
    for (const auto &probe : probes) {
        QDomElement element = document.createElement("Probe");
        element.setAttribute("Type", probe.first);
        root.appendChild(element);
        m_firmwares.value(probe.second)->WriteXml(document, element);
        m_firmwares.value(probe.second + 1)->WriteXml(document, element);
    }
    // The inner block destroys the stream, which flushes its buffer, so the text is complete
    // before it is saved.
    QByteArray text;
    {
        QTextStream stream(&text, QIODevice::WriteOnly);
        document.save(stream, 1);
    }
    QString why;
    if (!WholeFile::Save(indexPath, text, &why)) {
        VelMsgBox::critical(nullptr, "Error", QString("Failed to create output file %1: %2.").arg(indexPath, why),
                            QMessageBox::Ok);
        return -1;
    }
    return 0;
}
