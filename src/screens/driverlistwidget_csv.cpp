#include "screens/driverlistwidget.h"

#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "db/sheetimport.h"
#include "engine/userfile.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"

#include <QProgressDialog>

#include <algorithm>

namespace {

constexpr int MaxListedIssues = 12;

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QString issueLines(const QList<drivercsv::ParseIssue> &issues)
{
    QString lines;
    for (qsizetype i = 0; i < issues.size() && i < MaxListedIssues; ++i)
        lines += QStringLiteral("• row %1, column '%2': \"%3\"\n")
                     .arg(issues[i].row)
                     .arg(issues[i].column, issues[i].text);
    if (issues.size() > MaxListedIssues)
        lines += QStringLiteral("…and %1 more.\n").arg(issues.size() - MaxListedIssues);
    return lines;
}

} // namespace

void DriverListWidget::onImportCsv()
{
    const QString path =
        prompts::openFileName(this, tr("Import drivers"), lastfolder::folder(),
                              tr("Driver files (*.csv *.tsv *.txt *.xml);;All files (*)"));
    if (!path.isEmpty())
        importFile(path);
}

void DriverListWidget::importFile(const QString &path)
{
    QByteArray bytes;
    if (!readImportFile(path, bytes))
        return;
    // The format is told by the content, whatever the file is called.
    if (collectionxml::looksLikeXml(bytes)) {
        drivercsv::ImportResult result = collectionxml::readCollection(bytes);
        importParsed(result, tr("Import collection"));
        return;
    }
    QString text = QString::fromUtf8(bytes);
    bytes = QByteArray(); // only the decoded text is needed from here on
    if (!sheetimport::isNativeCsv(text)) {
        openSheetMapping(path, text);
        return;
    }
    drivercsv::ImportResult result = parseCsvWithProgress(text);
    text = QString();
    if (result.cancelled)
        return;
    importParsed(result, tr("Import CSV"));
}

void DriverListWidget::importParsed(drivercsv::ImportResult &result, const QString &title)
{
    if (!result.success) {
        prompts::critical(this, tr("Import error"), result.error);
        return;
    }
    if (result.drivers.isEmpty()) {
        prompts::warning(this, tr("Import"), tr("No valid driver rows found in the file."));
        return;
    }
    if (!result.issues.isEmpty()) {
        const qsizetype n = result.issues.size();
        const QString text = tr("%1 value%2 could not be read and would be imported as 0:\n\n%3\n"
                                "Import anyway?")
                                 .arg(n)
                                 .arg(plural(n), issueLines(result.issues));
        if (!confirmImportIssues(text))
            return;
    }

    const qsizetype found = result.drivers.size();
    bool counted = false;
    const int existing = database->driverCount(&counted);
    if (!counted) {
        prompts::critical(
            this, tr("Import error"),
            tr("The driver database could not be read:\n%1").arg(database->lastError()));
        return;
    }
    const QString add = tr("Add to database");
    const QString overwrite = tr("Overwrite database");
    bool chosen = false;
    const QString mode =
        prompts::getItem(this, title,
                         tr("Found %1 driver%2 in the file.\nThe database currently has %3 "
                            "driver%4.\n\nHow should they be imported?")
                             .arg(found)
                             .arg(plural(found))
                             .arg(existing)
                             .arg(plural(existing)),
                         {add, overwrite}, 0, false, &chosen);
    if (!chosen)
        return;
    bool stored = false;
    if (mode == add)
        stored = importAdding(result.drivers);
    else if (mode == overwrite)
        stored = importOverwriting(result.drivers);
    if (stored)
        showFlagged(result.flagged, found);
}

bool DriverListWidget::readImportFile(const QString &path, QByteArray &bytes)
{
    QString error;
    const userfile::ReadStatus status =
        userfile::readRegularFile(path, userfile::kMaxCsvFileBytes, bytes, &error);
    if (status != userfile::ReadStatus::Ok) {
        prompts::critical(this, tr("Import error"),
                          status == userfile::ReadStatus::CannotOpen
                              ? tr("Cannot open file for reading.")
                              : error);
        return false;
    }
    return true;
}

drivercsv::ImportResult DriverListWidget::parseCsvWithProgress(const QString &text)
{
    // A large file takes a while: a progress bar with Cancel appears after half a second.
    QProgressDialog progress(tr("Reading drivers…"), tr("Cancel"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const auto step = [&progress](qint64 done, qint64 total) {
        progress.setValue(total > 0 ? int(done * 1000 / total) : 0);
        if (ImportProgressHook &hook = importProgressHook())
            hook(progress);
        return !progress.wasCanceled();
    };
    return drivercsv::importCsv(text, step);
}

DriverListWidget::ImportProgressHook &DriverListWidget::importProgressHook()
{
    static ImportProgressHook hook;
    return hook;
}

DriverListWidget::ImportProgressHook
DriverListWidget::setImportProgressHook(ImportProgressHook hook)
{
    ImportProgressHook previous = std::move(importProgressHook());
    importProgressHook() = std::move(hook);
    return previous;
}

bool DriverListWidget::confirmImportIssues(const QString &text)
{
    return prompts::question(this, tr("Import warnings"), text,
                             QMessageBox::Yes | QMessageBox::Cancel,
                             QMessageBox::Cancel) == QMessageBox::Yes;
}

bool DriverListWidget::importOverwriting(QList<DriverRecord> &drivers)
{
    const int existing = database->driverCount();
    const qsizetype n = drivers.size();
    const QString text = tr("This will permanently delete all %1 existing driver%2 and replace "
                            "them with the %3 imported driver%4.\n\nThis cannot be undone. "
                            "Proceed?")
                             .arg(existing)
                             .arg(plural(existing))
                             .arg(n)
                             .arg(plural(n));
    if (prompts::question(this, tr("Confirm overwrite"), text,
                          QMessageBox::Yes | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Yes)
        return false;
    // One transaction: either every old driver is replaced or none is touched.
    if (!database->replaceAllDrivers(drivers)) {
        prompts::critical(this, tr("Import error"),
                          tr("The import failed and nothing was changed: all %1 existing "
                             "driver%2 are still in the database.\n\n%3")
                              .arg(existing)
                              .arg(plural(existing), database->lastError()));
        return false;
    }
    finishImport(drivers, int(n), 0);
    return true;
}

void DriverListWidget::finishImport(const QList<DriverRecord> &drivers, int stored, int failed,
                                    const QString &note)
{
    emit deleteRequested(-1);
    QString text = tr("Imported %1 driver%2 successfully.").arg(stored).arg(plural(stored));
    if (failed > 0)
        text += tr("\n\n%1 row%2 failed to save.").arg(failed).arg(plural(failed));
    text += note;
    // Kept rather than dropped, so nothing in the file is lost; they open on the datasheet page.
    const auto incomplete = std::count_if(drivers.cbegin(), drivers.cend(), [](const auto &d) {
        return d.id >= 0 && !d.isRealDriver();
    });
    if (incomplete > 0)
        text += tr("\n\n%1 of them lack%2 a manufacturer, a model or fₛ; open %3 with Edit to "
                   "complete %3.")
                    .arg(incomplete)
                    .arg(incomplete == 1 ? QStringLiteral("s") : QString(),
                         incomplete == 1 ? tr("it") : tr("them"));
    prompts::information(this, tr("Import complete"), text);
}

void DriverListWidget::onExportCsv()
{
    const QString path =
        withDefaultSuffix(prompts::saveFileName(this, tr("Export to CSV"),
                                                lastfolder::path(QStringLiteral("drivers.csv")),
                                                tr("CSV files (*.csv)")),
                          QStringLiteral("csv"));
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
        refresh();
        return;
    }
    QString error;
    if (!userfile::writeAtomically(path, drivercsv::exportCsv(drivers).toUtf8(), &error, true)) {
        prompts::critical(this, tr("Export error"), error);
        return;
    }
    prompts::information(
        this, tr("Export complete"),
        tr("Exported %1 drivers to:\n%2").arg(QString::number(drivers.size()), path));
}
