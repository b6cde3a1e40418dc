#pragma once

#include "db/driversummary.h"
#include "engine/boxmodel.h"

#include <QList>
#include <QWidget>

#include <optional>

class DriverChoiceBox;
class DriverConsistencyBar;
class NoScrollIntSpinBox;
class NoScrollSpinBox;
class QButtonGroup;
class QComboBox;
class QLabel;
class QAction;
class QPushButton;
class QVBoxLayout;
class TsFields;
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
    enum class Alignment {
        Bessel,
        Butterworth,
        B4,
        BP4Flat,
        BP6Flat,
        QB3,
        SBB4,
        SC4,
        BesselVented,
        B4QL,
        C4,
        BB4
    };

    explicit DriverTab(QWidget *parent = nullptr);

    // The driver choice: "(manual entry)" (id −1) and the usable drivers by make and model, each
    // entry carrying its database id. Keeps showing `selectedId` when it is listed. No edit is
    // reported.
    void setDrivers(const DriverSummaries &drivers, qint64 selectedId);
    // The id of a combo entry, or nullopt outside the list.
    std::optional<qint64> driverIdAt(int comboIndex) const;
    int comboIndexOf(qint64 driverId) const;
    // "Acme W8" for a listed driver (the entry text before its figures), else empty.
    QString driverLabel(qint64 driverId) const;
    void showDriver(qint64 driverId);

    void setModel(const BoxModel &m);
    void clear();

    TsFields *tsFields() const { return ts; }

signals:
    // The user changed a value of the model.
    void modelEdited(const BoxModel &m);
    void driverChosen(int comboIndex);
    void resetRequested();
    void viewParamsRequested();
    void alignRequested(DriverTab::Alignment which);

private:
    QWidget *buildColumn();
    void buildCountAndMounting(QWidget *column, QVBoxLayout *v);
    void buildMassAndFilter(QWidget *column, QVBoxLayout *v);
    QWidget *buildAlignColumn();
    void buildVentedMenu(QWidget *column, QVBoxLayout *v);
    void showAlignmentRanges(const BoxModel &m);
    void connectControls();
    void emitEdit();
    void commitDriver(const BoxModel &m);
    void showMounting(int mounting);
    void showHints(const BoxModel &m);
    void showType(int encType);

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
    NoScrollSpinBox *addedMass = nullptr;
    QLabel *addedMassHint = nullptr;
    QComboBox *hpfCombo = nullptr;
    NoScrollSpinBox *hpfFreq = nullptr;
    QWidget *alignColumn = nullptr;
    QLabel *alignHint = nullptr;
    QList<QPushButton *> alignButtons; // in Alignment order, up to BP6Flat
    QPushButton *ventedAlignMenu = nullptr;
    QList<QAction *> ventedAlignActions; // in kVentedEntries order (drivertab_ui.cpp)
};
