#pragma once

#include "engine/boxmodel.h"

#include <QWidget>

#include <optional>

class DiagramView;
class QComboBox;
class QLabel;
class WheelWhenFocusedSpinBox;

// The CHAMBERS tab's rows of an open baffle: the frame (flat, H or U) with its wings' depth, the
// baffle's width and height (the BUILD tab's box width and height, where the driver's place on
// it is set too) and a read-out of what the baffle does: its path difference, equalisation
// frequency and dipole peak.
class OpenBaffleFields : public QWidget
{
    Q_OBJECT
public:
    explicit OpenBaffleFields(QWidget *parent = nullptr);

    void setModel(const BoxModel &m);
    // The dipole figures of the model as the plots draw it (its effective model).
    void showResults(const BoxModel &m);
    // Writes the rows' values into m (only those that differ from what the rows show for it).
    void takeValues(BoxModel &m) const;

signals:
    void edited();

private:
    void buildUi();
    void showFrame(int frame);

    QComboBox *frame = nullptr;
    WheelWhenFocusedSpinBox *wing = nullptr;
    WheelWhenFocusedSpinBox *width = nullptr;
    WheelWhenFocusedSpinBox *height = nullptr;
    QLabel *wingCaption = nullptr;
    QLabel *figures = nullptr;
    DiagramView *diagram = nullptr;
};
