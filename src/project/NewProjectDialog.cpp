/*
 * Runs a modal dialog whose outcome travels in m_result rather than in QDialog's own result code.
 * The buttons reach their slots through the on_object_signal naming, which setupUi connects, so
 * renaming a slot cuts that link without a compile error. Create checks the name, the folder and
 * an existing file in that order, and only when all pass does it touch the project model and set
 * m_result to 0.
 */
#include "project/NewProjectDialog.h"

#include "ui_NewProjectDialog.h"

#include "foundation/app/ProductInfo.h"
#include "foundation/messages/HtmlLog.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

NewProjectDialog::NewProjectDialog(CfgDB *project, QWidget *parent)
    : QDialog(parent), ui(new Ui::NewProjectDialog), m_project(project)
{
    ui->setupUi(this);
    ui->projectType_comboBox->addItem(tr("RTL IP insertion"));
    auto *hint = new QLabel(ui->stackedWidget);
    hint->setTextFormat(Qt::RichText);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setText(tr("<html><head/><body>"
                     "<p>The VELDRIX IP is configured and synthesized based on the number of nodes "
                     "to be connected from the target FPGA design.</p>"
                     "<p>VELDRIX IP is synthesized and provided as a netlist and a RTL component / "
                     "module.</p>"
                     "<p>The target RTL code must be manually edited to insert and connect the "
                     "VELDRIX IP.</p>"
                     "</body></html>"));
    ui->stackedWidget->addWidget(hint);
    // The hint wraps, which the form does not count in: laid out at the designed size, its page
    // gets the height of the whole text at the width it has, and the dialog grows by that much.
    layout()->activate();
    ui->stackedWidget->setMinimumHeight(hint->heightForWidth(ui->stackedWidget->contentsRect().width()));
    resize(size().expandedTo(minimumSizeHint()));
    // Adding the combo box entry above may already have signalled an index, but the hint page was
    // not in the stack then; choosing the page again takes it into account.
    SetHint(ui->projectType_comboBox->currentIndex());
    ui->projecName_lineEdit->setText(QStringLiteral("new_project"));
    ui->createIn_lineEdit->setText(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    ui->projecName_lineEdit->setFocus();
    m_result = 1;
}

NewProjectDialog::~NewProjectDialog()
{
    delete ui;
}

int NewProjectDialog::exec()
{
    // Starts each run at 1, so a dialog used again does not report the success of an earlier run,
    // and closing the window without a button counts as cancelled.
    m_result = 1;
    QDialog::exec();
    return m_result;
}

QString NewProjectDialog::Folder() const
{
    const QString folder = ui->createIn_lineEdit->text();
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

QString NewProjectDialog::ProjectFile() const
{
    // Both values go into one arg call, so a "%2" within the folder name is left as it is.
    return QStringLiteral("%1/%2").arg(Folder(), ui->projecName_lineEdit->text());
}

void NewProjectDialog::SetHint(int index)
{
    // The combo box index doubles as the page index. An index without a page, such as -1 for no
    // selection, leaves the current page in place.
    if (index >= 0 && index < ui->stackedWidget->count())
        ui->stackedWidget->setCurrentIndex(index);
}

void NewProjectDialog::on_projectType_comboBox_currentIndexChanged(int index)
{
    SetHint(index);
}

void NewProjectDialog::on_browse_pushButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Select Project Creation Folder"), QDir::currentPath(),
        QFileDialog::ShowDirsOnly);
    // Cancelling the folder dialog returns an empty string, which must not wipe the folder already
    // entered.
    if (!folder.isEmpty())
        ui->createIn_lineEdit->setText(folder);
}

void NewProjectDialog::on_cancel_pushButton_clicked()
{
    m_result = 1;
    close();
}

void NewProjectDialog::on_create_pushButton_clicked()
{
    // A name of blanks alone counts as missing. Here and below, returning early leaves the dialog
    // open for another try.
    if (ui->projecName_lineEdit->text().trimmed().isEmpty()) {
        VelMsgBox::critical(this, tr("Project Name Missing"),
                            tr("Please enter a name for the project."), QMessageBox::Ok);
        return;
    }
    const QString folder = Folder();
    if (!QFileInfo(folder).isDir()) {
        VelMsgBox::critical(this, tr("Folder Does Not Exist"),
                            tr("Folder \"%1\" does not exist.").arg(folder), QMessageBox::Ok);
        return;
    }
    QString path = ProjectFile();
    // "demo" is looked up as "demo.vpj", while "demo.vpj" stays as it is. Only this local path
    // gains the extension; ProjectFile still returns the name as typed.
    if (!(path.size() > 3 && path.endsWith(QLatin1String(".vpj"))))
        path += QLatin1String(".vpj");
    if (QFileInfo::exists(path)) {
        // The main window writes the new project over the file and starts its log afresh.
        const QString log = HtmlLog::ProjectLogPath(path, {QStringLiteral(".vpj")});
        const QMessageBox::StandardButton answer = VelMsgBox::question(
            this, tr("File Already Exists"),
            tr("File \"%1\" already exists.\n").arg(path) +
                tr("The existing project and its log \"%1\" will be replaced: their content is lost.\n")
                    .arg(log) +
                tr("Press 'Yes' to replace them, 'No' to cancel."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Only a Yes that someone gave replaces them: with message boxes switched off nobody was
        // asked.
        if (answer != QMessageBox::Yes || !VelMsgBox::ShowDialogs())
            return;
    }
    // The model changes only from here on, so a failed check or a cancelled dialog leaves it as it
    // was.
    m_project->SetVendorName(QLatin1String(ProductInfo::VendorEdition));
    m_project->SetFlow(1);
    m_result = 0;
    close();
}
