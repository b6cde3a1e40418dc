#pragma once

#include "driver/driverrecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class DriverDatabase;
class NoScrollSpinBox;
class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// One-page added-mass measurement: the user types the meter readings, the page shows the target
// voltages to look for while sweeping, and "Calculate" turns the readings into a full small-signal
// parameter set that is handed on for review. The page never writes to the database.
class QuickEntryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QuickEntryWidget(DriverDatabase *database, QWidget *parent = nullptr);

    // "V pp" or "V rms": every voltage on the page is in the instrument's format.
    QString voltageUnit() const;

    // The readings as a record in SI units, before any calculation.
    DriverRecord collectRecord() const;

    // The last calculated record (or a reopened driver that already had results).
    const DriverRecord &lastResult() const { return lastRecord; }
    // Id of the driver being re-measured; -1 for a new measurement.
    qint64 remeasuredId() const { return editingId; }
    // Whether anything on the form differs from how the last clear or reopen left it.
    bool hasTypedValues() const;

public slots:
    void clear();
    void loadRecord(const DriverRecord &record);
    void onCalculate();
    // The "Clear" button: a fresh form, after asking when typed values would be lost.
    void onClearRequested();
    void updateFreeAirHints();
    void updatePhysicalHints();

signals:
    void recordCalculated(DriverRecord record);

private:
    void buildUi();
    QGroupBox *buildIdentityGroup();
    QGroupBox *buildSetupGroup();
    QGroupBox *buildCoilGroup();
    QGroupBox *buildFreeAirGroups(QGroupBox *&step2, QGroupBox *&step3);
    QGroupBox *buildPhysicalGroup();
    QGroupBox *buildResultsGroup();
    void addResRow(int row, const QString &sym, const QString &name, const QString &unit);
    void showResults();
    void carryOverLargeSignal(DriverRecord &record) const;
    void resetSetupFromSettings();

    // Handed over by the page's owner; the form itself never stores a driver.
    [[maybe_unused]] DriverDatabase *database = nullptr;
    qint64 editingId = -1;
    DriverRecord lastRecord;
    // The stored driver being re-measured: its large-signal data survive the new calculation.
    DriverRecord reopened;
    // Every input as the last clear or reopen left it.
    QStringList cleanState;

    QLineEdit *makeEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QDateEdit *dateEdit = nullptr;
    QLineEdit *measuredByEdit = nullptr;

    NoScrollSpinBox *rsSpin = nullptr;
    NoScrollSpinBox *vSpin = nullptr;
    QButtonGroup *voltageFormat = nullptr;
    QRadioButton *rmsRadio = nullptr;
    QRadioButton *ppRadio = nullptr;

    QRadioButton *svcRadio = nullptr;
    QRadioButton *dvcRadio = nullptr;
    QWidget *wiringPanel = nullptr;
    QRadioButton *seriesRadio = nullptr;
    QRadioButton *parallelRadio = nullptr;
    QRadioButton *oneCoilRadio = nullptr;

    NoScrollSpinBox *reSpin = nullptr;
    NoScrollSpinBox *fsSpin = nullptr;
    NoScrollSpinBox *vpeakSpin = nullptr;
    NoScrollSpinBox *f1Spin = nullptr;
    NoScrollSpinBox *f2Spin = nullptr;
    NoScrollSpinBox *dmSpin = nullptr;
    NoScrollSpinBox *foSpin = nullptr;
    NoScrollSpinBox *ddSpin = nullptr;
    NoScrollSpinBox *vzSpin = nullptr;
    NoScrollSpinBox *f3Spin = nullptr;

    QLabel *zmaxHint = nullptr;
    QLabel *targetF12Hint = nullptr;
    QLabel *zminHint = nullptr;
    QLabel *targetF3Hint = nullptr;

    QPlainTextEdit *notesEdit = nullptr;
    QPushButton *calcButton = nullptr;
    QPushButton *clearButton = nullptr;
    QLabel *statusLabel = nullptr;

    QGroupBox *resultsGroup = nullptr;
    QList<QLabel *> resultValues; // one per parameter row, in table order
    QLabel *verifyValue = nullptr;
};
