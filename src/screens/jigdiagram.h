#pragma once

#include <QWidget>

class QPaintEvent;
class QPainter;

// The impedance jig as the measurement dialog shows it: the amplifier (or line) output, the
// series reference resistor R and the driver, with the sound card's input A across the output
// and input B across the driver. The one-channel variant has only B wired and shows where the
// reference run clips it instead. Fixed colours on their own light background, as the wizard's
// drawings; positions are fractions of the size, so paint() serves the screen and a file.
class JigDiagram : public QWidget
{
    Q_OBJECT
public:
    explicit JigDiagram(QWidget *parent = nullptr);

    // Stores and repaints.
    void setOneChannel(bool oneChannel);
    void setRefOhm(double ohm);
    bool isOneChannel() const { return oneChannel; }

    static void paint(QPainter &painter, double W, double H, bool oneChannel, double refOhm);

    QSize sizeHint() const override { return QSize(460, 190); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool oneChannel = false;
    double refOhm = 10;
};
