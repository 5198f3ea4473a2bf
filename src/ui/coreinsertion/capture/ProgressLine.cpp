/*
 * Wraps a form with two labels and a progress bar; the texts and numbers live in those widgets, so
 * the getters read them back from there.
 */
#include "ui/coreinsertion/capture/ProgressLine.h"

#include "ui_ProgressLine.h"

#include <QFontMetrics>

ProgressLine::ProgressLine(QWidget *parent) : QWidget(parent), ui(new Ui::ProgressLine)
{
    ui->setupUi(this);
}

ProgressLine::~ProgressLine()
{
    delete ui;
}

void ProgressLine::SetLeftText(const QString &text)
{
    ui->left_label->setText(text);
}

QString ProgressLine::LeftText() const
{
    return ui->left_label->text();
}

void ProgressLine::SetRightText(const QString &text)
{
    ui->right_label->setText(text);
}

QString ProgressLine::RightText() const
{
    return ui->right_label->text();
}

void ProgressLine::SetLeftMinimumWidth(int width)
{
    ui->left_label->setMinimumWidth(width);
}

int ProgressLine::LeftTextWidth() const
{
    // Measured without changing the label, so a caller can compare several rows and pass the
    // largest width to SetLeftMinimumWidth().
    return QFontMetrics(ui->left_label->font()).boundingRect(ui->left_label->text()).width();
}

void ProgressLine::SetRange(int min, int max)
{
    // A range of 0 to 0 would turn the bar into a busy indicator; 0 to 1 shows it empty.
    ui->progressBar->setRange(min, max == 0 ? 1 : max);
}

void ProgressLine::SetValue(int value)
{
    ui->progressBar->setValue(value);
}

int ProgressLine::Value() const
{
    return ui->progressBar->value();
}

int ProgressLine::MaximumValue() const
{
    return ui->progressBar->maximum();
}
