/*
 * Hands the stored drivers to a finder dialog and inserts the models it sends back. open reads the
 * store, passes on the current model's drive settings and connects the dialog to addFound, which
 * runs later, when the dialog asks for models.
 */
#include "enclosure/finderlink.h"

#include "engine/driverfinder.h"

#include "db/driverdb.h"
#include "enclosure/driverbinding.h"
#include "enclosure/enclosurecommands.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "screens/finderdialog.h"

#include <QUndoStack>

FinderLink::FinderLink(DriverDatabase *db, EnclosureDocument *document, ModelActions *modelActions,
                       DriverBinding *driverBinding, QWidget *parentForDialogs, QObject *parent)
    : QObject(parent)
    , database(db)
    , doc(document)
    , actions(modelActions)
    , drivers(driverBinding)
    , dialogParent(parentForDialogs)
{}

FinderDialog *FinderLink::open()
{
    if (!database || !database->isOpen())
        return nullptr;
    // The flag tells a failed read from an empty store: an empty list that was read properly still
    // opens the dialog.
    bool read = false;
    const QList<DriverRecord> stored = database->allDrivers(&read);
    if (!read)
        return nullptr;
    auto *dialog = new FinderDialog(stored, stored, dialogParent);
    // The boxes are judged as the current model's chain and amplifier would drive them.
    if (doc->hasCurrent()) {
        const BoxModel &m = doc->at(doc->currentIndex());
        finder::Constraints drive;
        drive.hpfOrder = m.hpfOrder;
        drive.hpfFreq = m.hpfFreq;
        drive.chain = m.chain;
        drive.amplifier = m.amplifier;
        dialog->setSignalChain(drive);
    }
    // The dialog deletes itself on closing, so a caller must not keep the returned pointer beyond
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &FinderDialog::modelsRequested, this, &FinderLink::addFound);
    dialog->open();
    return dialog;
}

void FinderLink::addFound(const QList<BoxModel> &models)
{
    // The whole batch is allowed or refused at once, before the first insertion.
    if (models.isEmpty() || !actions->mayAddModels(int(models.size())))
        return;
    // The automatic names read the driver's name from the driver list, which must know it.
    drivers->refreshDrivers();
    QUndoStack *stack = doc->undoStack();
    stack->beginMacro(models.size() == 1
                          ? QStringLiteral("Add found model")
                          : QStringLiteral("Add %1 found models").arg(models.size()));
    // Copied by value because colour, visibility and name are filled in. Each push inserts at
    // once, so count() grows: with 2 models present, three found ones go in at 2, 3 and 4.
    for (BoxModel m : models) {
        m.color = actions->nextColor();
        m.visible = true;
        actions->refreshAutoName(m);
        stack->push(new InsertModelCommand(doc, doc->count(), m, QStringLiteral("Add model")));
    }
    stack->endMacro();
}
