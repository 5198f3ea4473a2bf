#include "maintenance/bench/DebugMictorBoard.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/flash/SPIFlash.h"
#include "probe/access/MMRAccess.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString DisableReadKey = QStringLiteral("Spi/DisableRead");

} // namespace

DebugMictorBoard::DebugMictorBoard(MMRAccess *access, SPIFlash *flash, QWidget *page)
    : m_access(access), m_flash(flash), m_page(page), m_path(page->findChild<QLineEdit *>("binFile_lineEdit")),
      m_configure(page->findChild<QPushButton *>("configure_pushButton")),
      m_status(page->findChild<QLabel *>("status_label")),
      m_progress(page->findChild<QProgressBar *>("progressBar"))
{
    connect(page->findChild<QPushButton *>("binFile_pushButton"), &QPushButton::clicked, this,
            &DebugMictorBoard::SelectFile);
    connect(m_configure, &QPushButton::clicked, this, &DebugMictorBoard::Configure);
    connect(m_flash, &SPIFlash::Status, this, &DebugMictorBoard::Status);
    m_progress->setRange(0, 100);
}

void DebugMictorBoard::SetMictorSelect(bool on)
{
    m_access->Write(SelectRegister, on ? MictorSelectBit : 0, MictorSelectBit);
}

void DebugMictorBoard::SelectFile()
{
    const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Select Configuration File"), m_file,
                                                      QStringLiteral("Configuration Files (*.bin)"));
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        VelMsgBox::critical(m_page, QStringLiteral("Invalid File"),
                            QStringLiteral("File %1 doesn't seem to be valid").arg(path));
        return;
    }
    m_file = path;
    const bool blocked = m_path->blockSignals(true);
    m_path->setText(path);
    m_path->blockSignals(blocked);
}

void DebugMictorBoard::Configure()
{
    m_file = m_path->text();
    // Another tab's flash operation waits in a nested event loop: setting the select bit now would
    // send the rest of its writes to the Mictor board's flash. The configuration does not start.
    if (m_flash->IsBusy()) {
        m_status->setText(QStringLiteral("Failed!"));
        m_progress->setValue(0);
        return;
    }
    m_configure->setEnabled(false);
    AppRuntimeSettings::instance()->setValue(DisableReadKey, true);
    SetMictorSelect(true);
    // Without the select bit the programming would reach the probe's own flash and overwrite its
    // factory image: it must read back set before anything is written.
    quint16 select = 0;
    if (m_access->Read(SelectRegister, &select) != 0 || !(select & MictorSelectBit)) {
        m_status->setText(QStringLiteral("Failed!"));
        m_progress->setValue(0);
        Finish();
        return;
    }
    m_configuring = true;
    m_flash->Program(m_file, 0, false);
}

void DebugMictorBoard::Status(QString text, uint percent)
{
    // The flash also reports operations of other tabs; only this tab's configuration is ours.
    if (!m_configuring)
        return;
    m_status->setText(text);
    m_progress->setValue(int(percent));
    if (m_flash->IsDone()) {
        m_configuring = false;
        Finish();
    }
}

void DebugMictorBoard::Finish()
{
    SetMictorSelect(false);
    AppRuntimeSettings::instance()->setValue(DisableReadKey, false);
    m_configure->setEnabled(true);
}
