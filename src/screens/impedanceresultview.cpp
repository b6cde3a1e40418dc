/*
 * Builds the result side of the measurement and keeps its texts and buttons in step with the
 * measured slots. The view holds no results: the caller passes the slots to showResult() for the
 * plot and the notes, and to setRunState() for the buttons, and both have to be called again when
 * something changes. Clicks leave as signals, so the actions themselves are carried out elsewhere.
 */
#include "screens/impedanceresultview.h"

#include "screens/impedancepreviewplot.h"
#include "screens/jigdiagram.h"
#include "screens/zmeasurewidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using zmwidgets::mkButton;
using zmwidgets::mkNote;
using Run = ImpedanceMeasureRun;

namespace {

// The ranges of dropped frequencies, as "48.2–52.1 Hz, 101 Hz".
QString droppedRanges(const QList<double> &f)
{
    QStringList parts;
    // Each round takes one stretch of neighbours and goes on behind it. The list must be in rising
    // order: 100, 101.5, 103 and 200 give "100.0–103.0 Hz, 200.0 Hz".
    for (qsizetype i = 0; i < f.size();) {
        qsizetype j = i;
        // Neighbours on a 1/48-octave grid lie less than 2 % apart.
        while (j + 1 < f.size() && f[j + 1] < f[j] * 1.03)
            ++j;
        parts.append(j == i ? QStringLiteral("%1 Hz").arg(f[i], 0, 'f', 1)
                            : QStringLiteral("%1–%2 Hz").arg(f[i], 0, 'f', 1).arg(f[j], 0, 'f', 1));
        i = j + 1;
    }
    // Keeps the note short: from the ninth stretch on, an ellipsis stands for the rest.
    if (parts.size() > 8)
        parts = parts.mid(0, 8) << QStringLiteral("…");
    return parts.join(QStringLiteral(", "));
}

} // namespace

ImpedanceResultView::ImpedanceResultView(QWidget *parent)
    : QWidget(parent)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    jig = new JigDiagram(this);
    jig->setObjectName(QStringLiteral("zmJigDiagram"));
    jig->setMinimumHeight(190);
    box->addWidget(jig);
    preview = new ImpedancePreviewPlot(this);
    preview->setObjectName(QStringLiteral("zmPlot"));
    preview->setMinimumSize(420, 300);
    // Only the plot has a stretch factor, so it takes the height left over when the window grows.
    box->addWidget(preview, 1);
    curves = mkNote(QStringLiteral("zmCurves"), this);
    dropped = mkNote(QStringLiteral("zmDropped"), this);
    box->addWidget(curves);
    box->addWidget(dropped);
    auto *row1 = new QHBoxLayout;
    saveZma = mkButton(QStringLiteral("Save as .zma…"), QStringLiteral("zmSaveZma"), this);
    saveWav = mkButton(QStringLiteral("Save raw recording…"), QStringLiteral("zmSaveWav"), this);
    analyse = mkButton(QStringLiteral("Analyse a recording…"), QStringLiteral("zmAnalyse"), this);
    row1->addWidget(saveZma);
    row1->addWidget(saveWav);
    row1->addWidget(analyse);
    auto *row2 = new QHBoxLayout;
    addedMass = mkButton(QStringLiteral("Measure again with added mass…"),
                         QStringLiteral("zmAddedMass"), this);
    testBox = mkButton(QStringLiteral("…in a test box…"), QStringLiteral("zmTestBox"), this);
    openFit = mkButton(QStringLiteral("Open in the fit"), QStringLiteral("zmOpenFit"), this);
    row2->addWidget(addedMass);
    row2->addWidget(testBox);
    row2->addStretch(1);
    row2->addWidget(openFit);
    box->addLayout(row1);
    box->addLayout(row2);

    connect(saveZma, &QPushButton::clicked, this, &ImpedanceResultView::saveZmaRequested);
    connect(saveWav, &QPushButton::clicked, this, &ImpedanceResultView::saveWavRequested);
    connect(analyse, &QPushButton::clicked, this, &ImpedanceResultView::analyseRequested);
    // Both second-curve buttons share one signal and differ only in the slot they send.
    connect(addedMass, &QPushButton::clicked, this,
            [this] { emit secondCurveRequested(Run::AddedMass); });
    connect(testBox, &QPushButton::clicked, this,
            [this] { emit secondCurveRequested(Run::TestBox); });
    connect(openFit, &QPushButton::clicked, this, &ImpedanceResultView::openFitRequested);
}

void ImpedanceResultView::showResult(const Run::Takes &taken, Run::Slot shown)
{
    QList<ImpedancePreviewTrace> traces;
    QStringList have;
    for (int i = 0; i < Run::SlotCount; ++i) {
        const Run::Taken &t = taken[i];
        // Skipped slots leave no place in the list, so a curve's colour depends on which others
        // exist: without an added-mass curve, the test box takes the second colour.
        if (!t.m.ok)
            continue;
        traces.append({Run::slotName(Run::Slot(i)), t.m.curve, t.m.droppedFreq});
        // The slot decides the unit of the value: 12.5 reads as "added mass 12.5 g" or "test box
        // 12.5 L".
        have.append(i == Run::AddedMass ? QStringLiteral("added mass %1 g").arg(t.value, 0, 'g', 4)
                    : i == Run::TestBox ? QStringLiteral("test box %1 L").arg(t.value, 0, 'g', 4)
                                        : QStringLiteral("free air"));
    }
    preview->setTraces(traces);
    curves->setText(have.isEmpty() ? QStringLiteral("No curve measured yet.")
                                   : QStringLiteral("Curves: ") + have.join(QStringLiteral(", ")));
    // The plot and the list above cover the good curves of all slots; this note describes only the
    // one shown.
    const Run::Taken &t = taken[shown];
    if (!t.m.ok) {
        dropped->clear();
        return;
    }
    // Taken from the same options that the run hands to its analysis, so the text names the limit
    // that was applied.
    const double minCoherence = Run::analysisOptions().minCoherence;
    dropped->setText(
        t.m.droppedFreq.isEmpty()
            ? QStringLiteral("Every point kept (coherence %1 or more).").arg(minCoherence)
            : QStringLiteral("%1 points dropped, coherence under %2: %3")
                  .arg(t.m.droppedFreq.size())
                  .arg(minCoherence)
                  .arg(droppedRanges(t.m.droppedFreq)));
}

void ImpedanceResultView::setRunState(bool idle, bool devices, const Run::Takes &taken,
                                      Run::Slot shown)
{
    const bool haveFree = taken[Run::FreeAir].m.ok;
    // Saving goes by the shown slot, whereas a second curve and the fit go by the free-air one,
    // whichever is shown.
    saveZma->setEnabled(idle && taken[shown].m.ok);
    // Asks for samples in the recording, not for a good curve.
    saveWav->setEnabled(idle && !taken[shown].rec.a.empty());
    analyse->setEnabled(idle);
    // A second curve is an addition to the free-air one and needs a jig that can play. Analysing a
    // recording and opening the fit need no devices.
    addedMass->setEnabled(idle && devices && haveFree);
    testBox->setEnabled(idle && devices && haveFree);
    openFit->setEnabled(idle && haveFree);
}
