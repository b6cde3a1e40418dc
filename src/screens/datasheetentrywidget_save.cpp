// Saving the form: a new driver is inserted; a driver opened from the store is written over its
// row only while that row still holds what the form was opened with.

#include "screens/datasheetentrywidget.h"

#include "db/driverdb.h"
#include "widgets/prompts.h"

#include <QLabel>
#include <QPair>

namespace {

using RowCheck = DriverDatabase::RowCheck;

QString nameOf(const DriverRecord &r)
{
    // The two-argument arg() fills both places in one pass, so a "%2" typed in the make is kept as
    // text. Trimming drops the gap left when make or model is empty.
    const QString name = QStringLiteral("%1 %2").arg(r.make, r.model).trimmed();
    return name.isEmpty() ? QStringLiteral("(unnamed)") : name;
}

// What the user chose when the row opened is no longer as it was.
enum class Choice { SaveOverCopy, SaveAsNew, Overwrite, Cancel };

// Expects found to be Gone or Changed, since storeOverRead deals with Done and Failed first. A
// negative copy means no other row holds the driver as it was opened; now is used only for a
// changed row.
Choice askAboutChangedRow(QWidget *parent, const DriverRecord &readAs, RowCheck found,
                          const DriverRecord &now, qint64 copy)
{
    const QString id = QString::number(readAs.id);
    QString text = QStringLiteral("“%1” (id %2) is no longer stored as it was when this form "
                                  "opened it: ")
                       .arg(nameOf(readAs), id);
    if (found == RowCheck::Gone)
        text += QStringLiteral("another window or program deleted it, or an import replaced the "
                               "drivers.");
    else if (nameOf(now) != nameOf(readAs))
        text += QStringLiteral("id %1 now holds another driver, “%2”.").arg(id, nameOf(now));
    else
        text += QStringLiteral("another window or program has changed it since.");
    if (copy >= 0)
        text += QStringLiteral("\n\nThe driver as it was opened is now stored as id %1.").arg(copy);
    text += QStringLiteral("\n\nHow should your edits be saved?");

    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::Cancel;
    QList<QPair<QMessageBox::StandardButton, QString>> labels = {
        {QMessageBox::Yes, QStringLiteral("Save as a new driver")}};
    if (copy >= 0) {
        buttons |= QMessageBox::Save;
        labels.append({QMessageBox::Save, QStringLiteral("Save over id %1").arg(copy)});
    }
    // Replacing is offered only while the row still exists; after a deletion there is nothing
    // under that id to replace.
    if (found == RowCheck::Changed) {
        buttons |= QMessageBox::Ignore;
        labels.append({QMessageBox::Ignore, QStringLiteral("Replace “%1”").arg(nameOf(now))});
    }
    // The default button never replaces the row somebody else changed: it is the copy when there
    // is one, otherwise a new driver.
    const auto answer =
        prompts::question(parent, QStringLiteral("Driver changed in the database"), text, buttons,
                          copy >= 0 ? QMessageBox::Save : QMessageBox::Yes, labels);
    switch (answer) {
    case QMessageBox::Save:
        // An answer whose button was not offered counts as Cancel, so nothing is written without a
        // matching choice.
        return copy >= 0 ? Choice::SaveOverCopy : Choice::Cancel;
    case QMessageBox::Yes:
        return Choice::SaveAsNew;
    case QMessageBox::Ignore:
        return found == RowCheck::Changed ? Choice::Overwrite : Choice::Cancel;
    default:
        return Choice::Cancel;
    }
}

} // namespace

// For values measured again but not yet saved: the form shows record, while the later check for
// changes compares the row with storedAs. The baseline is set last so that loading the form cannot
// replace it.
void DatasheetEntryWidget::loadRemeasured(const DriverRecord &record, const DriverRecord &storedAs)
{
    loadRecord(record);
    rowAsRead = storedAs;
}

// Writes without checking whether the row has changed; storeOverRead is the path that checks.
// After a save the row is read back, so the next comparison starts from what the database really
// holds. With no database open it reports that and returns false.
bool DatasheetEntryWidget::store(DriverRecord &r)
{
    if (database && database->saveDriver(r)) {
        rowAsRead = database->loadDriver(r.id);
        return true;
    }
    const QString why =
        database ? database->lastError() : QStringLiteral("No driver database is open.");
    prompts::critical(this, QStringLiteral("Database error"),
                      QStringLiteral("Could not save:\n") + why);
    return false;
}

DatasheetEntryWidget::SaveOutcome DatasheetEntryWidget::storeOverRead(DriverRecord &r)
{
    // Without a database store() can only show its error message, so the result is NotSaved.
    if (!database) {
        store(r);
        return SaveOutcome::NotSaved;
    }
    // The remembered row serves as baseline only if it belongs to this id; otherwise the row as
    // stored now is taken. The id is then set explicitly, so baseline and target name the same
    // row.
    DriverRecord readAs = rowAsRead.id == r.id ? rowAsRead : database->loadDriver(r.id);
    readAs.id = r.id;
    // Asked again if the row chosen next changes too before it is written.
    for (;;) {
        DriverRecord now;
        const RowCheck found = database->updateDriverIfUnchanged(r, readAs, &now);
        if (found == RowCheck::Done) {
            rowAsRead = now;
            return SaveOutcome::Saved;
        }
        if (found == RowCheck::Failed) {
            prompts::critical(this, QStringLiteral("Database error"),
                              QStringLiteral("Could not save:\n") + database->lastError());
            return SaveOutcome::NotSaved;
        }
        const qint64 copy = database->findStoredCopy(readAs);
        switch (askAboutChangedRow(this, readAs, found, now, copy)) {
        case Choice::SaveOverCopy:
            // The next pass writes over the copy, with the copy as its own baseline. If the opened
            // driver moved from id 7 to 12, r.id becomes 12 and row 12 is checked before it is
            // written.
            readAs = database->loadDriver(copy);
            r.id = copy;
            break;
        case Choice::Overwrite:
            // The row the user has just been told about becomes the baseline, so only a further
            // change to it brings the question back.
            readAs = now;
            break;
        case Choice::SaveAsNew:
            r.id = -1;
            return store(r) ? SaveOutcome::SavedAsNew : SaveOutcome::NotSaved;
        case Choice::Cancel:
            // An earlier pass may have pointed r at the copy; cancelling returns it to the row the
            // form is editing.
            r.id = editId;
            return SaveOutcome::NotSaved;
        }
    }
}

void DatasheetEntryWidget::followStore()
{
    if (!database || editId < 0 || rowAsRead.id != editId)
        return;
    bool read = false;
    const DriverRecord now = database->loadDriver(editId, &read);
    // A failed read proves nothing about the row, so it is passed over in silence, like an
    // unchanged row.
    if (!read || now == rowAsRead)
        return;
    const qint64 copy = database->findStoredCopy(rowAsRead);
    if (copy >= 0) {
        // Baseline, edited id and stored record move to the new id together. If they disagreed,
        // the guard at the top would stop following the row and a save could aim at the old id.
        rowAsRead = database->loadDriver(copy);
        editId = copy;
        storedRecord.id = copy;
        showStatus("info", QStringLiteral("The drivers were renumbered: “%1” is now stored as "
                                          "id %2.")
                               .arg(nameOf(rowAsRead), QString::number(copy)));
        return;
    }
    // The baseline is deliberately left as it was: the mismatch is what makes storeOverRead ask
    // when the user saves.
    showStatus("warn", QStringLiteral("“%1” was changed or removed by another window or program "
                                      "after this form opened it; saving will ask what to do.")
                           .arg(nameOf(rowAsRead)));
}
