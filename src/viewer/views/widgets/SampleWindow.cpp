/*
 * Converts between a window of samples and a scroll model over its centre: Model builds the model,
 * Step moves the centre, and WindowAt turns a centre back into first and last.
 */
#include "viewer/views/widgets/SampleWindow.h"

SampleWindow::Horizontal SampleWindow::Model(quint64 n, quint64 first, quint64 last)
{
    Horizontal model;
    // All zeros is the signal by which WindowAt recognises that everything is shown.
    if (n == 0 || last < first || (first == 0 && last >= n - 1))
        return model;
    // For n 1000 and samples 100..300, w is 201, the steps are 20 and 180, the range is 100..899
    // and the value is 200.
    const quint64 w = last + 1 - first;
    model.singleStep = static_cast<quint64>(0.1 * static_cast<double>(w));
    if (model.singleStep == 0)
        model.singleStep = 1;
    model.pageStep = static_cast<quint64>(static_cast<double>(w) * 0.9);
    if (model.pageStep == 0)
        model.pageStep = 1;
    const quint64 half = w / 2;
    model.minimum = half;
    model.maximum = n > half + 1 ? n - half - 1 : half;
    if (model.maximum < model.minimum)
        model.maximum = model.minimum;
    model.value = first + (last - first) / 2;
    return model;
}

void SampleWindow::WindowAt(const Horizontal &model, quint64 centre, quint64 n, quint64 &first, quint64 &last)
{
    if (model.maximum == 0) {
        first = 0;
        last = n == 0 ? 0 : n - 1;
        return;
    }
    if (centre < model.minimum)
        centre = model.minimum;
    if (centre > model.maximum)
        centre = model.maximum;
    // The minimum doubles as half the window width, so centre 200 with minimum 100 gives 100..300
    // again.
    first = centre - model.minimum;
    last = centre + model.minimum;
    if (n > 0 && last > n - 1)
        last = n - 1;
    if (last < first)
        last = first;
}

quint64 SampleWindow::Step(const Horizontal &model, bool towardsStart, int steps)
{
    quint64 centre = model.value;
    for (int i = 0; i < steps; ++i) {
        // Comparing before subtracting keeps the unsigned centre from wrapping below zero.
        if (towardsStart)
            centre = centre > model.minimum + model.singleStep ? centre - model.singleStep : model.minimum;
        else
            centre = centre + model.singleStep < model.maximum ? centre + model.singleStep : model.maximum;
    }
    return centre;
}

int SampleWindow::FoldingLevel(quint64 first, quint64 last, int width, int maxLevel)
{
    if (width <= 0 || last < first)
        return 0;
    // A million samples over 1000 pixels give 1000 per pixel, then 62, then 3, so level 2.
    quint64 spp = (last + 1 - first) / static_cast<quint64>(width);
    int level = 0;
    if (spp <= 16 || maxLevel <= 0)
        return 0;
    do {
        spp /= 16;
        ++level;
    } while (spp > 16 && level < maxLevel);
    return level;
}

int SampleWindow::DragVertical(int offset, int dy, int maximum)
{
    if (dy > 0)
        return dy > offset ? 0 : offset - dy;
    if (dy < 0) {
        // Widened so that the subtraction cannot overflow an int.
        const qint64 moved = static_cast<qint64>(offset) - dy;
        return moved > maximum ? maximum : static_cast<int>(moved);
    }
    return offset;
}
