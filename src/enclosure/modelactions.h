#pragma once

#include "engine/boxmodel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class EnclosureDocument;
class QWidget;

// The model list's actions over an enclosure document, each one undoable step: add, duplicate,
// remove, rename, reorder, hide or show and colour, and a new enclosure type; the automatic model
// names, the colour of a new model and the bound on the models a project holds. The views' edits
// of the current model are stored through commitEdit. Questions (a new name, a colour, the bound)
// go through the prompts seam with `dialogParent` as their parent.
class ModelActions : public QObject
{
    Q_OBJECT
public:
    // The name the driver list shows for a driver ("Acme W8"); empty when it lists none.
    using DriverNames = std::function<QString(int driverId)>;

    ModelActions(EnclosureDocument *doc, QWidget *dialogParent, QObject *parent = nullptr);

    // Where the automatic names find the driver names; without it they say "Driver".
    void setDriverNames(DriverNames names);

    // Whether `n` more models fit in a project; says why not when they do not, so that the page
    // never holds a project it could not open again.
    bool mayAddModels(int n);
    // A new empty model at the end of the list.
    void add();
    // `m` at the end of the list as a new model: coloured, named and numbered (`action` names
    // the step). The bound is the caller's to check.
    void append(BoxModel m, const QString &action);
    void duplicate();
    void remove();
    // Asks for a new name of the current model.
    void rename();
    void select(int row);
    void toggleVisibility(int index);
    // Asks for a plot colour of model `index`.
    void chooseColour(int index);
    // A drag's new order of the old indices, one move of one model. False when it is not one
    // move (or no move): the list is to show the models as they are.
    bool reorder(const QList<int> &order);
    void setEnclosureType(int type);

    // The edited current model, named and stored as one undoable step. An empty action is a
    // parameter edit: named after its field and merged with the next edit of it.
    void commitEdit(const BoxModel &edited, const QString &action);
    // "<driver> / <volume> / <type>" for a model the user has not named.
    void refreshAutoName(BoxModel &m) const;
    // The first palette colour that no model uses; when all are taken, the palette by count.
    QColor nextColor() const;

private:
    EnclosureDocument *doc;
    QWidget *dialogParent;
    DriverNames driverNames;
};
