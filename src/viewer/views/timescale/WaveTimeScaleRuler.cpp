/*
 * Draws a ruler of sample numbers into an image that paintEvent later copies to the widget.
 * SetRange stores the window and calls Render, which gets the label and tick distances from
 * ComputeSteps and then walks the window from left to right. Render, Image and paintEvent lock the
 * same mutex, so no reader meets a half-drawn or deleted image.
 */
#include "viewer/views/timescale/WaveTimeScaleRuler.h"

#include <QImage>
#include <QMutexLocker>
#include <QPainter>

#include "viewer/config/text/TextPixelWidth.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/timescale/SampleAxis.h"

WaveTimeScaleRuler::Steps WaveTimeScaleRuler::ComputeSteps(int width, int labelWidth, quint64 range)
{
    Steps steps;
    if (labelWidth <= 0 || width <= 0)
        return steps;
    // Half as many labels as would fit side by side, which leaves gaps between them. Width 1000
    // and label width 50 give 10; over a range of 12345, b then becomes 1234.
    const quint64 half = static_cast<quint64>(width / labelWidth) / 2;
    if (half == 0)
        return steps;
    quint64 b = 1;
    if (range < half)
        steps.everyTickLabelled = true;
    else
        b = range / half;
    // Rounds b to one leading digit. 1234 has magnitude 1000 and becomes 1000, with ticks every
    // 100; 960 has magnitude 100, and 9.6 rounds to 10, so it becomes 1000 as well.
    quint64 magnitude = 1;
    for (quint64 v = b; v >= 10; v /= 10)
        magnitude *= 10;
    const quint64 rounded = static_cast<quint64>(static_cast<double>(b) / static_cast<double>(magnitude) + 0.5);
    steps.labelStep = magnitude * rounded;
    steps.tickStep = static_cast<double>(steps.labelStep) / 10.0;
    return steps;
}

WaveTimeScaleRuler::WaveTimeScaleRuler(QWidget *parent) : QPaintingWidget(parent), m_font(DigitImageCache::RulerFont()), m_digits(m_font)
{
    setFixedHeight(Height);
    m_digits.Ensure(TolvexPersistentSettings::Instance()->BackgroundColor(), QColor(Qt::lightGray), Height, Height);
}

WaveTimeScaleRuler::~WaveTimeScaleRuler()
{
    delete m_image;
}

void WaveTimeScaleRuler::SetRange(quint64 first, quint64 last)
{
    m_first = first;
    // A reversed window shrinks to one sample, so the unsigned difference taken in Render cannot
    // wrap.
    m_last = last < first ? first : last;
    Render();
}

QImage WaveTimeScaleRuler::Image()
{
    QMutexLocker locker(&m_imageMutex);
    return m_image ? m_image->copy() : QImage();
}

void WaveTimeScaleRuler::Render()
{
    const int w = width();
    const int h = height();
    const quint64 range = m_last - m_first;
    // The last sample is the largest number in the window, so the width of its text is used for
    // all labels.
    const Steps steps = ComputeSteps(w, TextPixelWidth(m_font, QString::number(m_last)), range);
    // When not even two labels fit, the previous image and label list stay as they are.
    if (steps.tickStep == 0)
        return;
    if (w <= 0 || h <= 0)
        return;
    QMutexLocker locker(&m_imageMutex);
    if (m_image != nullptr && m_image->size() != size()) {
        delete m_image;
        m_image = nullptr;
    }
    if (m_image == nullptr)
        m_image = new QImage(size(), QImage::Format_RGB32);

    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const QColor background = settings->BackgroundColor();
    const QColor foreground = settings->ForegroundColorForPreset(QColor(Qt::lightGray));
    m_digits.Ensure(background, foreground, Height, Height);
    m_image->fill(background);
    m_labels.clear();
    if (m_first == 0 && m_last == 0)
        return;

    QPainter painter(m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(foreground, 1);
    painter.setPen(pen);
    painter.drawLine(0, 0, w - 1, 0);
    // A window of one sample has no span to place ticks on.
    if (range == 0)
        return;

    // Both start values round up to a multiple of their step. From sample 1234 with steps 1000 and
    // 100, the first label is 2000 and the first tick 1300.
    quint64 nextLabel = ((m_first + steps.labelStep - 1) / steps.labelStep) * steps.labelStep;
    double f = steps.tickStep > 1
                   ? static_cast<double>(static_cast<quint64>((static_cast<double>(m_first) + steps.tickStep - 1) / steps.tickStep)) * steps.tickStep
                   : static_cast<double>(m_first);
    const SampleAxis axis(m_first, m_last, w);
    const auto xOf = [&axis](quint64 s) -> quint64 { return static_cast<quint64>(axis.Pixel(s)); };
    for (;;) {
        quint64 s = static_cast<quint64>(f);
        if (s < m_first)
            s = m_first;
        if (s > m_last || xOf(s) >= static_cast<quint64>(w))
            break;
        // A tick at or past nextLabel moves onto it and f restarts there, so rounding errors of a
        // fractional tickStep do not add up along the ruler. With everyTickLabelled, each pass
        // jumps straight to the next label.
        const bool major = s >= nextLabel || steps.everyTickLabelled;
        if (major) {
            s = nextLabel;
            f = static_cast<double>(s);
            if (s > m_last || xOf(s) >= static_cast<quint64>(w))
                break;
            const int x = static_cast<int>(xOf(s));
            QPen wide(foreground, 2);
            painter.setPen(wide);
            painter.drawLine(x, 2, x, 5);
            painter.setPen(pen);
            painter.setRenderHint(QPainter::Antialiasing, false);
            nextLabel += steps.labelStep;
            DrawLabel(painter, s, x);
        } else {
            const int x = static_cast<int>(xOf(s));
            painter.drawLine(x, 1, x, 3);
        }
        f += steps.tickStep;
    }
}

void WaveTimeScaleRuler::DrawLabel(QPainter &painter, quint64 sample, int x)
{
    const QImage label = m_digits.Number(sample);
    painter.drawImage(x - label.width() / 2, 7, label);
    m_labels.append(sample);
}

void WaveTimeScaleRuler::paintEvent(QPaintEvent *)
{
    QMutexLocker locker(&m_imageMutex);
    if (m_image == nullptr)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, *m_image);
}
