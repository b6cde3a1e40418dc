#pragma once

#include "driver/datasheetsuggest.h"
#include "driver/driverrecord.h"
#include "driver/integritycheck.h"
#include "screens/datasheetfields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class DriverDatabase;
class NoScrollSpinBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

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
    qint64 editedId() const { return editId; }
    quint64 suggestedFields() const { return suggestedBits; }
    quint64 typedFields() const { return typedBits; }
    QPushButton *suggestButton(datasheetsuggest::Kind kind) const;
    // Whether the form holds a driver that is not stored as shown: a record waiting for review
    // or values typed since the last load, save or clear.
    bool hasUnsavedWork() const;

public slots:
    void clear();
    // A driver as read from the store (id >= 0), or a new record to review (id -1).
    void loadRecord(const DriverRecord &record);
    // New readings of a stored driver, to be saved over it: `storedAs` is that driver as it was
    // read from the store when the re-measurement began.
    void loadRemeasured(const DriverRecord &record, const DriverRecord &storedAs);
    // After the store was changed elsewhere or its drivers replaced: finds the driver being
    // edited again under its new id, or says that it is no longer stored as it was opened.
    void followStore();

    void updateHints();
    void updateOriginColors();
    void onIntegrityCheck();
    void onSave();
    void onSaveAsNew();
    // The "Clear" button: an empty form, after asking when unsaved work would be lost.
    void onClearRequested();

signals:
    void driverSaved(qint64 id);

private:
    using Field = datasheetfields::Field;

    void buildUi();
    void addFormGroups(QVBoxLayout *page);
    QWidget *buildIdentificationGroup();
    QWidget *buildVoiceCoilGroup();
    QGroupBox *buildFieldGroup(const char *title, Field first, Field last);
    void addFieldRow(QFormLayout *form, Field f);
    QHBoxLayout *buildButtonRow();
    QWidget *buildResultsGroup();
    void createSuggestButtons();
    void connectSignals();

    NoScrollSpinBox *spin(Field f) const { return spins[size_t(f)]; }
    datasheetsuggest::Values currentValues() const;
    // The value of field f in the record's unit, unrounded where the box still shows it.
    double recordValue(Field f) const;
    void updatePerCoilLine(const datasheetsuggest::Values &v);
    QWidget *buildCoilValuesRow();
    int chosenWiring() const;
    void updateVdLine(const datasheetsuggest::Values &v);
    void applySuggestion(datasheetsuggest::Kind kind);
    void onFieldEdited(quint64 bit, double value);
    enum class SaveOutcome { Saved, SavedAsNew, NotSaved };
    // Stores the record as a new driver; false (with the "Database error" box shown) when the
    // store refused it.
    bool store(DriverRecord &record);
    // Writes the record over the row the form was opened with, asking first when that row has
    // been changed, renumbered or deleted since.
    SaveOutcome storeOverRead(DriverRecord &record);
    void finishSave(const DriverRecord &record, bool asNew);
    bool validateForSave(const DriverRecord &record);
    void showStatus(const char *status, const QString &text);
    void fillFields(const DriverRecord &record);
    void showCoilNetwork(const DriverRecord &record);

    DriverDatabase *database = nullptr;
    qint64 editId = -1;
    // The record last loaded, with every applied suggestion written in unrounded: the exact
    // values behind the boxes, and the raw readings of a measurement that the form does not show.
    DriverRecord storedRecord;
    // The stored row as it was read when the form opened it (id -1 for a new record).
    DriverRecord rowAsRead;
    quint64 suggestedBits = 0;
    quint64 typedBits = 0;
    bool guard = false;
    // Every input as it was when the form last matched the store (or was cleared).
    QStringList cleanState;

    // The page's heading and the two identification labels, which name what the record is: a
    // datasheet typed in (date entered, source) or a measurement (date measured, measured by).
    struct Heading
    {
        QLabel *title = nullptr;
        QLabel *intro = nullptr;
        QLabel *dateLabel = nullptr;
        QLabel *byLabel = nullptr;
    };
    void showRecordKind(const DriverRecord &record);
    Heading heading;

    QLineEdit *makeEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QDateEdit *dateEdit = nullptr;
    QLineEdit *sourceEdit = nullptr;
    QPlainTextEdit *notesEdit = nullptr;

    // One box per field, in the order of datasheetfields::Field.
    std::array<NoScrollSpinBox *, datasheetfields::FieldCount> spins{};
    std::array<QPushButton *, datasheetsuggest::KindCount> suggestButtons{};
    std::array<QLabel *, datasheetsuggest::KindCount> formulaLabels{};

    QRadioButton *svcRadio = nullptr;
    QRadioButton *dvcRadio = nullptr;
    QRadioButton *seriesRadio = nullptr;
    QRadioButton *parallelRadio = nullptr;
    // One coil of two driven, the other open; and one coil's own values as datasheets give them.
    struct CoilInputs
    {
        QRadioButton *oneCoil = nullptr;
        NoScrollSpinBox *re = nullptr; // ohm
        NoScrollSpinBox *le = nullptr; // mH
        NoScrollSpinBox *bl = nullptr; // T*m
        QLabel *warning = nullptr;
    };
    CoilInputs coil;
    QWidget *wiringPanel = nullptr;
    QLabel *perCoilLabel = nullptr;
    QLabel *vdLabel = nullptr;
    // The stored driver's coil network (from an impedance fit), read-only, with its caption.
    QLabel *coilNetworkCaption = nullptr;
    QLabel *coilNetworkLabel = nullptr;

    QPushButton *integrityButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *saveAsNewButton = nullptr;
    QPushButton *clearButton = nullptr;
    QLabel *statusLabel = nullptr;
    QGroupBox *resultsGroup = nullptr;
    QLabel *resultsLabel = nullptr;
    // The findings shown in resultsLabel, kept to draw them again in a new theme's colours.
    QList<integritycheck::Check> shownChecks;
};
