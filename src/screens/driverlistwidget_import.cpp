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
