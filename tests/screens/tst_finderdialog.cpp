// "Find Drivers": the ranking on the thread pool, what the table shows as rows arrive, Cancel,
// and the boxes handed on for modelling.

#include "db/driverdb.h"
#include "engine/boxmodel.h"
#include "engine/finderranking.h"
#include "screens/driverlistwidget.h"
#include "screens/finderdialog.h"
#include "screens/finderresultmodel.h"
#include "support/finderdrivers.h"
#include "widgets/numericinputs.h"
#include "widgets/theme.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// The known collection with ids, as a store hands it out.
QList<DriverRecord> collection()
{
    QList<DriverRecord> list = finderdrivers::collection();
    for (int i = 0; i < list.size(); ++i)
        list[i].id = i + 1;
    return list;
}

// Many complete drivers: the known ones with their resonance spread out.
QList<DriverRecord> manyDrivers(int n)
{
    QList<DriverRecord> out;
    for (int i = 0; i < n; ++i) {
        const double fs = 18.0 + (i % 500) * 0.1;
        DriverRecord r = i % 2 ? finderdrivers::completeDriver(QStringLiteral("M%1").arg(i), fs,
                                                               5.0, 0.42, 120, 350, 5, 150)
                               : finderdrivers::completeDriver(QStringLiteral("M%1").arg(i), fs,
                                                               4.0, 0.40, 25, 850, 12, 600);
        r.id = i + 1;
        out << r;
    }
    return out;
}

bool waitForRun(QSignalSpy &spy)
{
    return !spy.isEmpty() || spy.wait(120000);
}

// The driver's model name on the table row shown at view position `row`.
QString shownDriver(const FinderDialog &d, int row)
{
    return d.table()->model()->index(row, FinderResultModel::Driver).data().toString();
}

} // namespace

class TestFinderDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void ranksTheCollectionBestFirst();
    void guiThreadKeepsRunningWhileRanking();
    void cancelStopsAndKeepsThePreviousResults();
    void modelTheseHandsOnSizedBoxes();
    void modelTheseNeedsASelectedRow();
    void everyHeaderIsReadable_data();
    void everyHeaderIsReadable();
    void rankingOnlyTheListedDrivers();
    void listPageRanksWhatItListsAndHandsTheBoxesOn();
};

void TestFinderDialog::ranksTheCollectionBestFirst()
{
    FinderDialog d(collection(), collection());
    QSignalSpy done(&d, &FinderDialog::runFinished);
    d.onFind();
    QVERIFY(d.isRunning());
    QVERIFY(waitForRun(done));
    QCOMPARE(done.first().first().toBool(), false);
    QCOMPARE(d.results()->rowCount(), 8); // four drivers, sealed and vented
    QVERIFY(shownDriver(d, 0).endsWith(QStringLiteral("Deep")));
    QCOMPARE(d.table()->model()->index(0, FinderResultModel::Rank).data().toString(),
             QStringLiteral("1"));
    // Rows without a box come after every sized one; the driver that cannot be modelled is
    // among them and says why.
    const FinderResultModel *m = d.results();
    int lastSized = 0;
    int firstUnsized = m->rowCount() + 1;
    for (int row = 0; row < m->rowCount(); ++row) {
        const finder::Candidate &c = m->at(row);
        if (c.sized)
            lastSized = std::max(lastSized, m->rankOf(row));
        else
            firstUnsized = std::min(firstUnsized, m->rankOf(row));
        if (c.driverName.endsWith(QStringLiteral("Blank"))) {
            QVERIFY(!c.sized);
            QVERIFY(m->index(row, FinderResultModel::Warning)
                        .data()
                        .toString()
                        .contains(QStringLiteral("cannot be modelled")));
        }
    }
    QVERIFY(lastSized < firstUnsized);

    // Sorting by a column keeps missing figures at the end either way.
    d.table()->sortByColumn(FinderResultModel::F3, Qt::DescendingOrder);
    QVERIFY(d.table()->model()->index(0, FinderResultModel::F3).data().toString() !=
            QStringLiteral("–"));
}

// The ranking runs on the pool: onFind returns at once with the run still going, and the table
// fills in several batches before the run ends. The merges are paced by a row count here, so
// that a machine that ranks every driver within one merge interval fills the table the same way.
void TestFinderDialog::guiThreadKeepsRunningWhileRanking()
{
    FinderDialog d(manyDrivers(3000), {});
    d.setMergeEveryRows(1);
    QSignalSpy done(&d, &FinderDialog::runFinished);
    int rowsSeenWhileRunning = 0;
    connect(d.results(), &QAbstractItemModel::rowsInserted, &d, [&] {
        if (d.isRunning())
            rowsSeenWhileRunning = std::max(rowsSeenWhileRunning, d.results()->rowCount());
    });
    d.onFind();
    QVERIFY(d.isRunning()); // the GUI thread got control back before the ranking ended
    QVERIFY(waitForRun(done));
    QVERIFY2(d.resultBatches() > 1, qPrintable(QString::number(d.resultBatches())));
    QVERIFY(rowsSeenWhileRunning > 0);
    QCOMPARE(d.results()->rowCount(), 6000);
    // Merged batch by batch, the rows still stand in rank order.
    const QList<finder::Candidate> &rows = d.results()->rows();
    const finder::Constraints c = d.results()->constraints();
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY2(!finder::ranksBefore(rows[i], rows[i - 1], c), qPrintable(QString::number(i)));
}

void TestFinderDialog::cancelStopsAndKeepsThePreviousResults()
{
    const QList<DriverRecord> many = manyDrivers(20000);
    // The workers rank the first drivers freely and then wait at a gate that Cancel opens, so
    // that the run is still going when its first rows arrive however fast the machine is.
    std::atomic<int> started{0};
    QSemaphore gate;
    FinderDialog d(many, {});
    QSignalSpy done(&d, &FinderDialog::runFinished);
    d.setMergeEveryRows(1);
    d.setEvaluator([&](const DriverRecord &r, const finder::Constraints &c) {
        if (started.fetch_add(1) >= 50)
            gate.tryAcquire(1, 60000);
        return finder::evaluateDriver(r, c);
    });
    const auto openGate = qScopeGuard([&gate] { gate.release(1 << 20); });

    // A complete run of the known collection first, by ranking only part of the list: the
    // table to come back to.
    FinderDialog small(collection(), collection());
    QSignalSpy smallDone(&small, &FinderDialog::runFinished);
    small.onFind();
    QVERIFY(waitForRun(smallDone));
    const QList<finder::Candidate> before = small.results()->rows();

    // The large run: cancelled as soon as its first rows are in the table.
    QSignalSpy arrived(d.results(), &QAbstractItemModel::rowsInserted);
    d.onFind();
    QVERIFY(arrived.wait(60000));
    QVERIFY(d.isRunning());
    d.onCancel();
    gate.release(1 << 20);
    QCOMPARE(d.results()->rowCount(), 0); // back to the empty table it started from
    QVERIFY(waitForRun(done));
    QCOMPARE(done.first().first().toBool(), true);
    QVERIFY(!d.isRunning());
    QVERIFY2(d.evaluatedDrivers() < many.size(), qPrintable(QString::number(d.evaluatedDrivers())));
    // No rows reach the table after Cancel.
    QTest::qWait(50);
    QCOMPARE(d.results()->rowCount(), 0);

    // Cancelling a run that followed a complete one puts that one back.
    small.onFind();
    small.onCancel();
    QCOMPARE(small.results()->rows().size(), before.size());
    smallDone.clear();
    QVERIFY(waitForRun(smallDone));
    QCOMPARE(small.results()->rows().size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(small.results()->at(i).driverName, before[i].driverName);
}

void TestFinderDialog::modelTheseHandsOnSizedBoxes()
{
    FinderDialog d(collection(), collection());
    QSignalSpy done(&d, &FinderDialog::runFinished);
    QSignalSpy models(&d, &FinderDialog::modelsRequested);
    d.onFind();
    QVERIFY(waitForRun(done));

    // The best row and the last (unsized) one selected.
    QItemSelectionModel *sel = d.table()->selectionModel();
    const QAbstractItemModel *view = d.table()->model();
    sel->select(view->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(view->index(view->rowCount() - 1, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    d.onModelThese();
    QCOMPARE(models.size(), 1);
    const auto list = models.first().first().value<QList<BoxModel>>();
    QCOMPARE(list.size(), 1);
    const finder::Candidate &best = d.results()->at(
        qobject_cast<const QSortFilterProxyModel *>(view)->mapToSource(view->index(0, 0)).row());
    QCOMPARE(list.first().driverId, best.driverId);
    QCOMPARE(list.first().encType, best.encType);
    QCOMPARE(list.first().volumeL, best.volumeL);
}

// "Model these" is offered only while a result row is selected, and never during a run.
void TestFinderDialog::modelTheseNeedsASelectedRow()
{
    FinderDialog d(collection(), collection());
    auto *button = d.findChild<QPushButton *>(QStringLiteral("finderModel"));
    QVERIFY(button);
    QVERIFY(!button->isEnabled()); // no results yet

    QSignalSpy done(&d, &FinderDialog::runFinished);
    d.onFind();
    QVERIFY(!button->isEnabled());
    QVERIFY(waitForRun(done));
    QVERIFY(!button->isEnabled()); // results, none selected

    QItemSelectionModel *sel = d.table()->selectionModel();
    sel->select(d.table()->model()->index(1, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(button->isEnabled());
    sel->clearSelection();
    QVERIFY(!button->isEnabled());

    // A new run replaces the rows and with them the selection.
    sel->select(d.table()->model()->index(0, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    done.clear();
    d.onFind();
    QVERIFY(!button->isEnabled());
    QVERIFY(waitForRun(done));
    QVERIFY(!button->isEnabled());
}

void TestFinderDialog::everyHeaderIsReadable_data()
{
    QTest::addColumn<double>("splFreq");
    QTest::newRow("SPL at 40 Hz") << 40.0;
    QTest::newRow("SPL at 1000 Hz") << 1000.0;
}

// At the dialog's own size, in the application's style sheet, every column is as wide as its
// title and lies inside the table's view; the tooltip holds the title on one line.
void TestFinderDialog::everyHeaderIsReadable()
{
    QFETCH(double, splFreq);
    Theme::instance()->applyToApplication(qApp);
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    FinderDialog d(collection(), collection());
    d.findChild<FlexibleDoubleSpinBox *>(QStringLiteral("finderSplFreq"))->setValue(splFreq);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QSignalSpy done(&d, &FinderDialog::runFinished);
    d.onFind();
    QVERIFY(waitForRun(done));

    const QHeaderView *header = d.table()->horizontalHeader();
    const int viewWidth = d.table()->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        const QString title = d.results()->title(column);
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(title));
        QVERIFY2(header->sectionViewportPosition(column) + header->sectionSizeHint(column) <=
                     viewWidth,
                 qPrintable(title));
    }
    QCOMPARE(
        d.table()->model()->headerData(FinderResultModel::MaxSpl, Qt::Horizontal, Qt::ToolTipRole),
        QVariant(QStringLiteral("Max SPL @ %1 Hz (dB)").arg(splFreq)));
}

void TestFinderDialog::rankingOnlyTheListedDrivers()
{
    const QList<DriverRecord> all = collection();
    FinderDialog d(all, all.mid(2)); // Loud and Deep
    QSignalSpy done(&d, &FinderDialog::runFinished);
    d.onFind();
    QVERIFY(waitForRun(done));
    QCOMPARE(d.results()->rowCount(), 4);
}

// The list page's button ranks the drivers its search left, and passes the chosen boxes on.
void TestFinderDialog::listPageRanksWhatItListsAndHandsTheBoxesOn()
{
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    QList<DriverRecord> records = finderdrivers::collection();
    QCOMPARE(db.addDrivers(records), records.size());
    DriverListWidget page(&db);
    QSignalSpy handed(&page, &DriverListWidget::findModelsRequested);
    page.findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(QStringLiteral("Loud"));

    page.findChild<QPushButton *>(QStringLiteral("findDriversButton"))->click();
    auto *dialog = page.findChild<FinderDialog *>();
    QVERIFY(dialog);
    QVERIFY(
        dialog->findChild<QCheckBox *>(QStringLiteral("finderListedOnly"))->isVisibleTo(dialog));
    QSignalSpy done(dialog, &FinderDialog::runFinished);
    dialog->onFind();
    QVERIFY(waitForRun(done));
    QCOMPARE(dialog->results()->rowCount(), 2); // Loud, sealed and vented
    emit dialog->table()->doubleClicked(dialog->table()->model()->index(0, 0));
    QCOMPARE(handed.size(), 1);
    const auto models = handed.first().first().value<QList<BoxModel>>();
    QCOMPARE(models.size(), 1);
    QCOMPARE(models.first().driverId, records[2].id);
}

QTEST_MAIN(TestFinderDialog)
#include "tst_finderdialog.moc"
