// Draws every picture of the program's resources into a folder, so the artwork can be redrawn
// and reviewed as code. Usage: imagegen <resources/images folder>
#include "GifWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace {

// These colours are shared by the helpers and the picture table, so changing one recolours many
// pictures at once. kOrange is also the start of the loader's fading tail.
const QColor kOrange(255, 83, 34);
const QColor kNavy(28, 52, 92);
const QColor kSteel(90, 110, 140);
const QColor kGreen(0, 160, 60);
const QColor kRed(210, 40, 40);
const QColor kPaper(250, 250, 245);

using Drawing = std::function<void(QPainter &, const QRectF &)>;

// Runs one drawing on a fresh transparent image and writes it to root/name, creating missing
// folders on the way. The drawing always receives a rectangle that starts at (0, 0) and has the
// picture's size; UsbSymbol, Bulb and many of the fixed coordinates in the picture table rely on
// that origin. A folder that could not be made shows up as a failed save, so false covers both
// cases.
bool Save(const QString &root, const QString &name, QSize size, const Drawing &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so without this fill the untouched pixels would be
    // noise instead of transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter has to let go of the image before it is saved; until then drawing may not be
    // complete.
    p.end();
    const QString path = root + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path); // the format follows the suffix (".png", ".ico")
}

// The USB trident: a shaft with an arrow head, a round and a square branch end, a disc at the foot.
void UsbSymbol(QPainter &p, const QRectF &r)
{
    // The symbol is laid out on a 64 unit grid and scaled by width alone. Heights are counted from
    // 0 and not from r.top(), so r must begin at the top of the image.
    const qreal s = r.width() / 64.0;
    p.setPen(QPen(kNavy, 3.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kNavy);
    const qreal cx = r.center().x();
    p.drawLine(QPointF(cx, 12 * s), QPointF(cx, 52 * s));
    QPainterPath head;
    head.moveTo(cx, 4 * s);
    head.lineTo(cx - 6 * s, 14 * s);
    head.lineTo(cx + 6 * s, 14 * s);
    head.closeSubpath();
    p.drawPath(head);
    // The branches are open paths. With the navy brush still set, drawPath would close and fill
    // them, and each bend would become a solid triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath left;
    left.moveTo(cx, 42 * s);
    left.lineTo(cx - 14 * s, 32 * s);
    left.lineTo(cx - 14 * s, 24 * s);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(cx, 36 * s);
    right.lineTo(cx + 13 * s, 27 * s);
    right.lineTo(cx + 13 * s, 20 * s);
    p.drawPath(right);
    p.setBrush(kNavy);
    p.drawEllipse(QPointF(cx - 14 * s, 21 * s), 3.6 * s, 3.6 * s);
    p.drawRect(QRectF(cx + 9.5 * s, 13 * s, 7 * s, 7 * s));
    p.drawEllipse(QPointF(cx, 55 * s), 5.5 * s, 5.5 * s);
}

// A sheet of paper with a folded corner.
void Sheet(QPainter &p, const QRectF &r, const QColor &fill)
{
    // The fold is a share of the width and is used in both directions, which gives a 45 degree
    // corner: a sheet 40 wide loses a corner of 11.2 by 11.2. The two lines drawn after the
    // outline add the turned-down flap.
    const qreal fold = r.width() * 0.28;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kNavy, qMax<qreal>(1.0, r.width() / 24)));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void Folder(QPainter &p, const QRectF &r)
{
    const qreal w = r.width(), h = r.height();
    QPainterPath back;
    back.moveTo(r.left(), r.top() + h * 0.2);
    back.lineTo(r.left() + w * 0.38, r.top() + h * 0.2);
    back.lineTo(r.left() + w * 0.46, r.top() + h * 0.3);
    back.lineTo(r.right(), r.top() + h * 0.3);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    // The outline is a 24th of the width but never thinner than one pixel, so that small icons
    // keep a full line. At 21 wide the share would be 0.875 and the minimum of 1 applies; at 54
    // wide it is 2.25.
    p.setPen(QPen(kNavy, qMax<qreal>(1.0, w / 24)));
    p.setBrush(QColor(240, 190, 80));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(r.left(), r.bottom());
    front.lineTo(r.left() + w * 0.14, r.top() + h * 0.45);
    front.lineTo(r.right() + w * 0.02, r.top() + h * 0.45);
    front.lineTo(r.right() - w * 0.1, r.bottom());
    front.closeSubpath();
    p.setBrush(QColor(255, 214, 120));
    p.drawPath(front);
}

// Body, label and shutter are painted from back to front, with all insets given as shares of r, so
// one routine serves both the toolbar icon and the smaller disk behind an overlay. The pen set
// first outlines all three parts.
void Disk(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kNavy, qMax<qreal>(1.0, r.width() / 24)));
    p.setBrush(kSteel);
    p.drawRoundedRect(r, r.width() * 0.08, r.width() * 0.08);
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.06, r.width() * 0.6,
                      r.height() * 0.36));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(r.left() + r.width() * 0.28, r.top() + r.height() * 0.62, r.width() * 0.44,
                      r.height() * 0.34));
}

// s is the radius of the disc, and c its centre. The arms reach 0.55 s and their round caps add
// half the pen, 0.175 s, so the white cross ends at 0.725 s, well within the green. Like most
// helpers here it leaves its pen and brush on the painter, so whatever is drawn next has to set
// its own.
void Plus(QPainter &p, const QPointF &c, qreal s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(c, s, s);
    p.setPen(QPen(Qt::white, s * 0.35, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.55, c.y()), QPointF(c.x() + s * 0.55, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - s * 0.55), QPointF(c.x(), c.y() + s * 0.55));
}

// A square chip with pins on all four sides.
void Chip(QPainter &p, const QRectF &r, const QString &label)
{
    // Every measure derives from the width, the vertical ones included, so r has to be square for
    // the pins to meet the body on all sides.
    const qreal w = r.width();
    const QRectF body = r.adjusted(w * 0.18, w * 0.18, -w * 0.18, -w * 0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    const int pins = 6;
    for (int i = 0; i < pins; ++i) {
        // The body side is cut into six equal parts with a pin in the middle of each; subtracting
        // 0.025 w, half a pin's width, centres it. With w = 128 the body starts at 23.04 and is
        // 81.92 wide, so the first pin is centred on 29.87 and starts at 26.67.
        const qreal pos = body.left() + body.width() * (i + 0.5) / pins - w * 0.025;
        // A pin runs from 0.06 w to 0.18 w, exactly where the body begins; the opposite one starts
        // at the body's far edge. The body is painted afterwards, and its outline hides the
        // joints.
        p.drawRect(QRectF(pos, r.top() + w * 0.06, w * 0.05, w * 0.12));
        p.drawRect(QRectF(pos, body.bottom(), w * 0.05, w * 0.12));
        const qreal ypos = body.top() + body.height() * (i + 0.5) / pins - w * 0.025;
        p.drawRect(QRectF(r.left() + w * 0.06, ypos, w * 0.12, w * 0.05));
        p.drawRect(QRectF(body.right(), ypos, w * 0.12, w * 0.05));
    }
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(70, 70, 80));
    g.setColorAt(1, QColor(25, 25, 30));
    p.setBrush(g);
    p.setPen(QPen(QColor(10, 10, 10), qMax<qreal>(1.0, w / 64)));
    p.drawRoundedRect(body, w * 0.04, w * 0.04);
    // An empty label leaves the chip blank. The text height is 22% of the body: 18 pixels on the
    // 128 pixel chip and 9 on a 64 pixel one, but it would be only 3 on a 24 pixel toolbar icon,
    // which therefore passes no text.
    if (!label.isEmpty()) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setBold(true);
        f.setPixelSize(int(body.height() * 0.22));
        p.setFont(f);
        p.setPen(kOrange);
        p.drawText(body, Qt::AlignCenter, label);
    }
}

// The size is given in pixels rather than points, so the lettering fills the same share of the
// picture whatever resolution the platform reports. flags takes Qt alignment flags and places the
// text within r.
void Text(QPainter &p, const QRectF &r, const QString &text, int px, const QColor &c, bool bold,
          int flags)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(bold);
    f.setPixelSize(px);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, text);
}

void Book(QPainter &p, const QRectF &r)
{
    const qreal w = r.width();
    p.setPen(QPen(kNavy, qMax<qreal>(1.0, w / 24)));
    p.setBrush(QColor(60, 100, 170));
    p.drawRoundedRect(r.adjusted(w * 0.12, w * 0.05, -w * 0.12, -w * 0.05), w * 0.05, w * 0.05);
    p.setBrush(kPaper);
    // The strip of pages ends at 0.2 w + 0.68 w = 0.88 w, the right edge of the cover, so the
    // pages appear to open to that side while the spine on the left stays closed.
    p.drawRect(QRectF(r.left() + w * 0.2, r.bottom() - w * 0.2, w * 0.68, w * 0.1));
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, w / 20)));
    p.drawLine(QPointF(r.left() + w * 0.32, r.top() + w * 0.3),
               QPointF(r.right() - w * 0.25, r.top() + w * 0.3));
    p.drawLine(QPointF(r.left() + w * 0.32, r.top() + w * 0.42),
               QPointF(r.right() - w * 0.32, r.top() + w * 0.42));
}

void QuestionMark(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The disc is one pixel smaller than r on each side, but the glyph is sized and centred on r
    // itself: in a 24 pixel icon it is int(16.8) = 16 pixels high.
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    Text(p, r, QStringLiteral("?"), int(r.height() * 0.7), Qt::white, true, Qt::AlignCenter);
}

void Arrow(QPainter &p, const QRectF &r, const QColor &c)
{
    QPainterPath path;
    // The outline runs clockwise from the shaft's upper left corner. The shaft takes the middle
    // 30% of the height and the head starts at 55% of the width: in a box of 14 by 10 the shaft is
    // 3 high and the head begins 7.7 from the left.
    path.moveTo(r.left(), r.top() + r.height() * 0.35);
    path.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.35);
    path.lineTo(r.left() + r.width() * 0.55, r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.55, r.bottom());
    path.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.65);
    path.lineTo(r.left(), r.top() + r.height() * 0.65);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// Draws a dark screen with three square waves. Margins and pen widths are fixed pixel values
// chosen for a 24 pixel icon, unlike the helpers that scale with r.
void Waves(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kNavy, 1.5));
    p.setBrush(QColor(20, 30, 40));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 3, 3);
    p.setPen(QPen(QColor(0, 230, 90), 2));
    const qreal x0 = r.left() + 4, x1 = r.right() - 4;
    for (int row = 0; row < 3; ++row) {
        // The height without a margin of 5 at both ends is shared by three rows, and 3 pixels of
        // each row are kept free as a gap. At 24 high a row is 14 / 3 = 4.67, so the first wave
        // swings between 5 and 6.67.
        const qreal top = r.top() + 5 + row * (r.height() - 10) / 3.0;
        const qreal bottom = top + (r.height() - 10) / 3.0 - 3;
        QPainterPath path;
        path.moveTo(x0, bottom);
        // Each row has one step more than the one above, 4, 5 and 6, so the waves run at different
        // rates.
        const int steps = 4 + row;
        for (int i = 0; i < steps; ++i) {
            const qreal xa = x0 + (x1 - x0) * i / steps, xb = x0 + (x1 - x0) * (i + 1) / steps;
            // The level alternates with i and is shifted by the row, so the middle wave starts
            // high while its neighbours start low. The first lineTo draws the vertical edge at xa
            // and the second the flat part up to xb; for two equal points the edge has no length.
            const qreal y = (i + row) % 2 ? top : bottom;
            path.lineTo(xa, y);
            path.lineTo(xb, y);
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

void Plug(QPainter &p, const QRectF &r)
{
    const qreal w = r.width();
    p.setPen(QPen(kNavy, qMax<qreal>(1.0, w / 24)));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(r.left() + w * 0.25, r.top() + w * 0.3, w * 0.5, w * 0.4), 2, 2);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(r.left() + w * 0.33, r.top() + w * 0.08, w * 0.1, w * 0.22));
    p.drawRect(QRectF(r.left() + w * 0.57, r.top() + w * 0.08, w * 0.1, w * 0.22));
    p.setPen(QPen(kNavy, w / 10, Qt::SolidLine, Qt::RoundCap));
    // The cord starts at the lower edge of the body, 0.3 w + 0.4 w = 0.7 w, and stops one pixel
    // short of r's bottom.
    p.drawLine(QPointF(r.center().x(), r.top() + w * 0.7), QPointF(r.center().x(), r.bottom() - 1));
}

void Dots(QPainter &p, const QRectF &r, bool horizontal)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 110));
    for (int i = 0; i < 4; ++i) {
        // The centres fall on 3.5, 6.5, 9.5 and 12.5, which is symmetric about 8: the spacing fits
        // a handle 16 pixels long and does not follow r. Only the position across the handle comes
        // from r.
        const qreal pos = 3.5 + i * 3;
        const QPointF c = horizontal ? QPointF(pos, r.center().y()) : QPointF(r.center().x(), pos);
        p.drawEllipse(c, 1.0, 1.0);
    }
}

// The pin is drawn around the origin, pointing down, and the painter is moved to the centre of r.
// An inactive pin is turned by -90 degrees, which makes the needle point right, and is grey
// instead of orange.
void Pin(QPainter &p, const QRectF &r, bool active)
{
    p.save();
    p.translate(r.center());
    p.rotate(active ? 0 : -90);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(active ? kOrange : QColor(200, 200, 200));
    p.drawRect(QRectF(-2.5, -5.5, 5, 6));
    p.drawLine(QPointF(-4.5, 0.5), QPointF(4.5, 0.5));
    p.drawLine(QPointF(0, 0.5), QPointF(0, 5.5));
    // Brings back the old transform; without it everything drawn later on this painter would be
    // shifted and turned.
    p.restore();
}

// kind selects one of four pieces of a signal tree: 1 is a box with a plus (collapsed), 2 a box
// with a minus (expanded), 3 a branch with more items below and 4 the last branch.
void Bus(QPainter &p, const QRectF &r, int kind)
{
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
    const qreal cx = r.center().x(), cy = r.center().y();
    if (kind >= 3) {
        // Kind 3 runs the vertical line from edge to edge so that icons placed directly below each
        // other join into one line; kind 4 ends it at the middle, where the side branch leaves.
        p.drawLine(QPointF(cx, r.top()), QPointF(cx, kind == 3 ? r.bottom() : cy));
        p.drawLine(QPointF(cx, cy), QPointF(r.right() - 2, cy));
        return;
    }
    const QRectF box(cx - 4.5, cy - 4.5, 9, 9);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.drawLine(QPointF(cx - 2.5, cy), QPointF(cx + 2.5, cy));
    // The horizontal stroke is common to both boxes; the vertical one turns the minus into a plus.
    if (kind == 1)
        p.drawLine(QPointF(cx, cy - 2.5), QPointF(cx, cy + 2.5));
}

void Status(QPainter &p, const QRectF &r, bool good)
{
    p.setPen(QPen(good ? QColor(0, 110, 40) : QColor(140, 20, 20), 1));
    // The gradient's centre sits 15% up and to the left of the middle, which makes the disc look
    // like a lit ball. The pale colour there runs to full green or red at 0.6 of the width.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.15), r.width() * 0.6);
    g.setColorAt(0, good ? QColor(140, 255, 150) : QColor(255, 150, 140));
    g.setColorAt(1, good ? kGreen : kRed);
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
}

// ---- Viewer window toolbar (32 x 32) ----

void Magnifier(QPainter &p, const QPointF &c, qreal radius)
{
    p.setPen(QPen(kNavy, radius * 0.32, Qt::SolidLine, Qt::RoundCap));
    // The handle comes first, so that the lens and its rim cover the round cap at its inner end.
    // It leaves at 0.72 radius in both directions, about 1.02 radius from the centre, and ends at
    // 1.75: with the lens at 13 and a radius of 9 that is 28.75, within a 32 pixel icon.
    p.drawLine(c + QPointF(radius * 0.72, radius * 0.72), c + QPointF(radius * 1.75, radius * 1.75));
    p.setPen(QPen(kNavy, radius * 0.22));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(c, radius, radius);
}

void Gear(QPainter &p, const QPointF &c, qreal radius, const QColor &fill)
{
    QPainterPath teeth;
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        QTransform t;
        // Qt applies the last added step to a point first, so a tooth made around the origin is
        // turned by i times 45 degrees and only then moved to c. In the other order the teeth
        // would circle the image's origin.
        t.translate(c.x(), c.y());
        t.rotate(360.0 * i / n);
        // A tooth spans 0.62 to 1.12 radius from the centre, so it reaches into the disc of 0.8
        // radius and leaves no gap at its foot.
        teeth.addPolygon(t.map(QPolygonF(QRectF(-radius * 0.2, -radius * 1.12, radius * 0.4, radius * 0.5))));
    }
    teeth.addEllipse(c, radius * 0.8, radius * 0.8);
    // With Qt's default odd-even rule the places where teeth and disc overlap would become holes.
    // simplified() then merges the shapes, so that the pen follows only the outer contour and not
    // the hidden edges.
    teeth.setFillRule(Qt::WindingFill);
    p.setPen(QPen(kNavy, radius * 0.1));
    p.setBrush(fill);
    p.drawPath(teeth.simplified());
    p.setBrush(Qt::white);
    // The hub is painted white, not cut out, so it stays white on any background.
    p.drawEllipse(c, radius * 0.32, radius * 0.32);
}

// A bold arrow from `from` to `to`.
void BoldArrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &c, qreal width)
{
    const QLineF line(from, to);
    QLineF back(to, from);
    // back points from the tip towards the start. Its end, 1.6 widths behind the tip, is where the
    // shaft stops; a shaft drawn to the tip would show its blunt end beside the point.
    back.setLength(width * 1.6);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, back.p2());
    QLineF side1 = back;
    // The head's rear corners lie 2.2 widths from the tip, 35 degrees to either side, so its base
    // is 2.2 * cos 35 = 1.8 widths back and overlaps the shaft. For width 3.5 and a tip at x = 31
    // the shaft ends at 25.4 and the head begins at about 24.7.
    side1.setAngle(back.angle() + 35);
    QLineF side2 = back;
    side2.setAngle(back.angle() - 35);
    side1.setLength(width * 2.2);
    side2.setLength(width * 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({to, side1.p2(), side2.p2()}));
    Q_UNUSED(line);
}

// A digital waveform across r: low, rising edge, high, falling edge, low.
void Edge(QPainter &p, const QRectF &r, const QColor &c, qreal width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const qreal x = r.left(), w = r.width();
    // The edges sit at 30% and 70% of the width: for r = (9, 17, 16, 6) the line rises at x = 13.8
    // and falls at 20.2. The stroke is centred on r's borders, so half of its width lies outside
    // r.
    p.drawPolyline(QPolygonF({QPointF(x, r.bottom()), QPointF(x + w * 0.3, r.bottom()),
                              QPointF(x + w * 0.3, r.top()), QPointF(x + w * 0.7, r.top()),
                              QPointF(x + w * 0.7, r.bottom()), QPointF(x + w, r.bottom())}));
}

// The marker: a dashed vertical line with a flag at its top.
void MarkerLine(QPainter &p, qreal x, const QRectF &r)
{
    p.setPen(QPen(kOrange, 2.2, Qt::DashLine));
    // The line begins 6 below the top and the flag is 7 high, so the flag painted over it hides
    // the start and no gap shows. x is a position in the image; r supplies only the top and the
    // bottom.
    p.drawLine(QPointF(x, r.top() + 6), QPointF(x, r.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawPolygon(QPolygonF({QPointF(x - 5, r.top()), QPointF(x + 5, r.top()), QPointF(x, r.top() + 7)}));
}

// Uses the proportions of Plus with a red disc and without the vertical arm, so that the add and
// remove icons match when c and s are equal.
void Minus(QPainter &p, const QPointF &c, qreal s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(c, s, s);
    p.setPen(QPen(Qt::white, s * 0.35, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.55, c.y()), QPointF(c.x() + s * 0.55, c.y()));
}

void Padlock(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kNavy, r.width() * 0.14));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 * 16
    // is the upper half of the ellipse. Its ends are at half of the 0.7 height, hence the legs
    // that start at 0.35.
    p.drawArc(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.7), 0, 180 * 16);
    p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.35),
               QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.5));
    p.drawLine(QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.35),
               QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.5));
    p.setPen(QPen(kNavy, 1));
    p.setBrush(QColor(240, 190, 80));
    // The body is painted last and starts at 0.45 of the height, above the legs' ends at 0.5, so
    // it hides them. For a lock 16 high placed at 13 the body begins at 20.2 and the legs end at
    // 21.
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.45, r.width(), r.height() * 0.55), 2, 2);
}

// A small list of rows, optionally with tick marks in front.
void Rows(QPainter &p, const QRectF &r, int rows, bool ticks)
{
    const qreal step = r.height() / rows;
    for (int i = 0; i < rows; ++i) {
        // Each row is centred in its share of the height, and line widths follow that share. Four
        // rows in a height of 24 starting at 4 are 6 apart, with the first at y = 7.
        const qreal y = r.top() + step * (i + 0.5);
        p.setPen(QPen(kSteel, step * 0.35, Qt::SolidLine, Qt::RoundCap));
        // With ticks the line starts at 35% of the width; the tick itself ends at 24%, which
        // leaves room for the round caps of both.
        p.drawLine(QPointF(r.left() + (ticks ? r.width() * 0.35 : 0), y), QPointF(r.right(), y));
        if (ticks) {
            p.setPen(QPen(kGreen, step * 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(r.left(), y), QPointF(r.left() + r.width() * 0.09, y + step * 0.25),
                                      QPointF(r.left() + r.width() * 0.24, y - step * 0.3)}));
        }
    }
}

void Magnet(QPainter &p, const QRectF &r)
{
    QPainterPath u;
    const QRectF outer = r.adjusted(4, 2, -4, -8);
    u.moveTo(outer.left(), outer.bottom());
    u.lineTo(outer.left(), outer.center().y());
    // The arc starts at 180 degrees, the left side, and the negative sweep takes it clockwise over
    // the top to the right leg. A positive sweep would go through the bottom.
    u.arcTo(outer.left(), outer.top(), outer.width(), outer.height(), 180, -180);
    u.lineTo(outer.right(), outer.bottom());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRed, 7, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(u);
    p.setPen(QPen(QColor(200, 200, 200), 7, Qt::SolidLine, Qt::FlatCap));
    // The grey pole tips continue the legs for 6 pixels. Flat caps on both strokes make the
    // colours meet exactly at outer.bottom(). In a 32 pixel icon that is y = 24, with the tips
    // ending at 30.
    p.drawLine(QPointF(outer.left(), outer.bottom()), QPointF(outer.left(), outer.bottom() + 6));
    p.drawLine(QPointF(outer.right(), outer.bottom()), QPointF(outer.right(), outer.bottom() + 6));
}

void CircleArrow(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c, 3.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = r.adjusted(5, 5, -5, -5);
    // The arc runs anticlockwise from 60 degrees for 290 degrees and ends at 350, leaving a gap of
    // 70 degrees at the upper right.
    p.drawArc(ring, 60 * 16, 290 * 16);
    // The tip point approximates the arc's start at 60 degrees: half the radius to the right,
    // since cos 60 = 0.5, and 7% of the height below the top. In a 32 pixel icon the ring is 22
    // wide and the point is (21.5, 6.54). The polygon around it points right, so the arrow turns
    // clockwise.
    const QPointF tip(ring.center().x() + ring.width() / 2 * 0.5, ring.top() + ring.height() * 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({tip + QPointF(-6, -5), tip + QPointF(5, 2), tip + QPointF(-5, 7)}));
}

// All sizes are shares of the width, so the same drawing gives both the 32 pixel icon and the 96
// pixel picture. A green pulse fills the upper half, and a yellow bus trace the lower.
void TolvexMark(QPainter &p, const QRectF &r)
{
    const qreal w = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 30, 45));
    p.drawRoundedRect(r.adjusted(w * 0.03, w * 0.03, -w * 0.03, -w * 0.03), w * 0.16, w * 0.16);
    Edge(p, QRectF(r.left() + w * 0.12, r.top() + w * 0.18, w * 0.76, w * 0.26), QColor(60, 230, 90), w * 0.07);
    p.setPen(QPen(QColor(255, 200, 60), w * 0.07, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    const qreal y0 = r.top() + w * 0.58, y1 = r.top() + w * 0.82, x = r.left() + w * 0.12;
    const qreal s = w * 0.76;
    // The two polylines mirror each other between y0 and y1: one is low where the other is high.
    // They cross between 15% and 22% and again between 50% and 57% of the length, which gives the
    // usual picture of a bus whose value changes twice.
    p.drawPolyline(QPolygonF({QPointF(x, y0), QPointF(x + s * 0.15, y0), QPointF(x + s * 0.22, y1),
                              QPointF(x + s * 0.5, y1), QPointF(x + s * 0.57, y0), QPointF(x + s, y0)}));
    p.drawPolyline(QPolygonF({QPointF(x, y1), QPointF(x + s * 0.15, y1), QPointF(x + s * 0.22, y0),
                              QPointF(x + s * 0.5, y0), QPointF(x + s * 0.57, y1), QPointF(x + s, y1)}));
}

// A play triangle of the run buttons.
void PlayTriangle(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c.darker(140), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()}));
}

// A chevron pair pointing left (direction -1) or right (+1).
void DoubleChevron(QPainter &p, const QRectF &r, int direction)
{
    p.setPen(QPen(QColor(70, 70, 70), r.width() / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal h = r.height() * 0.32, cy = r.center().y(), step = r.width() * 0.3;
    for (int i = 0; i < 2; ++i) {
        // The second chevron lies one step behind the first, seen from the edge it points to. At
        // 16 pixels the left version has its tips at 3.2 and 8, the right version at 12.8 and 8.
        const qreal tip = direction < 0 ? r.left() + r.width() * 0.2 + i * step : r.right() - r.width() * 0.2 - i * step;
        // direction is used as a factor, so it has to be exactly -1 or 1. h is both the depth and
        // half the height of a chevron, which gives arms of 45 degrees.
        const qreal back = tip - direction * h;
        p.drawPolyline(QPolygonF({QPointF(back, cy - h), QPointF(tip, cy), QPointF(back, cy + h)}));
    }
}

// A round badge with a glyph: the capture-unit advice icons.
void Badge(QPainter &p, const QRectF &r, const QColor &fill, const QString &glyph, bool framed)
{
    const QRectF disc = r.adjusted(1, 1, -1, -1);
    // Error and warning badges share the same glyph, so the thicker dark red frame is a second
    // mark beside the fill colour. Without it the rim is just a darker shade of the fill.
    p.setPen(framed ? QPen(QColor(120, 0, 0), 1.5) : QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(disc);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(int(r.height() * 0.7));
    font.setBold(true);
    p.setFont(font);
    p.setPen(fill.lightness() > 150 ? QColor(60, 40, 0) : Qt::white);
    p.drawText(disc, Qt::AlignCenter, glyph);
}

// A light bulb: the hint icon.
void Bulb(QPainter &p, const QRectF &r)
{
    // The bulb is laid out on a 16 unit grid without adding r's corner, so r must start at (0, 0).
    // The grey base is painted second because it overlaps the glass by half a unit.
    const qreal s = r.width() / 16.0;
    p.setPen(QPen(QColor(150, 110, 0), 1 * s));
    p.setBrush(QColor(255, 214, 40));
    p.drawEllipse(QRectF(3 * s, 1 * s, 10 * s, 10 * s));
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(5.5 * s, 10.5 * s, 5 * s, 4 * s));
}

// A cross in a rounded square: the close icon of the capture-unit tree.
void CloseCross(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 50));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() / 5, r.width() / 5);
    p.setPen(QPen(Qt::white, r.width() / 7, Qt::SolidLine, Qt::RoundCap));
    // The cross is inset by 30%, so at 16 pixels it runs from 4.8 to 11.2; the round caps add
    // about 1.1 at each end and still stay inside the red square.
    const QRectF in = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
    p.drawLine(in.topLeft(), in.bottomRight());
    p.drawLine(in.topRight(), in.bottomLeft());
}

// One or two chevrons pointing left or right: the transfer buttons of the net dialog.
void TransferArrow(QPainter &p, const QRectF &r, int direction, int count)
{
    p.setPen(QPen(kNavy, r.width() / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal h = r.height() * 0.3, cy = r.center().y(), step = r.width() * 0.28;
    // A single chevron is shifted by half its depth so that it is centred: at 16 pixels h is 4.8,
    // the tip is at 10.4 and the back at 5.6. For a pair the first tip is one step from the
    // centre, 12.48, and the second falls on the centre itself.
    const qreal first = count == 1 ? r.center().x() + direction * h / 2 : r.center().x() + direction * step;
    for (int i = 0; i < count; ++i) {
        const qreal tip = first - direction * i * step;
        const qreal back = tip - direction * h;
        p.drawPolyline(QPolygonF({QPointF(back, cy - h), QPointF(tip, cy), QPointF(back, cy + h)}));
    }
}

// The wait animation: twelve dots on a ring, the bright one a step further each frame with a
// fading tail. Drawn without antialiasing: GIF has no partial transparency.
QList<QImage> LoaderFrames()
{
    constexpr int kDots = 12;
    QList<QImage> frames;
    for (int frame = 0; frame < kDots; ++frame) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        for (int dot = 0; dot < kDots; ++dot) {
            // kDots is added before the remainder because frame - dot can be negative and C++
            // would keep the sign. In frame 0 dot 11 gets (0 - 11 + 12) % 12 = 1, right behind the
            // bright dot 0. The last frame leads back into the first without a jump.
            const int age = (frame - dot + kDots) % kDots; // 0: the bright one
            // Subtracting a quarter turn puts dot 0 at the top. Since y grows downwards, rising
            // angles go clockwise.
            const qreal angle = 2 * M_PI * dot / kDots - M_PI / 2;
            const QPointF centre(16 + 11 * std::cos(angle), 16 + 11 * std::sin(angle));
            // From age 6 on the dots stay at grey 200, so the whole animation needs only seven
            // colours, far below the limit of the GIF writer.
            const int fade = qMin(age, 6);
            // The colour moves from orange to grey in sixths with integer arithmetic. At age 3 it
            // is 255 - 27 = 228 for red, 83 + 58 = 141 for green and 34 + 83 = 117 for blue.
            p.setBrush(QColor::fromRgb(kOrange.red() + (200 - kOrange.red()) * fade / 6,
                                       kOrange.green() + (200 - kOrange.green()) * fade / 6,
                                       kOrange.blue() + (200 - kOrange.blue()) * fade / 6));
            const qreal radius = age == 0 ? 3.5 : 2.5;
            p.drawEllipse(centre, radius, radius);
        }
        p.end();
        frames << image;
    }
    return frames;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable has to be set
    // before it; a value given from outside is kept. The object must also exist before any text is
    // drawn, because Qt's fonts depend on it.
    QGuiApplication app(argc, argv);
    // Qt removes the options it knows from argc and argv in the constructor above, so this counts
    // what is left. Wrong usage exits with 2, failed pictures with 1.
    if (argc != 2) {
        QTextStream(stderr) << "usage: imagegen <images folder>\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QSize icon24(24, 24), icon32(32, 32), icon64(64, 64), icon96(96, 96);
    struct Picture
    {
        // Path below the images folder, including the subfolder. Its suffix decides the file
        // format, and Save creates the subfolder.
        const char *name;
        QSize size;
        Drawing draw;
    };
    // Each entry is drawn on an image of its own, so the order has no effect on the result.
    // Entries that use r scale with their size; those with plain coordinates have to be reworked
    // when the size changes.
    const QList<Picture> pictures = {
        {"Menu_Toolbar/NewProject.png", icon24,
         [](QPainter &p, const QRectF &r) {
             // The sheet is moved to the left, ending at x = 19, so that the badge centred on (17,
             // 17) can hang over its lower right corner. The badge comes second to lie on top.
             Sheet(p, r.adjusted(3, 1, -5, -1), kPaper);
             Plus(p, QPointF(17, 17), 6);
         }},
        {"Menu_Toolbar/OpenProject.png", icon24,
         [](QPainter &p, const QRectF &r) { Folder(p, r.adjusted(1, 2, -2, -2)); }},
        {"Menu_Toolbar/SaveProject.png", icon24,
         [](QPainter &p, const QRectF &r) { Disk(p, r.adjusted(2, 2, -2, -2)); }},
        {"Menu_Toolbar/SaveAs.png", icon24,
         [](QPainter &p, const QRectF &r) {
             Disk(p, r.adjusted(1, 1, -7, -7));
             p.setPen(QPen(kOrange, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(12, 22), QPointF(22, 12));
         }},
        {"Menu_Toolbar/ArchiveIcon.png", icon24,
         [](QPainter &p, const QRectF &r) {
             p.setPen(QPen(kNavy, 1));
             p.setBrush(QColor(200, 160, 110));
             p.drawRect(QRectF(3, 9, 18, 12));
             p.setBrush(QColor(170, 130, 85));
             // The lid is one pixel wider than the box on each side and is painted after it, so it
             // appears to overhang.
             p.drawRect(QRectF(2, 4, 20, 5));
             p.setBrush(kPaper);
             p.drawRect(QRectF(9, 12, 6, 3));
         }},
        {"Menu_Toolbar/ConnectProbe.png", icon24,
         [](QPainter &p, const QRectF &r) { Plug(p, r.adjusted(1, 1, -1, -1)); }},
        {"Menu_Toolbar/CoreInserter.png", icon24,
         [](QPainter &p, const QRectF &r) {
             Chip(p, r, QString());
             Plus(p, QPointF(12, 12), 4.5);
         }},
        {"Menu_Toolbar/Analyzer.png", icon24,
         [](QPainter &p, const QRectF &r) { Waves(p, r); }},
        {"user_guide.png", icon24,
         [](QPainter &p, const QRectF &r) { Book(p, r.adjusted(1, 1, -1, -1)); }},
        {"help.png", icon24,
         [](QPainter &p, const QRectF &r) { QuestionMark(p, r, QColor(40, 110, 200)); }},
        {"verezozu/help.png", QSize(20, 20),
         [](QPainter &p, const QRectF &r) { QuestionMark(p, r, QColor(40, 110, 200)); }},
        {"Welcome/Support.png", icon64,
         [](QPainter &p, const QRectF &r) { QuestionMark(p, r.adjusted(4, 4, -4, -4), kOrange); }},
        {"Welcome/NewProject.png", icon64,
         [](QPainter &p, const QRectF &r) {
             Sheet(p, r.adjusted(8, 4, -16, -4), kPaper);
             Plus(p, QPointF(46, 46), 14);
         }},
        {"Welcome/Documentation.png", icon64,
         [](QPainter &p, const QRectF &r) { Book(p, r.adjusted(4, 4, -4, -4)); }},
        {"Welcome/Openproject.png", icon64,
         [](QPainter &p, const QRectF &r) { Folder(p, r.adjusted(4, 6, -6, -6)); }},
        {"Welcome/OpenRecentProject.png", icon64,
         [](QPainter &p, const QRectF &r) {
             // The folder is kept to the upper left, ending at 50, to make room for a clock
             // centred on (44, 44) that covers its corner. The hands, 10 up and 8 to the right,
             // show three o'clock.
             Folder(p, r.adjusted(4, 6, -14, -14));
             const QPointF c(44, 44);
             p.setPen(QPen(kNavy, 2.5));
             p.setBrush(Qt::white);
             p.drawEllipse(c, 16, 16);
             p.drawLine(c, c + QPointF(0, -10));
             p.drawLine(c, c + QPointF(8, 0));
         }},
        {"VeldrixIcon-I.png", icon64,
         [](QPainter &p, const QRectF &r) { Chip(p, r, QStringLiteral("V")); }},
        {"VeldrixIcon-X.png", icon64,
         [](QPainter &p, const QRectF &r) {
             Chip(p, r, QStringLiteral("V"));
             Plus(p, QPointF(50, 50), 11);
         }},
        {"cpu.png", QSize(128, 128),
         [](QPainter &p, const QRectF &r) { Chip(p, r, QStringLiteral("VELDRIX")); }},
        {"banner/BannerLeftTop.png", QSize(549, 100),
         [](QPainter &p, const QRectF &r) {
             Chip(p, QRectF(12, 14, 72, 72), QStringLiteral("V"));
             // The text box starts at 100, clear of the chip that ends at 84, and both text boxes
             // end inside the 549 pixel banner. The title and the line below are sized by hand, so
             // longer wording needs a check against these boxes.
             Text(p, QRectF(100, 14, 440, 48), QStringLiteral("VELDRIX Dashboard"), 38, kNavy,
                  true, Qt::AlignLeft | Qt::AlignVCenter);
             Text(p, QRectF(102, 60, 440, 26), QStringLiteral("See inside your FPGA at full speed"),
                  17, kOrange, false, Qt::AlignLeft | Qt::AlignVCenter);
         }},
        {"banner/BannerRightMid.png", QSize(549, 100),
         [](QPainter &p, const QRectF &r) {
             Text(p, QRectF(0, 22, 530, 40), QStringLiteral("ORVANE"), 34, kSteel, true,
                  Qt::AlignRight | Qt::AlignVCenter);
             Text(p, QRectF(0, 60, 530, 22), QStringLiteral("Instruments for the bench"), 15,
                  kSteel, false, Qt::AlignRight | Qt::AlignVCenter);
         }},
        {"CoreInsertion/FlowArrow.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) { Arrow(p, r.adjusted(1, 3, -1, -3), kSteel); }},
        {"Handles/dots_ver_16.png", QSize(4, 16),
         [](QPainter &p, const QRectF &r) { Dots(p, r, false); }},
        {"Handles/dots_hor_16.png", QSize(16, 4),
         [](QPainter &p, const QRectF &r) { Dots(p, r, true); }},
        {"bus_collapsed.png", icon24, [](QPainter &p, const QRectF &r) { Bus(p, r, 1); }},
        {"bus_expanded.png", icon24, [](QPainter &p, const QRectF &r) { Bus(p, r, 2); }},
        {"bus_item.png", icon24, [](QPainter &p, const QRectF &r) { Bus(p, r, 3); }},
        {"bus_item_last.png", icon24, [](QPainter &p, const QRectF &r) { Bus(p, r, 4); }},
        {"dock/pin_active.png", QSize(12, 12),
         [](QPainter &p, const QRectF &r) { Pin(p, r, true); }},
        {"dock/pin.png", QSize(12, 12), [](QPainter &p, const QRectF &r) { Pin(p, r, false); }},
        {"dock/close.png", QSize(12, 12),
         [](QPainter &p, const QRectF &r) {
             // The cross spans 3 to 9 in both directions, which centres it in the 12 pixel icon.
             p.setPen(QPen(QColor(70, 70, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3, 3), QPointF(9, 9));
             p.drawLine(QPointF(9, 3), QPointF(3, 9));
         }},
        {"search.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) {
             p.setPen(QPen(QColor(70, 70, 70), 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
             p.setPen(QPen(QColor(70, 70, 70), 2.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(9.8, 9.8), QPointF(14, 14));
         }},
        {"Status/Error.png", icon64,
         [](QPainter &p, const QRectF &r) {
             Status(p, r, false);
             p.setPen(QPen(Qt::white, r.width() / 8, Qt::SolidLine, Qt::RoundCap));
             // The same two values serve as x and y, which works because the picture is square and
             // starts at the origin: at 64 pixels the cross runs from 21.76 to 42.24.
             const qreal a = r.width() * 0.34, b = r.width() * 0.66;
             p.drawLine(QPointF(a, a), QPointF(b, b));
             p.drawLine(QPointF(b, a), QPointF(a, b));
         }},
        {"Status/Good.png", QSize(16, 16), [](QPainter &p, const QRectF &r) { Status(p, r, true); }},
        {"Status/error.png", icon64,
         [](QPainter &p, const QRectF &r) {
             Status(p, r, false);
             const qreal w = r.width();
             p.setPen(QPen(Qt::white, w / 9, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(w / 2, w * 0.24), QPointF(w / 2, w * 0.58));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(w / 2, w * 0.75), w / 15, w / 15);
         }},
        {"Link/USB-Symbol.png", QSize(64, 64), UsbSymbol},
        {"icons/Load.png", icon32,
         [](QPainter &p, const QRectF &) {
             Folder(p, QRectF(2, 6, 28, 22));
             Edge(p, QRectF(9, 17, 16, 6), kNavy, 2);
         }},
        {"icons/Reload.png", icon32,
         [](QPainter &p, const QRectF &r) {
             CircleArrow(p, r, kGreen);
             // The waveform is centred on (16, 16), the middle of the ring, and its width of 10
             // leaves it clear of the ring's inner edge at a radius of 9.2.
             Edge(p, QRectF(11, 13, 10, 6), kNavy, 1.6);
         }},
        {"icons/SaveFormatting.png", icon32,
         [](QPainter &p, const QRectF &) {
             Gear(p, QPointF(12, 13), 9, QColor(170, 180, 200));
             // The arrow leads away from the gear to the right edge. The load icon mirrors the
             // gear's place, 20 = 32 - 12, and has its arrow come in from the left.
             BoldArrow(p, QPointF(15, 25), QPointF(31, 25), kGreen, 3.5);
         }},
        {"icons/LoadFormatting.png", icon32,
         [](QPainter &p, const QRectF &) {
             Gear(p, QPointF(20, 13), 9, QColor(170, 180, 200));
             BoldArrow(p, QPointF(1, 25), QPointF(17, 25), QColor(40, 110, 210), 3.5);
         }},
        {"icons/Export.png", icon32,
         [](QPainter &p, const QRectF &) {
             Sheet(p, QRectF(3, 2, 20, 27), kPaper);
             Edge(p, QRectF(6, 9, 14, 6), kNavy, 1.6);
             Edge(p, QRectF(6, 18, 14, 6), kNavy, 1.6);
             BoldArrow(p, QPointF(16, 24), QPointF(31, 24), kGreen, 3.5);
         }},
        {"icons/SelectSignals.png", icon32,
         [](QPainter &p, const QRectF &) { Rows(p, QRectF(3, 4, 26, 24), 4, true); }},
        {"icons/ZoomFull.png", icon32,
         [](QPainter &p, const QRectF &) {
             Magnifier(p, QPointF(13, 13), 9);
             p.setPen(QPen(kNavy, 1.8));
             // The lens fill is still set as the brush here and would paint over the inside of the
             // frame without changing its look by much, but the frame is meant as an outline only.
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(8, 9, 10, 8));
         }},
        {"icons/ZoomIn.png", icon32,
         [](QPainter &p, const QRectF &) {
             Magnifier(p, QPointF(13, 13), 9);
             p.setPen(QPen(kNavy, 2.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
             p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
         }},
        {"icons/ZoomOut.png", icon32,
         [](QPainter &p, const QRectF &) {
             Magnifier(p, QPointF(13, 13), 9);
             p.setPen(QPen(kNavy, 2.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
         }},
        {"icons/ZoomLast.png", icon32,
         [](QPainter &p, const QRectF &) {
             Magnifier(p, QPointF(13, 13), 9);
             BoldArrow(p, QPointF(18, 13), QPointF(7, 13), kNavy, 2.2);
         }},
        {"icons/AddCursor.png", icon32,
         [](QPainter &p, const QRectF &r) {
             // The flag covers x from 6 to 16 and the badge starts at 23 - 7 = 16, so they touch
             // without covering each other. The remove icon uses the same places.
             MarkerLine(p, 11, r.adjusted(0, 2, 0, -2));
             Plus(p, QPointF(23, 21), 7);
         }},
        {"icons/RemoveCursor.png", icon32,
         [](QPainter &p, const QRectF &r) {
             MarkerLine(p, 11, r.adjusted(0, 2, 0, -2));
             Minus(p, QPointF(23, 21), 7);
         }},
        {"icons/LockCursor.png", icon32,
         [](QPainter &p, const QRectF &r) {
             // The marker stands one pixel further left than in the add and remove icons, because
             // the padlock begins at x = 16 and the flag then ends at 15.
             MarkerLine(p, 10, r.adjusted(0, 2, 0, -2));
             Padlock(p, QRectF(16, 13, 13, 16));
         }},
        {"icons/Magnet.png", icon32, [](QPainter &p, const QRectF &r) { Magnet(p, r); }},
        {"icons/SearchSignal.png", icon32,
         [](QPainter &p, const QRectF &) {
             Rows(p, QRectF(2, 3, 20, 12), 3, false);
             // The lens is painted over the rows and hides their ends; the letter's box, 12 wide
             // from (11, 12), is centred on the same point (17, 18).
             Magnifier(p, QPointF(17, 18), 7);
             Text(p, QRectF(11, 12, 12, 12), QStringLiteral("a"), 11, kNavy, true, Qt::AlignCenter);
         }},
        {"icons/SearchValue.png", icon32,
         [](QPainter &p, const QRectF &) {
             Magnifier(p, QPointF(13, 13), 10);
             Text(p, QRectF(3, 3, 20, 20), QStringLiteral("0x"), 11, kNavy, true, Qt::AlignCenter);
         }},
        {"icons/GoToSignal.png", icon32,
         [](QPainter &p, const QRectF &r) {
             MarkerLine(p, 25, r.adjusted(0, 2, 0, -2));
             BoldArrow(p, QPointF(2, 17), QPointF(22, 17), QColor(40, 110, 210), 3.5);
         }},
        {"icons/BackwardSearch.png", icon32,
         [](QPainter &p, const QRectF &) {
             Edge(p, QRectF(3, 4, 26, 10), kNavy, 2);
             // The arrow mirrors the one of the forward search about the middle of the icon: 28
             // becomes 4 and 3 becomes 29.
             BoldArrow(p, QPointF(28, 23), QPointF(3, 23), QColor(40, 110, 210), 3.5);
         }},
        {"icons/ForwardSearch.png", icon32,
         [](QPainter &p, const QRectF &) {
             Edge(p, QRectF(3, 4, 26, 10), kNavy, 2);
             BoldArrow(p, QPointF(4, 23), QPointF(29, 23), QColor(40, 110, 210), 3.5);
         }},
        {"icons/Settings.png", icon32,
         [](QPainter &p, const QRectF &) { Gear(p, QPointF(16, 16), 12, QColor(170, 180, 200)); }},
        {"TolvexIcon.ico", icon32, [](QPainter &p, const QRectF &r) { TolvexMark(p, r); }},
        {"Tolvex_96.png", icon96, [](QPainter &p, const QRectF &r) { TolvexMark(p, r); }},
        {"Status/NotGood.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) { Status(p, r, false); }},
        {"SaveChanges.png", QSize(32, 32),
         [](QPainter &p, const QRectF &r) {
             Disk(p, r.adjusted(2, 2, -10, -10));
             QuestionMark(p, QRectF(14, 14, 17, 17), kOrange);
         }},
        {"Analyzer/RunWithTrigger.png", icon32,
         [](QPainter &p, const QRectF &) {
             Edge(p, QRectF(2, 6, 12, 20), kNavy, 2.5);
             PlayTriangle(p, QRectF(14, 5, 16, 22), kGreen);
         }},
        {"Analyzer/RunImmediately.png", icon32,
         [](QPainter &p, const QRectF &) {
             PlayTriangle(p, QRectF(3, 5, 14, 22), kGreen);
             PlayTriangle(p, QRectF(15, 5, 14, 22), kGreen);
         }},
        {"Analyzer/Stop.png", icon32,
         [](QPainter &p, const QRectF &) {
             p.setPen(QPen(kRed.darker(140), 1.2));
             p.setBrush(kRed);
             p.drawRoundedRect(QRectF(6, 6, 20, 20), 2.5, 2.5);
         }},
        {"Analyzer/DownloadWaves.png", icon32,
         [](QPainter &p, const QRectF &) {
             Edge(p, QRectF(3, 22, 26, 7), kNavy, 2);
             BoldArrow(p, QPointF(16, 2), QPointF(16, 20), QColor(40, 110, 210), 4);
         }},
        {"CoreInsertion/RunCoreInsertion.png", QSize(48, 48),
         [](QPainter &p, const QRectF &) {
             // a chip with a green start arrow on it
             p.setPen(QPen(kSteel, 2));
             for (int i = 0; i < 4; ++i) {
                 // The pins sit at 12, 20, 28 and 36 and end at 9 or 39, the edges of the body,
                 // which is painted after them and covers their inner ends.
                 const qreal at = 12 + i * 8;
                 p.drawLine(QPointF(at, 3), QPointF(at, 9));
                 p.drawLine(QPointF(at, 39), QPointF(at, 45));
                 p.drawLine(QPointF(3, at), QPointF(9, at));
                 p.drawLine(QPointF(39, at), QPointF(45, at));
             }
             p.setPen(QPen(kNavy.darker(120), 1.5));
             p.setBrush(kNavy);
             p.drawRoundedRect(QRectF(9, 9, 30, 30), 3, 3);
             QPainterPath arrow;
             // The triangle's centre of gravity is at (23.7, 24), so it looks centred in the 48
             // pixel picture although its box reaches from 19 to 33.
             arrow.moveTo(19, 15);
             arrow.lineTo(33, 24);
             arrow.lineTo(19, 33);
             arrow.closeSubpath();
             p.setPen(QPen(kGreen.darker(130), 1.2));
             p.setBrush(kGreen.lighter(120));
             p.drawPath(arrow);
         }},
        {"CoreInsertion/Stop.png", QSize(48, 48),
         [](QPainter &p, const QRectF &) {
             p.setPen(QPen(kRed.darker(140), 1.5));
             p.setBrush(kRed);
             p.drawRoundedRect(QRectF(9, 9, 30, 30), 4, 4);
         }},
        {"Status/Warning.png", QSize(48, 48),
         [](QPainter &p, const QRectF &) {
             p.setPen(QPen(QColor(200, 150, 0), 1.5));
             p.setBrush(QColor(255, 204, 0));
             p.drawEllipse(QRectF(3, 3, 42, 42));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 40, 40));
             p.drawRoundedRect(QRectF(21, 10, 6, 19), 2, 2);
             p.drawEllipse(QPointF(24, 36), 3.3, 3.3);
         }},
        {"info.png", QSize(48, 48),
         [](QPainter &p, const QRectF &) {
             p.setPen(QPen(QColor(30, 90, 180), 1.5));
             p.setBrush(QColor(50, 120, 220));
             p.drawEllipse(QRectF(3, 3, 42, 42));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(24, 14), 3.2, 3.2);
             p.drawRoundedRect(QRectF(21, 20, 6, 17), 2, 2);
         }},
        {"data groups/mux-4-input.png", QSize(30, 50),
         [](QPainter &p, const QRectF &) {
             // A four-input multiplexer: inputs on the left, the output right, the select below.
             p.setPen(QPen(kNavy, 1.5));
             // The body is symmetric about y = 25. The inputs at 13, 21, 29 and 37 average to the
             // same height, at which the output leaves.
             QPainterPath body;
             body.moveTo(8, 4);
             body.lineTo(22, 12);
             body.lineTo(22, 38);
             body.lineTo(8, 46);
             body.closeSubpath();
             p.setBrush(QColor(225, 232, 245));
             p.drawPath(body);
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(1, 13 + i * 8), QPointF(8, 13 + i * 8));
             p.drawLine(QPointF(22, 25), QPointF(29, 25));
             // The slanted lower side runs from (22, 38) to (8, 46) and passes y = 42 at x = 15,
             // so the select line starts right on it.
             p.drawLine(QPointF(15, 42), QPointF(15, 49));
         }},
        {"GlyphPack/double-arrow-left.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) { DoubleChevron(p, r, -1); }},
        {"GlyphPack/double-arrow-right.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) { DoubleChevron(p, r, 1); }},
        {"gtk-close.png", QSize(16, 16), [](QPainter &p, const QRectF &r) { CloseCross(p, r); }},
        {"CaptureUnitStatus/Information.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) { Badge(p, r, QColor(40, 110, 210), QStringLiteral("i"), false); }},
        {"CaptureUnitStatus/Warning.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) { Badge(p, r, QColor(255, 200, 30), QStringLiteral("!"), false); }},
        {"CaptureUnitStatus/Error.png", QSize(16, 16),
         [](QPainter &p, const QRectF &r) { Badge(p, r, kRed, QStringLiteral("!"), true); }},
        {"CaptureUnitStatus/Hint.png", QSize(16, 16), [](QPainter &p, const QRectF &r) { Bulb(p, r); }},
        {"gear_grey_48x48.png", QSize(48, 48),
         [](QPainter &p, const QRectF &r) { Gear(p, r.center(), 19, QColor(160, 160, 160)); }},
        {"rightarrow.png", QSize(16, 16), [](QPainter &p, const QRectF &r) { TransferArrow(p, r, 1, 1); }},
        {"2rightarrow.png", QSize(16, 16), [](QPainter &p, const QRectF &r) { TransferArrow(p, r, 1, 2); }},
        {"leftarrow.png", QSize(16, 16), [](QPainter &p, const QRectF &r) { TransferArrow(p, r, -1, 1); }},
        {"2leftarrow.png", QSize(16, 16), [](QPainter &p, const QRectF &r) { TransferArrow(p, r, -1, 2); }},
        {"Analyzer/Add.png", QSize(16, 16), [](QPainter &p, const QRectF &) { Plus(p, QPointF(8, 8), 7); }},
        {"Analyzer/RemoveNotGood.png", QSize(16, 16),
         [](QPainter &p, const QRectF &) { Minus(p, QPointF(8, 8), 7); }},
        {"verezozu/pencil.png", QSize(16, 16),
         [](QPainter &p, const QRectF &) {
             // a slanted pencil: body, wooden tip and lead
             p.setPen(QPen(kNavy, 1));
             p.setBrush(kOrange);
             p.drawPolygon(QPolygonF({QPointF(11, 1.5), QPointF(14.5, 5), QPointF(6, 13.5), QPointF(2.5, 10)}));
             p.setBrush(QColor(235, 205, 160));
             // The wooden tip shares the edge from (2.5, 10) to (6, 13.5) with the body, so the
             // two parts join without a gap.
             p.drawPolygon(QPolygonF({QPointF(2.5, 10), QPointF(6, 13.5), QPointF(1, 15)}));
         }},
        {"verezozu/tag-blue.png", QSize(16, 16),
         [](QPainter &p, const QRectF &) {
             // a price tag with its hole
             p.setPen(QPen(QColor(30, 80, 160), 1));
             p.setBrush(QColor(70, 130, 220));
             p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5),
                                      QPointF(1.5, 8)}));
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(5, 5), 1.6, 1.6);
         }},
    };
    // A failed picture is reported and counted but does not end the run, so one run names all
    // pictures that could not be written.
    int failures = 0;
    for (const Picture &picture : pictures) {
        if (!Save(root, QLatin1String(picture.name), picture.size, picture.draw)) {
            QTextStream(stderr) << "cannot write " << picture.name << "\n";
            ++failures;
        }
    }
    // The delay is in hundredths of a second: twelve frames of 8 make one turn in 0.96 seconds.
    // This picture bypasses Save, because the frames need hard edges and the writer makes the
    // folder itself.
    if (!WriteAnimatedGif(root + QLatin1String("/Animated Gifs/loader_transparent.gif"),
                          LoaderFrames(), 8)) {
        QTextStream(stderr) << "cannot write the loader animation\n";
        ++failures;
    }
    return failures ? 1 : 0;
}
