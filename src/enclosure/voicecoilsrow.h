#pragma once

#include <QWidget>

class NoScrollSpinBox;
class QComboBox;
class QLabel;
struct BoxModel;

// The DRIVER tab's voice coils: one, or two wired in series, in parallel or with one of them
// driven, and one coil's Re, Le and BL as a datasheet of a dual-coil driver gives them (shown
// only for two coils).
class VoiceCoilsRow : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceCoilsRow(QWidget *parent = nullptr);

    // Shows the model's coils without reporting an edit.
    void setModel(const BoxModel &m);
    void clear();
    // Writes the coils into the model; where the coils or their wiring changed and one coil's
    // values are known, the driver's Re, BL, Le, Qes and Qts follow (dualcoil::withWiredCoils),
    // so that the T/S fields show the driver the circuits compute.
    void applyTo(BoxModel &m) const;

signals:
    void edited();

private:
    void showCoilValues(bool two);

    QComboBox *coils = nullptr;
    QWidget *coilValues = nullptr;
    NoScrollSpinBox *re = nullptr;
    NoScrollSpinBox *le = nullptr;
    NoScrollSpinBox *bl = nullptr;
};
