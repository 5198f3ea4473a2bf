/*
 * Shows the outcome of a version check and lets the user pick the reminder interval. The setters
 * only store values; exec turns them into label text, so they have to be called before it. The
 * interval is saved as soon as the choice changes, the reminder time when the dialog is destroyed.
 */
#include "app/version/VersionInfoDialog.h"

#include "ui_VersionInfoDialog.h"

#include "app/version/VersionReminder.h"
#include "app/WebAddresses.h"
#include "foundation/app/ImageResources.h"

#include <QDesktopServices>
#include <QUrl>

// The comma operator loads the image resources before the form that uses them is created.
VersionInfoDialog::VersionInfoDialog(QWidget *parent)
    : QDialog(parent), ui((ImageResources::Load(), new Ui::VersionInfoDialog))
{
    ui->setupUi(this);
    ui->icon_label->setPixmap(QPixmap(QStringLiteral(":/images/VeldrixIcon-I.png")));
    ui->reminder_comboBox->setCurrentIndex(int(VersionReminder().ReminderInterval()));
    connect(ui->downloadLink_label, &ClickableLabel::Clicked, this,
            &VersionInfoDialog::openDownload_label_linkClicked);
}

VersionInfoDialog::~VersionInfoDialog()
{
    VersionReminder().StoreReminderTime();
    delete ui;
}

int VersionInfoDialog::exec()
{
    // An empty new version means that none was found, and the up-to-date flag is then not looked
    // at.
    if (!m_newVersion.isEmpty()) {
        ui->statusValue_label->setText(
            m_upToDate ? tr("<font color='green'>Up to date.</font>")
                       : tr("<font color='blue'>New version available.</font>"));
    } else {
        m_newVersion = QStringLiteral("???");
        ui->statusValue_label->setText(
            tr("<font color='red'>Unable to retrieve version information.</font>"));
    }
    ui->currentVersionValue_label->setText(
        QStringLiteral("%1 (%2)").arg(m_currentVersion, m_currentBuild));
    ui->newVersionValue_label->setText(
        m_newBuild.isEmpty() ? m_newVersion
                             : QStringLiteral("%1 (%2)").arg(m_newVersion, m_newBuild));
    return QDialog::exec();
}

void VersionInfoDialog::on_close_pushButton_clicked()
{
    close();
}

void VersionInfoDialog::on_reminder_comboBox_currentIndexChanged(int index)
{
    // A combo box reports -1 when nothing is selected, which as unsigned would be stored as a huge
    // interval. Other indexes are the interval codes themselves.
    if (index >= 0)
        VersionReminder().SetReminderInterval(unsigned(index));
}

void VersionInfoDialog::openDownload_label_linkClicked()
{
    QDesktopServices::openUrl(QUrl(QLatin1String(WebAddresses::Download)));
}
