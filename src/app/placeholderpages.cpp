/*
 * Builds plain pages with a centred caption, plus a small dialog, which log what they are asked to
 * do instead of doing it. Each page slot appends its own name to the shared calls list, and the
 * slots that take or drop a record also set lastRecord, so the two together tell what was
 * requested and with which data. Nothing empties the log, so its order is the order of the calls
 * since construction.
 */
#include "app/placeholderpages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace placeholder {

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("FormCaption"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

// The database pointer is left unnamed because nothing is read from it; it keeps the signature the
// window constructs pages with.
EnclosureWidget::EnclosureWidget(DriverDatabase *, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Enclosure Model"), parent)
{}

void EnclosureWidget::refreshDriverList()
{
    calls.append(QStringLiteral("refreshDriverList"));
}

void EnclosureWidget::addDriverModel(int driverId)
{
    calls.append(QStringLiteral("addDriverModel"));
    // Ids are kept in call order with duplicates: adding driver 7 twice leaves {7, 7} here.
    addedDriverIds.append(driverId);
}

DriverListWidget::DriverListWidget(DriverDatabase *, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Driver Database"), parent)
{}

void DriverListWidget::refresh()
{
    calls.append(QStringLiteral("refresh"));
}

DriverDetailWidget::DriverDetailWidget(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Driver Detail"), parent)
{}

void DriverDetailWidget::loadDriver(const DriverRecord &record)
{
    calls.append(QStringLiteral("loadDriver"));
    lastRecord = record;
}

void DriverDetailWidget::clear()
{
    calls.append(QStringLiteral("clear"));
    // Clearing puts back a default-constructed record, so lastRecord never shows data loaded
    // before the clear.
    lastRecord = DriverRecord();
}

QuickEntryWidget::QuickEntryWidget(DriverDatabase *, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Quick Measurement"), parent)
{}

void QuickEntryWidget::clear()
{
    calls.append(QStringLiteral("clear"));
    lastRecord = DriverRecord();
}

void QuickEntryWidget::loadRecord(const DriverRecord &record)
{
    calls.append(QStringLiteral("loadRecord"));
    lastRecord = record;
}

DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase *, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Datasheet Entry"), parent)
{}

void DatasheetEntryWidget::clear()
{
    calls.append(QStringLiteral("clear"));
    lastRecord = DriverRecord();
}

void DatasheetEntryWidget::loadRecord(const DriverRecord &record)
{
    calls.append(QStringLiteral("loadRecord"));
    lastRecord = record;
}

TSWizard::TSWizard(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Qarvel – T/S Parameter Wizard"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // Cancel, like Escape, ends the dialog with the Rejected result.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Guided Wizard"), this));
    layout->addWidget(buttons);
}

} // namespace placeholder
