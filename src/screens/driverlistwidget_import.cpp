/*
 * Brings drivers into the list from two sources: a spreadsheet whose columns the user maps, and a
 * driver collection found in the system's shared data folders. The spreadsheet path goes from
 * openSheetMapping through the dialog to importMappedSheet, and keeps the chosen mapping in
 * QSettings under a key made from the header line. The collection path starts when the widget is
 * first shown, runs a series of silent checks and then asks one question. A refusal or a
 * successful import is recorded in QSettings, which ends the offer for good.
 */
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

// Keeps the warning box of showFlagged to a readable height: of 15 flagged drivers it lists 12 and
// adds "…and 3 more."
constexpr int MaxListedDrivers = 12;

// Set once the user has answered the offer of an installed collection: "imported" or
// "declined".
const char *const collectionOfferKey = "import/installedCollectionOffer";

// Where the mapping chosen for a spreadsheet is kept, by the text of its header line, so that
// the next file of the same layout opens with the same choices.
QString mappingKey(const QString &text)
{
    // Trimming also drops a trailing carriage return, so the same header gives the same key with
    // either kind of line ending.
    const QString header = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    // The hash gives a fixed 40 hex digits. The raw header could hold slashes, which QSettings
    // reads as group separators, and could be very long.
    return QStringLiteral("import/sheetMappings/") +
           QString::fromLatin1(
               QCryptographicHash::hash(header.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Picks the choices the dialog opens with: the mapping remembered for this header if it still fits
// the file, otherwise a guess from the rows.
sheetmapping::SheetMapping initialMapping(const QString &text)
{
    const sheetimport::SheetFormat format = sheetimport::detectFormat(text);
    const QList<QStringList> rows = drivercsv::parseCsv(text, format.separator);
    sheetmapping::SheetMapping remembered;
    const QString stored = QSettings().value(mappingKey(text)).toString();
    // The test for rows must come first, because rows.first() needs one. A remembered mapping also
    // has to name the separator detected in this file; if not, it is passed over for the guess.
    if (!rows.isEmpty() && sheetmapping::fromText(stored, int(rows.first().size()), remembered) &&
        remembered.separator == format.separator)
        return remembered;
    return sheetimport::guessMapping(rows, format);
}

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

// Returns while the dialog is still open. The import goes on in the accepted handler, and a
// cancelled dialog neither imports nor stores anything.
void DriverListWidget::openSheetMapping(const QString &path, const QString &text)
{
    auto *dialog =
        new SheetMappingDialog(QFileInfo(path).fileName(), text, initialMapping(text), this);
    // The dialog deletes itself once closed, but Qt defers that to the event loop, so the pointer
    // captured below is still valid while the accepted handler runs.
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
    // Stored before the import runs, so the user's choices are kept even if the import then fails.
    QSettings().setValue(settingsKey, sheetmapping::toText(mapping));
    drivercsv::ImportResult result = sheetimport::importSheet(dialog.rows(), mapping);
    importParsed(result, tr("Import spreadsheet"));
}

// Tells the user which imported drivers have doubtful values, with the warnings indented under
// each name. It changes no data, and an empty list shows no box.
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
    // Two sentences are needed because the verb follows the flagged count, while the plural "s"
    // follows the imported count: "1 of the 12 imported drivers has", but "3 of the 12 imported
    // drivers have".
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
        // Set before the timer is started, so hiding and showing the widget again cannot queue a
        // second question.
        collectionOfferChecked = true;
        QTimer::singleShot(0, this, &DriverListWidget::offerInstalledCollection);
    }
}

// Each early return before the question leaves the settings untouched, so the checks run again the
// next time a new widget is shown.
void DriverListWidget::offerInstalledCollection()
{
    QSettings settings;
    if (settings.contains(QLatin1String(collectionOfferKey)) || !database->isOpen() ||
        database->isReadOnly())
        return;
    // Only an empty store gets the offer; one that cannot be counted is not known to be empty.
    bool counted = false;
    // The count has to be on the left: driverCount sets the flag, and only then does the right
    // side read it.
    if (database->driverCount(&counted) > 0 || !counted)
        return;
    const QString path = collectionxml::installedCollection(
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    QByteArray bytes;
    // A missing file, one over the size limit or one that cannot be read ends the offer without a
    // message, since the user did not ask for an import.
    if (path.isEmpty() || userfile::readRegularFile(path, userfile::kMaxCsvFileBytes, bytes) !=
                              userfile::ReadStatus::Ok)
        return;
    drivercsv::ImportResult result = collectionxml::readCollection(bytes);
    // A damaged or empty collection is not worth a question on first start.
    if (!result.success || result.drivers.isEmpty())
        return;

    // Taken once here, so that the question and the later warning name the same number of drivers.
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
