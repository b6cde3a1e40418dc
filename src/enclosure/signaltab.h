#pragma once

#include "engine/boxmodel.h"

#include <QWidget>

class EnclosureDocument;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolButton;
class SignalStageEditor;
class WheelWhenFocusedSpinBox;

// The SIGNAL tab of the enclosure page: the current model's signal chain ahead of the amplifier
// (its subsonic high-pass, set on the DRIVER tab, then the stages listed here in signal order,
// each with a sketch of its magnitude and a box that switches it on or off), the fields of the
// selected stage, the presets, and the amplifier. It follows the document's current model by
// itself and makes every change one undoable step of the document's history; consecutive edits
// of one field of one stage merge, as the other tabs' edits do.
class SignalTab : public QWidget
{
    Q_OBJECT
public:
    explicit SignalTab(EnclosureDocument *doc, QWidget *parent = nullptr);

    // The row of the selected stage, -1 none.
    int selectedStage() const;
    void selectStage(int row);

private:
    void buildUi();
    QWidget *buildChainColumn();
    QWidget *buildAmplifierColumn();
    QMenu *buildAddMenu(QWidget *owner);
    QMenu *buildPresetMenu(QWidget *owner);
    void connectAmplifierField(WheelWhenFocusedSpinBox *box, const char *field,
                               double Amplifier::*member);

    // The document's current model shown again (the list rebuilt only where it changed).
    void refresh();
    void refreshList(const BoxModel &m);
    void showSelectedStage();

    // One step of the history: the current model with its chain or amplifier changed.
    void commit(const BoxModel &m, const QString &text, const QString &mergeKey = QString());
    void addStage(const SignalStage &s, const QString &text);
    void removeSelected();
    void moveSelected(int by);
    void onItemChanged(QListWidgetItem *item);
    void onRowsDropped();
    void onStageEdited(const SignalStage &s, const QString &field);
    void onBoxResonance();

    EnclosureDocument *doc;
    QLabel *subsonic = nullptr;
    QListWidget *list = nullptr;
    QToolButton *add = nullptr;
    QToolButton *presets = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *up = nullptr;
    QPushButton *down = nullptr;
    SignalStageEditor *editor = nullptr;
    WheelWhenFocusedSpinBox *ratedPower = nullptr;
    WheelWhenFocusedSpinBox *ratedLoad = nullptr;
    WheelWhenFocusedSpinBox *maxVoltage = nullptr;
    WheelWhenFocusedSpinBox *maxCurrent = nullptr;
    QLabel *voltageLimit = nullptr;
    bool filling = false; // the list is being filled from the document
};
