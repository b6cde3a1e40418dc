// The model list's actions: add, duplicate, remove, rename, reorder, hide and colour, the
// automatic names and the colour of a new model.

#include "enclosure/enclosurewidget.h"

#include "db/driverdb.h"
#include "enclosure/enclosurecommands.h"
#include "enclosure/modelnames.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <algorithm>
#include <numeric>

#include <QUndoStack>

void EnclosureWidget::onModelSelected(int row)
{
    doc->select(row);
}

// Tells whether n more models fit, and shows the warning itself, so callers just return on false.
// Reaching the limit exactly is allowed. It has to be asked before the document is changed, with
// the full number to be added.
bool EnclosureWidget::mayAddModels(int n)
{
    if (doc->count() + n <= kMaxProjectModels)
        return true;
    prompts::warning(this, QStringLiteral("Too many models"),
                     QStringLiteral("A project holds at most %1 models, and the page has %2. "
                                    "Remove some before adding more.")
                         .arg(kMaxProjectModels)
                         .arg(doc->count()));
    return false;
}

void EnclosureWidget::onAddModel()
{
    if (!mayAddModels(1))
        return;
    BoxModel m;
    m.color = nextColor();
    // The order matters: refreshAutoName replaces the whole name of an automatically named model,
    // so a number added before it would be lost.
    refreshAutoName(m);
    m.name = modelnames::numbered(m.name, modelnames::namesOf(doc->models()));
    doc->undoStack()->push(
        new InsertModelCommand(doc, doc->count(), m, QStringLiteral("Add model")));
}

void EnclosureWidget::onDuplicateModel()
{
    // The current model is tested first, so with nothing selected the method ends without a
    // warning about the limit.
    if (!doc->hasCurrent() || !mayAddModels(1))
        return;
    BoxModel copy = doc->at(doc->currentIndex());
    copy.color = nextColor();
    // Only a name given by the user gets the suffix: "Sub" becomes "Sub (copy)". An automatic name
    // is rebuilt by refreshAutoName just below, which would drop it. Numbering comes last and sees
    // the final text in both cases.
    if (!copy.autoName)
        copy.name += QStringLiteral(" (copy)");
    refreshAutoName(copy);
    copy.name = modelnames::numbered(copy.name, modelnames::namesOf(doc->models()));
    // The copy goes directly after its source, not at the end: a duplicate of index 2 is inserted
    // at 3.
    doc->undoStack()->push(new InsertModelCommand(doc, doc->currentIndex() + 1, copy,
                                                  QStringLiteral("Duplicate model")));
}

void EnclosureWidget::onRemoveModel()
{
    // One step of the history: Undo brings the model back in its place.
    if (doc->hasCurrent())
        doc->undoStack()->push(
            new RemoveModelCommand(doc, doc->currentIndex(), QStringLiteral("Remove model")));
}

void EnclosureWidget::onRenameModel()
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    bool ok = false;
    const QString text = prompts::getText(this, QStringLiteral("Rename Model"),
                                          QStringLiteral("Name:"), doc->at(index).name, &ok);
    const QString name = text.trimmed();
    // A cancelled prompt and a name of nothing but spaces both leave the model as it was.
    if (!ok || name.isEmpty())
        return;
    BoxModel m = doc->at(index);
    // Confirming the same text is no change only if the name was already the user's. For an
    // automatic name it still makes a step, because clearing autoName keeps refreshAutoName from
    // rewriting that text later.
    if (m.name == name && !m.autoName)
        return;
    m.name = name;
    m.autoName = false;
    doc->undoStack()->push(new EditModelCommand(doc, index, m, QStringLiteral("Rename model")));
}

void EnclosureWidget::addDriverModel(qint64 driverId)
{
    // The limit is tested last, so its warning cannot appear when there is no open database to add
    // from.
    if (!database || !database->isOpen() || !mayAddModels(1))
        return;
    bool ok = false;
    const DriverRecord r = loadUsableDriver(driverId, &ok);
    if (!ok)
        return;
    driversAsBound.insert(r.id, r);
    BoxModel m = modelForDriver(r);
    m.color = nextColor();
    refreshAutoName(m);
    m.name = modelnames::numbered(m.name, modelnames::namesOf(doc->models()));
    doc->undoStack()->push(
        new InsertModelCommand(doc, doc->count(), m, QStringLiteral("Add model")));
}

// "<driver> / <volume> / <type>" for a model that the user has not named.
void EnclosureWidget::refreshAutoName(BoxModel &m) const
{
    // A user's own name is left alone, which lets callers run this on any model without checking
    // first.
    if (!m.autoName)
        return;
    QString driver = driverTab->driverLabel(m.driverId);
    if (driver.isEmpty())
        driver = QStringLiteral("Driver");

    QString volume;
    QString type;
    // Volumes are rounded to whole litres: 49.6 in a vented box gives "50 L" and "vented", while a
    // bandpass with 20 and 35 gives "20+35 L". An infinite baffle shows "IB" in place of a volume.
    switch (m.encType) {
    case BoxModel::InfiniteBaffle:
        volume = QStringLiteral("IB");
        type = QStringLiteral("IB");
        break;
    case BoxModel::Bandpass4:
    case BoxModel::Bandpass6:
        volume = QStringLiteral("%1+%2 L").arg(QString::number(m.volumeL, 'f', 0),
                                               QString::number(m.volumeFront_L, 'f', 0));
        type = m.encType == BoxModel::Bandpass4 ? QStringLiteral("BP4") : QStringLiteral("BP6");
        break;
    // Every type without a case of its own lands here, and whatever is neither vented nor passive
    // radiator is called "sealed". A new type therefore needs its own branch.
    default:
        volume = QStringLiteral("%1 L").arg(QString::number(m.volumeL, 'f', 0));
        type = m.encType == BoxModel::Vented            ? QStringLiteral("vented")
               : m.encType == BoxModel::PassiveRadiator ? QStringLiteral("PR")
                                                        : QStringLiteral("sealed");
        break;
    }
    // Isobaric mounting is added to whichever type was chosen, as in "Driver / 50 L / vented iso".
    if (m.mounting == BoxModel::Isobaric)
        type += QStringLiteral(" iso");
    m.name = QStringLiteral("%1 / %2 / %3").arg(driver, volume, type);
}

// The first palette colour that no model uses; when all are taken, the palette is reused by
// model count.
QColor EnclosureWidget::nextColor() const
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    // Besides giving a usable colour, this return keeps an empty palette away from the modulo at
    // the end, which would divide by zero.
    if (palette.isEmpty())
        return QColor(QStringLiteral("#D97706"));
    const QList<BoxModel> &models = doc->models();
    for (const QColor &c : palette) {
        const bool used = std::any_of(models.begin(), models.end(),
                                      [&](const BoxModel &m) { return m.color == c; });
        if (!used)
            return c;
    }
    // With 8 colours all in use and 10 models, 10 % 8 picks index 2, the third colour.
    return palette[models.size() % palette.size()];
}

void EnclosureWidget::onVisibilityToggled(int index)
{
    if (!doc->isValidIndex(index))
        return;
    BoxModel m = doc->at(index);
    m.visible = !m.visible;
    // The flag has been flipped by now, so the step is named after the new state: hiding a visible
    // model reads "Hide model".
    doc->undoStack()->push(new EditModelCommand(
        doc, index, m, m.visible ? QStringLiteral("Show model") : QStringLiteral("Hide model")));
}

void EnclosureWidget::onColourRequested(int index)
{
    if (!doc->isValidIndex(index))
        return;
    const QColor chosen =
        prompts::getColor(doc->at(index).color, this, QStringLiteral("Choose plot colour"));
    // An invalid colour means that the dialog was cancelled, so no step is made.
    if (!chosen.isValid())
        return;
    BoxModel m = doc->at(index);
    m.color = chosen;
    doc->undoStack()->push(new EditModelCommand(doc, index, m, QStringLiteral("Change colour")));
}

// A drag moves one item; the list reports the new order of the old indices.
void EnclosureWidget::onListReordered(const QList<int> &order)
{
    const int count = doc->count();
    QList<int> identity(count);
    std::iota(identity.begin(), identity.end(), 0);
    // A list of the wrong length or an unchanged order makes no undo step; the list is only
    // refreshed from the document.
    if (order.size() != count || order == identity) {
        updateModelList();
        return;
    }
    // Finds the single move that explains the new order by trying each item. With order 1, 2, 0,
    // 3, item 0 now stands at position 2, and moving it there from 0 in 0, 1, 2, 3 gives the same
    // list, so the step is a move from 0 to 2. A swap of neighbours fits two moves, and the lower
    // index is taken.
    for (int from = 0; from < count; ++from) {
        QList<int> moved = identity;
        moved.move(from, int(order.indexOf(from)));
        if (moved == order) {
            doc->undoStack()->push(new MoveModelCommand(doc, from, int(order.indexOf(from)),
                                                        QStringLiteral("Move model")));
            return;
        }
    }
    // Anything but one move would not come from a drag: the list shows the models as they are.
    updateModelList();
}
