#pragma once

#include <QWidget>

#include <functional>

class DiagramPainter;
class QPaintEvent;

// Shows one schematic drawing on the sunken background. The drawing is a callback so that the
// caller decides what to draw (a copy of a model, or nothing); the view only provides the canvas
// and repaints when the theme changes.
class DiagramView : public QWidget
{
    Q_OBJECT
public:
    using DrawFn = std::function<void(DiagramPainter &)>;

    explicit DiagramView(QWidget *parent = nullptr);

    // Replaces the drawing and repaints; an empty function leaves only the background.
    void setDraw(DrawFn callback);
    bool hasDraw() const { return static_cast<bool>(draw); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawFn draw;
};
