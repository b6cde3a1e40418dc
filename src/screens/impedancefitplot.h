#pragma once

#include "driver/impedancecurve.h"
#include "driver/impedancemodel.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QPaintEvent;

// A measured impedance curve with the fitted model over it: |Z| (ohm, left axis) and phase
// (degrees, right axis) on a logarithmic frequency axis spanning the sweep.
class ImpedanceFitPlot : public QWidget
{
    Q_OBJECT
public:
    explicit ImpedanceFitPlot(QWidget *parent = nullptr);

    // The curve to show, and the fit to draw over it (none: the measurement alone).
    void setCurves(const ImpedanceCurve &measured,
                   const std::optional<impedancemodel::Params> &fit);
    void clear();

    const ImpedanceCurve &measuredCurve() const { return measured; }
    bool hasFit() const { return fit.has_value(); }

    // Frequencies of the vertical grid lines for a sweep from fMin to fMax: 1, 2 and 5 of each
    // decade inside the span.
    static QList<double> gridFrequencies(double fMin, double fMax);
    static QString frequencyLabel(double f);

    QSize sizeHint() const override { return QSize(640, 300); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImpedanceCurve measured;
    std::optional<impedancemodel::Params> fit;
};
