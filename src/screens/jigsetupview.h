#pragma once

#include <QWidget>

class LevelMeter;
class NoScrollSpinBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
namespace jigsettings {
struct Setup;
}

// The measurement's setup: the sound card (devices, rate, which input channel is A and which
// is B), the jig (two inputs or one, what drives it, the series resistor R) and the level (the
// sweep's peak in dBFS, the drive in volts where the output's full scale is known, the input
// meters and their watch). It emits changed() once per edit made by the user.
class JigSetupView : public QWidget
{
    Q_OBJECT
public:
    explicit JigSetupView(QWidget *parent = nullptr);

    // Lists the devices again, keeping the chosen ones where they are still listed.
    void fillDevices();
    void applySetup(const jigsettings::Setup &setup);
    // The setup shown (its resistor check's value is not part of this view).
    jigsettings::Setup setup() const;
    bool oneChannel() const;
    bool hasDevices() const;
    // stopped: no run at all; idle: none but perhaps the meters' watch.
    void setRunState(bool stopped, bool idle, bool devices);
    void stopMonitor();
    LevelMeter *meters() const { return meterView; }

signals:
    void changed();
    void monitorToggled(bool on);

private:
    QGroupBox *soundCardGroup();
    QGroupBox *jigGroup();
    QGroupBox *levelGroup();
    void onEdited();
    void refresh();
    void updateChannelChoices();
    void updateDrive();

    QComboBox *input = nullptr;    // zmInput
    QComboBox *output = nullptr;   // zmOutput
    QComboBox *rate = nullptr;     // zmRate
    QComboBox *channelA = nullptr; // zmChannelA
    QComboBox *channelB = nullptr; // zmChannelB
    QComboBox *jig = nullptr;      // zmJig: two inputs / one input
    QComboBox *source = nullptr;   // zmSource: line output / power amplifier
    NoScrollSpinBox *refOhm = nullptr;
    QLabel *jigNote = nullptr;
    NoScrollSpinBox *level = nullptr;     // dBFS peak
    NoScrollSpinBox *fullScale = nullptr; // V peak at 0 dBFS, 0 = not known
    QLabel *drive = nullptr;
    LevelMeter *meterView = nullptr;
    QPushButton *monitor = nullptr;
    bool syncing = false; // filling controls from the settings or the device list
};
