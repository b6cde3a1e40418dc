#pragma once

#include "driver/datasheetsuggest.h"
#include "driver/driverrecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class DriverDatabase;
class NoScrollSpinBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The form on which a driver's full parameter set is typed from a datasheet, reviewed after a
// measurement, or edited, and then saved to the driver store. Suggest buttons beside the fields
// offer values cross-computed from the others; each key value is coloured by where it came
// from (an applied suggestion or typed by hand), and those origins are saved with the driver.
class DatasheetEntryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DatasheetEntryWidget(DriverDatabase *database, QWidget *parent = nullptr);

    // The record that saving would store.
    DriverRecord collectRecord() const;

    // Read-only views for the pages' tests.
    int editedId() const { return editId; }
    quint64 suggestedFields() const { return suggestedBits; }
    quint64 typedFields() const { return typedBits; }
    QPushButton *suggestButton(datasheetsuggest::Kind kind) const;
    // Whether the form holds a driver that is not stored as shown: a record waiting for review
    // or values typed since the last load, save or clear.
    bool hasUnsavedWork() const;

public slots:
    void clear();
    void loadRecord(const DriverRecord &record);

    void updateHints();
    void updateOriginColors();
    void onIntegrityCheck();
    void onSave();
    void onSaveAsNew();
    // The "Clear" button: an empty form, after asking when unsaved work would be lost.
    void onClearRequested();

signals:
    void driverSaved(int id);

private:
    // A field whose origin is tracked, with its bit in field_origins / user_entered_fields.
    struct Tracked
    {
        NoScrollSpinBox *box;
        quint64 bit;
    };

    void buildUi();
    QWidget *buildIdentificationGroup();
    QWidget *buildElectricalGroup();
    QWidget *buildVoiceCoilGroup();
    QWidget *buildResonanceGroup();
    QWidget *buildMechanicalGroup();
    QWidget *buildForceGroup();
    QWidget *buildGeometryGroup();
    QWidget *buildSensitivityGroup();
    QWidget *buildLinearGroup();
    QWidget *buildLargeSignalGroup();
    QHBoxLayout *buildButtonRow();
    QWidget *buildResultsGroup();
    void createSuggestButtons();
    QWidget *fieldRow(NoScrollSpinBox *box, datasheetsuggest::Kind kind);
    QWidget *fieldRow2(NoScrollSpinBox *box, datasheetsuggest::Kind kind,
                       datasheetsuggest::Kind splKind);
    void connectSignals();

    QList<Tracked> trackedFields() const;
    NoScrollSpinBox *targetOf(datasheetsuggest::Kind kind) const;
    datasheetsuggest::Values currentValues() const;
    void updatePerCoilLine(const datasheetsuggest::Values &v);
    void updateVdLine(const datasheetsuggest::Values &v);
    void applySuggestion(datasheetsuggest::Kind kind);
    void onFieldEdited(quint64 bit, double value);
    // Stores the record; false (with the "Database error" box shown) when the store refused it.
    bool store(DriverRecord &record);
    bool validateForSave(const DriverRecord &record);
    void showStatus(const char *status, const QString &text);
    void fillFields(const DriverRecord &record);

    DriverDatabase *database = nullptr;
    int editId = -1;
    DriverRecord storedRecord;
    quint64 suggestedBits = 0;
    quint64 typedBits = 0;
    bool guard = false;
    // Every input as it was when the form last matched the store (or was cleared).
    QStringList cleanState;

    QLineEdit *makeEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QDateEdit *dateEdit = nullptr;
    QLineEdit *sourceEdit = nullptr;
    QPlainTextEdit *notesEdit = nullptr;

    NoScrollSpinBox *reSpin = nullptr;
    NoScrollSpinBox *leSpin = nullptr;
    NoScrollSpinBox *fsSpin = nullptr;
    NoScrollSpinBox *qmsSpin = nullptr;
    NoScrollSpinBox *qesSpin = nullptr;
    NoScrollSpinBox *qtsSpin = nullptr;
    NoScrollSpinBox *mmsSpin = nullptr;
    NoScrollSpinBox *cmsSpin = nullptr;
    NoScrollSpinBox *rmsSpin = nullptr;
    NoScrollSpinBox *blSpin = nullptr;
    NoScrollSpinBox *ddSpin = nullptr;
    NoScrollSpinBox *sdSpin = nullptr;
    NoScrollSpinBox *vasSpin = nullptr;
    NoScrollSpinBox *splSpin = nullptr;
    NoScrollSpinBox *znomSpin = nullptr;
    NoScrollSpinBox *fleSpin = nullptr;
    NoScrollSpinBox *kleSpin = nullptr;
    NoScrollSpinBox *xmaxSpin = nullptr;
    NoScrollSpinBox *xlimSpin = nullptr;
    NoScrollSpinBox *peSpin = nullptr;
    NoScrollSpinBox *hgSpin = nullptr;

    std::array<QPushButton *, datasheetsuggest::KindCount> suggestButtons{};
    std::array<QLabel *, datasheetsuggest::KindCount> formulaLabels{};

    QRadioButton *svcRadio = nullptr;
    QRadioButton *dvcRadio = nullptr;
    QRadioButton *seriesRadio = nullptr;
    QRadioButton *parallelRadio = nullptr;
    QWidget *wiringPanel = nullptr;
    QLabel *perCoilLabel = nullptr;
    QLabel *vdLabel = nullptr;

    QPushButton *integrityButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *saveAsNewButton = nullptr;
    QPushButton *clearButton = nullptr;
    QLabel *statusLabel = nullptr;
    QGroupBox *resultsGroup = nullptr;
    QLabel *resultsLabel = nullptr;
};
