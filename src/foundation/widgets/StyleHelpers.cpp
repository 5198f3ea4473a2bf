/*
 * Builds style sheets from shared colour texts and sets them on widgets, loading the image
 * resources first where a sheet names pictures.
 */
#include "foundation/widgets/StyleHelpers.h"

#include "foundation/app/ImageResources.h"

#include <QWidget>

namespace StyleHelpers {
// This and the next are bare numbers that need an rgb() around them, while ProgressColour carries
// its own.
const char *const HighlightColour = "255, 83, 34";
const char *const HoverColour = "255, 207, 162";
const char *const ProgressColour = "rgb(0, 179, 0)";

QString HighlightButtonStyle()
{
    return QStringLiteral("QPushButton {background-color: rgb(%1);}")
        .arg(QLatin1String(HighlightColour));
}

QString ProgressChunkStyle()
{
    return QStringLiteral("QProgressBar::chunk {background-color: %1;}")
        .arg(QLatin1String(ProgressColour));
}

QString SplitterHandleStyle()
{
    return QStringLiteral(
        "QSplitter::handle:horizontal { image: url(:/images/Handles/dots_ver_16.png) } "
        "QSplitter::handle:vertical { image: url(:/images/Handles/dots_hor_16.png) }");
}
} // namespace StyleHelpers

void SetHighlightButtonStyle(QWidget *widget)
{
    widget->setStyleSheet(StyleHelpers::HighlightButtonStyle());
}

void SetProgressChunkStyle(QWidget *widget)
{
    widget->setStyleSheet(StyleHelpers::ProgressChunkStyle());
}

void SetSplitterHandleStyle(QWidget *widget)
{
    ImageResources::Load();
    widget->setStyleSheet(StyleHelpers::SplitterHandleStyle());
}

void ApplyMainWindowStyles(QWidget *widget)
{
    ImageResources::Load();
    // Both rules go in one sheet because a second setStyleSheet call would replace the first.
    widget->setStyleSheet(StyleHelpers::ProgressChunkStyle() + StyleHelpers::SplitterHandleStyle());
}
