#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class OpenBaffleFields;
class WheelWhenFocusedSpinBox;
class RadiationGroup;

// The CHAMBERS tab: the enclosure type, the chamber volumes and tunings that type has, and the
// six result rows (α, Fc or tuning, Qtc or ripple, f₋₃, η₀, reference SPL).
class ChambersTab : public QWidget
{
    Q_OBJECT
public:
    explicit ChambersTab(QWidget *parent = nullptr);

    void setModel(const BoxModel &m);
    void clear();
    // The result rows from the model's derived block.
    void showResults(const BoxModel &m);
    // The enclosure type of a type-combo entry (its item data), or −1 outside the list.
    int typeAt(int comboIndex) const;

signals:
    void modelEdited(const BoxModel &m);
    // The type combo changed to another entry (its index; the item data is the type).
    void typeChosen(int comboIndex);

private:
    QWidget *buildForm();
    QWidget *buildResultsGrid();
    void emitEdit();
    void showType(int encType);
    void emitRadiationEdit(int space, bool load);

    std::optional<BoxModel> model;
    QFormLayout *form = nullptr;
    QComboBox *typeCombo = nullptr;
    QLabel *volumeCaption = nullptr;
    WheelWhenFocusedSpinBox *volume = nullptr;
    WheelWhenFocusedSpinBox *fb = nullptr;
    WheelWhenFocusedSpinBox *ql = nullptr;
    WheelWhenFocusedSpinBox *rearFb = nullptr;
    WheelWhenFocusedSpinBox *rearQl = nullptr;
    QLabel *frontVolCaption = nullptr;
    WheelWhenFocusedSpinBox *frontVol = nullptr;
    WheelWhenFocusedSpinBox *frontFb = nullptr;
    WheelWhenFocusedSpinBox *frontQl = nullptr;
    QLabel *infinity = nullptr;
    OpenBaffleFields *openBaffle = nullptr;
    QLabel *lineNote = nullptr;
    QList<QLabel *> resultCaptions;
    QList<QLabel *> resultValues;
    RadiationGroup *radiation = nullptr;
};
