/*
 * Lets the user or a script choose what to export and how, and runs the export. The widgets hold
 * the choices, except for the range text, which lives in m_rangeText because its line edit exists
 * only for some range types. The constructor fills in defaults and then the saved settings;
 * RunExport saves the settings, turns the range type into sample ranges, has an ExportSdf job
 * check them and executes it. The outcome is left in the return value and m_failureText.
 */
#include "viewer/shell/export/dialogs/SdfExportDialog.h"

#include "ui_SdfExportDialog.h"

#include "foundation/messages/VelMsgBox.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/ViewerIcons.h"
#include "viewer/shell/export/ExportSdf.h"
#include "viewer/shell/export/reading/SampleRangeList.h"
#include "viewer/shell/export/dialogs/SdfExportProgressDialog.h"
#include "viewer/shell/export/dialogs/chSdfExportDialog.h"

#include <QFileDialog>
#include <QRegExpValidator>

// Checks only the form: numbers joined by commas, with spaces allowed around them, or by hyphens
// without spaces. "1, 5-9" matches and "5 - 9" does not. "1-2-3" matches as well, so the numbers
// themselves are judged later, by Parse and CheckRanges in RunExport.
const QString SdfExportDialog::RangePattern =
    QStringLiteral("^[0-9]+(?:(?:\\s*,\\s*|-)[0-9]+)*$");

SdfExportDialog::SdfExportDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SdfExportDialog>())
{
    ViewerIcons::Load();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // setupUi also connects the on_..._... slots by name, so from here on a change of index in the
    // range or format box, by code as well as by the user, runs its slot.
    m_ui->setupUi(this);
    m_ui->outputFolder_lineEdit->setText(QStringLiteral("."));
    m_ui->fileName_lineEdit->setText(QStringLiteral("export"));
    m_ui->fileFormat_comboBox->setCurrentIndex(1);
    m_ui->radix_comboBox->setCurrentIndex(1);
    m_ui->export_pushButton->setFocus();
    // Comes after the defaults, so that a setting that was never saved leaves its default in
    // place.
    LoadSettings();
    m_scriptHandler = std::make_unique<chSdfExportDialog>(this);
}

// Defined here, where Ui::SdfExportDialog and chSdfExportDialog are complete types that the
// unique_ptr members can delete.
SdfExportDialog::~SdfExportDialog() = default;

// The samples are used only for range type 1 and are read when RunExport starts, so they must be
// set before it.
void SdfExportDialog::SetVisibleSamples(quint64 first, quint64 last)
{
    m_firstVisibleSample = first;
    m_lastVisibleSample = last;
}

int SdfExportDialog::RangeType() const { return m_ui->range_comboBox->currentIndex(); }
int SdfExportDialog::FileFormat() const { return m_ui->fileFormat_comboBox->currentIndex(); }
int SdfExportDialog::Radix() const { return m_ui->radix_comboBox->currentIndex(); }
int SdfExportDialog::SignalSelection() const { return m_ui->signals_comboBox->currentIndex(); }
QString SdfExportDialog::OutputFolder() const { return m_ui->outputFolder_lineEdit->text(); }
QString SdfExportDialog::FileName() const { return m_ui->fileName_lineEdit->text(); }

static bool SelectIndex(QComboBox *box, int index)
{
    // Refuses -1 too, which QComboBox would take as clearing the selection; a refused index leaves
    // the box as it was.
    if (index < 0 || index >= box->count())
        return false;
    box->setCurrentIndex(index);
    return true;
}

bool SdfExportDialog::SetRangeType(int index) { return SelectIndex(m_ui->range_comboBox, index); }
bool SdfExportDialog::SetFileFormat(int index) { return SelectIndex(m_ui->fileFormat_comboBox, index); }
bool SdfExportDialog::SetRadix(int index) { return SelectIndex(m_ui->radix_comboBox, index); }

bool SdfExportDialog::SetRange(const QString &text)
{
    // Text that does not match is refused and the previous range stays.
    if (!QRegExp(RangePattern).exactMatch(text))
        return false;
    m_rangeText = text;
    // The line edit is missing for range types 0 and 1. The text is then only remembered, and
    // shown when the edit is created.
    if (m_rangeLineEdit != nullptr)
        m_rangeLineEdit->setText(text);
    return true;
}

bool SdfExportDialog::SetOutputFolder(const QString &folder)
{
    m_ui->outputFolder_lineEdit->setText(folder);
    return true;
}

bool SdfExportDialog::SetFileName(const QString &name)
{
    m_ui->fileName_lineEdit->setText(name);
    return true;
}

static void SetText(QComboBox *box, const QString &text)
{
    // An empty setting keeps the default. In a box that is not editable, a text that is not among
    // its entries changes nothing either.
    if (!text.isEmpty())
        box->setCurrentText(text);
}

void SdfExportDialog::LoadSettings()
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    // The range text must be restored before the range type: selecting a type above 1 runs the
    // slot that creates the line edit, and that fills it from m_rangeText.
    const QString range = settings->ExportRange();
    if (!range.isEmpty())
        m_rangeText = range;
    SetText(m_ui->range_comboBox, settings->ExportRangeType());
    SetText(m_ui->signals_comboBox, settings->ExportSignals());
    const QString folder = settings->ExportOutputFolder();
    if (!folder.isEmpty())
        m_ui->outputFolder_lineEdit->setText(folder);
    const QString name = settings->ExportFileName();
    if (!name.isEmpty())
        m_ui->fileName_lineEdit->setText(name);
    SetText(m_ui->fileFormat_comboBox, settings->ExportFileFormat());
    SetText(m_ui->radix_comboBox, settings->ExportRadix());
}

// Combo box choices are stored as their displayed text, not their index, because LoadSettings
// looks them up by text. The range is saved from m_rangeText, so it is kept even while no line
// edit is shown.
void SdfExportDialog::SaveSettings()
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    settings->SetExportRangeType(m_ui->range_comboBox->currentText());
    settings->SetExportRange(m_rangeText);
    settings->SetExportSignals(m_ui->signals_comboBox->currentText());
    settings->SetExportOutputFolder(m_ui->outputFolder_lineEdit->text());
    settings->SetExportFileName(m_ui->fileName_lineEdit->text());
    settings->SetExportFileFormat(m_ui->fileFormat_comboBox->currentText());
    settings->SetExportRadix(m_ui->radix_comboBox->currentText());
}

void SdfExportDialog::on_range_comboBox_currentIndexChanged(int index)
{
    QFormLayout *form = m_ui->formLayout;
    // Types above 1 need a typed range. Going from one such type to another keeps the existing
    // line edit and its text.
    if (index > 1) {
        if (m_rangeLineEdit == nullptr) {
            m_rangeLabel = new QLabel(tr("Range"), this);
            m_rangeLabel->setIndent(20);
            m_rangeLineEdit = new QLineEdit(this);
            m_rangeLineEdit->setValidator(new QRegExpValidator(QRegExp(RangePattern), this));
            // Set before the connection is made, so filling in the remembered text does not come
            // back through RangeChanged.
            m_rangeLineEdit->setText(m_rangeText);
            connect(m_rangeLineEdit, &QLineEdit::textChanged, this, &SdfExportDialog::RangeChanged);
            int row = 0;
            QFormLayout::ItemRole role;
            // The row is looked up rather than fixed, so the range follows the samples row
            // wherever the form has it.
            form->getWidgetPosition(m_ui->samples_label, &row, &role);
            form->insertRow(row + 1, m_rangeLabel, m_rangeLineEdit);
        }
    } else if (m_rangeLineEdit != nullptr) {
        form->removeRow(m_rangeLineEdit); // deletes the label, the line edit and their items
        // Both pointers must be cleared, because SetRange and this slot take a non-null line edit
        // as one that exists. The typed text survives in m_rangeText.
        m_rangeLabel = nullptr;
        m_rangeLineEdit = nullptr;
    }
    form->invalidate();
    form->update();
}

void SdfExportDialog::on_outputFolderBrowse_pushButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, tr("Select Output Folder"), m_ui->outputFolder_lineEdit->text(),
        QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, and the folder then stays as it was.
    if (!folder.isEmpty())
        m_ui->outputFolder_lineEdit->setText(folder);
}

void SdfExportDialog::on_fileFormat_comboBox_currentIndexChanged(int index)
{
    // Everything is enabled first, so that leaving a format without a radix gives the radix box
    // back.
    for (QWidget *w : {static_cast<QWidget *>(m_ui->samples_label), static_cast<QWidget *>(m_ui->range_comboBox),
                       static_cast<QWidget *>(m_ui->signals_label), static_cast<QWidget *>(m_ui->signals_comboBox),
                       static_cast<QWidget *>(m_ui->radix_label), static_cast<QWidget *>(m_ui->radix_comboBox)})
        w->setEnabled(true);
    if (index == 0 || index == 3) {
        m_ui->radix_label->setEnabled(false);
        m_ui->radix_comboBox->setEnabled(false);
    }
}

void SdfExportDialog::on_cancel_pushButton_clicked()
{
    close();
}

void SdfExportDialog::on_export_pushButton_clicked()
{
    RunExport();
}

void SdfExportDialog::RangeChanged(const QString &text)
{
    // Called for unfinished input too, such as "5-", which the validator lets the user type. That
    // is why RunExport parses the text again instead of relying on the validator.
    m_rangeText = text;
}

// Returns Execute's result once the job has run, RangesRefused when the range text or the ranges
// are turned down, and -1 when no database is open. In each failing case m_failureText is set from
// the reason, and it stays readable after the dialog has closed.
int SdfExportDialog::RunExport()
{
    m_failureText.clear();
    setEnabled(false);
    // Saved before anything is checked, so the choices are remembered even when the export fails.
    SaveSettings();
    int result = -1;
    {
        ExportSdf job;
        job.SetSdfIntf(m_sdf);
        job.SetWavesCfg(m_wavesCfg);
        job.SetRangeType(RangeType());
        job.SetSignalSelection(SignalSelection());
        job.SetOutputFolder(OutputFolder());
        job.SetFileFormat(FileFormat());
        job.SetFileName(FileName());
        job.SetRadix(Radix());
        const QString failed = tr("Failed to export the database.");
        // A failure says so in the box that follows, and names the file of that name that is
        // there already: it is no part of this export.
        const auto fail = [&](const QString &reason) { m_failureText = job.WithKeptFileNote(reason); };

        if (m_sdf == nullptr || !m_sdf->IsOpen()) {
            // Without a database there are no samples to check a range against.
            fail(tr("No signal database is open."));
            VelMsgBox::critical(nullptr, tr("Export Error"), failed + QStringLiteral("\n") + m_failureText,
                                QMessageBox::Ok);
        } else {
            QList<SampleRange> ranges;
            bool rangesOk = true;
            const quint64 samples = m_sdf->GetNrOfSamples();
            switch (RangeType()) {
            case 0:
                // Sample ranges include their last sample: 1000 samples give 0 to 999.
                ranges.append(SampleRange(0, qint64(samples) - 1));
                break;
            case 1:
                ranges.append(SampleRange(qint64(m_firstVisibleSample), qint64(m_lastVisibleSample)));
                break;
            default: {
                SampleRangeList list;
                // Only type 2 scales the typed numbers by the samples per capture; higher types
                // leave the multiplier alone. It has to be set before Parse.
                if (RangeType() == 2)
                    list.SetMultiplier(qint64(m_sdf->GetSamplesPerCapture()));
                rangesOk = list.Parse(m_rangeText);
                if (!rangesOk) {
                    VelMsgBox::critical(nullptr, tr("Range Error"), list.ErrorText(), QMessageBox::Ok,
                                        QMessageBox::NoButton);
                    result = RangesRefused;
                    fail(list.ErrorText());
                }
                ranges = list.Ranges();
                break;
            }
            }
            // CheckRanges is skipped after a failed Parse, whose error has already been shown and
            // stored; otherwise the second block would replace it.
            const bool rangesChecked = rangesOk && job.CheckRanges(ranges) == 0;
            if (rangesOk && !rangesChecked) {
                result = RangesRefused;
                fail(job.ErrorText());
            }
            if (rangesChecked) {
                // Without dialogs, as in a scripted run, no progress window is made and nothing is
                // connected to the job's Abort here.
                if (VelMsgBox::ShowDialogs()) {
                    m_progressDialog = new SdfExportProgressDialog(this);
                    connect(&job, &ExportSdf::Progress, m_progressDialog, &SdfExportProgressDialog::setPos);
                    connect(m_progressDialog, &SdfExportProgressDialog::Abort, &job, &ExportSdf::Abort);
                }
                hide();
                result = job.Execute();
                delete m_progressDialog;
                // Cleared so that a later run without dialogs deletes a null pointer, which does
                // nothing, and not this window again.
                m_progressDialog = nullptr;
                if (result == 0) {
                    VelMsgBox::information(nullptr, QString(), tr("Data exported successfully."), QMessageBox::Ok);
                } else {
                    // The reason follows, e.g. the file that cannot be created and why.
                    fail(job.ErrorText());
                    VelMsgBox::critical(nullptr, tr("Export Error"),
                                        m_failureText.isEmpty() ? failed
                                                                : failed + QStringLiteral("\n") + m_failureText,
                                        QMessageBox::Ok);
                }
            }
        }
    }
    close();
    // The dialog object can be shown again after closing, so the disabling from the start of the
    // run is undone on every path.
    setEnabled(true);
    return result;
}
