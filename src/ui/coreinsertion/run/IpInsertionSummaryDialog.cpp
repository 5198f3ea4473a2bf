/*
 * Builds the HTML list of what the coming insertion run will do and shows it in a modal box ahead
 * of the run. The setters supply flow and step choices, SummaryHtml turns them into text, and exec
 * decides whether that text is shown at all. The check box writes the stored switch that the next
 * exec reads.
 */
#include "ui/coreinsertion/run/IpInsertionSummaryDialog.h"

#include "ui_IpInsertionSummaryDialog.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/ImageResources.h"
#include "foundation/messages/VelMsgBox.h"

#include <QTextDocumentFragment>

IpInsertionSummaryDialog::IpInsertionSummaryDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::IpInsertionSummaryDialog)
{
    ImageResources::Load();
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/VeldrixIcon-I.png")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

IpInsertionSummaryDialog::~IpInsertionSummaryDialog()
{
    delete ui;
}

QString IpInsertionSummaryDialog::SummaryHtml() const
{
    QString html = QStringLiteral("<p><strong>VELDRIX Core Insert will now:</strong></p><ul>"
                                  "   <li>Synthesize the VELDRIX IP.</li>");
    // Flow 0 with implementation on and bitstream off gives three bullets and a note with one
    // line; flow 1 gives the synthesis bullet alone, whatever the two switches say.
    const bool netlist = m_flow == 0;
    if (netlist) {
        html += QStringLiteral("   <li>Insert the VELDRIX IP into the target FPGA design loaded in %1.</li>")
                    .arg(QStringLiteral("Quartus"));
        if (m_implementDesign)
            html += QStringLiteral("   <li>Run the chosen implementation</li>");
        if (m_generateBitstream)
            html += QStringLiteral("   <li>Generate the bitstream.</li>");
    }
    html += QStringLiteral("</ul>");
    if (netlist && (!m_implementDesign || !m_generateBitstream)) {
        html += QStringLiteral("<p><strong>Note:</strong></p><ul>");
        if (!m_implementDesign)
            html += QStringLiteral("<li>Design implementation is not selected. You will have to run it manually.</li>");
        if (!m_generateBitstream)
            html += QStringLiteral("   <li>Bitstream generation is not selected. You will have to run it manually.</li>");
        html += QStringLiteral("</ul>");
    }
    return html;
}

int IpInsertionSummaryDialog::exec()
{
    {
        AppPersistentSettings settings;
        // A missing key counts as on, so the summary appears until the user has switched it off.
        if (settings.contains(QLatin1String(ShowSummaryKey)) && !settings.value(QLatin1String(ShowSummaryKey)).toBool())
            return 0;
    }
    // It only informs; where nobody sees it, what it says goes to the run's report instead.
    if (!VelMsgBox::MayOpenDialog(this, windowTitle(), QTextDocumentFragment::fromHtml(SummaryHtml()).toPlainText(),
                                  tr("Ok; the run starts.")))
        return 0;
    ui->text_label->setText(SummaryHtml());
    return QDialog::exec();
}

void IpInsertionSummaryDialog::on_checkBox_clicked(bool checked)
{
    // The box means "do not show again", hence the inverted value. It is stored at the click,
    // however the dialog is closed afterwards.
    AppPersistentSettings settings;
    settings.setValue(QLatin1String(ShowSummaryKey), !checked);
}

void IpInsertionSummaryDialog::on_ok_pushButton_clicked()
{
    // Closing counts as a rejection, so exec returns 0 here too.
    close();
}
