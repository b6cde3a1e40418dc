/*
 * Paints the theme's sunken background and then runs a stored callback over it; a new callback or
 * a theme change only schedules a repaint, so the callback runs solely inside paintEvent.
 */
#include "enclosure/diagramview.h"

#include "enclosure/diagrampainter.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QSizePolicy>

#include <utility>

DiagramView::DiagramView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The paint event covers every pixel with the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    connect(Theme::instance(), &Theme::themeChanged, this, [this] { update(); });
}

void DiagramView::setDraw(DrawFn callback)
{
    draw = std::move(callback);
    update();
}

void DiagramView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Theme::instance()->sunkenBg());
    if (!draw)
        return;
    // Keeps a 10 px margin on each side: a 300 by 120 widget hands the callback a 280 by 100
    // rectangle.
    DiagramPainter dp(p, QRectF(10, 10, width() - 20, height() - 20));
    draw(dp);
}
