/*
 * Draws two level bars with clip lamps from the last LevelCheck it was given. setLevels() replaces
 * the levels but only ever adds to the held clip flags, which reset() clears; both ask for a
 * repaint, and paintEvent() draws from this stored state alone.
 */
#include "screens/levelmeter.h"

#include <QPainter>

#include <algorithm>

namespace {
// Must stay negative, because fill() divides by its opposite.
constexpr double kFloorDbfs = -60;
}

LevelMeter::LevelMeter(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(180, 46);
}

void LevelMeter::setLevels(const zmeasure::LevelCheck &l)
{
    shown = l;
    heldA = heldA || l.clipA;
    heldB = heldB || l.clipB;
    // Counts calls since construction; reset() leaves it as it is.
    ++count;
    update();
}

void LevelMeter::reset()
{
    shown = {};
    heldA = heldB = false;
    update();
}

double LevelMeter::fill(double dbfs)
{
    // -30 dBFS gives (-30 + 60) / 60 = 0.5; anything above 0 dBFS stays at a full bar.
    return std::clamp((dbfs - kFloorDbfs) / -kFloorDbfs, 0.0, 1.0);
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor text = palette().color(QPalette::WindowText);
    const int rowH = (height() - 4) / 2;
    const int labelW = 18, lampW = 34, valueW = 70;
    // The bar takes the width left by the fixed columns, but at least 20 pixels, so it never turns
    // negative in a narrow widget.
    const int barW = std::max(20, width() - labelW - lampW - valueW - 12);
    const auto row = [&](int y, const QString &name, double dbfs, bool held) {
        p.setPen(text);
        p.drawText(QRect(0, y, labelW, rowH), Qt::AlignCenter, name);
        const QRect bar(labelW + 4, y + 3, barW, rowH - 6);
        p.fillRect(bar, palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(bar.adjusted(0, 0, -1, -1));
        // Green to −12 dBFS, amber to −3, red above: a sweep well below full scale leaves room
        // for the driver's resonance, where B rises towards A.
        const double f = fill(dbfs);
        // The whole filled part takes one colour. The limits belong to the lower band: exactly -12
        // is green, exactly -3 amber.
        const QColor c = dbfs > -3 ? QColor("#c0392b") : dbfs > -12 ? QColor("#e67e22") : QColor("#27ae60");
        p.fillRect(QRect(bar.left() + 1, bar.top() + 1, int(f * (bar.width() - 2)), bar.height() - 2), c);
        const QRect lamp(bar.right() + 6, y + 3, lampW - 6, rowH - 6);
        p.fillRect(lamp, held ? QColor("#c0392b") : palette().color(QPalette::Base));
        p.setPen(held ? QColor(Qt::white) : palette().color(QPalette::Mid));
        p.drawText(lamp, Qt::AlignCenter, QStringLiteral("CLIP"));
        p.setPen(text);
        // At -199 or below a dash replaces the number.
        p.drawText(QRect(lamp.right() + 4, y, valueW, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                   dbfs <= -199 ? QStringLiteral("– dBFS")
                                : QStringLiteral("%1 dBFS").arg(dbfs, 0, 'f', 1));
    };
    row(0, QStringLiteral("A"), shown.peakA_dbfs, heldA);
    row(rowH + 4, QStringLiteral("B"), shown.peakB_dbfs, heldB);
}
