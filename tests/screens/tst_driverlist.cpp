/*
 * Runs the driver list page against a new database file for each test and compares what its table,
 * labels, buttons and signals show with fixed expectations. init() opens the store in a temporary
 * folder and builds the page on it; tests then write drivers straight to the store and work the
 * page through child widgets looked up by object name. Rows are read back through the view's
 * model, so they come in displayed order after search, filter and sort. Message boxes are answered
 * by a script that must be filled before the click that opens them. Functions ending in _data
 * supply the rows that the function of the same name fetches.
 */
#include "db/driverdb.h"
#include "screens/driverlistwidget.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The driver list page on a real database file: order, search, range filter, selection rules,
// the actions on the selection and delete.
class TestDriverList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sortsNumericColumnsByValue_data();
    void sortsNumericColumnsByValue();
    void countsDrivers_data();
    void countsDrivers();
    void searchNarrowsTheList();
    void longListIsSearchedAndSortedWhole_data();
    void longListIsSearchedAndSortedWhole();
    void rangeFilterKeepsDriversWithinBounds_data();
    void rangeFilterKeepsDriversWithinBounds();
    void clearResetsEveryBound();
    void selectionEnablesActions_data();
    void selectionEnablesActions();
    void actionsCarryTheSelectedId();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void findKeyFocusesSearch();
    void tableFollowsEveryWriteToTheStore();
    void incompleteRowIsNeverIgnored_data();
    void incompleteRowIsNeverIgnored();

private:
    // Vas is given in cubic metres, while the page's Vas filter works in litres, so the default
    // 0.03 is 30 L. The defaults describe a complete driver; a test passes 0 to make a value count
    // as missing.
    int add(const QString &make, const QString &model, double fs, double vasM3 = 0.03,
            double qts = 0.4, double re = 6.0);
    QStringList column(int col) const;
    void selectRows(const QList<int> &rows);
    template <typename T> T *child(const char *name) const
    {
        // Callers use the result without a null check because a missing widget ends the whole run
        // here, with the name that was not found.
        T *w = page->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<DriverListWidget> page;
    // Owned by page, so it is valid just as long as that page; init() looks it up again for every
    // test.
    QTableView *table = nullptr;
};

void TestDriverList::initTestCase()
{
    // Sends standard paths to Qt's test locations, so nothing the page stores there mixes with the
    // user's own settings or data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverList::init()
{
    // The order matters: the database file lives in the folder, and the page gets a plain pointer
    // to a store that is already open.
    tmp = std::make_unique<QTemporaryDir>();
    db = std::make_unique<DriverDatabase>(tmp->filePath(QStringLiteral("drivers.db")));
    // A failure here leaves init() at once, and Qt Test then skips the test function, so no test
    // runs with table unset.
    QVERIFY(db->open());
    page = std::make_unique<DriverListWidget>(db.get());
    table = child<QTableView>("driverTable");
}

void TestDriverList::cleanup()
{
    // Teardown reverses init(): the page still points to the store, and the store must close its
    // file before the folder is deleted.
    page.reset();
    db.reset();
    tmp.reset();
}

int TestDriverList::add(const QString &make, const QString &model, double fs, double vasM3,
                        double qts, double re)
{
    // Every seeded driver gets the same date and measurer, so tests that depend on row order sort
    // by a column first.
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.date_measured = QDate(2023, 5, 1);
    r.measured_by = QStringLiteral("Bench");
    r.fs = fs;
    r.Vas = vasM3;
    r.Qts = qts;
    r.Re = re;
    r.BL = 7.5;
    // QVERIFY cannot be used in a function that returns a value, because it leaves with a bare
    // return; qFatal stops the run instead of handing back a useless id.
    if (!db->saveDriver(r))
        qFatal("cannot seed: %s", qPrintable(db->lastError()));
    // The id is read after the save, which sets it on the record; tests compare it with the ids
    // the page reports.
    return r.id;
}

QStringList TestDriverList::column(int col) const
{
    QStringList out;
    // Takes the display text, so numbers come back as formatted in the table, for example "9.5" or
    // "100.0".
    for (int r = 0; r < table->model()->rowCount(); ++r)
        out << table->model()->index(r, col).data().toString();
    return out;
}

void TestDriverList::selectRows(const QList<int> &rows)
{
    // The rows are positions in the current view, so sorting has to come before selecting. The old
    // selection is dropped first because each Select below adds to what is already selected.
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestDriverList::sortsNumericColumnsByValue_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("expected");
    // Compared as text the order would be "10.0", "100.0", "9.5"; comparing the values puts 9.5
    // first. Column 4 holds fs and column 0 the make.
    QTest::newRow("fs ascending: 9.5 before 10.0")
        << 4 << Qt::AscendingOrder << QStringList{"9.5", "10.0", "100.0"};
    QTest::newRow("fs descending")
        << 4 << Qt::DescendingOrder << QStringList{"100.0", "10.0", "9.5"};
    QTest::newRow("make alphabetically")
        << 0 << Qt::AscendingOrder << QStringList{"Acme", "Borel", "Cobalt"};
}

void TestDriverList::sortsNumericColumnsByValue()
{
    QFETCH(int, col);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, expected);
    // Seeded in an order that matches none of the expected results, so a sort that does nothing
    // fails in every data row.
    add(QStringLiteral("Borel"), QStringLiteral("B1"), 10.0);
    add(QStringLiteral("Acme"), QStringLiteral("A1"), 100.0);
    add(QStringLiteral("Cobalt"), QStringLiteral("C1"), 9.5);
    page->refresh();
    table->sortByColumn(col, order);
    QCOMPARE(column(col), expected);
    // The sort survives a rebuild, and ids still follow their rows.
    page->refresh();
    QCOMPARE(column(col), expected);
    // Column 0 carries the driver id under Qt::UserRole. Loading that id and comparing makes
    // catches a sort that moves the texts but leaves the ids behind, which would make edit or
    // delete act on another driver.
    for (int r = 0; r < table->model()->rowCount(); ++r)
        QCOMPARE(db->loadDriver(table->model()->index(r, 0).data(Qt::UserRole).toInt()).make,
                 table->model()->index(r, 0).data().toString());
}

void TestDriverList::countsDrivers_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("label");
    // Zero takes the plural and one the singular, so the three rows cover both sides of the
    // singular case.
    QTest::newRow("none") << 0 << "0 drivers";
    QTest::newRow("one") << 1 << "1 driver";
    QTest::newRow("two") << 2 << "2 drivers";
}

void TestDriverList::countsDrivers()
{
    QFETCH(int, n);
    QFETCH(QString, label);
    for (int i = 0; i < n; ++i)
        add(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), 30 + i);
    page->refresh();
    QCOMPARE(child<QLabel>("countLabel")->text(), label);
    QCOMPARE(table->model()->rowCount(), n);
}

void TestDriverList::searchNarrowsTheList()
{
    add(QStringLiteral("Acme"), QStringLiteral("W8"), 30);
    add(QStringLiteral("Borel"), QStringLiteral("T25"), 900);
    page->refresh();
    // Typed key by key, with outer spaces and a small b, and still expected to match "Borel": the
    // search trims its text and ignores case.
    QTest::keyClicks(child<QLineEdit>("searchEdit"), QStringLiteral(" bor "));
    QCOMPARE(column(0), QStringList{"Borel"});
    QCOMPARE(child<QLabel>("countLabel")->text(), QStringLiteral("1 driver"));
    // Emptying the field brings both drivers back with no call to refresh().
    child<QLineEdit>("searchEdit")->clear();
    QCOMPARE(table->model()->rowCount(), 2);
}

// Far more drivers than fit on a screen: whatever the view has drawn, search, range filter and
// sort run over every stored driver.
void TestDriverList::longListIsSearchedAndSortedWhole_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<double>("fsMin");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstModel");
    // A sort column of -1 means the test leaves the order alone. A lower bound of 0 excludes
    // nobody, since the smallest fs is 10.
    QTest::newRow("newest first before any sort") << "" << 0.0 << -1 << 3000 << "M2999";
    QTest::newRow("search finds the last driver") << "m2998" << 0.0 << -1 << 1 << "M2998";
    // fs is 10 + i / 10 in whole numbers, so drivers 2990 to 2999 all have 309 and exactly ten
    // pass the inclusive bound.
    QTest::newRow("range filter past the first screen") << "" << 309.0 << -1 << 10 << "M2999";
    // Ten drivers share the lowest fs; they keep the store's order, newest first.
    QTest::newRow("sort by fs reaches the oldest") << "" << 0.0 << 4 << 3000 << "M9";
}

void TestDriverList::longListIsSearchedAndSortedWhole()
{
    QFETCH(QString, search);
    QFETCH(double, fsMin);
    QFETCH(int, sortColumn);
    QFETCH(int, rows);
    QFETCH(QString, firstModel);
    QList<DriverRecord> drivers;
    for (int i = 0; i < 3000; ++i) {
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        r.model = QStringLiteral("M%1").arg(i);
        // Each driver is dated one day after the one before, so the highest number is the newest:
        // M2999 leads the unsorted list.
        r.date_measured = QDate(2000, 1, 1).addDays(i);
        // Integer division gives ten neighbours the same fs: M0 to M9 have 10, M10 to M19 have 11.
        // These ties let the sort case check the order among equal values.
        r.fs = 10 + i / 10;
        r.Qts = 0.4;
        r.Vas = 0.03;
        drivers << r;
    }
    // The return value is the number of drivers stored, so a partly saved batch fails here and not
    // in a later row count.
    QCOMPARE(db->addDrivers(drivers), 3000);
    // The page is really shown, at a height that fits a small part of the 3000 rows, so results
    // limited to what the view has loaded would show up as wrong counts.
    page->resize(900, 400);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    child<QLineEdit>("searchEdit")->setText(search);
    child<FlexibleDoubleSpinBox>("fsMinSpin")->setValue(fsMin);
    if (sortColumn >= 0)
        table->sortByColumn(sortColumn, Qt::AscendingOrder);
    QCOMPARE(table->model()->rowCount(), rows);
    QCOMPARE(table->model()->index(0, 1).data().toString(), firstModel);
    // Takes the first word, so the check holds for "3000 drivers" as well as for "10 drivers
    // (filtered)".
    QCOMPARE(child<QLabel>("countLabel")->text().section(QLatin1Char(' '), 0, 0),
             QString::number(rows));
}

void TestDriverList::rangeFilterKeepsDriversWithinBounds_data()
{
    QTest::addColumn<QStringList>("spins");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("buttonText");

    // Drivers: A fs 20 Vas 50 L, B fs 30 Vas 80 L, C fs 31 Vas 20 L, D fs 45 Vas 0.
    QTest::newRow("no bound") << QStringList{} << QList<double>{} << QStringList{"A", "B", "C", "D"}
                              << "Filters ▾";
    // A sits exactly on 50 L and stays. D, with no Vas, passes an upper bound because its stored 0
    // is below it. The button counts the bounds that are set.
    QTest::newRow("Vas max 50 L, inclusive") << QStringList{"vasMaxSpin"} << QList<double>{50}
                                             << QStringList{"A", "C", "D"} << "Filters · 1 ▾";
    // The two ends of one range count as two filters.
    QTest::newRow("fs 20 to 30, inclusive")
        << QStringList{"fsMinSpin", "fsMaxSpin"} << QList<double>{20, 30} << QStringList{"A", "B"}
        << "Filters · 2 ▾";
    // The same 0 that lets D pass an upper bound makes it fail this lower bound of 10 L.
    QTest::newRow("Vas min excludes missing Vas") << QStringList{"vasMinSpin"} << QList<double>{10}
                                                  << QStringList{"A", "B", "C"} << "Filters · 1 ▾";
    // Bounds combine with "and": Qts of at least 0.5 leaves B and C, then Re of at most 6.0 drops
    // C with its 6.4.
    QTest::newRow("Qts and Re") << QStringList{"qtsMinSpin", "reMaxSpin"} << QList<double>{0.5, 6.0}
                                << QStringList{"B"} << "Filters · 2 ▾";
}

void TestDriverList::rangeFilterKeepsDriversWithinBounds()
{
    QFETCH(QStringList, spins);
    QFETCH(QList<double>, values);
    QFETCH(QStringList, kept);
    QFETCH(QString, buttonText);
    // Arguments after the model are fs, Vas in cubic metres, Qts and Re; 0.050 is the 50 L that
    // the filter sees.
    add(QStringLiteral("A"), QStringLiteral("1"), 20, 0.050, 0.4, 6.0);
    add(QStringLiteral("B"), QStringLiteral("1"), 30, 0.080, 0.5, 6.0);
    add(QStringLiteral("C"), QStringLiteral("1"), 31, 0.020, 0.6, 6.4);
    add(QStringLiteral("D"), QStringLiteral("1"), 45, 0.0, 0.3, 3.2);
    page->refresh();
    // Sorting by make fixes the order, so the kept list can be compared as A to D.
    table->sortByColumn(0, Qt::AscendingOrder);
    // Names and values pair up by position, so both lists in a data row need the same length.
    // Setting a spin box must refilter on its own, as nothing refreshes the page afterwards.
    for (int i = 0; i < spins.size(); ++i)
        child<FlexibleDoubleSpinBox>(qPrintable(spins[i]))->setValue(values[i]);

    QCOMPARE(column(0), kept);
    const QString count = child<QLabel>("countLabel")->text();
    auto *button = child<QPushButton>("filterButton");
    QCOMPARE(button->text(), buttonText);
    // Without a bound, both signs of filtering must be absent: the suffix in the label and the
    // button's "active" property.
    if (spins.isEmpty()) {
        QVERIFY(!count.contains(QStringLiteral("filtered")));
        QVERIFY(!button->property("active").toBool());
    } else {
        // The plural follows the number of kept drivers, as in "1 driver  (filtered)" for the Qts
        // and Re row, with two spaces before the bracket.
        QCOMPARE(count, QStringLiteral("%1 driver%2  (filtered)")
                            .arg(kept.size())
                            .arg(kept.size() == 1 ? "" : "s"));
        QVERIFY(button->property("active").toBool());
    }
}

void TestDriverList::clearResetsEveryBound()
{
    add(QStringLiteral("A"), QStringLiteral("1"), 20);
    add(QStringLiteral("B"), QStringLiteral("1"), 90);
    page->refresh();
    auto *button = child<QPushButton>("filterButton");
    button->click();
    // The page is never shown in this test, so isVisible() would be false even for an open panel;
    // isVisibleTo() asks whether the panel would show along with the page.
    QVERIFY(child<QWidget>("filterPanel")->isVisibleTo(page.get()));
    QCOMPARE(button->text(), QStringLiteral("Filters ▴"));
    // The fs bound removes B at 90. The Re bound removes nobody, as both drivers have the default
    // 6.0, yet it counts: the button reports bounds set, not drivers hidden.
    child<FlexibleDoubleSpinBox>("fsMaxSpin")->setValue(50);
    child<FlexibleDoubleSpinBox>("reMinSpin")->setValue(2);
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(button->text(), QStringLiteral("Filters · 2 ▴"));

    child<QPushButton>("clearFiltersButton")->click();
    QCOMPARE(table->model()->rowCount(), 2);
    // An unset bound reads "any" instead of a number.
    QCOMPARE(child<FlexibleDoubleSpinBox>("fsMaxSpin")->text(), QStringLiteral("any"));
    QCOMPARE(child<QLabel>("countLabel")->text(), QStringLiteral("2 drivers"));
    // Clearing drops the count but leaves the panel open, hence the upward arrow; the next click
    // closes it.
    QCOMPARE(button->text(), QStringLiteral("Filters ▴"));
    button->click();
    QVERIFY(!child<QWidget>("filterPanel")->isVisibleTo(page.get()));
}

void TestDriverList::selectionEnablesActions_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("compare");
    // Use, edit and delete need exactly one driver; compare takes two to four. Rows with one, two,
    // four and five test both sides of each compare limit.
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("one") << 1 << true << false;
    QTest::newRow("two") << 2 << false << true;
    QTest::newRow("four") << 4 << false << true;
    QTest::newRow("five") << 5 << false << false;
}

void TestDriverList::selectionEnablesActions()
{
    QFETCH(int, selected);
    QFETCH(bool, single);
    QFETCH(bool, compare);
    // Six drivers leave at least one row unselected even in the largest case, so "five" is not the
    // same as "everything".
    for (int i = 0; i < 6; ++i)
        add(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), 30 + i);
    page->refresh();
    QList<int> rows;
    for (int i = 0; i < selected; ++i)
        rows << i;
    selectRows(rows);
    QCOMPARE(child<QPushButton>("useButton")->isEnabled(), single);
    QCOMPARE(child<QPushButton>("editButton")->isEnabled(), single);
    QCOMPARE(child<QPushButton>("deleteButton")->isEnabled(), single);
    QCOMPARE(child<QPushButton>("compareButton")->isEnabled(), compare);
    // selectedIds() lists the whole selection even when its size enables no button.
    QCOMPARE(page->selectedIds().size(), selected);

    // A rebuild clears the selection and with it the single-driver actions.
    page->refresh();
    // selectedId() gives -1 when nothing is selected, so that value can never be taken for a
    // driver.
    QCOMPARE(page->selectedId(), -1);
    QVERIFY(!child<QPushButton>("useButton")->isEnabled());
}

void TestDriverList::actionsCarryTheSelectedId()
{
    add(QStringLiteral("Acme"), QStringLiteral("W8"), 30);
    // The second driver is the one acted on, so an action that always took the first stored driver
    // would fail.
    const int id = add(QStringLiteral("Borel"), QStringLiteral("T25"), 900);
    page->refresh();
    table->sortByColumn(0, Qt::DescendingOrder); // Borel on top
    selectRows({0});
    QCOMPARE(page->selectedId(), id);

    // The spies have to exist before the clicks, since they record just what is emitted after they
    // connect.
    QSignalSpy use(page.get(), &DriverListWidget::useRequested);
    QSignalSpy edit(page.get(), &DriverListWidget::editRequested);
    QSignalSpy shown(page.get(), &DriverListWidget::driverSelected);
    child<QPushButton>("useButton")->click();
    child<QPushButton>("editButton")->click();
    // Sent directly from column 3, while the id was read from column 0 elsewhere: the handler has
    // to find the driver from any cell of the row. The driver is complete, so this asks for its
    // detail page.
    emit table->doubleClicked(table->model()->index(0, 3));
    // One signal each after all three actions also shows that no action sets off another's signal.
    QCOMPARE(use.size(), 1);
    QCOMPARE(use.first().first().toInt(), id);
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit.first().first().toInt(), id);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toInt(), id);
}

void TestDriverList::deleteAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes deletes") << QMessageBox::Yes << true;
    QTest::newRow("no keeps") << QMessageBox::No << false;
}

void TestDriverList::deleteAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, deleted);
    // The make contains markup characters, which must reach the question unchanged.
    const int id = add(QStringLiteral("Acme <b>"), QStringLiteral("W8"), 30);
    page->refresh();
    selectRows({0});

    // The answer is queued first because click() returns after the question has been answered and
    // acted on.
    prompts::ScriptedPrompts prompts;
    prompts.answer(answer);
    QSignalSpy spy(page.get(), &DriverListWidget::deleteRequested);
    child<QPushButton>("deleteButton")->click();

    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().title, QStringLiteral("Delete driver"));
    QCOMPARE(prompts.asked().first().text,
             QStringLiteral("Delete  Acme <b> W8  (id=%1)?  This cannot be undone.").arg(id));
    // Store, table and signal are checked together: a "no" must leave all three untouched, and a
    // "yes" must change all three.
    QCOMPARE(db->driverCount(), deleted ? 0 : 1);
    QCOMPARE(table->model()->rowCount(), deleted ? 0 : 1);
    QCOMPARE(spy.size(), deleted ? 1 : 0);
    // The signal still carries the id of the driver that no longer exists.
    if (deleted)
        QCOMPARE(spy.first().first().toInt(), id);
}

void TestDriverList::findKeyFocusesSearch()
{
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Keyboard focus exists just in an active window, so without this hasFocus() could fail for
    // reasons unrelated to the shortcut.
    page->activateWindow();
    auto *search = child<QLineEdit>("searchEdit");
    search->setText(QStringLiteral("old"));
    // Focus starts on the table, so the check below proves that the key moved it.
    table->setFocus();
    QTest::keySequence(table, QKeySequence::Find);
    QVERIFY(search->hasFocus());
    // The old text is selected, so typing a new search replaces it.
    QCOMPARE(search->selectedText(), QStringLiteral("old"));
}

void TestDriverList::tableFollowsEveryWriteToTheStore()
{
    // Writes made past this page, as another page or an import would make them.
    const int id = add(QStringLiteral("Acme"), QStringLiteral("W8"), 30);
    QCOMPARE(table->model()->rowCount(), 1);
    // Both copies carry the id of the stored driver, yet they are added as new ones: the count
    // goes from 1 to 3, and deleting the original id afterwards leaves 2.
    QList<DriverRecord> more{db->loadDriver(id), db->loadDriver(id)};
    QCOMPARE(db->addDrivers(more), 2);
    QCOMPARE(table->model()->rowCount(), 3);
    QVERIFY(db->deleteDriver(id));
    QCOMPARE(table->model()->rowCount(), 2);
    QVERIFY(db->clearAllDrivers());
    QCOMPARE(table->model()->rowCount(), 0);
}

void TestDriverList::incompleteRowIsNeverIgnored_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("hasFs");
    QTest::addColumn<QString>("signal"); // "edit", "use", "detail" or "" for a message only
    QTest::addColumn<QString>("message");
    QTest::newRow("double-click, no fs: datasheet page") << "double-click" << false << "edit"
                                                         << "";
    QTest::newRow("double-click, complete: detail page") << "double-click" << true << "detail"
                                                         << "";
    QTest::newRow("edit, no fs") << "edit" << false << "edit"
                                 << "";
    // Here the page answers with a message instead of a signal, and the message names the missing
    // value and the way to fill it in.
    QTest::newRow("use, no fs: says what is missing")
        << "use" << false << ""
        << "Acme W8 cannot be used for an enclosure yet: it has no fₛ.\n\nOpen it with Edit to "
           "complete it.";
    QTest::newRow("use, complete") << "use" << true << "use"
                                   << "";
}

void TestDriverList::incompleteRowIsNeverIgnored()
{
    QFETCH(QString, action);
    QFETCH(bool, hasFs);
    QFETCH(QString, signal);
    QFETCH(QString, message);
    // An fs of 0 stands for a missing value. All else is filled in by add(), so fs is the one
    // thing the message can name.
    const int id = add(QStringLiteral("Acme"), QStringLiteral("W8"), hasFs ? 30 : 0);
    selectRows({0});

    // No answer is queued, since the message asks nothing; the script is there to record it.
    prompts::ScriptedPrompts prompts;
    QSignalSpy use(page.get(), &DriverListWidget::useRequested);
    QSignalSpy edit(page.get(), &DriverListWidget::editRequested);
    QSignalSpy shown(page.get(), &DriverListWidget::driverSelected);
    if (action == QLatin1String("double-click"))
        emit table->doubleClicked(table->model()->index(0, 1));
    else
        child<QPushButton>(action == QLatin1String("use") ? "useButton" : "editButton")->click();

    // Takes the id from whichever signal arrived. The sum checked next ensures there was at most
    // one, so the order of these tests cannot hide a second.
    const QList<int> got = use.size()     ? QList<int>{use.first().first().toInt()}
                           : edit.size()  ? QList<int>{edit.first().first().toInt()}
                           : shown.size() ? QList<int>{shown.first().first().toInt()}
                                          : QList<int>{};
    QCOMPARE(use.size() + edit.size() + shown.size(), signal.isEmpty() ? 0 : 1);
    QCOMPARE(use.size(), signal == QLatin1String("use") ? 1 : 0);
    QCOMPARE(edit.size(), signal == QLatin1String("edit") ? 1 : 0);
    QCOMPARE(shown.size(), signal == QLatin1String("detail") ? 1 : 0);
    if (!signal.isEmpty())
        QCOMPARE(got, QList<int>{id});
    // Each data row expects either a signal or a message, never both and never neither, which is
    // what keeps a click from passing without effect.
    QCOMPARE(prompts.asked().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(prompts.asked().first().text, message);
}

// The macro creates the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestDriverList)
#include "tst_driverlist.moc"
