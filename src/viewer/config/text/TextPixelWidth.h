#pragma once

class QFont;
class QString;

// The horizontal advance of the whole text in the font.
int TextPixelWidth(const QFont &font, const QString &text);
