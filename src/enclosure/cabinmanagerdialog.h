#pragma once

#include "engine/cabingain.h"

#include <QDialog>
#include <QList>

class FlexibleDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The manager of the cabin environments: a list of the stored environments, a form that edits
// one, and the fit of a new one from a nearfield and a listening-position sweep. Every change is
// written to the settings at once, so closing the dialog loses nothing.
class CabinManagerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CabinManagerDialog(QWidget *parent = nullptr);

    // The dialog's copy of the stored list, as last saved.
    const QList<cabingain::NamedCabinEnv> &environments() const { return envs; }

private:
    void buildUi();
    void refillList();
    bool store();
    void onRowChanged(int row);
    void onAddUpdate();
    void onDeleteSelected();
    void onImportFit();
    void showFit(const cabingain::CabinFit &fit, const QString &listenPath);
    // The status line; tone is a status colour of the style sheet ("ok", "warn", "error",
    // "info") or empty for the caption's own.
    void setStatus(const QString &text, const char *tone = "");

    QList<cabingain::NamedCabinEnv> envs;

    QListWidget *list = nullptr;
    QLineEdit *nameEdit = nullptr;
    FlexibleDoubleSpinBox *f0Spin = nullptr;
    FlexibleDoubleSpinBox *qSpin = nullptr;
    FlexibleDoubleSpinBox *gainSpin = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *importBtn = nullptr;
    QPushButton *addBtn = nullptr;
    QPushButton *deleteBtn = nullptr;
};
