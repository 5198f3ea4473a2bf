// Builds the firmware package "package.fu" shipped beside the program: the sample bitstreams of
// the simulated probe go through the package index's own writer (header check, images under
// their fixed names, index.xml) and into a ZIP archive.
//
// Usage: fwpackage <package.fu to write>

#include "foundation/files/WholeFile.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/Firmware.h"
#include "maintenance/FirmwareIndex.h"
#include "sim/probe/SimFirmwarePackage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <private/qzipwriter_p.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: fwpackage <package.fu>\n";
        return 2;
    }
    // A problem found by the header check stops the build instead of being passed over.
    VelMsgBox::SetPresenter([&err](VelMsgBox::Kind, QWidget *, const QString &title, const QString &text,
                                   QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        err << title << ": " << text << "\n";
        return QMessageBox::Abort;
    });
    VelMsgBox::SetShowDialogs(true);

    QTemporaryDir work;
    if (!work.isValid() || !QDir(work.path()).mkdir("package")) {
        err << "fwpackage: no temporary folder\n";
        return 1;
    }
    FirmwareIndex index;
    for (int slot = 0; slot < 4; ++slot) {
        const QString source = QString("%1/slot%2.bit").arg(work.path()).arg(slot);
        QString why;
        if (!WholeFile::Save(source, SimFirmwarePackage::Bitstream(slot), &why)) {
            err << "fwpackage: cannot write " << source << ": " << why << "\n";
            return 1;
        }
        Firmware *entry = index.Entry(slot);
        entry->SetEnable(true);
        entry->SetFpgaRevision(SimFirmwarePackage::Revision);
        entry->SetFpgaBuild(SimFirmwarePackage::Build);
        entry->SetFirmwareFile(source);
    }
    const QString folder = work.path() + "/package";
    if (index.Write(folder + "/index.xml", folder) != 0) {
        err << "fwpackage: the package index could not be written\n";
        return 1;
    }

    QBuffer archive;
    archive.open(QIODevice::WriteOnly);
    QZipWriter zip(&archive);
    zip.setCompressionPolicy(QZipWriter::AutoCompress);
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "fwpackage: cannot read " << name << "\n";
            return 1;
        }
        zip.addFile(name, file.readAll());
    }
    zip.close();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QString why = QStringLiteral("the archive could not be built");
    if (zip.status() != QZipWriter::NoError || !WholeFile::Save(out, archive.data(), &why)) {
        err << "fwpackage: cannot write " << out << ": " << why << "\n";
        return 1;
    }
    return 0;
}
