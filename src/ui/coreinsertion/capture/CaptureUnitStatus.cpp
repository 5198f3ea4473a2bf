/*
 * Works out how fast and how wide the unit can stream over the enabled lanes, then rewrites two
 * layouts of advice. Update stores the records, computes the limits and fills the sampling clock
 * and data group layouts in that order, because the clock advice reads the limits from members.
 * Each advice method points m_targetLayout at its own layout, empties it and queues messages,
 * which ShowMessages then moves there by severity.
 */
#include "ui/coreinsertion/capture/CaptureUnitStatus.h"

#include "ui_CaptureUnitStatus.h"

#include "devices/FrequencyValues.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "ui/coreinsertion/capture/ProgressLine.h"
#include "ui/coreinsertion/capture/StatusLine.h"

#include <algorithm>

// takeAt hands the item to the caller, so widget and item are both deleted here, the widget first
// because it is reached through the item. An item without a widget gives null, which delete
// accepts.
void ClearLayout(QLayout *layout)
{
    while (layout->count() > 0) {
        QLayoutItem *item = layout->takeAt(0);
        delete item->widget();
        delete item;
    }
}

CaptureUnitStatus::CaptureUnitStatus(QWidget *parent) : QWidget(parent), ui(new Ui::CaptureUnitStatus)
{
    ui->setupUi(this);
    // Height the box is given beyond its lines' goes below them, not between them.
    ui->gridLayout->setRowStretch(ui->gridLayout->rowCount(), 1);
}

CaptureUnitStatus::~CaptureUnitStatus()
{
    delete ui;
}

QVBoxLayout *CaptureUnitStatus::SamplingClockLayout() const
{
    return ui->samplingClock_verticalLayout;
}

QVBoxLayout *CaptureUnitStatus::DataGroupsLayout() const
{
    return ui->dataGroups_verticalLayout;
}

// The records are kept but not owned. With either one null, the lines already shown stay as they
// are.
void CaptureUnitStatus::Update(const CfgDBLinkSettings *link, const CfgDBCaptureUnit *unit)
{
    m_link = link;
    m_unit = unit;
    if (!m_link || !m_unit)
        return;
    EstimateBandwidth();
    UpdateSamplingClockAdvice();
    UpdateDataGroupsAdvice();
}

// Both limits use 98 percent of the line rate. The frequency stays 0 without probes or lanes, and
// the probe count stays 0 without a sampling frequency.
double CaptureUnitStatus::EstimateBandwidth()
{
    m_maxStreamingFrequency = 0;
    m_maxStreamingProbes = 0;
    const quint64 r = quint64(m_link->RefClock()->LineRate());
    const quint64 l = quint64(m_link->Upstream()->NrOfEnabledMGTs());
    const quint64 p = quint64(qMax(0, m_unit->MaxDataWidth()));
    const quint64 f = m_unit->SamplingFrequency();
    const quint64 w = r > WideWordLineRate ? 32 : 16;
    if (p != 0 && l != 0) {
        const quint64 bits = l * w;
        // Rounded up, since a sample wider than one word per lane takes another full cycle. With a
        // line rate of 10000000000, 4 lanes and 200 probes, bits is 128 and cycles is 2, so the
        // limit is 153125000 Hz.
        const quint64 cycles = (bits + p - 1) / bits;
        m_maxStreamingFrequency = double((r * 98) / (100 * w * cycles));
    }
    // Dividing before multiplying counts only whole words per sample period. At 100 MHz the same
    // link carries 98 bits per lane and period, which is 3 words of 32, so 3 * 128 = 384 probes.
    if (f != 0)
        m_maxStreamingProbes = std::min<quint64>(MaxProbes, ((((r * 98) / 100) / f) / w) * (w * l));
    return m_maxStreamingFrequency;
}

void CaptureUnitStatus::UpdateSamplingClockAdvice()
{
    m_targetLayout = ui->samplingClock_verticalLayout;
    ClearLayout(m_targetLayout);
    const qint32 p = m_unit->MaxDataWidth();
    const quint64 f = m_unit->SamplingFrequency();
    const int l = m_link->Upstream()->NrOfEnabledMGTs();
    if (f != 0) {
        // On that link, 200 probes at 200 MHz exceed the limit of 153.125 MHz, and the hint offers
        // 128 probes, one word per lane.
        if (double(f) > m_maxStreamingFrequency) {
            if (p != 0)
                Queue(StatusLine::Warning, tr("Streaming to probe is not possible with %1 probes and ").arg(p) +
                                               tr("a sampling clock running at %1 MHz.").arg(FormatMegaValue(f)));
            if (m_maxStreamingProbes != 0)
                Queue(StatusLine::Hint,
                      tr("To enable streaming, consider reducing the number of probes to %1.").arg(m_maxStreamingProbes));
        }
        if (p != 0)
            Queue(StatusLine::Information,
                  tr("Streaming to probe at %1 MHz ").arg(FormatMegaValue(f)) +
                      (m_maxStreamingProbes != 0 ? tr("is possible with maximum %1 probes.").arg(m_maxStreamingProbes)
                                                 : tr("is not possible.")));
    }
    if (p != 0)
        Queue(StatusLine::Information,
              tr("Streaming to probe with %1 probes ").arg(p) +
                  tr("is possible at maximum frequency %1 MHz.")
                      .arg(FormatMegaValue(quint64(m_maxStreamingFrequency))));
    if (l < 4)
        Queue(StatusLine::Hint, tr("The upstream bandwidth can be increased by enabling more upstream transceiver "
                                   "lanes in the link configuration."));
    Queue(StatusLine::Information, tr("Capturing in burst to probe is always possible."));
    ShowMessages();
}

// Each bar is scaled to the unit's data width. With that at 64, a group of 48 shows (48 / 64) and
// is listed as under-used, while a group of 64 is not.
void CaptureUnitStatus::UpdateDataGroupsAdvice()
{
    m_targetLayout = ui->dataGroups_verticalLayout;
    ClearLayout(m_targetLayout);
    const qint32 p = m_unit->MaxDataWidth();
    QStringList underUsed;
    for (qint32 i = 0; i < m_unit->NrOfDataGroups(); ++i) {
        const CfgDBDataGroup *group = m_unit->DataGroup(i);
        const qint32 w = group->DataWidth();
        // A group without probes uses nothing of the link, also when no group of the unit has
        // probes (the unit's width is then 0 as well).
        if (w < p || w == 0)
            underUsed << group->Name();
        auto *line = new ProgressLine;
        line->SetLeftText(group->Name());
        line->SetRightText(QStringLiteral("(%1 / %2)").arg(w).arg(p));
        line->SetRange(0, p);
        line->SetValue(w);
        m_targetLayout->addWidget(line);
    }
    // Has to follow the loop, since it measures the bars already in the layout.
    AlignDataGroupLabels();
    if (underUsed.isEmpty()) {
        Queue(StatusLine::Information, tr("All data groups are optimally used."));
    } else {
        const int n = underUsed.size();
        QString text = tr("Data group");
        if (n > 1)
            text += QLatin1Char('s');
        QStringList quoted;
        for (const QString &name : underUsed)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        text += QLatin1Char(' ') + quoted.join(QLatin1Char(','));
        text += n == 1 ? tr(" is") : tr(" are");
        text += tr(" not optimally used.");
        Queue(StatusLine::Hint, text);
        Queue(StatusLine::Hint,
              n == 1 ? tr("Consider adding probes to this data group to use the link bandwidth optimally.")
                     : tr("Consider adding probes to these data groups to use the link bandwidth optimally."));
    }
    ShowMessages();
}

// The first pass finds the widest left text and the second makes it the minimum for each bar.
// Other widgets fail the cast and are skipped.
void CaptureUnitStatus::AlignDataGroupLabels()
{
    QLayout *layout = ui->dataGroups_verticalLayout;
    int widest = 0;
    bool any = false;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *line = qobject_cast<ProgressLine *>(layout->itemAt(i)->widget())) {
            widest = qMax(widest, line->LeftTextWidth());
            any = true;
        }
    }
    if (!any)
        return;
    for (int i = 0; i < layout->count(); ++i)
        if (auto *line = qobject_cast<ProgressLine *>(layout->itemAt(i)->widget()))
            line->SetLeftMinimumWidth(widest);
}

// Queue order holds within a type: Information, Hint, Warning, Hint comes out as Warning, both
// hints in their order, then Information. m_targetLayout must be set before the call.
void CaptureUnitStatus::ShowMessages()
{
    for (int type : {int(StatusLine::Error), int(StatusLine::Warning), int(StatusLine::Hint),
                     int(StatusLine::Information)}) {
        // The index moves only when nothing was taken, because takeAt shifts the next message into
        // the same position.
        for (int i = 0; i < m_messages.size();) {
            if (m_messages.at(i).type == type) {
                const StatusMessage message = m_messages.takeAt(i);
                AddStatusLine(message.type, message.text);
            } else {
                ++i;
            }
        }
    }
    // Lines of other types have no rank and are not shown.
    m_messages.clear();
}

void CaptureUnitStatus::AddStatusLine(int type, const QString &text)
{
    auto *line = new StatusLine;
    line->SetType(type);
    line->SetText(text);
    m_targetLayout->addWidget(line);
}
