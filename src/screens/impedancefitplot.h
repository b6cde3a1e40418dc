#pragma once

#include "driver/impedancecurve.h"

#include <QList>
#include <QString>
#include <QWidget>

class QPaintEvent;

// One measured curve and the fit drawn over it.
struct ImpedanceFitTrace
{
    QString label;
    ImpedanceCurve measured;
    ImpedanceCurve model;     // the fit sampled over the sweep; empty: no fit
    QList<double> residualDb; // per measured point, 20·log10(|Z_measured|/|Z_fit|)
};

// Measured impedance curves with their fits: |Z| (ohm, left axis) of every curve and the phase
// (degrees, right axis) of the first on a logarithmic frequency axis spanning the sweeps, the
// fit range shaded, and below them each curve's residual in dB.
class ImpedanceFitPlot : public QWidget
{
    Q_OBJECT
public:
    explicit ImpedanceFitPlot(QWidget *parent = nullptr);

    void setTraces(const QList<ImpedanceFitTrace> &traces);
    // The range the fit used (Hz); fMax ≤ fMin: none shown.
    void setFitRange(double fMin, double fMax);
    void clear();

    qsizetype traceCount() const { return traces.size(); }
    const ImpedanceFitTrace &trace(qsizetype i) const { return traces.at(i); }
    // The first (free-air) curve, empty without one.
    const ImpedanceCurve &measuredCurve() const;
    bool hasFit() const { return !traces.isEmpty() && traces.front().model.size() > 0; }
    double fitRangeMin() const { return rangeMin; }
    double fitRangeMax() const { return rangeMax; }

    // Frequencies of the vertical grid lines for a sweep from fMin to fMax: 1, 2 and 5 of each
    // decade inside the span.
    static QList<double> gridFrequencies(double fMin, double fMax);
    static QString frequencyLabel(double f);
    // Half-height of the residual panel (dB): the largest residual rounded up to 0.5, 1, 2 or
    // 5 dB, at least 0.5 dB.
    static double residualSpan(const QList<ImpedanceFitTrace> &traces);

    QSize sizeHint() const override { return QSize(640, 380); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ImpedanceFitTrace> traces;
    double rangeMin = 0;
    double rangeMax = 0;
};
