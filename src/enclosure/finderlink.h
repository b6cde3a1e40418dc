#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QObject>

class DriverBinding;
class DriverDatabase;
class EnclosureDocument;
class FinderDialog;
class ModelActions;
class QWidget;

// The driver finder as the enclosure page reaches it: "Find drivers" over every stored driver,
// and the models it sizes added to the page.
class FinderLink : public QObject
{
    Q_OBJECT
public:
    FinderLink(DriverDatabase *database, EnclosureDocument *doc, ModelActions *actions,
               DriverBinding *drivers, QWidget *dialogParent, QObject *parent = nullptr);

    // Opens the finder (window-modal, not blocking); its chosen rows come back through
    // addFound. Null without a readable database.
    FinderDialog *open();
    // Adds models the finder sized, each bound to its driver, as one undoable step; the last
    // becomes current.
    void addFound(const QList<BoxModel> &models);

private:
    DriverDatabase *database;
    EnclosureDocument *doc;
    ModelActions *actions;
    DriverBinding *drivers;
    QWidget *dialogParent;
};
