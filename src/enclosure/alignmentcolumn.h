#pragma once

#include "engine/alignmenthints.h"
#include "engine/alignments.h"

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The ALIGNMENT column of the DRIVER tab: a button per alignment that suits the box type (Bessel
// and Butterworth for a closed box, B4 and the menu of loss-aware alignments for a vented box,
// the flat bandpass alignments), the closed box a Butterworth alignment would give, and in each
// menu entry's tooltip the effective Qts it accepts at the box's loss beside this driver's.
class AlignmentColumn : public QWidget
{
    Q_OBJECT
public:
    explicit AlignmentColumn(QWidget *parent = nullptr);

    // The buttons that suit the type; none suits an infinite baffle or passive radiators.
    void showType(int encType);
    // The model's alignment hints, as its derived state holds them.
    void showHints(const alignmenthints::Hints &hints);

signals:
    void alignRequested(AlignmentKind which);

private:
    void buildVentedMenu(QVBoxLayout *v);

    QLabel *alignHint = nullptr;
    QList<QPushButton *> alignButtons; // in AlignmentKind order, up to BP6Flat
    QPushButton *ventedAlignMenu = nullptr;
    QList<QAction *> ventedAlignActions; // in kVentedEntries order
};
