/*
 * Fills the labels of a status strip from a few setters, each of which updates text, or icon and
 * tooltip, at once. Only the FPGA link state is also stored, for IsFpgaConnected. The setters
 * touch the generated form, so they work only after setupUi, and the constructor uses them to show
 * the initial state.
 */
#include "probe/widgets/StatusIndicators.h"

#include "ui_StatusIndicators.h"

#include "foundation/app/ImageResources.h"

namespace {

const char *const kGood = ":/images/Status/Good.png";
const char *const kNotGood = ":/images/Status/NotGood.png";

} // namespace

StatusIndicators::StatusIndicators(QWidget *parent)
    : QWidget(parent), ui(new Ui::StatusIndicators)
{
    // Comes before SetDeviceConnected below builds the first pixmaps from the image paths.
    ImageResources::Load();
    ui->setupUi(this);
    // A changed copy of one label's palette is given to all three text labels, so they share the
    // same dark grey.
    QPalette palette = ui->flowType_label->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, QColor(50, 50, 50, 255));
    for (QLabel *label : {ui->flowType_label, ui->probe_label, ui->fpgaLink_label})
        label->setPalette(palette);
    ui->horizontalLayout->setAlignment(Qt::AlignLeft);
    // Sets the FPGA icon and tooltip too, through the call for a lost probe.
    SetDeviceConnected(false);
    SetFlowType(QString());
}

StatusIndicators::~StatusIndicators()
{
    delete ui;
}

QLabel *StatusIndicators::FlowLabel() const
{
    return ui->flowType_label;
}

QLabel *StatusIndicators::ProbeIcon() const
{
    return ui->probeIcon_label;
}

QLabel *StatusIndicators::FpgaLinkIcon() const
{
    return ui->fpgaLinkIcon_label;
}

void StatusIndicators::SetFlowType(const QString &name)
{
    ui->flowType_label->setText(name.isEmpty() ? tr("No flow defined")
                                               : tr("%1 flow").arg(name));
}

void StatusIndicators::SetDeviceConnected(bool connected)
{
    ui->probeIcon_label->setPixmap(QPixmap(QLatin1String(connected ? kGood : kNotGood)));
    ui->probeIcon_label->setToolTip(
        tr("%1 is ").arg(QStringLiteral("VELDRIX Probe")) +
        (connected ? tr("connected.") : tr("disconnected.")));
    // Works one way only: a probe that connects leaves the link state as it is until
    // SetFpgaConnected reports it.
    if (!connected)
        SetFpgaConnected(false);
}

void StatusIndicators::SetFpgaConnected(bool connected)
{
    m_fpgaConnected = connected;
    ui->fpgaLinkIcon_label->setPixmap(QPixmap(QLatin1String(connected ? kGood : kNotGood)));
    ui->fpgaLinkIcon_label->setToolTip(tr("The link with %1 is ").arg(QStringLiteral("VELDRIX IP")) +
                                       (connected ? tr("up.") : tr("down.")));
}

void StatusIndicators::SetVivadoConnected(bool, const QString &, bool) {}
