#include "enclosure/portdiagram.h"

#include "enclosure/diagrampainter.h"
#include "engine/boxmodel.h"

#include <QPainterPath>

#include <cmath>

namespace {

// Sizes and volumes are shown as whole numbers, halves rounded up (the values are never
// negative); anything that is not a finite number shows as 0 rather than garbage.
QString whole(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    return QString::number(std::trunc(v + 0.5), 'f', 0);
}

// "Ø 75 mm" or "100 × 50 mm" for one port, without the count.
QString portSize(int shape, double width_mm, double height_mm)
{
    if (shape != BoxModel::Round)
        return QStringLiteral("%1 × %2 mm").arg(whole(width_mm), whole(height_mm));
    return QStringLiteral("Ø %1 mm").arg(whole(width_mm));
}

// The bandpass labels append the count as " ×2".
QString bandpassPortText(const pp::PortFields &port)
{
    QString text = portSize(port.shape, port.width_mm, port.height_mm);
    if (port.count > 1)
        text += QStringLiteral(" ×%1").arg(port.count);
    return text;
}

// One tube wall at height y from the baffle's inner face g to the inner end a. A flared end
// bends away from the bore by `bend` (negative: upwards) over 16 px.
QPainterPath tubeWall(double g, double a, double y, double bend, int flare)
{
    QPainterPath path;
    if (flare == BoxModel::Straight) {
        path.moveTo(g, y);
    } else {
        path.moveTo(g - 16, y + bend);
        path.cubicTo(g, y + bend, g, y, g + 6, y);
    }
    if (flare < BoxModel::BothEndsFlared) {
        path.lineTo(a, y);
    } else {
        path.lineTo(a - 16, y);
        path.cubicTo(a, y, a, y + bend, a + 6, y + bend);
    }
    return path;
}

} // namespace

namespace portdiagram {

QString portCaption(const BoxModel &model)
{
    QString text = portSize(model.portShape, model.portWidth_mm, model.portHeight_mm);
    if (model.numPorts > 1)
        text += QStringLiteral(" · ×%1").arg(model.numPorts);
    return text;
}

QString bandpassRearLabel(const BoxModel &model)
{
    const QString port = model.encType == BoxModel::Bandpass4
                             ? QStringLiteral("SEALED")
                             : bandpassPortText(pp::rearPort(model));
    return QStringLiteral("REAR %1 L · %2").arg(whole(model.volumeL), port);
}

QString bandpassFrontLabel(const BoxModel &model)
{
    return QStringLiteral("FRONT %1 L · %2")
        .arg(whole(model.volumeFront_L), bandpassPortText(pp::frontChamberPort(model)));
}

std::function<void(DiagramPainter &)> sectionDrawing(const BoxModel &model)
{
    if (model.encType == BoxModel::Bandpass4 || model.encType == BoxModel::Bandpass6)
        return [model](DiagramPainter &p) { drawBandpassSection(p, model); };
    return [model](DiagramPainter &p) { drawPortSection(p, model); };
}

} // namespace portdiagram

void drawPortSection(DiagramPainter &painter, const BoxModel &model)
{
    const QRectF r = painter.rect();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();

    painter.hatchedRect(QRectF(x + 6, y + 4, 10, h - 28));
    const double g = x + 16; // inner face of the baffle

    const double y1 = y + 0.3 * h;
    const double y2 = y + 0.62 * h;
    const double a = x + w - 14; // inner end of the tube
    painter.wall(tubeWall(g, a, y1, -10, model.portFlare));
    painter.wall(tubeWall(g, a, y2, +10, model.portFlare));

    // Air leaves the box through the port.
    const double ym = (y1 + y2) / 2;
    painter.airflow(QPointF(a - 20, ym), QPointF(g + 14, ym));
    painter.dimension(QPointF(g, y2 + 16), QPointF(a, y2 + 16), QStringLiteral("L"));

    painter.label(QPointF(x + w / 2, y + 12), portdiagram::portCaption(model),
                  DiagramPainter::Center);
}

void drawBandpassSection(DiagramPainter &painter, const BoxModel &model)
{
    const QRectF r = painter.rect();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const bool fourth = model.encType == BoxModel::Bandpass4;

    // Rear chamber left of the divider, front chamber right of it.
    const QRectF B(x + 18, y + 6, w - 36, h - 30);
    const double xm = B.left() + B.width() / 2;
    const double yc = B.top() + B.height() / 2;

    if (fourth)
        painter.hatchedRect(QRectF(B.left(), B.top(), xm - B.left(), B.height()));

    QPainterPath box;
    box.addRect(B);
    box.moveTo(xm, B.top());
    box.lineTo(xm, B.bottom());
    painter.wall(box);

    // The driver on the divider, its cone opening into the rear chamber.
    QPainterPath driver;
    driver.moveTo(xm - 12, yc - 18);
    driver.lineTo(xm, yc - 11);
    driver.lineTo(xm, yc + 11);
    driver.lineTo(xm - 12, yc + 18);
    painter.wall(driver);

    if (!fourth) {
        QPainterPath rearStub;
        rearStub.addRect(QRectF(B.left() - 12, yc - 7, 12, 14));
        painter.wall(rearStub);
        painter.airflow(QPointF(B.left() + 28, yc), QPointF(B.left() - 14, yc));
    }

    QPainterPath frontStub;
    frontStub.addRect(QRectF(B.right(), yc - 7, 12, 14));
    painter.wall(frontStub);
    painter.airflow(QPointF(B.right() - 28, yc), QPointF(B.right() + 14, yc));

    // Each chamber's caption keeps to the chamber's width, so that the two never run into each
    // other in a narrow view.
    const double baseline = y + h - 2;
    const double room = xm - B.left() - 4;
    painter.fittedLabel(QPointF((B.left() + xm) / 2, baseline),
                        portdiagram::bandpassRearLabel(model), room);
    painter.fittedLabel(QPointF((B.right() + xm) / 2, baseline),
                        portdiagram::bandpassFrontLabel(model), room);
}
