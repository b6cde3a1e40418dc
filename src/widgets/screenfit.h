#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Sizes for windows on small screens (down to 1280 × 720): a window opens no larger than the
// screen area left by the panels, with room for its title bar, so its buttons stay reachable.
namespace screenfit {

// What the window manager adds around a window's contents: title bar and borders, in px.
inline constexpr int kFrameWidth = 16;
inline constexpr int kFrameHeight = 40;

// The contents size of the largest window whose frame fits inside `available`.
QSize room(const QRect &available);

// `wanted`, cut to room(available) in each direction; never below 1 × 1.
QSize fitted(const QSize &wanted, const QRect &available);

// Resizes the window `w` to fitted(wanted, …) on the screen it is on (the primary screen when it
// has none yet).
void resizeToScreen(QWidget *w, const QSize &wanted);

} // namespace screenfit
