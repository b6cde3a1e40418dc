#pragma once

#include "db/drivercsv.h"
#include "driver/driverrecord.h"
#include "engine/boxmodel.h"
#include "screens/driverlistwidgetfilter.h"

#include <QByteArray>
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
class QProgressDialog;
class QPushButton;
class QTableView;
class DriverListProxy;
class DriverTableModel;

namespace drivercsv {
struct ImportResult;
}
namespace importcheck {
struct FlaggedDriver;
}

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

    // Called on every progress step of a CSV import with its progress dialog (whether or not
    // it is shown yet); tests use it to press Cancel. Returns the hook it replaces.
    using ImportProgressHook = std::function<void(QProgressDialog &)>;
    static ImportProgressHook setImportProgressHook(ImportProgressHook hook);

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

signals:
    void driverSelected(qint64 id);
    void useRequested(qint64 id);
    void editRequested(qint64 id);
    // After this page deleted the driver; -1 after a CSV import changed the database.
    void deleteRequested(qint64 id);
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

    // Import steps. confirmImportIssues is true when the user chose to import anyway; the two
    // writers are true when they stored drivers.
    void importParsed(drivercsv::ImportResult &result, const QString &title);
    bool confirmImportIssues(const QString &text);
    // Reads the file; false after telling the user why it cannot be read.
    bool readImportFile(const QString &path, QByteArray &bytes);
    // Parses our own CSV with a progress dialog that can cancel.
    drivercsv::ImportResult parseCsvWithProgress(const QString &text);
    static ImportProgressHook &importProgressHook();
    bool importAdding(QList<DriverRecord> &drivers);
    bool importOverwriting(QList<DriverRecord> &drivers);
    void finishImport(const QList<DriverRecord> &drivers, int stored, int failed);
    // Foreign formats: a spreadsheet goes through the mapping dialog first.
    void openSheetMapping(const QString &path, const QString &text);
    void importMappedSheet(const SheetMappingDialog &dialog, const QString &settingsKey);
    void showFlagged(const QList<importcheck::FlaggedDriver> &flagged, qsizetype imported);

    DriverDatabase *database = nullptr;
    bool collectionOfferChecked = false;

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
