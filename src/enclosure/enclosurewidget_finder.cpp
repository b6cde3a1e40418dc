// The driver finder reached from the enclosure page, and the models it sizes.

#include "enclosure/enclosurewidget.h"

#include "db/driverdb.h"
#include "enclosure/enclosurecommands.h"
#include "screens/finderdialog.h"
#include "widgets/stylerole.h"

#include <QPushButton>
#include <QUndoStack>

QWidget *EnclosureWidget::buildFinderButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Find drivers…"), parent);
    button->setObjectName(QStringLiteral("encFindDriversButton"));
    button->setToolTip(
        QStringLiteral("Rank every stored driver for the box you can build and model the best"));
    stylerole::setRole(button, "tool");
    connect(button, &QPushButton::clicked, this, &EnclosureWidget::openFinder);
    return button;
}

// Returns null when the database is missing or closed, or when the read fails, so a caller has to
// check. Otherwise the dialog is already open; it deletes itself on close, so the pointer must not
// be kept beyond that.
FinderDialog *EnclosureWidget::openFinder()
{
    if (!database || !database->isOpen())
        return nullptr;
    bool read = false;
    const QList<DriverRecord> drivers = database->allDrivers(&read);
    // The flag, not the list, decides: a successful read of no drivers still opens the finder.
    if (!read)
        return nullptr;
    auto *dialog = new FinderDialog(drivers, drivers, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &FinderDialog::modelsRequested, this, &EnclosureWidget::addFinderModels);
    dialog->open();
    return dialog;
}

void EnclosureWidget::addFinderModels(const QList<BoxModel> &models)
{
    // The batch is checked as a whole: with room for two models, a request for three adds none.
    if (models.isEmpty() || !mayAddModels(int(models.size())))
        return;
    // The auto names read the driver's label from the driver list, which must know it.
    refreshDriverList();
    QUndoStack *stack = doc->undoStack();
    stack->beginMacro(models.size() == 1
                          ? QStringLiteral("Add found model")
                          : QStringLiteral("Add %1 found models").arg(models.size()));
    for (BoxModel m : models) {
        // Pushing runs a command at once, even inside a macro, so colour and insert position are
        // worked out afresh from the document on each pass.
        m.color = nextColor();
        m.visible = true;
        refreshAutoName(m);
        stack->push(new InsertModelCommand(doc, doc->count(), m, QStringLiteral("Add model")));
    }
    stack->endMacro();
}
