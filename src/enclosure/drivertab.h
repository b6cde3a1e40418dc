#pragma once

#include "db/driversummary.h"
#include "engine/alignments.h"
#include "engine/boxmodel.h"
#include "engine/modelstate.h"

#include <QList>
#include <QWidget>

#include <optional>

class AlignmentColumn;
class DriverChoiceBox;
class DriverConsistencyBar;
class NoScrollIntSpinBox;
class NoScrollSpinBox;
class QButtonGroup;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TsFields;
class VoiceCoilsRow;
struct DriverRecord;

// The DRIVER tab: which database driver the model uses, how many drivers and how they are
// mounted and wired, added cone mass, the subsonic filter, the alignment buttons, the nine
// Thiele/Small values and, when its closed-box and circuit values disagree, the choice of which
// to keep.
class DriverTab : public QWidget
{
    Q_OBJECT
public:
    // The first five have a button each; the vented alignments after them share the
    // "Alignment" menu.
    using Alignment = AlignmentKind;

    explicit DriverTab(QWidget *parent = nullptr);

    // The driver choice: "(manual entry)" (id −1) and the usable drivers by make and model, each
    // entry carrying its database id. Keeps showing `selectedId` when it is listed. No edit is
    // reported.
    void setDrivers(const DriverSummaries &drivers, qint64 selectedId);
    // The id of a combo entry, or nullopt outside the list.
    std::optional<qint64> driverIdAt(int comboIndex) const;
    // Shows a listed driver, or "(manual entry)" for one that is not listed.
    void showDriver(qint64 driverId);

    // Shows the model with what the engine derived for it (the alignment hints, the check of the
    // driver's two halves).
    void setModel(const BoxModel &m, const modelstate::ModelState &state);
    // No model: every value "–" and every control but the driver choice disabled.
    void clear();

    TsFields *tsFields() const { return ts; }

signals:
    // The user changed a value of the model.
    void modelEdited(const BoxModel &m);
    void driverChosen(int comboIndex);
    void resetRequested();
    void viewParamsRequested();
    void alignRequested(DriverTab::Alignment which);
    // The two ways of making the driver's disagreeing halves one driver.
    void keepVasQesRequested();
    void keepMmsBLRequested();

private:
    QWidget *buildColumn();
    void buildCountAndMounting(QWidget *column, QVBoxLayout *v);
    void buildMassAndFilter(QWidget *column, QVBoxLayout *v);
    void buildVoiceCoils(QWidget *column, QVBoxLayout *v);
    void connectControls();
    void emitEdit();
    void showMounting(int mounting);
    void showHints(const alignmenthints::Hints &hints);
    // Every control of the model (all but the driver choice) enabled or not.
    void enableEditing(bool on);

    std::optional<BoxModel> model;
    TsFields *ts = nullptr;
    DriverConsistencyBar *consistencyBar = nullptr;
    DriverChoiceBox *driverCombo = nullptr;
    QPushButton *resetBtn = nullptr;
    QPushButton *viewParamsBtn = nullptr;
    QLabel *countCaption = nullptr;
    NoScrollIntSpinBox *driverCount = nullptr;
    QButtonGroup *wiringGroup = nullptr;
    QComboBox *mountingCombo = nullptr;
    QLabel *pairHint = nullptr;
    QLabel *voiceCoilLabel = nullptr;
    // The coils and one coil's values, in a small window of their own that "Coils…" beside the
    // voice-coil line opens: the tab has no room left on a small screen.
    QToolButton *coilsButton = nullptr;
    QDialog *coilsDialog = nullptr;
    VoiceCoilsRow *voiceCoils = nullptr;
    NoScrollSpinBox *addedMass = nullptr;
    QLabel *addedMassHint = nullptr;
    QComboBox *hpfCombo = nullptr;
    NoScrollSpinBox *hpfFreq = nullptr;
    AlignmentColumn *alignColumn = nullptr;
};
