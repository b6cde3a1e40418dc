#pragma once

#include <QWidget>

class QPaintEvent;
class QPainter;

// Static drawings on the measurement wizard's pages. Colours are fixed and do not follow the
// theme: each drawing brings its own light background. Positions are fractions of the widget so
// the drawings scale with it; only text sizes and a few caps stay fixed. Each paint() draws on
// any painter at any size, which is what paintEvent uses.

// An idealised impedance curve of a driver in free air with the points the user looks for:
// Zmax at fs, Z1 = Z2 at f1 and f2, Zmin and the +3 dB point f3.
class ImpedanceDiagram : public QWidget
{
    Q_OBJECT
public:
    explicit ImpedanceDiagram(QWidget *parent = nullptr);
    static void paint(QPainter &painter, double W, double H);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The test circuit: sine source, series resistor and driver, with the true-RMS meter where the
// applied voltage V is read (across the source's output, Rₛ and driver together) and where
// every other reading is taken (across the driver).
class SetupDiagram : public QWidget
{
    Q_OBJECT
public:
    explicit SetupDiagram(QWidget *parent = nullptr);
    static void paint(QPainter &painter, double W, double H);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A cone driver in section with the piston diameter measured between the middles of the
// surround rolls.
class PistonDiagram : public QWidget
{
    Q_OBJECT
public:
    explicit PistonDiagram(QWidget *parent = nullptr);
    static void paint(QPainter &painter, double W, double H);

protected:
    void paintEvent(QPaintEvent *event) override;
};
