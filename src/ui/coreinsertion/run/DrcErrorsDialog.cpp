/*
 * Shows a report line by line, colouring its error sections, and records the user's answer for
 * IgnoreErrors. The button slots are connected by name in setupUi, so slots and buttons must be
 * renamed together.
 */
#include "ui/coreinsertion/run/DrcErrorsDialog.h"

#include "ui_DrcErrorsDialog.h"

#include "foundation/app/ImageResources.h"

#include <QTextCursor>

DrcErrorsDialog::DrcErrorsDialog(QWidget *parent) : QDialog(parent), ui(new Ui::DrcErrorsDialog)
{
    ImageResources::Load();
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DrcErrorsDialog::~DrcErrorsDialog()
{
    delete ui;
}

void DrcErrorsDialog::SetReport(const QString &report)
{
    ui->textBrowser->clear();
    const QColor normal = ui->textBrowser->textColor();
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        const int hash = line.indexOf(QLatin1Char('#'));
        const int error = line.indexOf(QLatin1String("Error"));
        if (hash >= 0 && error >= 0 && hash < error)
            ui->textBrowser->setTextColor(QColor(QStringLiteral("red")));
        ui->textBrowser->append(line);
        // Reset after the append, so the closing line itself is still red. Without such a line the
        // red runs to the end.
        if (line.contains(QLatin1String("Related violations")))
            ui->textBrowser->setTextColor(normal);
    }
    // Moves the view back to the top, since appending can leave it at the end.
    QTextCursor cursor = ui->textBrowser->textCursor();
    cursor.setPosition(0);
    ui->textBrowser->setTextCursor(cursor);
}

QString DrcErrorsDialog::ReportHtml() const
{
    return ui->textBrowser->toHtml();
}

void DrcErrorsDialog::on_ignore_pushButton_clicked()
{
    // Set before close, so the answer is ready when the caller resumes.
    m_ignore = true;
    close();
}

void DrcErrorsDialog::on_abort_pushButton_clicked()
{
    m_ignore = false;
    close();
}
