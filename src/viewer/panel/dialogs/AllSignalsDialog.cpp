/*
 * Wraps the signal list widget in a dialog with a filter field, a short-names box and external
 * scroll bars. The list reports its scroll ranges and scroll requests by signal; the dialog
 * applies them to the bars, whose value changes go back to the list as offsets. Init hands over
 * the database and the starting filter, and each show reloads the list.
 */
#include "viewer/panel/dialogs/AllSignalsDialog.h"

#include "ui_AllSignalsDialog.h"

#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/widgets/AllSignalsWidget.h"

#include <QSignalBlocker>

AllSignalsDialog::AllSignalsDialog(QWidget *parent) : QDialog(parent), m_form(new Ui::AllSignalsDialog)
{
    m_form->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    AllSignalsWidget *list = m_form->allSignals_widget;
    connect(list, &AllSignalsWidget::UserActionEvent, this, &AllSignalsDialog::UserActionEvent);
    connect(list, &AllSignalsWidget::VScrollMax, this, &AllSignalsDialog::VScrollMax);
    connect(list, &AllSignalsWidget::HScrollMax, this, &AllSignalsDialog::HScrollMax);
    connect(list, qOverload<uint, bool>(&AllSignalsWidget::Scroll), this, qOverload<uint, bool>(&AllSignalsDialog::Scroll));
    connect(list, qOverload<bool, bool, bool, bool>(&AllSignalsWidget::Scroll), this,
            qOverload<bool, bool, bool, bool>(&AllSignalsDialog::Scroll));
    connect(m_form->verticalScrollBar, &QScrollBar::valueChanged, list, &AllSignalsWidget::SetVOffset);
    connect(m_form->horizontalScrollBar, &QScrollBar::valueChanged, list, &AllSignalsWidget::SetHOffset);
}

AllSignalsDialog::~AllSignalsDialog()
{
    delete m_form;
}

AllSignalsWidget *AllSignalsDialog::Widget() const
{
    return m_form->allSignals_widget;
}

void AllSignalsDialog::Init(SdfIntf *sdf, int *idCounter)
{
    m_form->allSignals_widget->SetSdfIntf(sdf, idCounter);
    m_form->filter_lineEdit->setText(QStringLiteral("*"));
    // Setting the field to the text it already holds emits no textChanged, so the filter is also
    // set directly.
    m_form->allSignals_widget->SetFilter(QStringLiteral("*"));
    m_form->shortNames_checkBox->setChecked(true);
    // Called directly because a box that is already checked emits no stateChanged; the call also
    // stores short names as on in the persistent settings.
    on_shortNames_checkBox_stateChanged(Qt::Checked);
}

void AllSignalsDialog::on_filter_lineEdit_textChanged(const QString &text)
{
    QString filter = text;
    if (filter.isEmpty()) {
        filter = QStringLiteral("*");
        // The blocker keeps the replacement text from entering this slot a second time; the filter
        // is set once below.
        const QSignalBlocker block(m_form->filter_lineEdit);
        m_form->filter_lineEdit->setText(filter);
    }
    m_form->allSignals_widget->SetFilter(filter);
}

void AllSignalsDialog::on_shortNames_checkBox_stateChanged(int state)
{
    m_form->allSignals_widget->SetShortNames(state != 0);
    TolvexPersistentSettings::Instance()->SetAllSignalsShortNames(state != 0);
}

void AllSignalsDialog::showEvent(QShowEvent *event)
{
    m_form->allSignals_widget->Reload();
    QDialog::showEvent(event);
}

void AllSignalsDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit Hidden();
}

void AllSignalsDialog::VScrollMax(uint maximum, uint pageStep)
{
    QScrollBar *bar = m_form->verticalScrollBar;
    if (int(maximum) != bar->maximum()) {
        bar->setMaximum(int(maximum));
        bar->setPageStep(int(pageStep));
    }
}

void AllSignalsDialog::HScrollMax(uint maximum)
{
    if (int(maximum) != m_form->horizontalScrollBar->maximum())
        m_form->horizontalScrollBar->setMaximum(int(maximum));
}

void AllSignalsDialog::Scroll(uint steps, bool down)
{
    QScrollBar *bar = m_form->verticalScrollBar;
    // Steps count whole pages: 3 steps with a page step of 20 move the bar by 60, and setValue
    // clamps the result to the bar's range.
    const int delta = int(steps) * bar->pageStep();
    bar->setValue(bar->value() + (down ? delta : -delta));
}

// The flags are tested in order, so the first one set wins, and a call with none set leaves the
// bar alone.
void AllSignalsDialog::Scroll(bool top, bool bottom, bool pageUp, bool pageDown)
{
    QScrollBar *bar = m_form->verticalScrollBar;
    if (top)
        bar->setValue(0);
    else if (bottom)
        bar->setValue(bar->maximum());
    else if (pageUp)
        bar->setValue(qMax(bar->minimum(), bar->value() - bar->pageStep()));
    else if (pageDown)
        bar->setValue(qMin(bar->maximum(), bar->value() + bar->pageStep()));
}

void AllSignalsDialog::on_pushButton_clicked()
{
    close();
}
