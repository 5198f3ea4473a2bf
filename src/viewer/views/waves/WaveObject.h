#pragma once

#include <QFont>
#include <QImage>

#include <atomic>
#include <memory>

class CfgObject;
class QPainter;

// One row that draws itself into an image of its own, one row high: a wave of the sample area or a
// label of the name and value columns. The drawing widget copies the image when the needs-repaint
// flag is set.
class WaveObject
{
public:
    explicit WaveObject(CfgObject *object);
    virtual ~WaveObject();
    WaveObject(const WaveObject &) = delete;
    WaveObject &operator=(const WaveObject &) = delete;

    virtual void SetCfgObject(CfgObject *object);
    CfgObject *GetCfgObject() const { return m_object; }
    // The configuration object's id (0 without one).
    int GetObjectId() const;
    // The image as drawn so far; read only under the drawing mutex.
    const QImage *GetImage() const { return m_image.get(); }
    int ImageWidth() const { return m_image ? m_image->width() : 0; }
    int ImageHeight() const { return m_image ? m_image->height() : 0; }
    // Fills the image with the transparent colour (black in an RGB32 image).
    void FillTransparent();
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    bool NeedsRepaint() const { return m_needsRepaint.load(); }
    void SetNeedsRepaint(bool needs) { m_needsRepaint.store(needs); }

protected:
    // Replaces the image (under the drawing mutex) when its size differs from width x height; true
    // when it was rebuilt. The painter is reopened on the new image.
    bool EnsureImage(int height);
    // Replaces the image by a new width x height one filled with the transparent colour (under the
    // drawing mutex) and reopens the painter on it.
    void NewImage(int width, int height);

    CfgObject *m_object;
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    int m_width = 0;
    std::atomic<bool> m_needsRepaint{false};
};
