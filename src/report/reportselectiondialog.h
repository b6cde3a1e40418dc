#pragma once

#include "engine/boxmodel.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QListWidget;
class QRadioButton;

// Which models go into the report: all of them, or the ones ticked in the list.
class ReportSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    ReportSelectionDialog(const QList<BoxModel> &models, const QList<int> &preselected,
                          QWidget *parent = nullptr);

    // Every model index for "All models", else the ticked ones in list order.
    QList<int> chosenIndices() const;

    QRadioButton *allModelsButton() const { return allButton; }
    QRadioButton *selectedModelsButton() const { return selectedButton; }
    QListWidget *modelList() const { return list; }
    // Whether each model's box plan and its stock sheets follow the tables (on unless unticked).
    bool boxPlans() const;
    QCheckBox *boxPlansBox() const { return plansBox; }

private:
    int modelCount = 0;
    QRadioButton *allButton = nullptr;
    QRadioButton *selectedButton = nullptr;
    QListWidget *list = nullptr;
    QCheckBox *plansBox = nullptr;
};
