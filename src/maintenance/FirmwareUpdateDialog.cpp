/*
 * Shows the versions, lets the receiver of UpdateFirmware do the flash work, and keeps the status
 * it hands back as the result. Two flags steer closeEvent: while m_updating is set closing is
 * refused, and once m_finished is set it goes through without a question. Both button handlers end
 * in close(), so cancelling and finishing pass through the same checks.
 */
#include "maintenance/FirmwareUpdateDialog.h"

#include "foundation/messages/VelMsgBox.h"

#include "ui_FirmwareUpdateDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

FirmwareUpdateDialog::FirmwareUpdateDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::FirmwareUpdateDialog)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

FirmwareUpdateDialog::~FirmwareUpdateDialog()
{
    delete m_ui;
}

void FirmwareUpdateDialog::SetVersions(const QString &type, const QString &current, const QString &update,
                                       const QString &note)
{
    m_ui->currentType_label->setText(type);
    m_ui->currentVersion_label->setText(current);
    m_ui->updateVersion_label->setText(update);
    m_ui->note_label->setText(note);
    // A long note wraps over several lines: the label asks for the height its text needs at the
    // width the form gives it, and the dialog grows to show all of it.
    const QMargins margins = layout()->contentsMargins();
    // For example, a width of 400 with margins of 9 on each side, a label column of 90 and a
    // spacing of 6 leaves 400 - 18 - 90 - 6 - 8 = 278 for the note.
    const int fieldWidth = width() - margins.left() - margins.right() - m_ui->label_7->sizeHint().width()
                           - m_ui->versions_layout->horizontalSpacing() - 8;
    m_ui->note_label->setMinimumHeight(m_ui->note_label->heightForWidth(fieldWidth));
    // qMax only lets the dialog grow: a later, shorter note does not shrink it.
    resize(width(), qMax(height(), sizeHint().height()));
}

void FirmwareUpdateDialog::SetImageName(const QString &name)
{
    m_ui->upgradeImage_label->setText(name);
}

void FirmwareUpdateDialog::Status(QString text, uint percent)
{
    m_ui->upgradeState_label->setText(text);
    m_ui->progressBar->setValue(int(percent));
}

void FirmwareUpdateDialog::on_update_pushButton_clicked()
{
    m_ui->update_pushButton->setEnabled(false);
    m_ui->cancel_pushButton->setEnabled(false);
    // Set before the signal, so that a close event handled while the receiver works is refused.
    m_updating = true;
    qint32 status = 0;
    // The receiver has to be connected directly, since it fills status through the reference and
    // the value is read as soon as the emit returns.
    emit UpdateFirmware(status);
    m_updating = false;
    m_finished = true;
    m_result = status;
    close();
}

void FirmwareUpdateDialog::on_cancel_pushButton_clicked()
{
    close();
}

void FirmwareUpdateDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys are accepted without reaching QDialog, whose own handler would reject the dialog on
    // Escape and press the default button on Enter.
    event->accept();
}

void FirmwareUpdateDialog::closeEvent(QCloseEvent *event)
{
    // The flash is being written: leaving now would leave the probe half programmed.
    if (m_updating) {
        event->ignore();
        return;
    }
    if (m_finished) {
        event->accept();
        return;
    }
    const QString text = QString("%1 will be unable to connect to the probe without upgrading.").arg("VELDRIX Dashboard")
                         + "\nAre you sure you want to cancel the upgrade?";
    if (VelMsgBox::question(this, "Cancel upgrade?", text,
                            QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No))
        == QMessageBox::Yes) {
        m_result = UserAborted;
        event->accept();
    } else {
        event->ignore();
    }
}
