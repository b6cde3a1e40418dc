#include "screens/driverlistwidget.h"

#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "db/sheetimport.h"
#include "engine/userfile.h"
#include "screens/importcheckdialog.h"
#include "screens/importjobs.h"
#include "screens/sheetmappingdialog.h"
#include "widgets/prompts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Set once the user has answered the offer of an installed collection: "imported" or
// "declined".
const char *const collectionOfferKey = "import/installedCollectionOffer";

// The drivers a question names before "…and N more".
constexpr int MaxListedDrivers = 12;

// Where the mapping chosen for a spreadsheet is kept, by the text of its header line, so that
// the next file of the same layout opens with the same choices.
QString mappingKey(const QString &headerLine)
{
    return QStringLiteral("import/sheetMappings/") +
           QString::fromLatin1(
               QCryptographicHash::hash(headerLine.toUtf8(), QCryptographicHash::Sha1).toHex());
}

sheetmapping::SheetMapping initialMapping(const importjobs::Loaded &loaded,
                                          const QList<QStringList> &rows)
{
    sheetmapping::SheetMapping remembered;
    const QString stored = QSettings().value(mappingKey(loaded.headerLine)).toString();
    if (!rows.isEmpty() && sheetmapping::fromText(stored, int(rows.first().size()), remembered) &&
        remembered.separator == loaded.format.separator)
        return remembered;
    return sheetimport::guessMapping(rows, loaded.format);
}

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

enum class DuplicateChoice { Skip, Replace, KeepBoth, Cancel };

// What to do with the drivers of a file that the store already holds. Skipping is the default:
// it adds what is new and changes nothing that is stored.
DuplicateChoice askAboutDuplicates(QWidget *parent, const QList<importcheck::Duplicate> &dups,
                                   qsizetype total)
{
    QString names;
    for (qsizetype i = 0; i < dups.size() && i < MaxListedDrivers; ++i)
        names += QStringLiteral("• %1\n").arg(dups[i].name);
    if (dups.size() > MaxListedDrivers)
        names += QObject::tr("…and %1 more.\n").arg(dups.size() - MaxListedDrivers);
    const QString text =
        QObject::tr("%1 of the %2 drivers in the file %3 already in the database (the same make, "
                    "model, fₛ, Rₑ, Qts, Vas and BL):\n\n%4\n"
                    "Skip them: only the other drivers are added; the stored ones stay as they "
                    "are.\n"
                    "Replace: the stored drivers take the values from the file (they keep their "
                    "place in saved projects).\n"
                    "Keep both: every driver of the file is added; these are then stored twice.")
            .arg(dups.size())
            .arg(total)
            .arg(dups.size() == 1 ? QObject::tr("is") : QObject::tr("are"), names);
    const QMessageBox::StandardButton answer = prompts::question(
        parent, QObject::tr("Drivers already stored"), text,
        QMessageBox::Ignore | QMessageBox::Discard | QMessageBox::SaveAll | QMessageBox::Cancel,
        QMessageBox::Ignore,
        {{QMessageBox::Ignore, QObject::tr("Skip them")},
         {QMessageBox::Discard, QObject::tr("Replace")},
         {QMessageBox::SaveAll, QObject::tr("Keep both")}});
    switch (answer) {
    case QMessageBox::Ignore:
        return DuplicateChoice::Skip;
    case QMessageBox::Discard:
        return DuplicateChoice::Replace;
    case QMessageBox::SaveAll:
        return DuplicateChoice::KeepBoth;
    default:
        return DuplicateChoice::Cancel;
    }
}

// Takes the duplicates out of `drivers`, last first so that the indices stay valid; replacing
// ones come back with the id of the stored driver they overwrite.
QList<DriverRecord> takeDuplicates(QList<DriverRecord> &drivers,
                                   const QList<importcheck::Duplicate> &dups)
{
    QList<DriverRecord> taken;
    for (qsizetype i = dups.size() - 1; i >= 0; --i) {
        DriverRecord r = drivers.takeAt(dups[i].index);
        r.id = dups[i].storedId;
        taken.prepend(std::move(r));
    }
    return taken;
}

} // namespace

void DriverListWidget::openSheetMapping(importjobs::Loaded &loaded)
{
    // Only the header and the first rows are split here; the whole file is read once the
    // mapping is chosen.
    const QList<QStringList> rows = sheetimport::firstRows(loaded.bytes, loaded.format.separator,
                                                           SheetMappingDialog::kPreviewRows);
    auto *dialog = new SheetMappingDialog(QFileInfo(loaded.path).fileName(), loaded.bytes, rows,
                                          initialMapping(loaded, rows), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString key = mappingKey(loaded.headerLine);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, key] { importMappedSheet(*dialog, key); });
    connect(dialog, &QDialog::rejected, this, &DriverListWidget::endImport);
    dialog->open();
}

void DriverListWidget::importMappedSheet(const SheetMappingDialog &dialog,
                                         const QString &settingsKey)
{
    const sheetmapping::SheetMapping mapping = dialog.mapping();
    QSettings().setValue(settingsKey, sheetmapping::toText(mapping));
    auto result = std::make_shared<drivercsv::ImportResult>();
    const QByteArray bytes = dialog.bytes();
    runImportStep(
        tr("Reading drivers…"),
        [result, bytes, mapping](const ImportRunner::Step &step) {
            *result = importjobs::readSheet(bytes, mapping, step);
        },
        [this, result](bool cancelled) {
            if (cancelled || result->cancelled)
                endImport();
            else
                importParsed(*result, tr("Import spreadsheet"));
        });
}

void DriverListWidget::showFlagged(const drivercsv::ImportResult &result, qsizetype imported)
{
    if (result.flagged.isEmpty() && result.issueCount() == 0)
        return;
    auto *box =
        new ImportCheckDialog(result.flagged, result.issues, result.issueCount(), imported, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DriverListWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the page is on screen, so the question appears over it.
    if (!collectionOfferChecked) {
        // Set before the timer is started, so hiding and showing the widget again cannot queue a
        // second question.
        collectionOfferChecked = true;
        QTimer::singleShot(0, this, &DriverListWidget::offerInstalledCollection);
    }
}

void DriverListWidget::offerInstalledCollection()
{
    QSettings settings;
    if (importing || settings.contains(QLatin1String(collectionOfferKey)) || !database->isOpen() ||
        database->isReadOnly())
        return;
    // Only an empty store gets the offer; one that cannot be counted is not known to be empty.
    bool counted = false;
    if (database->driverCount(&counted) > 0 || !counted)
        return;
    const QString path = collectionxml::installedCollection(
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (path.isEmpty())
        return;
    importing = true;
    importButton->setEnabled(false);
    auto result = std::make_shared<drivercsv::ImportResult>();
    runImportStep(
        tr("Reading %1…").arg(QDir::toNativeSeparators(path)),
        [path, result](const ImportRunner::Step &) {
            QByteArray bytes;
            if (userfile::readRegularFile(path, userfile::kMaxCsvFileBytes, bytes) ==
                userfile::ReadStatus::Ok)
                *result = collectionxml::readCollection(bytes);
        },
        [this, path, result](bool cancelled) {
            // A damaged or empty collection is not worth a question on first start.
            if (cancelled || !result->success || result->drivers.isEmpty())
                endImport();
            else
                offerCollection(path, *result);
        });
}

void DriverListWidget::offerCollection(const QString &path, drivercsv::ImportResult &result)
{
    const qsizetype n = result.drivers.size();
    QString text = tr("Import the %1 driver%2 found in %3?")
                       .arg(n)
                       .arg(plural(n), QDir::toNativeSeparators(path));
    if (const qsizetype unread = result.issueCount(); unread > 0)
        text += tr("\n\n%1 value%2 in it could not be read and would be imported as 0.")
                    .arg(unread)
                    .arg(plural(unread));
    const bool accepted =
        prompts::question(this, tr("Import drivers"), text, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Yes) == QMessageBox::Yes;
    if (!accepted) {
        QSettings().setValue(QLatin1String(collectionOfferKey), QStringLiteral("declined"));
        endImport();
        return;
    }
    // A failed import is not an answer: the offer comes again next time.
    importAdding(result, [] {
        QSettings().setValue(QLatin1String(collectionOfferKey), QStringLiteral("imported"));
    });
}

// Drivers the store already holds, before anything is written: skipped, replaced in place
// (their ids, and so the projects bound to them, stay) or added again, as the user chooses.
// False when the import ends here (cancelled, or the store could not be read or updated; said).
bool DriverListWidget::settleDuplicates(QList<DriverRecord> &drivers, QString &note)
{
    bool read = false;
    const DriverSummaries stored = database->driverSummaries(&read);
    if (!read) {
        prompts::critical(
            this, tr("Import error"),
            tr("The driver database could not be read:\n%1").arg(database->lastError()));
        return false;
    }
    const QList<importcheck::Duplicate> dups = importcheck::findDuplicates(drivers, stored);
    if (dups.isEmpty())
        return true;
    const qsizetype total = drivers.size();
    const DuplicateChoice choice = askAboutDuplicates(this, dups, total);
    if (choice == DuplicateChoice::Cancel)
        return false;
    const qsizetype n = dups.size();
    if (choice == DuplicateChoice::Skip) {
        takeDuplicates(drivers, dups);
        note = tr("\n\n%1 driver%2 already in the database %3 skipped.")
                   .arg(n)
                   .arg(plural(n), n == 1 ? tr("was") : tr("were"));
    } else if (choice == DuplicateChoice::Replace) {
        const QList<DriverRecord> replacing = takeDuplicates(drivers, dups);
        if (!database->updateDrivers(replacing)) {
            prompts::critical(this, tr("Import error"),
                              tr("The stored drivers could not be replaced; the database was "
                                 "not changed.\n\n%1")
                                  .arg(database->lastError()));
            return false;
        }
        note = tr("\n\n%1 stored driver%2 took the values from the file.").arg(n).arg(plural(n));
    }
    return true;
}
