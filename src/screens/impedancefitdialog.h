#pragma once

#include "driver/driverrecord.h"
#include "driver/impedancejob.h"

#include <QDialog>
#include <QString>

class NoScrollSpinBox;
class ImpedanceFitPlot;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

// "From impedance curve": the user picks an exported free-air impedance sweep (and the second
// sweep of the Vas method), enters the cone size, sees the fit over the measurement with the
// fitted values, their uncertainty and the residual, and hands the record on for review. The
// fit runs on a worker thread; the dialog never writes to the database.
class ImpedanceFitDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ImpedanceFitDialog(QWidget *parent = nullptr);
    ~ImpedanceFitDialog() override;

    void setFreeCurvePath(const QString &path);
    void setLoadedCurvePath(const QString &path);

    bool isFitting() const { return worker != nullptr; }
    // The outcome of the last finished fit.
    const impedancejob::Response &lastResponse() const { return last; }
    ImpedanceFitPlot *plot() const { return plotView; }

public slots:
    void onFit();
    void onUseValues();

signals:
    // The fitted record, for review on the datasheet page.
    void recordReady(DriverRecord record);

private:
    void buildUi();
    QGroupBox *buildInputGroup();
    QGroupBox *buildResultsGroup();
    void addResultRow(const QString &key, const QString &symbol, const QString &name,
                      const QString &unit);
    void onMethodChanged();
    void onInputsChanged();
    void onFitFinished(const impedancejob::Response &response);
    void browse(QLineEdit *edit);
    bool buildRequest(impedancejob::Request &request, QString &error) const;
    void showResults();
    void setValue(const QString &key, double value, double sigma, int decimals);
    void setStatus(const QString &text, bool error);

    QLineEdit *freePath = nullptr;
    QComboBox *methodCombo = nullptr;
    QLabel *methodValueLabel = nullptr;
    NoScrollSpinBox *methodValue = nullptr;
    QLabel *loadedLabel = nullptr;
    QWidget *loadedRow = nullptr;
    QLineEdit *loadedPath = nullptr;
    NoScrollSpinBox *sdSpin = nullptr;
    NoScrollSpinBox *ddSpin = nullptr;
    NoScrollSpinBox *reSpin = nullptr;
    QPushButton *fitButton = nullptr;
    ImpedanceFitPlot *plotView = nullptr;
    QGridLayout *resultsGrid = nullptr;
    QLabel *residualLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *useButton = nullptr;

    QThread *worker = nullptr;
    impedancejob::Response last;
};
