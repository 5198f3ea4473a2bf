// The limits of the capture settings panel: the number of captures, the samples per capture and
// the trigger position kept within what the unit's FIFO, its sample width and its share of the
// probe memory allow, the counters within their width, and the notices and range texts shown.
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui_CaptureSettingsWidget.h"

#include "capture/control/CaptureMemoryMap.h"
#include "foundation/app/AppPersistentSettings.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"

#include <limits>

namespace {

const char *const kCapturesNotice = "Value will be changed to 1.";
const char *const kChangedTo = "Value will be changed to %1.";
// The fields as a script's remarks name them.
const char *const kCapturesField = "Number of captures";
const char *const kSamplesField = "Samples per capture";
const char *const kTriggerField = "Trigger position";
// The lowest trigger position, and the distance of the highest from the end of a capture.
constexpr quint64 kTriggerMargin = 2;
constexpr int kMaxCounterShift = 62;

int ClampToInt(quint64 value)
{
    return int(qMin<quint64>(value, quint64(std::numeric_limits<int>::max())));
}

// A remark on a line of its own: the field's name, then its notice.
QString NoteOf(const char *field, const QString &notice)
{
    return QLatin1Char('\n') + QLatin1String(field) + QLatin1Char(' ') + notice;
}

QString Separator()
{
    AppPersistentSettings settings;
    const QString key = QStringLiteral("Settings/DigitGrouping");
    return settings.contains(key) ? settings.value(key).toString() : QStringLiteral(",");
}

} // namespace

CaptureSettingsWidget::CounterRow CaptureSettingsWidget::TriggerCounterRow() const
{
    return {ui->triggerCounter_label,
            ui->triggerCounter_checkBox,
            ui->triggerCounter_lineEdit,
            ui->triggerCounterRange_label,
            ui->triggerCounter_horizontalLayout,
            &CfgDBCaptureSettings::TriggerCounterEnable,
            &CfgDBCaptureSettings::SetTriggerCounterEnable,
            &CfgDBCaptureSettings::TriggerCounterValue,
            &CfgDBCaptureSettings::SetTriggerCounterValue,
            QStringLiteral("trigger"),
            false};
}

CaptureSettingsWidget::CounterRow CaptureSettingsWidget::QualificationCounterRow() const
{
    return {ui->qualificationCounter_label,
            ui->qualificationCounter_checkBox,
            ui->qualificationCounter_lineEdit,
            ui->qualificationCounterRange_label,
            ui->qualificationCounter_horizontalLayout,
            &CfgDBCaptureSettings::QualificationCounterEnable,
            &CfgDBCaptureSettings::SetQualificationCounterEnable,
            &CfgDBCaptureSettings::QualificationCounterValue,
            &CfgDBCaptureSettings::SetQualificationCounterValue,
            QStringLiteral("qualification"),
            true};
}

// Field values.

void CaptureSettingsWidget::SetBlocked(QLineEdit *field, quint64 value)
{
    const QSignalBlocker blocker(field);
    field->setText(QString::number(value));
}

quint64 CaptureSettingsWidget::Captures() const
{
    return ui->numberOfSegments_lineEdit->text().toULongLong();
}

bool CaptureSettingsWidget::CapturesEmpty() const
{
    // A typed 0 is no number of captures either: it becomes 1 like an empty field.
    return Captures() == 0;
}

quint64 CaptureSettingsWidget::StreamSamples() const
{
    // The limits compare it as a signed number: a larger one counts as the largest, which is as
    // far beyond any memory, rather than as a negative count below the FIFO depth.
    return qMin(ui->samplesPerSegmentStreaming_lineEdit->text().toULongLong(),
                quint64(std::numeric_limits<qint64>::max()));
}

quint64 CaptureSettingsWidget::BurstSizeAt(int index) const
{
    return ui->samplesPerSegmentBurst_comboBox->itemText(index).toULongLong();
}

quint64 CaptureSettingsWidget::BurstSize() const
{
    return BurstSizeAt(ui->samplesPerSegmentBurst_comboBox->currentIndex());
}

quint64 CaptureSettingsWidget::SamplesOfMode() const
{
    return m_streamMode ? StreamSamples() : BurstSize();
}

qint64 CaptureSettingsWidget::BurstSizeAtLeast(qint64 value) const
{
    const QComboBox *combo = ui->samplesPerSegmentBurst_comboBox;
    for (int i = qMax(0, combo->currentIndex()); i < combo->count(); ++i)
        if (qint64(BurstSizeAt(i)) >= value)
            return qint64(BurstSizeAt(i));
    return qint64(BurstSizeAt(combo->count() - 1));
}

// The limits.

bool CaptureSettingsWidget::Limited() const
{
    if (m_dataWidth == 0)
        return false;
    return m_streamMode ? ChunkSamples() > 0 : BurstSize() > 0;
}

quint32 CaptureSettingsWidget::SampleWidthBits() const
{
    return CaptureMemoryMap::SampleWordsOf(quint32(qMax(0, m_dataWidth)), m_upstream) * 16u;
}

quint64 CaptureSettingsWidget::MaxNumberOfCaptures() const
{
    return MaxNumberOfCaptures(SamplesOfMode());
}

quint64 CaptureSettingsWidget::MaxNumberOfCaptures(quint64 samples) const
{
    if (!Limited())
        return 0;
    const quint32 width = SampleWidthBits();
    quint64 bytes = 0;
    if (m_streamMode) {
        const quint64 chunk = ChunkSamples();
        quint64 chunks = samples / chunk + (samples % chunk != 0 ? 1 : 0);
        if (m_settings != nullptr && qint64(m_settings->TriggerPosition()) > qint64(chunk) - 2)
            ++chunks;
        const quint64 chunkBytes = quint64(quint32(width * quint32(chunk)) / 8);
        // A capture larger than any memory takes all there is, rather than a product that wraps
        // (to a few bytes, or to the one value whose 64 bytes more make 0).
        const quint64 most = std::numeric_limits<quint64>::max() - 64;
        bytes = chunkBytes != 0 && chunks > most / chunkBytes ? most : chunkBytes * chunks;
    } else {
        bytes = quint64(quint32(width * quint32(samples)) / 8);
    }
    const quint64 captures = m_memoryShare / (bytes + 64);
    return captures == 0 ? 1 : captures;
}

std::optional<qint64> CaptureSettingsWidget::MaxSamplesPerCapture() const
{
    return MaxSamplesPerCapture(Captures());
}

std::optional<qint64> CaptureSettingsWidget::MaxSamplesPerCapture(quint64 captures) const
{
    if (!Limited())
        return std::nullopt;
    const quint32 sampleBytes = SampleWidthBits() / 8;
    if (sampleBytes == 0)
        return 0;
    if (captures == 0)
        return std::nullopt;
    qint64 room = qint64(m_memoryShare / captures) - 64;
    if (!m_streamMode)
        return room / qint64(sampleBytes);
    const qint64 chunk = qint64(ChunkSamples());
    if (m_settings != nullptr && qint64(m_settings->TriggerPosition()) > chunk - 2)
        room -= qint64(quint32(m_fifoDepth * sampleBytes) / 4);
    const qint64 samples = room / qint64(sampleBytes);
    // Lowered to a whole number of chunks, below zero too.
    return samples - ((samples % chunk) + chunk) % chunk;
}

qint64 CaptureSettingsWidget::StreamFloor() const
{
    const std::optional<qint64> single = MaxSamplesPerCapture(1);
    if (!single || *single >= qint64(m_fifoDepth))
        return qint64(m_fifoDepth);
    return qMax(*single, qint64(ChunkSamples()));
}

CaptureSettingsWidget::StreamFit CaptureSettingsWidget::FitStreamSamples(qint64 value) const
{
    return FitStreamSamples(value, Captures());
}

CaptureSettingsWidget::StreamFit CaptureSettingsWidget::FitStreamSamples(qint64 value, quint64 captures) const
{
    if (!Limited())
        return {value, value};
    // Raised to the FIFO depth, or as far towards it as one capture fits the memory share.
    const qint64 floor = StreamFloor();
    if (value < floor)
        return {value, floor};
    const std::optional<qint64> maximum = MaxSamplesPerCapture(captures);
    if (maximum && value > *maximum)
        return {*maximum, *maximum};
    const qint64 chunk = qint64(ChunkSamples());
    return {value, value / chunk * chunk};
}

void CaptureSettingsWidget::FillBurstSizes()
{
    QComboBox *combo = ui->samplesPerSegmentBurst_comboBox;
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (quint64 size = 32; size <= m_fifoDepth; size *= 2)
        combo->addItem(QString::number(size));
    combo->setCurrentIndex(0);
}

void CaptureSettingsWidget::ApplyDefaultSettings()
{
    if (m_settings == nullptr)
        return;
    m_settings->SetNumberOfSegments(10);
    if (m_streamMode)
        m_settings->SetSamplesPerSegmentStream(10 * quint64(m_fifoDepth));
    else
        m_settings->SetSamplesPerSegmentBurst(m_fifoDepth);
    m_settings->SetTriggerPosition(m_fifoDepth / 4);
}

// Number of captures.

void CaptureSettingsWidget::on_numberOfSegments_lineEdit_textChanged()
{
    if (m_settings == nullptr || m_dataWidth == 0)
        return;
    const bool empty = CapturesEmpty();
    ShowNotice(ui->numberOfSegments_label, m_capturesNotice, empty ? QLatin1String(kCapturesNotice) : QString());

    quint64 maxCaptures = MaxNumberOfCaptures();
    std::optional<qint64> maxSamples = MaxSamplesPerCapture();
    if (m_streamMode && maxSamples && qint64(StreamSamples()) >= *maxSamples) {
        // Never above what one capture may take of the memory share.
        *maxSamples = qMax<qint64>(*maxSamples, StreamFloor());
        SetBlocked(ui->samplesPerSegmentStreaming_lineEdit, quint64(*maxSamples));
        maxCaptures = MaxNumberOfCaptures();
        // The samples came down as far as the captures written need: those captures fit now, unless
        // not even the least samples per capture leave room for them.
        if (Captures() > maxCaptures)
            SetBlocked(ui->numberOfSegments_lineEdit, maxCaptures);
    }
    if (!m_streamMode && maxSamples) {
        const qint64 size = qint64(BurstSize());
        if (*maxSamples < size) {
            QComboBox *combo = ui->samplesPerSegmentBurst_comboBox;
            {
                const QSignalBlocker blocker(combo);
                while (qint64(BurstSize()) > *maxSamples && combo->currentIndex() > 0)
                    combo->setCurrentIndex(combo->currentIndex() - 1);
            }
            maxCaptures = MaxNumberOfCaptures();
            *maxSamples = qint64(BurstSize());
            if (Captures() > maxCaptures)
                SetBlocked(ui->numberOfSegments_lineEdit, maxCaptures);
        } else if (size < *maxSamples) {
            *maxSamples = BurstSizeAtLeast(*maxSamples);
        }
    }
    if (empty)
        return;

    ui->samplesPerSegmentBurstRange_label->setText(QStringLiteral("-"));
    ui->samplesPerSegmentStreamingRange_label->setText(QStringLiteral("-"));
    if (maxSamples) {
        ui->numberOfSegmentsRange_label->setText(RangeText(1, qint64(maxCaptures)));
        if (m_streamMode)
            ui->samplesPerSegmentStreamingRange_label->setText(RangeText(StreamFloor(), *maxSamples));
        else
            ui->samplesPerSegmentBurstRange_label->setText(RangeText(qint64(BurstSizeAt(0)), *maxSamples));
    } else {
        ui->numberOfSegmentsRange_label->setText(QStringLiteral("-"));
    }
    ApplyTriggerPosition();
    m_settings->SetNumberOfSegments(Captures());
    m_settings->SetSamplesPerSegmentBurst(BurstSize());
    m_settings->SetSamplesPerSegmentStream(StreamSamples());
}

void CaptureSettingsWidget::on_numberOfSegments_lineEdit_editingFinished()
{
    if (CapturesEmpty())
        ui->numberOfSegments_lineEdit->setText(QStringLiteral("1"));
}

// Samples per capture.

void CaptureSettingsWidget::on_samplesPerSegmentBurst_comboBox_currentTextChanged()
{
    if (m_settings == nullptr || m_dataWidth == 0 || m_streamMode)
        return;
    const quint64 maxCaptures = MaxNumberOfCaptures();
    if (Limited() && Captures() > maxCaptures)
        SetBlocked(ui->numberOfSegments_lineEdit, maxCaptures);
    std::optional<qint64> maxSamples = MaxSamplesPerCapture();
    if (maxSamples) {
        QComboBox *combo = ui->samplesPerSegmentBurst_comboBox;
        if (*maxSamples < qint64(BurstSize())) {
            // Each step runs this slot again, so the captures follow every size passed.
            while (qint64(BurstSize()) > *maxSamples && combo->currentIndex() > 0)
                combo->setCurrentIndex(combo->currentIndex() - 1);
            *maxSamples = qint64(BurstSize());
        } else if (qint64(BurstSize()) < *maxSamples) {
            *maxSamples = BurstSizeAtLeast(*maxSamples);
        }
        ui->numberOfSegmentsRange_label->setText(RangeText(1, qint64(maxCaptures)));
        ui->samplesPerSegmentBurstRange_label->setText(RangeText(qint64(BurstSizeAt(0)), *maxSamples));
    }
    if (!CapturesEmpty())
        m_settings->SetNumberOfSegments(Captures());
    m_settings->SetSamplesPerSegmentBurst(BurstSize());
    ApplyTriggerPosition();
}

void CaptureSettingsWidget::on_samplesPerSegmentStreaming_lineEdit_textChanged()
{
    if (m_settings == nullptr || m_dataWidth == 0 || !m_streamMode)
        return;
    const bool limited = Limited();
    const qint64 value = qint64(StreamSamples());
    if (limited) {
        // The captures make room for the samples the field ends with (down to whole chunks, up to
        // the least a capture takes), not for the part of a chunk typed on the way: a value that
        // comes back to what the field held leaves the captures as they were.
        const StreamFit alone = FitStreamSamples(value, 1);
        const quint64 room = MaxNumberOfCaptures(quint64(qMax<qint64>(0, alone.target)));
        if (Captures() > room)
            SetBlocked(ui->numberOfSegments_lineEdit, room);
    }

    const StreamFit fit = FitStreamSamples(value);
    if (fit.kept != value)
        SetBlocked(ui->samplesPerSegmentStreaming_lineEdit, quint64(qMax<qint64>(0, fit.kept)));
    const QString notice = fit.target != fit.kept ? QString::fromLatin1(kChangedTo).arg(fit.target) : QString();

    if (!ui->samplesPerSegmentStreaming_lineEdit->text().isEmpty()) {
        const quint64 maxCaptures = MaxNumberOfCaptures();
        const std::optional<qint64> maxSamples = MaxSamplesPerCapture();
        if (limited && maxSamples) {
            ui->numberOfSegmentsRange_label->setText(RangeText(1, qint64(maxCaptures)));
            ui->samplesPerSegmentStreamingRange_label->setText(RangeText(StreamFloor(), *maxSamples));
        }
        if (!CapturesEmpty())
            m_settings->SetNumberOfSegments(Captures());
        m_settings->SetSamplesPerSegmentStream(StreamSamples());
        // The trigger position follows every value the field keeps: one below the FIFO depth too
        // when that is as far as a capture fits.
        if (qint64(StreamSamples()) >= StreamFloor())
            ApplyTriggerPosition();
    }
    ShowNotice(ui->samplesPerSegmentStreaming_label, m_streamNotice, notice);
}

void CaptureSettingsWidget::on_samplesPerSegmentStreaming_lineEdit_editingFinished()
{
    const StreamFit fit = FitStreamSamples(qint64(StreamSamples()));
    SetBlocked(ui->samplesPerSegmentStreaming_lineEdit, quint64(qMax<qint64>(0, fit.target)));
    on_samplesPerSegmentStreaming_lineEdit_textChanged();
}

// Trigger position.

void CaptureSettingsWidget::on_triggerPosition_lineEdit_textChanged()
{
    const quint64 span = SamplesOfMode();
    const quint64 position = TriggerPosition();
    QString notice;
    // A span without room for a position between the margins has no limits to announce.
    if (span >= 2 * kTriggerMargin) {
        if (position > span - kTriggerMargin)
            notice = QString::fromLatin1(kChangedTo).arg(span - kTriggerMargin);
        else if (position < kTriggerMargin)
            notice = QString::fromLatin1(kChangedTo).arg(kTriggerMargin);
    }
    ShowNotice(ui->triggerPosition_label, m_triggerNotice, notice);
}

void CaptureSettingsWidget::ApplyTriggerPosition()
{
    const quint64 span = SamplesOfMode();
    if (span < 2 * kTriggerMargin)
        return;
    const quint64 highest = span - kTriggerMargin;
    const quint64 position = qMin(qMax(TriggerPosition(), kTriggerMargin), highest);
    SetBlocked(ui->triggerPosition_lineEdit, position);
    ui->triggerPositionRange_label->setText(RangeText(qint64(kTriggerMargin), qint64(highest)));
    {
        QSlider *slider = ui->triggerPosition_horizontalSlider;
        const QSignalBlocker blocker(slider);
        slider->setMinimum(int(kTriggerMargin));
        slider->setMaximum(ClampToInt(highest));
        slider->setValue(ClampToInt(position));
    }
    if (m_settings != nullptr)
        m_settings->SetTriggerPosition(position);
    ShowNotice(ui->triggerPosition_label, m_triggerNotice, QString());
}

void CaptureSettingsWidget::on_triggerPosition_lineEdit_editingFinished()
{
    ApplyTriggerPosition();
    if (m_streamMode) {
        on_samplesPerSegmentStreaming_lineEdit_textChanged();
        on_samplesPerSegmentStreaming_lineEdit_editingFinished();
    }
}

void CaptureSettingsWidget::on_triggerPosition_horizontalSlider_valueChanged(int value)
{
    ui->triggerPosition_lineEdit->setText(QString::number(value));
    on_triggerPosition_lineEdit_editingFinished();
}

// Counters.

namespace {

// The highest count of a counter of this width: 2 to the power of the width, but never above what
// the record's signed 32-bit value holds (widths of 31 and 32 bits end at 2^31 - 1).
quint64 CounterPower(int width)
{
    return qMin(quint64(1) << qBound(0, width, kMaxCounterShift), quint64(std::numeric_limits<qint32>::max()));
}

} // namespace

QString CaptureSettingsWidget::CounterRangeText(int width)
{
    if (width == 0)
        return QStringLiteral("- to -");
    return RangeText(1, qint64(CounterPower(width)));
}

void CaptureSettingsWidget::RefreshCounter(const CounterRow &row, bool available)
{
    const QSignalBlocker boxBlocker(row.box);
    const QSignalBlocker fieldBlocker(row.field);
    const int width = m_unit->CounterWidth();
    if (!available) {
        row.box->setChecked(false);
        row.field->clear();
        row.range->setText(QStringLiteral("-"));
        for (QWidget *w : {static_cast<QWidget *>(row.label), static_cast<QWidget *>(row.box),
                           static_cast<QWidget *>(row.field), static_cast<QWidget *>(row.range)})
            w->setEnabled(false);
        row.layout->setEnabled(false);
        return;
    }
    if (width != 0) {
        const quint64 power = CounterPower(width);
        // The power never exceeds the largest int, so it fits the record.
        if (quint64(qMax(0, (m_settings->*row.value)())) > power)
            (m_settings->*row.setValue)(qint32(power));
        row.box->setChecked((m_settings->*row.enable)());
        row.field->setText(QString::number((m_settings->*row.value)()));
        row.box->setEnabled(true);
        row.field->setEnabled(row.box->isChecked());
        row.range->setEnabled(row.box->isChecked());
    } else {
        (m_settings->*row.setEnable)(false);
        (m_settings->*row.setValue)(1);
        row.box->setChecked(false);
        row.box->setEnabled(false);
        row.field->clear();
        row.field->setEnabled(false);
        row.range->setEnabled(false);
    }
    row.range->setText(CounterRangeText(width));
}

void CaptureSettingsWidget::CounterClicked(const CounterRow &row, bool checked)
{
    if (m_settings != nullptr)
        (m_settings->*row.setEnable)(checked);
    row.field->setEnabled(checked);
    row.range->setEnabled(checked);
}

void CaptureSettingsWidget::CounterTextChanged(const CounterRow &row, const QString &text)
{
    if (m_settings != nullptr)
        (m_settings->*row.setValue)(text.toInt());
}

void CaptureSettingsWidget::CounterEditingFinished(const CounterRow &row)
{
    const quint64 value = row.field->text().toULongLong();
    const quint64 power = CounterPower(m_unit != nullptr ? m_unit->CounterWidth() : 0);
    if (value == 0)
        row.field->setText(QStringLiteral("1"));
    else if (m_unit != nullptr && m_unit->CounterWidth() != 0 && value > power)
        row.field->setText(QString::number(power));
}

QString CaptureSettingsWidget::CounterMissing(const CounterRow &row) const
{
    if (m_unit == nullptr)
        return QStringLiteral("The panel shows no capture unit.");
    const QString unit = m_unit->Name();
    if (m_unit->CounterWidth() == 0)
        return QStringLiteral("The event counter of capture unit \"%1\" is disabled.").arg(unit);
    if (row.needsQualification && !m_unit->StorageQualification())
        return QStringLiteral("Capture unit \"%1\" has no qualification counter: it has no storage qualification.")
            .arg(unit);
    return QString();
}

bool CaptureSettingsWidget::CounterPresent(const CounterRow &row) const
{
    return CounterMissing(row).isEmpty();
}

int CaptureSettingsWidget::SetCounterEnabled(const CounterRow &row, bool enabled, QString *why)
{
    // A counter the unit lacks stays off, as its disabled box shows; switching it off changes nothing.
    const QString missing = CounterMissing(row);
    if (!missing.isEmpty()) {
        if (!enabled)
            return 1;
        if (why != nullptr)
            *why = missing;
        return 0;
    }
    row.box->setChecked(enabled);
    CounterClicked(row, enabled);
    return 1;
}

int CaptureSettingsWidget::SetCounterValue(const CounterRow &row, quint32 value, QString *why)
{
    QString refusal = CounterMissing(row);
    // A counter the unit lacks counts to the first hit already.
    if (!refusal.isEmpty() && value == 1)
        return 1;
    if (refusal.isEmpty()) {
        const quint64 most = CounterPower(m_unit->CounterWidth());
        if (value == 0 || value > most)
            refusal = QStringLiteral("The %1 counter of capture unit \"%2\" counts from 1 to %3.")
                          .arg(row.name, m_unit->Name())
                          .arg(most);
    }
    if (!refusal.isEmpty()) {
        if (why != nullptr)
            *why = refusal;
        return 0;
    }
    row.field->setText(QString::number(value));
    CounterEditingFinished(row);
    return 1;
}

int CaptureSettingsWidget::CounterValue(const CounterRow &row) const
{
    // A counter the unit lacks counts to the first hit.
    return CounterPresent(row) ? row.field->text().toInt() : 1;
}

void CaptureSettingsWidget::on_triggerCounter_checkBox_clicked(bool checked)
{
    CounterClicked(TriggerCounterRow(), checked);
}

void CaptureSettingsWidget::on_triggerCounter_lineEdit_textChanged(const QString &text)
{
    CounterTextChanged(TriggerCounterRow(), text);
}

void CaptureSettingsWidget::on_triggerCounter_lineEdit_editingFinished()
{
    CounterEditingFinished(TriggerCounterRow());
}

void CaptureSettingsWidget::on_qualificationCounter_checkBox_clicked(bool checked)
{
    CounterClicked(QualificationCounterRow(), checked);
}

void CaptureSettingsWidget::on_qualificationCounter_lineEdit_textChanged(const QString &text)
{
    CounterTextChanged(QualificationCounterRow(), text);
}

void CaptureSettingsWidget::on_qualificationCounter_lineEdit_editingFinished()
{
    CounterEditingFinished(QualificationCounterRow());
}

// Notices and range texts.

void CaptureSettingsWidget::ShowNotice(QWidget *rowLabel, QLabel *&notice, const QString &text)
{
    if (!text.isEmpty()) {
        if (notice == nullptr) {
            notice = new QLabel(this);
            int row = -1;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            ui->formLayout->getWidgetPosition(rowLabel, &row, &role);
            ui->formLayout->insertRow(row + 1, static_cast<QWidget *>(nullptr), notice);
            QPalette palette = notice->palette();
            palette.setColor(QPalette::All, QPalette::WindowText, QColor(255, 140, 0));
            notice->setPalette(palette);
        }
        notice->setText(text);
    } else if (notice != nullptr) {
        ui->formLayout->removeRow(notice);
        notice = nullptr;
    }
    ui->formLayout->invalidate();
    ui->formLayout->update();
}

QString CaptureSettingsWidget::PendingNotices() const
{
    QString notes;
    if (m_capturesNotice != nullptr)
        notes += NoteOf(kCapturesField, m_capturesNotice->text());
    if (m_streamNotice != nullptr)
        notes += NoteOf(kSamplesField, m_streamNotice->text());
    if (m_triggerNotice != nullptr)
        notes += NoteOf(kTriggerField, m_triggerNotice->text());
    return notes;
}

CaptureSettingsWidget::ScriptValues CaptureSettingsWidget::CurrentScriptValues() const
{
    return {NumberOfCaptures(), SamplesPerCapture(), TriggerPosition()};
}

QString CaptureSettingsWidget::ChangeNotes(const ScriptValues &wanted) const
{
    // A script sees no field: whatever the panel made of its value, and of the values that had to
    // follow (a number of captures beyond the memory lowers the samples per capture and with
    // them the trigger position), is said with the value the getters now give.
    const ScriptValues now = CurrentScriptValues();
    QString notes;
    const auto say = [&notes](const char *field, quint64 written, quint64 held) {
        if (held != written)
            notes += NoteOf(field, QString::fromLatin1(kChangedTo).arg(held));
    };
    say(kCapturesField, wanted.captures, now.captures);
    say(kSamplesField, wanted.samples, now.samples);
    say(kTriggerField, wanted.position, now.position);
    return notes;
}

QString CaptureSettingsWidget::GroupDigits(const QString &number)
{
    const bool negative = number.startsWith(QLatin1Char('-'));
    const QString digits = negative ? number.mid(1) : number;
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += Separator();
        grouped += digits.at(i);
    }
    return negative ? QLatin1Char('-') + grouped : grouped;
}

QString CaptureSettingsWidget::RangeText(qint64 from, qint64 to)
{
    return QStringLiteral("%1  to  %2").arg(GroupDigits(QString::number(from)), GroupDigits(QString::number(to)));
}
