#include "screens/driverlistwidget.h"

#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "db/importcheck.h"
#include "db/sheetimport.h"
#include "engine/userfile.h"
#include "screens/sheetmappingdialog.h"
#include "widgets/prompts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int MaxListedDrivers = 12;

// Set once the user has answered the offer of an installed collection: "imported" or
// "declined".
const char *const collectionOfferKey = "import/installedCollectionOffer";

// Where the mapping chosen for a spreadsheet is kept, by the text of its header line, so that
// the next file of the same layout opens with the same choices.
QString mappingKey(const QString &text)
{
    const QString header = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return QStringLiteral("import/sheetMappings/") +
           QString::fromLatin1(
               QCryptographicHash::hash(header.toUtf8(), QCryptographicHash::Sha1).toHex());
}

sheetmapping::SheetMapping initialMapping(const QString &text)
{
    const sheetimport::SheetFormat format = sheetimport::detectFormat(text);
    const QList<QStringList> rows = drivercsv::parseCsv(text, format.separator);
    sheetmapping::SheetMapping remembered;
    const QString stored = QSettings().value(mappingKey(text)).toString();
    if (!rows.isEmpty() && sheetmapping::fromText(stored, int(rows.first().size()), remembered) &&
        remembered.separator == format.separator)
        return remembered;
    return sheetimport::guessMapping(rows, format);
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

void DriverListWidget::openSheetMapping(const QString &path, const QString &text)
{
    auto *dialog =
        new SheetMappingDialog(QFileInfo(path).fileName(), text, initialMapping(text), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString key = mappingKey(text);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, key] { importMappedSheet(*dialog, key); });
    dialog->open();
}

void DriverListWidget::importMappedSheet(const SheetMappingDialog &dialog,
                                         const QString &settingsKey)
{
    const sheetmapping::SheetMapping mapping = dialog.mapping();
    QSettings().setValue(settingsKey, sheetmapping::toText(mapping));
    drivercsv::ImportResult result = sheetimport::importSheet(dialog.rows(), mapping);
    importParsed(result, tr("Import spreadsheet"));
}

void DriverListWidget::showFlagged(const QList<importcheck::FlaggedDriver> &flagged,
                                   qsizetype imported)
{
    if (flagged.isEmpty())
        return;
    QString lines;
    for (qsizetype i = 0; i < flagged.size() && i < MaxListedDrivers; ++i) {
        lines += QStringLiteral("• %1\n").arg(flagged[i].name);
        for (const QString &w : flagged[i].warnings)
            lines += QStringLiteral("    %1\n").arg(w);
    }
    if (flagged.size() > MaxListedDrivers)
        lines += tr("…and %1 more.\n").arg(flagged.size() - MaxListedDrivers);
    const QString intro = flagged.size() == 1
                              ? tr("1 of the %1 imported driver%2 has values that look mistyped.")
                                    .arg(imported)
                                    .arg(plural(imported))
                              : tr("%1 of the %2 imported drivers have values that look mistyped.")
                                    .arg(flagged.size())
                                    .arg(imported);
    prompts::warning(this, tr("Check imported values"),
                     intro + tr(" They were imported as they are; check them on the detail "
                                "page.\n\n%1")
                                 .arg(lines));
}

void DriverListWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the page is on screen, so the question appears over it.
    if (!collectionOfferChecked) {
        collectionOfferChecked = true;
        QTimer::singleShot(0, this, &DriverListWidget::offerInstalledCollection);
    }
}

void DriverListWidget::offerInstalledCollection()
{
    QSettings settings;
    if (settings.contains(QLatin1String(collectionOfferKey)) || !database->isOpen() ||
        database->isReadOnly())
        return;
    // Only an empty store gets the offer; one that cannot be counted is not known to be empty.
    bool counted = false;
    if (database->driverCount(&counted) > 0 || !counted)
        return;
    const QString path = collectionxml::installedCollection(
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    QByteArray bytes;
    if (path.isEmpty() || userfile::readRegularFile(path, userfile::kMaxCsvFileBytes, bytes) !=
                              userfile::ReadStatus::Ok)
        return;
    drivercsv::ImportResult result = collectionxml::readCollection(bytes);
    // A damaged or empty collection is not worth a question on first start.
    if (!result.success || result.drivers.isEmpty())
        return;

    const qsizetype n = result.drivers.size();
    QString text = tr("Import the %1 driver%2 found in %3?")
                       .arg(n)
                       .arg(plural(n), QDir::toNativeSeparators(path));
    if (!result.issues.isEmpty())
        text += tr("\n\n%1 value%2 in it could not be read and would be imported as 0.")
                    .arg(result.issues.size())
                    .arg(plural(result.issues.size()));
    const bool accepted =
        prompts::question(this, tr("Import drivers"), text, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Yes) == QMessageBox::Yes;
    if (!accepted) {
        settings.setValue(QLatin1String(collectionOfferKey), QStringLiteral("declined"));
        return;
    }
    // A failed import is not an answer: the offer comes again next time.
    if (importAdding(result.drivers)) {
        settings.setValue(QLatin1String(collectionOfferKey), QStringLiteral("imported"));
        showFlagged(result.flagged, n);
    }
}

bool DriverListWidget::importAdding(QList<DriverRecord> &drivers)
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
    const qsizetype total = drivers.size();
    QString note;
    bool replaced = false;
    if (!dups.isEmpty()) {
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
            replaced = true;
            note =
                tr("\n\n%1 stored driver%2 took the values from the file.").arg(n).arg(plural(n));
        }
    }
    if (drivers.isEmpty()) {
        finishImport(drivers, 0, 0, note);
        return true;
    }
    const int added = database->addDrivers(drivers);
    const int failed = int(drivers.size()) - added;
    if (added == 0) {
        // Unless stored drivers were replaced, nothing changed.
        const QString what = replaced
                                 ? tr("No new driver could be saved.") + note
                                 : tr("No driver could be saved; the database was not changed.");
        prompts::critical(this, tr("Import error"),
                          what + QStringLiteral("\n\n") + database->lastError());
        return false;
    }
    finishImport(drivers, added, failed, note);
    return true;
}
