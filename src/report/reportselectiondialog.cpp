/*
 * Asks which models a report should cover and whether box plans go with them. The constructor
 * fills the list in model order, so a row number is also the model's index, and chosenIndices
 * turns the radio choice and the ticks back into such indices. The dialog keeps the number of
 * models, not the models, so its answers refer to the list it was built from.
 */
#include "report/reportselectiondialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

ReportSelectionDialog::ReportSelectionDialog(const QList<BoxModel> &models,
                                             const QList<int> &preselected, QWidget *parent)
    : QDialog(parent)
    , modelCount(int(models.size()))
{
    setWindowTitle(QStringLiteral("Export PDF Report"));
    setModal(true);

    auto *prompt = new QLabel(QStringLiteral("Which models should be included in the report?"));
    allButton = new QRadioButton(QStringLiteral("All models"));
    selectedButton = new QRadioButton(QStringLiteral("Selected models"));
    allButton->setChecked(true);

    list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (int i = 0; i < models.size(); ++i) {
        const QString name =
            models[i].name.isEmpty() ? QStringLiteral("Model %1").arg(i + 1) : models[i].name;
        // Passing the list as parent also appends the item and gives the list ownership of it.
        auto *item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(preselected.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    // Set by hand, because selectedButton starts unchecked and sends no toggled signal that would
    // grey the list out.
    list->setEnabled(false);

    plansBox = new QCheckBox(
        QStringLiteral("Add each model's box plan: sizes, volumes, resonances, the cut list and "
                       "its stock sheets drawn to scale"));
    plansBox->setObjectName(QStringLiteral("reportBoxPlans"));
    plansBox->setChecked(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    connect(selectedButton, &QRadioButton::toggled, list, &QWidget::setEnabled);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(allButton);
    layout->addWidget(selectedButton);
    layout->addWidget(list);
    layout->addWidget(plansBox);
    layout->addWidget(buttons);
}

bool ReportSelectionDialog::boxPlans() const
{
    return plansBox->isChecked();
}

QList<int> ReportSelectionDialog::chosenIndices() const
{
    QList<int> chosen;
    if (allButton->isChecked()) {
        for (int i = 0; i < modelCount; ++i)
            chosen.append(i);
        return chosen;
    }
    // Ticks count here alone; "All models" has returned above without looking at them. With
    // nothing ticked the result is empty, which the caller has to expect.
    for (int row = 0; row < list->count() && row < modelCount; ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            chosen.append(row);
    }
    return chosen;
}
