/*
 * Builds the enclosure document and its controllers, then lets the model actions ask the driver
 * binding for driver names. The document comes first because the controllers work on that one
 * instance, and each is a child of this object.
 */
#include "enclosure/enclosurecontrollers.h"

#include "enclosure/alignmentactions.h"
#include "enclosure/curvefiles.h"
#include "enclosure/driverbinding.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/finderlink.h"
#include "enclosure/history.h"
#include "enclosure/modelactions.h"
#include "enclosure/projectfiles.h"

EnclosureControllers::EnclosureControllers(DriverDatabase *database, QWidget *dialogParent,
                                           QObject *parent)
    : QObject(parent)
    , doc(new EnclosureDocument(this))
    , modelActions(new ModelActions(doc, dialogParent, this))
    , driverBinding(new DriverBinding(database, doc, modelActions, dialogParent, this))
    , alignmentActions(new AlignmentActions(doc, modelActions, dialogParent, this))
    , finderLink(new FinderLink(database, doc, modelActions, driverBinding, dialogParent, this))
    , projectFiles(new ProjectFiles(database, doc, modelActions, dialogParent, this))
    , curveFiles(new CurveFiles(doc, projectFiles, dialogParent, this))
    , editHistory(new History(doc, this))
{
    // Automatic model names carry the driver's name as the driver list shows it.
    DriverBinding *drivers = driverBinding;
    // The callback is set here because DriverBinding takes modelActions in its own constructor, so
    // the names cannot be supplied before both exist.
    modelActions->setDriverNames([drivers](int driverId) { return drivers->driverName(driverId); });
}
