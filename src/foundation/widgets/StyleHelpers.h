#pragma once

#include <QString>

class QWidget;

// Style sheets shared by pages and dialogs; each helper replaces the widget's style sheet, which
// cascades to its children.
namespace StyleHelpers {
// "255, 83, 34": the highlight orange.
extern const char *const HighlightColour;
// "255, 207, 162": the hover light orange.
extern const char *const HoverColour;
// "rgb(0, 179, 0)": the progress green.
extern const char *const ProgressColour;

QString HighlightButtonStyle();
QString ProgressChunkStyle();
QString SplitterHandleStyle();
} // namespace StyleHelpers

void SetHighlightButtonStyle(QWidget *widget);
void SetProgressChunkStyle(QWidget *widget);
void SetSplitterHandleStyle(QWidget *widget);
// The progress-bar chunk rule followed by the splitter-handle rule.
void ApplyMainWindowStyles(QWidget *widget);
