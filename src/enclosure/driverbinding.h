#pragma once

#include "driver/driverrecord.h"

#include "db/driversummary.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class DriverChoiceModel;
class DriverDatabase;
class DriverParamsDialog;
class EnclosureDocument;
class ModelActions;
class QWidget;
struct DriverRecord;

// Models and the stored drivers: the list of drivers a model can be built on, binding the
// current model to one of them (or to manual entry), putting its values back, the view of the
// stored record, the choice of which half of a disagreeing driver to keep and the plausibility
// warnings of the current model's driver values.
class DriverBinding : public QObject
{
    Q_OBJECT
public:
    DriverBinding(DriverDatabase *database, EnclosureDocument *doc, ModelActions *actions,
                  QWidget *dialogParent, QObject *parent = nullptr);

    // The head of what is said while the store cannot be read; the reason follows it.
    static QString unreadableStoreText();
    // The driver store the models are bound to (may be null).
    DriverDatabase *store() const { return database; }

    // Reads the stored drivers again and lists them (driversListed); an unreadable store says so
    // (storeRead with the reason) until a later read succeeds. No model's binding changes.
    void refreshDrivers();
    // "Acme W8" for a listed driver, else empty.
    QString driverName(qint64 driverId) const;
    // Whether the driver is listed: a model can be built on it.
    bool isListed(qint64 driverId) const;
    // The stored driver when it can drive a model: found, named, and with fs, Qts and Vas.
    DriverRecord usableDriver(qint64 driverId, bool *ok) const;

    // The user chose a driver (−1: manual entry). On an empty page the choice creates a model
    // bound to it, as one step.
    void choose(qint64 driverId);
    // Binds the current model: a usable driver's values are copied in; manual entry, or a driver
    // that cannot be loaded, keeps the values. The binding is stored either way.
    void bind(qint64 driverId);
    // The bound driver's stored values again, when it is still listed. An id that has come to
    // name another driver (an overwriting import, another window) is asked about first, and a
    // driver renumbered is followed to its new id when the user agrees.
    void resetToDriver();
    // After the store's drivers were replaced or changed elsewhere: binds every model whose
    // driver an import renumbered to the driver's new id, as one undoable step. A model whose
    // driver is gone keeps its id (Reset then asks).
    void followStoredDrivers();
    // A new model of a stored driver at the end of the list.
    void addDriverModel(qint64 driverId);
    // Opens the bound driver's record (window-modal, not blocking); null without one.
    DriverParamsDialog *viewParameters();
    // The two ways of making a driver whose closed-box and circuit halves disagree one driver.
    void keepVasQes();
    void keepMmsBL();
    // What looks implausible in the current model's driver values; empty without a model.
    QStringList warnings() const;

signals:
    // The drivers the choice lists, with the current model's driver to show.
    void driversListed(const DriverSummaries &drivers, qint64 selectedId);
    // After each read: empty when it succeeded, else what the page is to say.
    void storeRead(const QString &problem);
    // A bound driver's values were copied into the model (they arrive locked, as on selection).
    void driverValuesArrived();
    void editDriverRequested(qint64 driverId);

private:
    DriverDatabase *database;
    EnclosureDocument *doc;
    ModelActions *actions;
    QWidget *dialogParent;
    DriverChoiceModel *listed;
    // driverbinding_reset.cpp: each bound driver id with the row as first read for a model.
    void rememberBoundDriver(qint64 driverId);
    bool confirmResetDriver(qint64 &driverId);
    QHash<qint64, DriverRecord> driversAsBound;
};
