/*
 * Shows the progress of a job in a dialog that puts off its own appearance. A setValue on a hidden
 * dialog starts a one-shot timer, whose timeout leads through ShowDialog to show; hiding the
 * dialog meanwhile drops the timer. Range, value and label text live in the widgets of the form,
 * not in this class. The Cancel button's slot emits a signal and leaves the dialog open.
 */
#include "foundation/widgets/VelProgressDialog.h"

#include "ui_VelProgressDialog.h"

#include <QCoreApplication>
#include <QTimer>

VelProgressDialog::VelProgressDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(new Ui::VelProgressDialog)
{
    ui->setupUi(this);
    init();
}

VelProgressDialog::VelProgressDialog(const QString &labelText, const QString &cancelButtonText,
                                     int minimum, int maximum, QWidget *parent,
                                     Qt::WindowFlags flags)
    : VelProgressDialog(parent, flags)
{
    ui->cancel_pushButton->setText(cancelButtonText);
    ui->label->setText(labelText);
    ui->progressBar->setMinimum(minimum);
    ui->progressBar->setMaximum(maximum);
}

VelProgressDialog::~VelProgressDialog()
{
    releaseTimer();
    delete ui;
}

void VelProgressDialog::init()
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QCoreApplication::applicationName());
    m_minimumDuration = DefaultMinimumDuration;
}

void VelProgressDialog::releaseTimer()
{
    if (!m_showTimer)
        return;
    m_showTimer->stop();
    // It may be the sender of the signal being handled: let the event loop delete it.
    m_showTimer->deleteLater();
    // Null tells setValue that no show is pending, so it may start a new timer.
    m_showTimer = nullptr;
}

int VelProgressDialog::value() const
{
    return ui->progressBar->value();
}

int VelProgressDialog::minimum() const
{
    return ui->progressBar->minimum();
}

int VelProgressDialog::maximum() const
{
    return ui->progressBar->maximum();
}

QString VelProgressDialog::labelText() const
{
    return ui->label->text();
}

void VelProgressDialog::setVisible(bool visible)
{
    if (!visible)
        releaseTimer();
    QDialog::setVisible(visible);
}

void VelProgressDialog::setBusy(bool busy)
{
    ui->progressBar->setMinimum(0);
    // A range of 0 to 0 makes QProgressBar show a busy indicator; leaving busy sets 0 to 100,
    // whatever the range was before.
    ui->progressBar->setMaximum(busy ? 0 : 100);
}

void VelProgressDialog::setMaximum(int maximum)
{
    ui->progressBar->setMaximum(maximum);
}

void VelProgressDialog::setMinimum(int minimum)
{
    ui->progressBar->setMinimum(minimum);
}

void VelProgressDialog::setValue(int value)
{
    // While a timer runs, further values leave it alone, so frequent updates cannot keep pushing
    // the show back.
    if (!isVisible() && !m_showTimer) {
        m_showTimer = new QTimer(this);
        m_showTimer->setSingleShot(true);
        m_showTimer->setInterval(m_minimumDuration);
        connect(m_showTimer, &QTimer::timeout, this, &VelProgressDialog::ShowDialog);
        m_showTimer->start();
    }
    ui->progressBar->setValue(value);
}

void VelProgressDialog::setLabelText(const QString &text)
{
    ui->label->setText(text);
}

void VelProgressDialog::setMinimumDuration(int ms)
{
    m_minimumDuration = ms;
}

void VelProgressDialog::setCancelVisible(bool visible)
{
    ui->cancel_pushButton->setVisible(visible);
}

void VelProgressDialog::show()
{
    const QMargins margins = ui->verticalLayout->contentsMargins();
    // The label decides the width: a hint of 240 with side margins of 9 asks for 258; the height
    // is kept.
    resize(ui->label->sizeHint().width() + margins.left() + margins.right(), height());
    QDialog::show();
}

void VelProgressDialog::on_cancel_pushButton_clicked()
{
    // Disabled at the first click, so repeated clicks do not emit canceled again.
    ui->cancel_pushButton->setEnabled(false);
    emit canceled();
}

void VelProgressDialog::ShowDialog()
{
    releaseTimer();
    show();
}
