#include "enclosure/driverchoicebox.h"

#include "enclosure/driverchoicemodel.h"

#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>

DriverChoiceBox::DriverChoiceBox(QWidget *parent)
    : QComboBox(parent)
    , choices(new DriverChoiceModel(this))
{
    setModel(choices);
    setEditable(true);
    // What the user types only looks an entry up; it never becomes one.
    setInsertPolicy(QComboBox::NoInsert);
    // A width of its own rather than the widest of thousands of entries, each measured.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);

    auto *finder = new QCompleter(choices, this);
    finder->setCaseSensitivity(Qt::CaseInsensitive);
    finder->setFilterMode(Qt::MatchContains);
    finder->setCompletionMode(QCompleter::PopupCompletion);
    finder->setMaxVisibleItems(12);
    if (auto *list = qobject_cast<QListView *>(finder->popup()))
        list->setUniformItemSizes(true);
    setCompleter(finder);
    lineEdit()->setPlaceholderText(tr("Type part of a make or model"));
    setToolTip(tr("The driver the model is built on. Type part of its make or model to find it."));

    // Text that names no entry is dropped when the user leaves the box, so that the box never
    // shows a driver other than the one the model uses.
    connect(lineEdit(), &QLineEdit::editingFinished, this, &DriverChoiceBox::restoreShownText);
}

void DriverChoiceBox::setDrivers(const DriverSummaries &drivers, qint64 selectedId)
{
    const QSignalBlocker blocker(this);
    choices->setDrivers(drivers);
    setCurrentIndex(std::max(0, choices->rowOf(selectedId)));
    restoreShownText();
}

int DriverChoiceBox::indexOfDriver(qint64 driverId) const
{
    return choices->rowOf(driverId);
}

std::optional<qint64> DriverChoiceBox::driverIdAt(int index) const
{
    return choices->idAt(index);
}

QString DriverChoiceBox::driverName(qint64 driverId) const
{
    return choices->nameOf(driverId);
}

void DriverChoiceBox::restoreShownText()
{
    const QString shown = itemText(currentIndex());
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
}
