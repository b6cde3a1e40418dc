// The models' drivers in the store, kept by the driver binding. A model keeps only its driver's id,
// and an id only names a row of the store: an overwriting import (here or by the command line) or
// another window may have given it to another driver since the model was bound. The page keeps the
// row as it read it for each bound id: it follows a renumbered driver to its new id, and asks
// before a reset would copy another driver's values.

#include "enclosure/driverbinding.h"

#include "enclosure/enclosuredocument.h"

#include "db/driverdb.h"
#include "enclosure/enclosurecommands.h"
#include "widgets/prompts.h"

#include <QPair>
#include <QUndoStack>

#include <algorithm>

namespace {

QString nameOf(const DriverRecord &r)
{
    return QStringLiteral("%1 %2").arg(r.make, r.model).trimmed();
}

// The same driver, perhaps with corrected values: a reset then takes them as intended.
bool sameDriver(const DriverRecord &a, const DriverRecord &b)
{
    return a.make == b.make && a.model == b.model && a.measured_by == b.measured_by &&
           a.date_measured == b.date_measured;
}

} // namespace

void DriverBinding::rememberBoundDriver(qint64 driverId)
{
    if (driverId < 0 || driversAsBound.contains(driverId) || !database || !database->isOpen())
        return;
    const DriverRecord r = database->loadDriver(driverId);
    if (r.id >= 0)
        driversAsBound.insert(r.id, r);
}

// True when the reset may go on with driverId, which becomes the driver's new id when the
// drivers were renumbered and the user agrees to follow it.
bool DriverBinding::confirmResetDriver(qint64 &driverId)
{
    const auto known = driversAsBound.constFind(driverId);
    if (known == driversAsBound.cend() || !database || !database->isOpen())
        return true;
    bool read = false;
    const DriverRecord now = database->loadDriver(driverId, &read);
    if (!read || (now.id >= 0 && sameDriver(now, *known)))
        return true;
    const DriverRecord bound = *known;
    const QString id = QString::number(driverId);
    if (const qint64 copy = database->findStoredCopy(bound); copy >= 0) {
        if (prompts::question(dialogParent, QStringLiteral("Driver renumbered"),
                              QStringLiteral("This model's driver “%1” was id %2 and is now "
                                             "stored as id %3: the drivers were renumbered.\n\n"
                                             "Bind the model to id %3 and reset it to that "
                                             "driver's values?")
                                  .arg(nameOf(bound), id, QString::number(copy)),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) != QMessageBox::Yes)
            return false;
        driverId = copy;
        return true;
    }
    // Deleted and not stored elsewhere: there is nothing to reset to, as for any driver that is
    // no longer listed.
    if (now.id < 0)
        return false;
    return prompts::question(dialogParent, QStringLiteral("Driver changed"),
                             QStringLiteral("This model was bound to “%1” (id %2), but id %2 now "
                                            "holds another driver, “%3”: another window or "
                                            "program changed the drivers.\n\nReset the model to "
                                            "the values of “%3”?")
                                 .arg(nameOf(bound), id, nameOf(now)),
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
}

void DriverBinding::followStoredDrivers()
{
    if (!database || !database->isOpen())
        return;
    QList<QPair<int, qint64>> moves;
    for (int i = 0; i < doc->count(); ++i) {
        const qint64 id = doc->at(i).driverId;
        const auto known = driversAsBound.constFind(id);
        if (id < 0 || known == driversAsBound.cend())
            continue;
        bool read = false;
        const DriverRecord now = database->loadDriver(id, &read);
        if (!read || (now.id >= 0 && sameDriver(now, *known)))
            continue;
        if (const qint64 copy = database->findStoredCopy(*known); copy >= 0)
            moves.append({i, copy});
    }
    if (moves.isEmpty())
        return;
    const QString step = QStringLiteral("Follow renumbered drivers");
    doc->undoStack()->beginMacro(step);
    // Read from the rows as they were: one driver may move to the id another one leaves.
    const QHash<qint64, DriverRecord> asBound = driversAsBound;
    QList<qint64> left;
    for (const auto &[index, copy] : std::as_const(moves)) {
        BoxModel m = doc->at(index);
        DriverRecord moved = asBound.value(m.driverId);
        moved.id = copy;
        left.append(m.driverId);
        driversAsBound.insert(copy, moved);
        m.driverId = copy;
        doc->undoStack()->push(new EditModelCommand(doc, index, m, step));
    }
    doc->undoStack()->endMacro();
    // The old ids now name other drivers.
    for (const qint64 id : std::as_const(left)) {
        if (!std::any_of(moves.cbegin(), moves.cend(),
                         [id](const auto &move) { return move.second == id; }))
            driversAsBound.remove(id);
    }
}
