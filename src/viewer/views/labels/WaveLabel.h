#pragma once

#include <QColor>
#include <QString>

#include "viewer/views/drawing/WaveImageCache.h"
#include "viewer/views/waves/WaveObject.h"

// One row of a label column (names or values) or of the signal list: draws its text once into its
// image and keeps earlier renderings (as they look unscrolled) in a bounded cache, so that showing a
// text, colour and selection seen before costs one image copy.
class WaveLabel : public WaveObject
{
public:
    explicit WaveLabel(CfgObject *object);
    ~WaveLabel() override;

    void SetCfgObject(CfgObject *object) override;
    // A new image of width x height (or the old one when the size is kept), then the text.
    virtual void Render(int hoffset, int width, int height, bool shortNames);
    // The text again into the existing image at the column's horizontal offset.
    virtual void Redraw(int hoffset, bool shortNames);
    // Where the row's content starts (indentation): the text left of plain labels.
    virtual void SetOffset(int x);
    // SetOffset when x differs from the last one applied (the stored renderings, drawn at the old
    // place, are dropped); true when it changed.
    bool ApplyOffset(int x);
    virtual QColor Color() const = 0;
    virtual QString Text() const;
    // The text as drawn: the short form of a name when short names are on.
    virtual QString Shown(bool shortNames) const;

    int TextLeft() const { return m_textLeft; }
    int HorizontalOffset() const { return m_hoffset; }
    const WaveImageCache &ImageCache() const { return m_cache; }

protected:
    void ResizeImage(int width, int height);
    // A row image of the object's width and height filled with the viewer's background (the sample
    // area shows separator and group rows blank); kept while its width, the background and the
    // redraw flag leave it as it is.
    void PrepareBlankRow();
    void Draw(bool shortNames);
    void SetFontFrom(const QFont &font);
    // Draws an icon at x = left + 1 - horizontal offset, centred on the row (and clipped by it).
    void DrawIconImage(const QImage &icon, int left);

    int m_hoffset = 0;
    int m_textLeft = 0;
    int m_appliedOffset = -1;
    WaveImageCache m_cache;
    QColor m_blankColour;
};
