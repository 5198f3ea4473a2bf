#pragma once

#include "ui/debugging/logic/Shape.h"

#include <QPainterPath>
#include <QPoint>
#include <QString>

class QPainter;

// The output terminal of the diagram: a short wire into a box labelled "TRIG" or "QUAL", blue
// while either half of the equation takes part.
class Output : public Shape
{
    Q_OBJECT

public:
    void SetPosition(QPoint position);
    void SetText(const QString &text) { m_text = text; }
    QString Text() const { return m_text; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    void Paint(QPainter *painter);

    const QPainterPath &Box() const { return m_box; }

private:
    QString m_text;
    bool m_active = false;
    QPainterPath m_wire;
    QPainterPath m_box;
    QPoint m_position;
};
