/*
 * Cuts a window's contents size to what its screen can show: resizeToScreen() picks the screen,
 * fitted() clamps the size and room() supplies the limit.
 */
#include "widgets/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace screenfit {

QSize room(const QRect &available)
{
    // Kept at 1 or more because std::clamp in fitted() requires an upper bound not below its lower
    // bound of 1.
    return QSize(std::max(1, available.width() - kFrameWidth),
                 std::max(1, available.height() - kFrameHeight));
}

QSize fitted(const QSize &wanted, const QRect &available)
{
    // An available area of 1280 × 720 gives a limit of 1264 × 680.
    const QSize limit = room(available);
    return QSize(std::clamp(wanted.width(), 1, limit.width()),
                 std::clamp(wanted.height(), 1, limit.height()));
}

void resizeToScreen(QWidget *w, const QSize &wanted)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // Without any screen the wanted size is applied uncut.
    w->resize(screen ? fitted(wanted, screen->availableGeometry()) : wanted);
}

} // namespace screenfit
