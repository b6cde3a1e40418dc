#pragma once

#include "driver/impedancecurve.h"

#include <QList>
#include <QString>
#include <QWidget>

class QPaintEvent;

// One measured impedance curve and the frequencies its analysis dropped.
struct ImpedancePreviewTrace
{
    QString label;
    ImpedanceCurve curve;
    QList<double> droppedFreq; // Hz
};

// The measurement's result as it comes in: |Z| (ohm, left axis, solid) and phase (degrees,
// right axis, dashed) of every curve on a logarithmic frequency axis, and below the plot a
// red tick at each frequency dropped for low coherence, so the gaps in a curve show why.
class ImpedancePreviewPlot : public QWidget
{
    Q_OBJECT
public:
    explicit ImpedancePreviewPlot(QWidget *parent = nullptr);

    void setTraces(const QList<ImpedancePreviewTrace> &traces);
    qsizetype traceCount() const { return traces.size(); }
    const ImpedancePreviewTrace &trace(qsizetype i) const { return traces.at(i); }

    QSize sizeHint() const override { return QSize(640, 360); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ImpedancePreviewTrace> traces;
};
