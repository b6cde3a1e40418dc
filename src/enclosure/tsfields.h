#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QWidget>

#include <optional>

class NoScrollSpinBox;
class QPushButton;

// The nine Thiele/Small boxes of the DRIVER tab in two forms (fₛ, Vas, Qts, Qes, and the
// read-only Lₑ; Qms, Rₑ, mms, BL, Sd). They start read-only: the values normally come from the
// bound driver, and a double-click or the "Edit values" button asks before they may be
// overridden by hand. A value the model
// lacks but its other values determine (a datasheet gives no mms or BL), or that gives way to the
// closed-box values it disagrees with, is shown as the engine uses it, in the muted style with a
// tooltip naming its sources; it is never written back into the model unless the user types over
// it. A value nothing determines shows "–". The box being typed into keeps what is typed until
// the typing ends.
class TsFields : public QWidget
{
    Q_OBJECT
public:
    explicit TsFields(QWidget *parent = nullptr);

    void setModel(const BoxModel &m);
    // Every box empty ("–"): no model.
    void clear();
    // The model with the boxes the user changed applied.
    void applyTo(BoxModel &m) const;

    void lock();
    void unlock();
    bool isLocked() const { return locked; }
    // Asks whether the driver's values may be overridden and unlocks the fields on Ok.
    void requestEdit();

    // The Qts and Vas (litres) boxes as typed, for the optimum sealed volume hint.
    double qtsValue() const;
    double vasValue() const;

    // The driver's voice-coil inductance in mH, shown read-only beside the nine; 0 shows "–".
    void showInductance(double mH);

    // Whether box `objectName` ("encMms", …) shows a derived value, for the page's tests.
    bool isDerived(const QString &objectName) const;

signals:
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildForm(int which);
    // The model's values in the boxes, except in `typing` (the box being typed into), which keeps
    // the value typed into the model.
    void fill(const BoxModel &m, const NoScrollSpinBox *typing);
    void showDerived(int row, bool derived, double value, const QString &sources);
    void showTip(int row);

    QList<NoScrollSpinBox *> boxes; // fs, Vas, Qts, Qes, Qms, Re, mms, BL, Sd
    NoScrollSpinBox *leBox = nullptr;
    // Per box: the value it showed when a derived value was put into it, NaN for a typed value.
    QList<double> derivedShown;
    QList<QString> derivedSources; // per box: what a derived value comes from, else empty
    std::optional<BoxModel> shown; // the model last shown
    QPushButton *editButton = nullptr;
    bool locked = true;
};
