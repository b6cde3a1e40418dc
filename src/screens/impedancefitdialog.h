#pragma once

#include "driver/driverrecord.h"
#include "driver/impedancejob.h"

#include <QDialog>
#include <QString>

#include <array>

class NoScrollSpinBox;
class ImpedanceFitPlot;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

// "From impedance curve": the user picks the exported free-air impedance sweep and, for Vas,
// the sweeps with one or two added masses and in a closed test box, enters the cone size,
// and sees every curve with its fit and misfit, the models the criterion chose (or the ones
// forced), the fitted values with their uncertainty and the mass check, then hands the record
// on for review. Fits run on a worker thread; a change of model or range refits at once. The
// dialog never writes to the database.
class ImpedanceFitDialog : public QDialog
{
    Q_OBJECT
public:
    // The second curves: two added masses and a test box.
    enum SecondCurve { Mass1, Mass2, Box, SecondCurveCount };

    explicit ImpedanceFitDialog(QWidget *parent = nullptr);
    ~ImpedanceFitDialog() override;

    void setFreeCurvePath(const QString &path);
    // A second curve and its added mass (g) or box volume (L).
    void setSecondCurve(SecondCurve which, const QString &path, double value);

    bool isFitting() const { return worker != nullptr; }
    // The outcome of the last finished fit.
    const impedancejob::Response &lastResponse() const { return last; }
    ImpedanceFitPlot *plot() const { return plotView; }
    // Fits started since the dialog opened, for tests that follow refits.
    int fitsStarted() const { return started; }

public slots:
    void onFit();
    void onUseValues();

signals:
    // The fitted record, for review on the datasheet page.
    void recordReady(DriverRecord record);
    // A fit ended (successfully or not) and its results are shown.
    void fitFinished();

private:
    struct SecondRow
    {
        NoScrollSpinBox *value = nullptr;
        QLineEdit *path = nullptr;
        QComboBox *magnitude = nullptr;
    };

    void buildUi();
    QGroupBox *buildInputGroup();
    QGroupBox *buildModelGroup();
    QGroupBox *buildResultsGroup();
    void addSecondRow(SecondCurve which, const QString &label, const QString &suffix,
                      QWidget *parent);
    // The "Magnitude:" choice beside a file, for the free air (slot 0) or a second curve
    // (slot 1 + which), set to the unit last chosen there while the program runs.
    QWidget *buildMagnitudeChoice(int slot, const QString &name, QComboBox *&combo,
                                  QWidget *parent);
    void addResultRow(const QString &key, const QString &symbol, const QString &name,
                      const QString &unit);
    void onMethodChanged();
    void onInputsChanged();
    void onModelsChanged();
    void onFitFinished(const impedancejob::Response &response, int version);
    void browse(QLineEdit *edit);
    bool buildRequest(impedancejob::Request &request, QString &error) const;
    bool hasSecondCurves() const;
    void showResults();
    void showPlot();
    void setValue(const QString &key, double value, double sigma, int decimals);
    void setStatus(const QString &text, bool error);

    QLineEdit *freePath = nullptr;
    QComboBox *freeMagnitude = nullptr;
    std::array<SecondRow, SecondCurveCount> seconds;
    QComboBox *methodCombo = nullptr;
    QLabel *methodValueLabel = nullptr;
    NoScrollSpinBox *methodValue = nullptr;
    NoScrollSpinBox *sdSpin = nullptr;
    NoScrollSpinBox *ddSpin = nullptr;
    NoScrollSpinBox *reSpin = nullptr;
    QComboBox *coilCombo = nullptr;
    QComboBox *creepCombo = nullptr;
    NoScrollSpinBox *fMinSpin = nullptr;
    NoScrollSpinBox *fMaxSpin = nullptr;
    QPushButton *fitButton = nullptr;
    ImpedanceFitPlot *plotView = nullptr;
    QGridLayout *resultsGrid = nullptr;
    QLabel *residualLabel = nullptr;
    QLabel *modelsLabel = nullptr;
    QLabel *massCheckLabel = nullptr;
    QLabel *headerLabel = nullptr;
    QLabel *readingLabel = nullptr; // how each file's columns were taken
    QLabel *statusLabel = nullptr;
    QPushButton *useButton = nullptr;

    QThread *worker = nullptr;
    bool refitPending = false; // a model or range changed while a fit ran
    int inputsVersion = 0;     // counts changes of the inputs a record depends on
    int fittedVersion = -1;    // the inputs the last result belongs to
    int started = 0;
    impedancejob::Response last;
};
