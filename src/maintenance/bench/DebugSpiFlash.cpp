/*
 * Programs a chosen file into the probe's flash at one of two fixed addresses. ImageFilePressed
 * fills the path field and FirmwareUpdatePressed passes that path on to SPIFlash, whose Status and
 * Log signals bring progress back to the page.
 */
#include "maintenance/bench/DebugSpiFlash.h"

#include "maintenance/flash/SPIFlash.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

DebugSpiFlash::DebugSpiFlash(SPIFlash *flash, QWidget *page)
    : m_flash(flash), m_type(page->findChild<QComboBox *>("firmwareType_comboBox")),
      m_path(page->findChild<QLineEdit *>("imageFile_lineEdit")),
      m_state(page->findChild<QLabel *>("upgradeState_label")),
      m_update(page->findChild<QPushButton *>("firmwareUpdate_pushButton")),
      m_progress(page->findChild<QProgressBar *>("firmwareUpdate_progressBar"))
{
    // Preselects the application image, so that writing the factory image takes a deliberate
    // choice.
    m_type->setCurrentIndex(1);
    m_path->clear();
    connect(page->findChild<QPushButton *>("imageFile_pushButton"), &QPushButton::clicked, this,
            &DebugSpiFlash::ImageFilePressed);
    connect(m_update, &QPushButton::clicked, this, &DebugSpiFlash::FirmwareUpdatePressed);
    connect(m_flash, qOverload<QString, uint>(&SPIFlash::Log), this, &DebugSpiFlash::Log);
    connect(m_flash, &SPIFlash::Status, this, &DebugSpiFlash::Status);
}

void DebugSpiFlash::ImageFilePressed(bool)
{
    // Cancelling the dialog returns an empty path, which keeps the current one.
    const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Select firmware file"), m_path->text(),
                                                      QStringLiteral("Select firmware file (*.bit);;All files (*)"));
    if (!path.isEmpty())
        m_path->setText(path);
}

void DebugSpiFlash::FirmwareUpdatePressed(bool)
{
    // Program waits in a nested event loop, so clicks still arrive while it runs; the disabled
    // button prevents a second start from here.
    m_update->setEnabled(false);
    // The outcome shows in the step text ("Done" or "Failed!") and the progress bar.
    m_flash->Program(m_path->text(), m_type->currentIndex() == 0 ? FactoryAddress : ApplicationAddress, false);
    m_update->setEnabled(true);
}

// Connected for the lifetime of the tab, so flash operations started from other tabs show here
// too.
void DebugSpiFlash::Status(QString text, uint percent)
{
    m_state->setText(text);
    m_progress->setValue(int(percent));
}
