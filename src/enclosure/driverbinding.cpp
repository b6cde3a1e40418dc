#include "enclosure/driverbinding.h"

#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "driver/paramcheck.h"
#include "enclosure/driverchoicemodel.h"
#include "enclosure/driverparamsdialog.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "engine/driverset.h"

#include <QUndoStack>

DriverBinding::DriverBinding(DriverDatabase *db, EnclosureDocument *document,
                             ModelActions *modelActions, QWidget *parentForDialogs, QObject *parent)
    : QObject(parent)
    , database(db)
    , doc(document)
    , actions(modelActions)
    , dialogParent(parentForDialogs)
    , listed(new DriverChoiceModel(this))
{
    // The row each selected model's driver had when it was first read here: a reset notices
    // when its id has come to name another driver.
    connect(doc, &EnclosureDocument::currentChanged, this, [this] {
        if (doc->hasCurrent())
            rememberBoundDriver(doc->at(doc->currentIndex()).driverId);
    });
    // An overwriting import (here or by another program) may have renumbered the drivers.
    if (database) {
        connect(database, &DriverDatabase::driversReplaced, this,
                &DriverBinding::followStoredDrivers);
        connect(database, &DriverDatabase::changedElsewhere, this,
                &DriverBinding::followStoredDrivers);
    }
}

QString DriverBinding::unreadableStoreText()
{
    return QStringLiteral("The driver database could not be read; its drivers cannot be chosen "
                          "until it can.\n");
}

void DriverBinding::refreshDrivers()
{
    const int remembered = doc->hasCurrent() ? doc->at(doc->currentIndex()).driverId : -1;
    // The store's shared rows: the driver choice reads the same ones, and a refresh without a
    // change in between reads nothing and re-sorts nothing.
    DriverSummaries drivers;
    bool read = true;
    if (database && database->isOpen())
        drivers = database->driverSummaries(&read);
    listed->setDrivers(drivers);
    emit driversListed(drivers, remembered);
    // An unreadable store is not an empty one.
    emit storeRead(read ? QString() : unreadableStoreText() + database->lastError());
}

QString DriverBinding::driverName(qint64 driverId) const
{
    return listed->nameOf(driverId);
}

bool DriverBinding::isListed(qint64 driverId) const
{
    return listed->rowOf(driverId) > 0;
}

DriverRecord DriverBinding::usableDriver(qint64 driverId, bool *ok) const
{
    *ok = false;
    if (!database || !database->isOpen() || driverId < 0)
        return DriverRecord();
    const DriverRecord r = database->loadDriver(driverId);
    *ok = !r.make.isEmpty() && !r.model.isEmpty() && r.fs > 0 && r.Qts > 0 && r.Vas > 0;
    return r;
}

void DriverBinding::choose(qint64 driverId)
{
    if (doc->count() == 0 && driverId >= 0) {
        doc->undoStack()->beginMacro(QStringLiteral("Add model"));
        actions->add();
        bind(driverId);
        doc->undoStack()->endMacro();
        return;
    }
    if (doc->hasCurrent())
        bind(driverId);
}

void DriverBinding::bind(qint64 driverId)
{
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    m.driverId = driverId;
    bool ok = false;
    const DriverRecord r = driverId >= 0 ? usableDriver(driverId, &ok) : DriverRecord();
    if (r.id >= 0)
        driversAsBound.insert(r.id, r);
    if (ok) {
        copyDriverValues(m, r);
        emit driverValuesArrived();
    }
    actions->commitEdit(m, driverId >= 0 ? QStringLiteral("Bind driver")
                                         : QStringLiteral("Use manual entry"));
}

void DriverBinding::resetToDriver()
{
    if (!doc->hasCurrent())
        return;
    const qint64 boundId = doc->at(doc->currentIndex()).driverId;
    qint64 driverId = boundId;
    // A driver that is not listed (deleted, or without Qts and Vas) is asked about only when it
    // was read before: it may live on under a new id.
    if (!isListed(driverId) && !driversAsBound.contains(driverId))
        return;
    if (!confirmResetDriver(driverId))
        return;
    // Followed to a new id the list may not hold yet: it is read again.
    if (driverId != boundId) {
        database->forgetSummaries();
        refreshDrivers();
    }
    if (isListed(driverId))
        choose(driverId);
}

void DriverBinding::addDriverModel(qint64 driverId)
{
    if (!database || !database->isOpen() || !actions->mayAddModels(1))
        return;
    bool ok = false;
    const DriverRecord r = usableDriver(driverId, &ok);
    if (!ok)
        return;
    driversAsBound.insert(r.id, r);
    actions->append(modelForDriver(r), QStringLiteral("Add model"));
}

DriverParamsDialog *DriverBinding::viewParameters()
{
    if (!doc->hasCurrent() || doc->at(doc->currentIndex()).driverId < 0)
        return nullptr;
    bool ok = false;
    const DriverRecord r = usableDriver(doc->at(doc->currentIndex()).driverId, &ok);
    if (r.make.isEmpty() || r.model.isEmpty() || !(r.fs > 0))
        return nullptr;
    auto *dialog = new DriverParamsDialog(r, dialogParent);
    connect(dialog, &DriverParamsDialog::editRequested, this, &DriverBinding::editDriverRequested);
    dialog->open();
    return dialog;
}

// One half of the driver recomputed from the other, stored like any edit of its values.
void DriverBinding::keepVasQes()
{
    if (doc->hasCurrent())
        actions->commitEdit(driverset::keepVasQes(doc->at(doc->currentIndex())), QString());
}

void DriverBinding::keepMmsBL()
{
    if (doc->hasCurrent())
        actions->commitEdit(driverset::keepMmsBL(doc->at(doc->currentIndex())), QString());
}

QStringList DriverBinding::warnings() const
{
    if (!doc->hasCurrent())
        return {};
    // The values as the model stores them: grams, square centimetres and litres.
    const BoxModel &m = doc->at(doc->currentIndex());
    paramcheck::DriverParams p;
    p.fs = m.fs;
    p.Qms = m.Qms;
    p.Qes = m.Qes;
    p.Qts = m.Qts;
    p.Re = m.Re;
    p.mms_g = m.mms_g;
    p.BL = m.BL;
    p.Sd_cm2 = m.Sd_cm2;
    p.Vas_L = m.Vas_L;
    return paramcheck::driverParamWarnings(p);
}
