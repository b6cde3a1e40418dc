/*
 * Paints small line icons, one picture per key. navPixmap prepares a transparent pixmap and a
 * painter with a round-capped pen 1.5 wide and no brush, then hands it to the helper whose key
 * matches. The helpers draw on a shared 18 x 18 grid centred on (9, 9) and rely on that starting
 * pen and brush. Some change them without restoring, so each icon needs a fresh painter.
 */
#include "widgets/sidebaricons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

void drawBox(QPainter &p, const QColor &c)
{
    p.drawRoundedRect(QRectF(3, 3, 12, 12), 1.5, 1.5);
    p.drawEllipse(QRectF(6, 6.7, 6, 6));
    // The brush is set only now: any earlier, it would fill the box and the ring too, and the dot
    // would vanish in them.
    p.setBrush(c);
    p.drawEllipse(QRectF(8.1, 8.8, 1.8, 1.8));
}

void drawDatabase(QPainter &p)
{
    p.drawEllipse(QRectF(4, 2.5, 10, 4));
    p.drawLine(QPointF(4, 4.5), QPointF(4, 13.5));
    p.drawLine(QPointF(14, 4.5), QPointF(14, 13.5));
    // Lower halves of the discs below the lid; Qt's arc angles are in 1/16 degree.
    p.drawArc(QRectF(4, 11.5, 10, 4), 180 * 16, 180 * 16);
    p.drawArc(QRectF(4, 7, 10, 4), 180 * 16, 180 * 16);
}

void drawPencil(QPainter &p)
{
    p.drawLine(QPointF(5, 13), QPointF(11.6, 6.4));
    p.drawLine(QPointF(7, 15), QPointF(13.6, 8.4));
    p.drawLine(QPointF(11.6, 6.4), QPointF(13.6, 8.4));
    p.drawLine(QPointF(5, 13), QPointF(4.2, 15.8));
    p.drawLine(QPointF(4.2, 15.8), QPointF(7, 15));
}

void drawGear(QPainter &p, const QColor &c)
{
    p.drawEllipse(QRectF(5.4, 5.4, 7.2, 7.2));
    for (int k = 0; k < 8; ++k) {
        const double a = qDegreesToRadians(45.0 * k);
        const QPointF dir(qCos(a), qSin(a));
        // Each tooth runs from radius 4.4 to 6.2; for k = 0 that is (13.4, 9) to (15.2, 9). Its
        // round cap reaches back over the ring's stroke, so no gap shows.
        p.drawLine(QPointF(9, 9) + 4.4 * dir, QPointF(9, 9) + 6.2 * dir);
    }
    p.setBrush(c);
    p.drawEllipse(QRectF(7.8, 7.8, 2.4, 2.4));
}

void drawBook(QPainter &p)
{
    p.drawLine(QPointF(9, 4.8), QPointF(9, 13.4));
    QPainterPath path;
    path.moveTo(9, 4.8);
    path.cubicTo(7.2, 3.5, 4.8, 3.5, 3.2, 4.5);
    path.lineTo(3.2, 12.4);
    path.cubicTo(4.8, 11.5, 7.2, 11.5, 9, 13.4);
    path.moveTo(9, 4.8);
    path.cubicTo(10.8, 3.5, 13.2, 3.5, 14.8, 4.5);
    path.lineTo(14.8, 12.4);
    path.cubicTo(13.2, 11.5, 10.8, 11.5, 9, 13.4);
    p.drawPath(path);
}

void drawInfo(QPainter &p, const QColor &c)
{
    p.drawEllipse(QRectF(2.7, 2.7, 12.6, 12.6));
    p.setBrush(c);
    p.drawEllipse(QRectF(8.1, 5, 1.8, 1.8));
    p.setBrush(Qt::NoBrush);
    QPen pen = p.pen();
    pen.setWidthF(1.8);
    p.setPen(pen);
    p.drawLine(QPointF(9, 8.3), QPointF(9, 12.4));
}

// A question mark in a ring: the hook, its stem and the dot.
void drawHelp(QPainter &p, const QColor &c)
{
    p.drawEllipse(QRectF(2.7, 2.7, 12.6, 12.6));
    QPainterPath hook;
    hook.moveTo(6.9, 7.4);
    hook.cubicTo(6.9, 5.0, 11.1, 5.0, 11.1, 7.4);
    hook.cubicTo(11.1, 9.0, 9.0, 9.0, 9.0, 10.6);
    p.drawPath(hook);
    p.setBrush(c);
    // Without a pen the dot keeps its diameter of 1.8. An outline would raise its top from 11.9 to
    // 11.15, into the stem's cap, which reaches down to 10.6 + 0.75 = 11.35.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(8.1, 11.9, 1.8, 1.8));
}

} // namespace

QPixmap navPixmap(const QString &key, const QColor &colour)
{
    QPixmap pm(36, 36);
    // Set before the painter is opened, so that the helpers' 18 units span all 36 device pixels.
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);

    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);

    if (key == QLatin1String("box"))
        drawBox(p, colour);
    else if (key == QLatin1String("db"))
        drawDatabase(p);
    else if (key == QLatin1String("pencil"))
        drawPencil(p);
    else if (key == QLatin1String("gear"))
        drawGear(p, colour);
    else if (key == QLatin1String("book"))
        drawBook(p);
    else if (key == QLatin1String("info"))
        drawInfo(p, colour);
    else if (key == QLatin1String("help"))
        drawHelp(p, colour);
    return pm;
}
