#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QWidget>

class NoScrollSpinBox;

// The nine Thiele/Small boxes of the DRIVER tab in two forms (fₛ, Vas, Qts, Qes; Qms, Rₑ,
// mms, BL, Sd). They start read-only: the values normally come from the bound driver, and a
// double-click asks before they may be overridden by hand.
class TsFields : public QWidget
{
    Q_OBJECT
public:
    explicit TsFields(QWidget *parent = nullptr);

    void setModel(const BoxModel &m);
    // Every box at its minimum (no driver).
    void clear();
    // The model with the boxes the user changed applied.
    void applyTo(BoxModel &m) const;

    void lock();
    void unlock();
    bool isLocked() const { return locked; }

    // The Qts and Vas (litres) boxes as typed, for the optimum sealed volume hint.
    double qtsValue() const;
    double vasValue() const;

signals:
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildForm(int which);

    QList<NoScrollSpinBox *> boxes; // fs, Vas, Qts, Qes, Qms, Re, mms, BL, Sd
    bool locked = true;
};
