/*
 * Runs an import as a chain of steps, and exports all stored drivers to CSV. A file is loaded on a
 * runner's thread, its result is checked and the user questioned on the GUI thread, and the
 * drivers are then stored on a runner's thread again. Because the chain outlives the slot that
 * began it, data passes between steps in shared pointers, and the `importing` flag keeps a second
 * import from starting meanwhile. Each branch must either hand the import on or call endImport().
 * The export uses none of this and runs in one go.
 */
#include "screens/driverlistwidget.h"

#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "engine/userfile.h"
#include "screens/importjobs.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"

#include <QFileInfo>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// Keeps the question short enough to read when a file has very many bad values.
constexpr int MaxListedIssues = 12;

// Gives "s" for 0 as well as for 2, and nothing for 1. It suits only English words that take a
// plain "s".
QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

// The first issues one per line, then how many more there are of `count` in all.
QString issueLines(const QList<drivercsv::ParseIssue> &issues, qsizetype count)
{
    // Column and text come from the file, so they go into one arg() call: a "%3" inside the column
    // name would otherwise be taken for a placeholder. With 40 issues the result is 12 lines and
    // "…and 28 more."; the remainder is right only if `issues` holds at least 12 entries whenever
    // `count` exceeds 12.
    QString lines;
    for (qsizetype i = 0; i < issues.size() && i < MaxListedIssues; ++i)
        lines += QStringLiteral("• row %1, column '%2': \"%3\"\n")
                     .arg(issues[i].row)
                     .arg(issues[i].column, issues[i].text);
    if (count > MaxListedIssues)
        lines += QStringLiteral("…and %1 more.\n").arg(count - MaxListedIssues);
    return lines;
}

} // namespace

void DriverListWidget::onImportCsv()
{
    // Checked before the file dialog opens, so that nobody picks a file in vain. importFile()
    // checks again because it can be called directly.
    if (importing)
        return;
    const QString path =
        prompts::openFileName(this, tr("Import drivers"), lastfolder::folder(),
                              tr("Driver files (*.csv *.tsv *.txt *.xml);;All files (*)"));
    if (!path.isEmpty())
        importFile(path);
}

void DriverListWidget::importFile(const QString &path)
{
    if (importing)
        return;
    // From here every way out has to reach endImport(); otherwise the button stays disabled and
    // later imports return without a word.
    importing = true;
    importButton->setEnabled(false);
    // Shared by both callbacks below: the step fills it on its thread, and the follow-up reads it
    // afterwards on the GUI thread. A local object would be gone once this function returns.
    auto loaded = std::make_shared<importjobs::Loaded>();
    // The path is captured by value for the same reason. The follow-up ignores the cancelled flag,
    // as `kind` has a value of its own for that.
    runImportStep(
        tr("Reading %1…").arg(QFileInfo(path).fileName()),
        [path, loaded](const ImportRunner::Step &step) { *loaded = importjobs::load(path, step); },
        [this, loaded](bool) { onImportLoaded(*loaded); });
}

void DriverListWidget::runImportStep(const QString &label, ImportRunner::Work work,
                                     std::function<void(bool cancelled)> then)
{
    auto *runner = new ImportRunner(label, this);
    // Connected before start(), so the end of even a very short step is not missed. With `this` as
    // context the follow-up is dropped if the page is destroyed first.
    connect(runner, &ImportRunner::finished, this, [runner, then = std::move(then)] {
        const bool cancelled = runner->wasCancelled();
        // The runner is still emitting its signal here, so it may only be deleted once control is
        // back in the event loop.
        runner->deleteLater();
        then(cancelled);
    });
    runner->start(std::move(work));
}

// `loaded` belongs to the callback that called this and may be gone after the return; whatever a
// later step needs has to be moved or copied out of it.
void DriverListWidget::onImportLoaded(importjobs::Loaded &loaded)
{
    switch (loaded.kind) {
    case importjobs::Loaded::Failed:
        prompts::critical(this, tr("Import error"), loaded.error);
        endImport();
        return;
    case importjobs::Loaded::Cancelled:
        endImport();
        return;
    case importjobs::Loaded::Sheet:
        openSheetMapping(loaded);
        return;
    case importjobs::Loaded::Drivers:
        importParsed(loaded.result, loaded.collection ? tr("Import collection") : tr("Import CSV"));
        return;
    }
}

void DriverListWidget::importParsed(drivercsv::ImportResult &result, const QString &title)
{
    if (!result.success) {
        prompts::critical(this, tr("Import error"), result.error);
        endImport();
        return;
    }
    if (result.drivers.isEmpty()) {
        prompts::warning(this, tr("Import"), tr("No valid driver rows found in the file."));
        endImport();
        return;
    }
    if (result.issueCount() > 0) {
        const qsizetype n = result.issueCount();
        const QString text = tr("%1 value%2 could not be read and would be imported as 0:\n\n%3\n"
                                "Import anyway?")
                                 .arg(n)
                                 .arg(plural(n), issueLines(result.issues, n));
        if (!confirmImportIssues(text)) {
            endImport();
            return;
        }
    }

    const qsizetype found = result.drivers.size();
    // Tells a failed read from an empty database, since the count alone could be 0 in both cases.
    bool counted = false;
    const int existing = database->driverCount(&counted);
    if (!counted) {
        prompts::critical(
            this, tr("Import error"),
            tr("The driver database could not be read:\n%1").arg(database->lastError()));
        endImport();
        return;
    }
    const QString add = tr("Add to database");
    const QString overwrite = tr("Overwrite database");
    bool chosen = false;
    // The list is not editable, so the answer is one of the two texts. It is compared with them
    // below, which means their translations must differ from each other.
    const QString mode =
        prompts::getItem(this, title,
                         tr("Found %1 driver%2 in the file.\nThe database currently has %3 "
                            "driver%4.\n\nHow should they be imported?")
                             .arg(found)
                             .arg(plural(found))
                             .arg(existing)
                             .arg(plural(existing)),
                         {add, overwrite}, 0, false, &chosen);
    if (chosen && mode == add)
        importAdding(result);
    else if (chosen && mode == overwrite)
        importOverwriting(result);
    else
        endImport();
}

// Cancel is the default button, so pressing Enter by reflex does not import values as 0.
bool DriverListWidget::confirmImportIssues(const QString &text)
{
    return prompts::question(this, tr("Import warnings"), text,
                             QMessageBox::Yes | QMessageBox::Cancel,
                             QMessageBox::Cancel) == QMessageBox::Yes;
}

// settleDuplicates() edits the list in place, so the emptiness check has to come after it: a file
// whose drivers were all skipped ends here with a report of 0 imported plus the note. `stored` may
// be empty, and calling an empty std::function throws, hence the test.
void DriverListWidget::importAdding(drivercsv::ImportResult &result, std::function<void()> stored)
{
    QString note;
    if (!settleDuplicates(result.drivers, note)) {
        endImport();
        return;
    }
    if (result.drivers.isEmpty()) {
        finishImport(0, 0, 0, note);
        if (stored)
            stored();
        endImport();
        return;
    }
    // The count only serves the failure message for overwriting; in Add mode it is not shown.
    storeImported(importjobs::Mode::Add, result, database->driverCount(), std::move(stored), note);
}

void DriverListWidget::importOverwriting(drivercsv::ImportResult &result)
{
    // Counted again rather than passed in, so the warning gives the number at the time of asking.
    const int existing = database->driverCount();
    const qsizetype n = result.drivers.size();
    const QString text = tr("This will permanently delete all %1 existing driver%2 and replace "
                            "them with the %3 imported driver%4.\n\nThis cannot be undone. "
                            "Proceed?")
                             .arg(existing)
                             .arg(plural(existing))
                             .arg(n)
                             .arg(plural(n));
    if (prompts::question(this, tr("Confirm overwrite"), text,
                          QMessageBox::Yes | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Yes) {
        endImport();
        return;
    }
    storeImported(importjobs::Mode::Overwrite, result, existing, {});
}

// Stores the drivers in one transaction on the runner's thread: Cancel, a failure or a full
// disk leave the database as it was.
void DriverListWidget::storeImported(importjobs::Mode mode, drivercsv::ImportResult &result,
                                     int existing, std::function<void()> stored,
                                     const QString &note)
{
    auto job = std::make_shared<importjobs::Stored>();
    // The checks go with the report; the drivers go to the step, moved rather than copied.
    auto parsed = std::make_shared<drivercsv::ImportResult>();
    // `result` may not live until the step ends, so what the report needs is moved into an object
    // that the follow-up shares.
    parsed->flagged = std::move(result.flagged);
    parsed->issues = std::move(result.issues);
    parsed->unlistedIssues = result.unlistedIssues;
    // Must be read before the next line empties the list.
    const qsizetype found = result.drivers.size();
    QList<DriverRecord> drivers = std::move(result.drivers);
    // The step gets the path rather than the database object, which stays with the GUI thread.
    const QString path = database->path();
    // The step is mutable because it moves its captured drivers on to store(); it can therefore
    // deliver them only once.
    runImportStep(
        tr("Storing %1 driver%2…").arg(found).arg(plural(found)),
        [job, path, mode, drivers = std::move(drivers)](const ImportRunner::Step &step) mutable {
            *job = importjobs::store(path, mode, std::move(drivers), step);
        },
        [this, job, parsed, mode, existing, found, stored, note](bool cancelled) {
            // Written through another connection: the window's pages read the rows anew.
            if (job->ok)
                database->notifyChangedElsewhere();
            // A cancelled import ends without a message. If the storing had succeeded before
            // Cancel took effect, job->ok is set and the success is reported below.
            if (!job->ok && !cancelled) {
                const QString why =
                    mode == importjobs::Mode::Overwrite
                        ? tr("The import failed and nothing was changed: all %1 existing "
                             "driver%2 are still in the database.\n\n%3")
                              .arg(existing)
                              .arg(plural(existing), job->error)
                        : tr("No driver could be saved; the database was not changed.\n\n%1")
                              .arg(job->error);
                prompts::critical(this, tr("Import error"), why);
            }
            if (job->ok) {
                // Whatever was found but not stored counts as failed: 50 found and 48 stored
                // reports 2 rows.
                finishImport(job->stored, int(found) - job->stored, job->incomplete, note);
                if (stored)
                    stored();
                showFlagged(*parsed, found);
            }
            // Reached after success, failure and cancelling alike, once the messages have been
            // closed.
            endImport();
        });
}

// The wording follows the count: 1 gives "1 of them lacks … open it", 3 gives "3 of them lack …
// open them".
void DriverListWidget::finishImport(int stored, int failed, qsizetype incomplete,
                                    const QString &note)
{
    // Emitted before the report opens, so directly connected pages have reacted by the time the
    // user reads it.
    emit deleteRequested(-1);
    QString text = tr("Imported %1 driver%2 successfully.").arg(stored).arg(plural(stored));
    if (failed > 0)
        text += tr("\n\n%1 row%2 failed to save.").arg(failed).arg(plural(failed));
    // Kept rather than dropped, so nothing in the file is lost; they open on the datasheet page.
    if (incomplete > 0)
        text += tr("\n\n%1 of them lack%2 a manufacturer, a model or fₛ; open %3 with Edit to "
                   "complete %3.")
                    .arg(incomplete)
                    .arg(incomplete == 1 ? QStringLiteral("s") : QString(),
                         incomplete == 1 ? tr("it") : tr("them"));
    // The note is appended after the last arg() call, so a percent sign in it stays as written.
    prompts::information(this, tr("Import complete"), text + note);
}

void DriverListWidget::endImport()
{
    // Cleared before the signal, so that a slot connected to importFinished() can start the next
    // import straight away.
    importing = false;
    importButton->setEnabled(true);
    emit importFinished();
}

void DriverListWidget::onExportCsv()
{
    const QString path =
        withDefaultSuffix(prompts::saveFileName(this, tr("Export to CSV"),
                                                lastfolder::path(QStringLiteral("drivers.csv")),
                                                tr("CSV files (*.csv)")),
                          QStringLiteral("csv"));
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Every driver, whatever the search or filter shows. Nothing is written after a failed
    // read: an empty export would replace a good file with a header-only one.
    bool read = false;
    const QList<DriverRecord> drivers = database->allDrivers(&read);
    if (!read) {
        prompts::critical(this, tr("Export error"),
                          tr("The driver database could not be read, so nothing was "
                             "exported.\n%1")
                              .arg(database->lastError()));
        // The page has to show the failed read too, not just this message.
        refresh();
        return;
    }
    QString error;
    if (!userfile::writeAtomically(path, drivercsv::exportCsv(drivers).toUtf8(), &error, true)) {
        prompts::critical(this, tr("Export error"), error);
        return;
    }
    // Both values go into one arg() call, which takes strings only; hence the conversion of the
    // count.
    prompts::information(
        this, tr("Export complete"),
        tr("Exported %1 drivers to:\n%2").arg(QString::number(drivers.size()), path));
}
