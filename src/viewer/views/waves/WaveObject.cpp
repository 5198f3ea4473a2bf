/*
 * Owns a row's image and the painter open on it. The painter is closed before its image goes and
 * reopened on the new one, and the image is swapped under the drawing mutex because the drawing
 * widget reads it.
 */
#include "viewer/views/waves/WaveObject.h"

#include <QPainter>

#include "viewer/config/document/CfgObject.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"

WaveObject::WaveObject(CfgObject *object) : m_object(nullptr)
{
    // Derived overrides do not run during base construction, so a derived class must set its own
    // fields.
    WaveObject::SetCfgObject(object);
}

WaveObject::~WaveObject()
{
    m_painter.reset();
    DrawingMutexLocker lock;
    m_image.reset();
}

void WaveObject::SetCfgObject(CfgObject *object)
{
    m_object = object;
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(10);
    m_font.setStyleStrategy(QFont::NoAntialias);
}

bool WaveObject::EnsureImage(int height)
{
    if (m_image && m_image->width() == m_width && m_image->height() == height)
        return false;
    m_painter.reset();
    {
        DrawingMutexLocker lock;
        // A side of 0 would give a null image, which cannot be painted on. The new pixels are
        // uninitialised, so a caller that gets true must fill them.
        m_image.reset(new QImage(qMax(1, m_width), qMax(1, height), QImage::Format_RGB32));
    }
    m_painter.reset(new QPainter(m_image.get()));
    return true;
}

int WaveObject::GetObjectId() const
{
    return m_object != nullptr ? m_object->GetObjectId() : 0;
}

void WaveObject::FillTransparent()
{
    if (m_image)
        m_image->fill(Qt::transparent);
}

void WaveObject::NewImage(int width, int height)
{
    m_painter.reset();
    {
        DrawingMutexLocker lock;
        m_image.reset(new QImage(qMax(1, width), qMax(1, height), QImage::Format_RGB32));
        m_image->fill(Qt::transparent);
    }
    m_painter.reset(new QPainter(m_image.get()));
}
