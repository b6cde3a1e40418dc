#pragma once

#include "screens/impedancemeasurerun.h"

#include <QWidget>

class ImpedancePreviewPlot;
class JigDiagram;
class QLabel;
class QPushButton;

// The measurement's right-hand side: the jig as wired, |Z| and phase of the curves measured so
// far with the points dropped for low coherence, and what can be done with them (save the
// curve and the raw recording, analyse a recording made elsewhere, measure again with an added
// mass or in a test box, open them in the fit).
class ImpedanceResultView : public QWidget
{
    Q_OBJECT
public:
    explicit ImpedanceResultView(QWidget *parent = nullptr);

    JigDiagram *diagram() const { return jig; }
    ImpedancePreviewPlot *plot() const { return preview; }
    void showResult(const ImpedanceMeasureRun::Takes &taken, ImpedanceMeasureRun::Slot shown);
    // idle: no run but perhaps the meters' watch; devices: the jig can play and record.
    void setRunState(bool idle, bool devices, const ImpedanceMeasureRun::Takes &taken,
                     ImpedanceMeasureRun::Slot shown);

signals:
    void saveZmaRequested();
    void saveWavRequested();
    void analyseRequested();
    void secondCurveRequested(ImpedanceMeasureRun::Slot slot);
    void openFitRequested();

private:
    JigDiagram *jig = nullptr;
    ImpedancePreviewPlot *preview = nullptr;
    QLabel *curves = nullptr;
    QLabel *dropped = nullptr;
    QPushButton *saveZma = nullptr;
    QPushButton *saveWav = nullptr;
    QPushButton *analyse = nullptr;
    QPushButton *addedMass = nullptr;
    QPushButton *testBox = nullptr;
    QPushButton *openFit = nullptr;
};
