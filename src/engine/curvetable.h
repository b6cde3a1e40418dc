#pragma once

#include "engine/cabingain.h"
#include "engine/curves.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The data of one plot in a form for output: the curves of every model on the plot's grid,
// its automatic ranges and each model's markers as numbers. The command line prints it as JSON
// or CSV; the plots copy and save the same columns.
namespace curvetable {

enum class PlotKind { Spl, GroupDelay, Voltage, Excursion, PortVelocity, MaxSpl };

// "spl", "gd", "volt", "exc", "pv", "maxspl" to the kind; empty for anything else.
std::optional<PlotKind> plotKindFromName(const QString &name);
QString plotKindName(PlotKind kind);

// Power a plot starts with, W.
double initialPower(PlotKind kind);

struct SeriesOut
{
    int modelIndex = -1;
    QString name; // main, cone, port, frontPort, rearPort, voltage, current, impedance, ...
    curves::Pen pen = curves::Pen::Solid;
    QList<double> y; // NaN marks a point the plot skips
};

struct NamedRange
{
    QString key;
    plotaxis::Range range;
};

struct PlotTable
{
    QList<double> freqs;
    QList<NamedRange> ranges;   // "yRange" first; the voltage plot adds its two right-hand axes
    QList<SeriesOut> series;    // in model-list order
    QList<QJsonObject> markers; // one object per model of the input
};

// The plot's data with the input's current index ignored: every model's markers are those the
// plot draws while that model is the current one.
PlotTable plotTable(PlotKind kind, const curves::PlotInput &in,
                    const std::optional<cabingain::CabinEnv> &cabin);

QString penName(curves::Pen pen);

// The table as text: a header row "f_Hz" then "<model>/<series>" per series, one row per
// frequency, the shortest text that reads back to the same double, empty for a skipped point.
// `separator` is a comma (CSV) or a tab (for a spreadsheet's paste); a field holding the
// separator, a double quote or a line break is quoted with inner quotes doubled.
QString delimitedText(const QList<BoxModel> &models, const PlotTable &t,
                      QChar separator = QLatin1Char(','));

} // namespace curvetable
