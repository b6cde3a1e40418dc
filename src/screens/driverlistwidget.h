#pragma once

#include "db/drivercsv.h"
#include "driver/driverrecord.h"
#include "engine/boxmodel.h"
#include "screens/driverlistwidgetfilter.h"
#include "screens/importrunner.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class DriverDatabase;
class FinderDialog;
class SheetMappingDialog;
class FlexibleDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class DriverListProxy;
class DriverTableModel;

namespace drivercsv {
struct ImportResult;
}
namespace importjobs {
struct Loaded;
enum class Mode;
} // namespace importjobs

// The "Driver Database" page: every stored driver in a sortable table (a view over the store's
// shared driver rows: only the rows on screen are formatted), with a search box, a range filter,
// actions on the selection (use, edit, delete, compare) and CSV import/export.
class DriverListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DriverListWidget(DriverDatabase *database, QWidget *parent = nullptr);

    DriverFilter currentFilter() const;
    // Id of the row of the first selected item, -1 when nothing is selected.
    qint64 selectedId() const;
    // Ids of all selected rows, in the order they were selected.
    QList<qint64> selectedIds() const;

    // When the database is empty and a driver collection is installed on the machine, offers
    // to import it. Asked once: the answer is remembered in the settings.
    void offerInstalledCollection();

public slots:
    void refresh();

    void onSearch(const QString &text);
    void onRowDoubleClicked(int row, int column);
    void onSelectionChanged();
    void onUseClicked();
    void onEditClicked();
    void onDeleteClicked();
    void onCompareClicked();
    // Opens "Find Drivers" over the stored drivers, offering to rank only those listed. Returns
    // the dialog (window-modal, not blocking), null when the store cannot be read.
    FinderDialog *onFindDriversClicked();
    void onImportCsv();
    void onExportCsv();

    // Imports the drivers of a file chosen elsewhere (a file opened with the program), as
    // "Import…" does with the file it asks for.
    void importFile(const QString &path);

signals:
    void driverSelected(qint64 id);
    void useRequested(qint64 id);
    void editRequested(qint64 id);
    // After this page deleted the driver; -1 after a CSV import changed the database.
    void deleteRequested(qint64 id);
    // An import started by onImportCsv or offerInstalledCollection has ended, whether it stored
    // drivers, failed or was cancelled. Its long steps run off the GUI thread, so the import
    // ends after onImportCsv returns.
    void importFinished();
    // Boxes the driver finder sized, to be modelled on the enclosure page.
    void findModelsRequested(const QList<BoxModel> &models);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildToolbar();
    QWidget *buildFilterPanel();
    void buildTable();
    void connectSignals();

    // Shows a complete driver on the detail page, an incomplete one on the datasheet page.
    void openDriver(qint64 id);
    // Applies the search text and the range filter to the rows held, and updates the count.
    void applyFilters();
    void showRows(const DriverSummaries &drivers);
    void showReadError();
    void updateFilterButton();
    void restyleControls();
    void clearFilters();
    FlexibleDoubleSpinBox *mkFilterSpin(double maximum, int decimals, const QString &suffix);

    // Import steps: each either ends the import (endImport) or hands it on. Reading the file,
    // reading a mapped spreadsheet and storing the drivers run on an ImportRunner's thread;
    // `then` follows on the GUI thread with whether the user cancelled.
    void runImportStep(const QString &label, ImportRunner::Work work,
                       std::function<void(bool cancelled)> then);
    void onImportLoaded(importjobs::Loaded &loaded);
    void importParsed(drivercsv::ImportResult &result, const QString &title);
    // True when the user chose to import anyway.
    bool confirmImportIssues(const QString &text);
    void offerCollection(const QString &path, drivercsv::ImportResult &result);
    // Adds the drivers; those the store already holds are skipped, replaced or added again as
    // the user chooses (settleDuplicates, false when the import ends there).
    void importAdding(drivercsv::ImportResult &result, std::function<void()> stored = {});
    bool settleDuplicates(QList<DriverRecord> &drivers, QString &note);
    void importOverwriting(drivercsv::ImportResult &result);
    void storeImported(importjobs::Mode mode, drivercsv::ImportResult &result, int existing,
                       std::function<void()> stored, const QString &note = QString());
    // `incomplete`: stored drivers that lack a manufacturer, a model or fs; `note` ends the
    // report (what happened to drivers the store already held).
    void finishImport(int stored, int failed, qsizetype incomplete,
                      const QString &note = QString());
    void endImport();
    // Foreign formats: a spreadsheet goes through the mapping dialog first.
    void openSheetMapping(importjobs::Loaded &loaded);
    void importMappedSheet(const SheetMappingDialog &dialog, const QString &settingsKey);
    // The drivers that look mistyped and the values read as 0, in a list the user can scroll
    // and copy.
    void showFlagged(const drivercsv::ImportResult &result, qsizetype imported);

    DriverDatabase *database = nullptr;
    bool collectionOfferChecked = false;
    bool importing = false;

    QLabel *titleLabel = nullptr;
    QLineEdit *searchEdit = nullptr;
    QPushButton *refreshButton = nullptr;
    QPushButton *filterButton = nullptr;
    QPushButton *useButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *compareButton = nullptr;
    QPushButton *findButton = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *exportButton = nullptr;
    QLabel *countLabel = nullptr;
    // Shown instead of the table's contents while the store cannot be read.
    QLabel *readErrorLabel = nullptr;

    QWidget *filterPanel = nullptr;
    QList<QLabel *> filterLabels;
    QPushButton *clearFiltersButton = nullptr;
    FlexibleDoubleSpinBox *fsMinSpin = nullptr;
    FlexibleDoubleSpinBox *fsMaxSpin = nullptr;
    FlexibleDoubleSpinBox *qtsMinSpin = nullptr;
    FlexibleDoubleSpinBox *qtsMaxSpin = nullptr;
    FlexibleDoubleSpinBox *vasMinSpin = nullptr;
    FlexibleDoubleSpinBox *vasMaxSpin = nullptr;
    FlexibleDoubleSpinBox *reMinSpin = nullptr;
    FlexibleDoubleSpinBox *reMaxSpin = nullptr;

    DriverTableModel *tableModel = nullptr;
    DriverListProxy *proxy = nullptr;
    QTableView *table = nullptr;
};
