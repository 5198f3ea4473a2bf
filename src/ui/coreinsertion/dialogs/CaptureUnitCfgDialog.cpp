/*
 * Keeps a combinatorial and a sequential page in a stacked widget and shows the equation of the
 * page on top in one line edit. The units are set before the equations, because each page matches
 * an equation's terms against source names it already has. Edits in either page arrive at
 * ConfigurationChanged(), which rebuilds the shown text. Equations, masks and taps are read from
 * the pages' widgets on request, so no second copy has to be kept in step.
 */
#include "ui/coreinsertion/dialogs/CaptureUnitCfgDialog.h"

#include "ui_CaptureUnitCfgDialog.h"

#include "ui/coreinsertion/dialogs/TriggerSources.h"

CaptureUnitCfgDialog::CaptureUnitCfgDialog(QWidget *parent) : QDialog(parent), ui(new Ui::CaptureUnitCfgDialog)
{
    ui->setupUi(this);
    connect(ui->combCaptureCfg_page, &CombCaptureCfg::ConfigurationChanged, this, &CaptureUnitCfgDialog::ConfigurationChanged);
    connect(ui->seqCaptureCfg_page, &SeqCaptureCfg::ConfigurationChanged, this, &CaptureUnitCfgDialog::ConfigurationChanged);
}

CaptureUnitCfgDialog::~CaptureUnitCfgDialog()
{
    delete ui;
}

CombCaptureCfg *CaptureUnitCfgDialog::Combinatorial() const
{
    return ui->combCaptureCfg_page;
}

SeqCaptureCfg *CaptureUnitCfgDialog::Sequential() const
{
    return ui->seqCaptureCfg_page;
}

void CaptureUnitCfgDialog::SetUnits(int nrTriggerUnits, int nrCaptureUnits, int ownIndex)
{
    // Counts and names come from the same three numbers, so a table row or list position can later
    // be turned into the right source number.
    ui->combCaptureCfg_page->SetUnits(nrTriggerUnits, nrCaptureUnits, ownIndex);
    ui->seqCaptureCfg_page->SetUnits(nrTriggerUnits, nrCaptureUnits, ownIndex);
    const QStringList names = TriggerSources::Names(nrTriggerUnits, nrCaptureUnits, ownIndex);
    ui->combCaptureCfg_page->SetSources(names);
    ui->seqCaptureCfg_page->SetSources(names);
}

void CaptureUnitCfgDialog::SetSequentialAllowed(bool allowed)
{
    ui->sequential_radioButton->setEnabled(allowed);
    if (!allowed)
        ui->combinatorial_radioButton->setChecked(true);
}

void CaptureUnitCfgDialog::SetConfiguration(const QString &combinatorialEquation, const QString &sequentialEquation,
                                            bool sequential)
{
    (sequential ? ui->sequential_radioButton : ui->combinatorial_radioButton)->setChecked(true);
    // setChecked() does not emit clicked(), so the radio button slots stay silent and the page
    // must be switched here.
    ui->stackedWidget->setCurrentIndex(sequential ? 1 : 0);
    ui->combCaptureCfg_page->SetEquation(combinatorialEquation);
    ui->seqCaptureCfg_page->SetEquation(sequentialEquation);
    // An empty equation may change nothing and so signal nothing, and a signal sent midway shows a
    // half-filled page; this call shows the final text.
    ConfigurationChanged();
}

void CaptureUnitCfgDialog::GetConfiguration(QString *combinatorialEquation, QString *sequentialEquation,
                                            bool *sequential) const
{
    // A null pointer skips that value. Both equations are given back, whichever page is on top.
    if (sequential)
        *sequential = ui->stackedWidget->currentIndex() == 1;
    if (combinatorialEquation)
        *combinatorialEquation = ui->combCaptureCfg_page->Equation();
    if (sequentialEquation)
        *sequentialEquation = ui->seqCaptureCfg_page->Equation();
}

bool CaptureUnitCfgDialog::IsAnd() const
{
    return ui->combCaptureCfg_page->IsAnd();
}

int CaptureUnitCfgDialog::EnableMask() const
{
    return ui->combCaptureCfg_page->EnableMask();
}

int CaptureUnitCfgDialog::InvertMask() const
{
    // The bits differ by mode: source numbers on the combinatorial page, tap rows on the
    // sequential one.
    return ui->combinatorial_radioButton->isChecked() ? ui->combCaptureCfg_page->InvertMask()
                                                      : ui->seqCaptureCfg_page->InvertMask();
}

QList<int> CaptureUnitCfgDialog::TapSources() const
{
    return ui->seqCaptureCfg_page->TapSources();
}

bool CaptureUnitCfgDialog::IsConsecutive() const
{
    return ui->seqCaptureCfg_page->IsConsecutive();
}

void CaptureUnitCfgDialog::on_done_pushButton_clicked()
{
    // close() ends a QDialog as rejected for both buttons, so callers tell them apart by Result():
    // 0 for done, 1 for cancel.
    m_result = 0;
    close();
}

void CaptureUnitCfgDialog::on_cancel_pushButton_clicked()
{
    m_result = 1;
    close();
}

void CaptureUnitCfgDialog::on_combinatorial_radioButton_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
    ConfigurationChanged();
}

void CaptureUnitCfgDialog::on_sequential_radioButton_clicked()
{
    // The page is switched first, since ConfigurationChanged() picks the equation by the current
    // index.
    ui->stackedWidget->setCurrentIndex(1);
    ConfigurationChanged();
}

void CaptureUnitCfgDialog::ConfigurationChanged()
{
    ui->triggerEquation_lineEdit->setText(ui->stackedWidget->currentIndex() == 1 ? ui->seqCaptureCfg_page->Equation()
                                                                                  : ui->combCaptureCfg_page->Equation());
}
