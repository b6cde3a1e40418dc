#pragma once

#include "engine/cabingain.h"
#include "engine/curves_spl.h"
#include "plots/modelcurvecache.h"
#include "plots/plotbase.h"
#include "plots/resonancemarks.h"

#include <optional>

// Sound pressure level at 1 m of every model at the applied power, behind its high-pass filter
// and optionally inside a vehicle cabin; vented models also show cone and port, 6th-order
// bandpass models their two ports. Marks the tuning, the -3 dB point and the pipe harmonic of
// the current model and its reference-level lines, and along the top the resonances of its box.
class ResponsePlot : public PlotBase
{
    Q_OBJECT
public:
    explicit ResponsePlot(QWidget *parent = nullptr);

    // An empty optional switches the cabin gain off.
    void setCabinEnv(const std::optional<cabingain::CabinEnv> &env);
    const std::optional<cabingain::CabinEnv> &cabin() const { return cabinEnv; }

    // Off: every box radiates into half space, as if built into a wall. On: each box stands
    // free and its front baffle's edge diffraction (diffraction.h) shapes its curves and
    // read-outs; a model whose box cannot be built stays in half space.
    void setOnBaffle(bool on);
    bool onBaffle() const { return baffle; }

    // The stored model (not its effective model) of the current model, whose box's standing
    // waves and port pipe resonances are marked; empty marks none.
    void setResonanceModel(const std::optional<BoxModel> &stored);
    // "Show box resonances" in the context menu, remembered in the settings like the legend.
    QAction *showResonancesAction() const { return resonancesAction; }
    void setResonancesShown(bool on);
    // The marks drawn: none while switched off or without a current model.
    QList<resonancemarks::Mark> resonanceMarks() const;
    // The current model's signal chain on its own, dash-dotted around its reference level; the
    // context menu's "Show signal chain" toggles it, and the choice is remembered in the
    // settings. A shown chain takes part in the automatic level range.
    bool chainShown() const { return showChain; }
    void setChainShown(bool on);
    QAction *showChainAction() const { return chainAction; }
    QList<QAction *> displayActions() const override;

    plotaxis::Range yRange() const override;
    QString yTitle() const override;
    bool isEmptyState() const override;
    QString emptyText() const override;
    QList<curves::FreqMarker> markers() const;
    QList<curves::LevelLine> levelLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void refreshData() const override;
    bool addBaseLayerInputs(LayerKey &key) const override;
    QList<curves::LegendRow> legendRows() const override;
    QList<curves::CursorRow> computeCursorRows(double freq) const override;
    void drawCurves(QPainter &p, const QRectF &plot) override;
    void drawMarkers(QPainter &p, const QRectF &plot) override;
    // The corner whose legend covers the fewest marker and level labels, then the fewest curve
    // points.
    Qt::Corner legendCornerFor(const QRectF &plot, const QSizeF &legend) const override;

private:
    const curves::SplData &data() const;
    // Markers and level lines belong to the current model; without one none are drawn.
    bool showsMarkers() const;

    // The label boxes of the resonance marks, placed clear of the other markers' labels.
    QList<QRectF> resonanceLabels(const QRectF &plot) const;

    std::optional<cabingain::CabinEnv> cabinEnv;
    bool baffle = false;
    std::optional<BoxModel> resonanceModel;
    bool showResonances = true;
    QAction *resonancesAction = nullptr;
    mutable QList<resonancemarks::Mark> marks;
    mutable double marksSpeedOfSound = 0.0;
    bool showChain = true;
    QAction *chainAction = nullptr;
    mutable curves::SplData cache;
    mutable quint64 cacheGeneration = 0;
    mutable ModelCurveCache<curves::SplModelCurves> modelCurves;
};
