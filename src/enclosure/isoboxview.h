#pragma once

#include <QWidget>

namespace boxbuild {
struct Build;
}

// The built box in isometric projection (isometric.h) to scale: every wall as it is joined, so
// that the edges show each wall's thickness, the cavity behind the walls (and a bandpass box's
// divider) as hidden lines, the driver cut-outs and the port openings on the front, and the
// outer sizes along three edges. An open baffle is drawn the same way as its board with the
// drivers' holes and an H- or U-frame's wings.
class IsoBoxView : public QWidget
{
    Q_OBJECT
public:
    explicit IsoBoxView(QWidget *parent = nullptr);

    // The build to draw (kept by pointer: the owner keeps it alive); null draws nothing.
    void setBuild(const boxbuild::Build *build);
    // The tooltip tells what the drawing shows: a box's walls and cavity, or a baffle's board.
    void setOpenBaffle(bool openBaffle);

    QSize sizeHint() const override { return QSize(300, 220); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const boxbuild::Build *build = nullptr;
};
