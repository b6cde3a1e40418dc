#pragma once

#include <QWidget>

namespace boxbuild {
struct Build;
}

// The box's front to scale: the outer baffle, the inner cavity behind it (dashed), a bandpass
// box's divider, and every hole where it is cut; the depth is drawn as a side strip.
class BaffleView : public QWidget
{
    Q_OBJECT
public:
    explicit BaffleView(QWidget *parent = nullptr);

    // The build to draw (kept by pointer: the owner keeps it alive); null draws nothing.
    void setBuild(const boxbuild::Build *build);

    QSize sizeHint() const override { return QSize(260, 220); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const boxbuild::Build *build = nullptr;
};
