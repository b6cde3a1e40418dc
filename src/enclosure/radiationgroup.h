#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;

// The "Radiation" group of the CHAMBERS tab: the space the box radiates into and whether its
// cone, ports and radiators carry the piston's radiation impedance instead of the fixed air load.
class RadiationGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadiationGroup(QWidget *parent = nullptr);

    // Shows the values without reporting an edit.
    void setValues(int space, bool load);

    // Whether the load choice changes anything for the enclosure of `encType`: a horn's cone
    // radiates through its horn only, whose mouth always carries the piston's impedance, so
    // for a horn the box is shown greyed with the reason.
    void showKind(int encType);

signals:
    // The user chose another space or flipped the load (both values as they now stand).
    void edited(int space, bool load);

private:
    void buildUi();
    void emitEdited();

    QComboBox *space = nullptr;
    QCheckBox *load = nullptr;
};
