#pragma once

class ImpedancePreviewPlot;
class JigDiagram;
class LevelMeter;
class NoScrollSpinBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The controls of the measurement dialog, named so that tests find them.
struct ImpedanceMeasureControls
{
    // Sound card
    QComboBox *input = nullptr;    // zmInput
    QComboBox *output = nullptr;   // zmOutput
    QComboBox *rate = nullptr;     // zmRate
    QComboBox *channelA = nullptr; // zmChannelA
    QComboBox *channelB = nullptr; // zmChannelB
    // Jig
    QComboBox *jig = nullptr;    // zmJig: two inputs / one input
    QComboBox *source = nullptr; // zmSource: line output / power amplifier
    NoScrollSpinBox *refOhm = nullptr;
    QLabel *jigNote = nullptr;
    JigDiagram *diagram = nullptr;
    // Level
    NoScrollSpinBox *level = nullptr;     // dBFS peak
    NoScrollSpinBox *fullScale = nullptr; // V peak at 0 dBFS, 0 = not known
    QLabel *drive = nullptr;
    LevelMeter *meters = nullptr;
    QPushButton *monitor = nullptr;
    // Calibration
    QLabel *calStatus = nullptr;
    QPushButton *calibrate = nullptr;
    QPushButton *reference = nullptr;
    NoScrollSpinBox *checkOhm = nullptr;
    QPushButton *check = nullptr;
    // Run
    QPushButton *start = nullptr;
    QPushButton *cancel = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *status = nullptr;
    // Result
    ImpedancePreviewPlot *plot = nullptr;
    QLabel *curves = nullptr;
    QLabel *dropped = nullptr;
    QPushButton *saveZma = nullptr;
    QPushButton *saveWav = nullptr;
    QPushButton *analyse = nullptr;
    QPushButton *addedMass = nullptr;
    QPushButton *testBox = nullptr;
    QPushButton *openFit = nullptr;
    QPushButton *close = nullptr;
};
