/*
 * Builds comparison dialogs from invented driver records and checks the cell texts, the bold
 * accent marks, the copied CSV and the window that the driver list opens. A record starts as one
 * complete set of parameters, and a test overrides just the values it is about. Rows are looked up
 * by label, and the same index, shifted by one for the header line, finds the row in the parsed
 * CSV. The last two tests save their records in a temporary database and go through the list page
 * instead of constructing the dialog themselves.
 */
#include "db/drivercsv.h"
#include "db/driverdb.h"
#include "screens/comparedialog.h"
#include "screens/comparedialogrows.h"
#include "screens/driverlistwidget.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The side-by-side comparison: what each cell shows, which cell is highlighted as the best,
// the CSV copy, and how the driver list opens it.
class TestCompareDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void highlightsTheBestValue_data();
    void highlightsTheBestValue();
    void showsValuesInDisplayUnits();
    void copiesQuotedCsv();
    void listOpensDialogForSelectedDrivers();
    void listIgnoresDriversWithoutResonance();
};

namespace {

// Values are stored in SI units where the table shows scaled ones: Vas 0.0423 reads 42.30 L, Sd
// 0.0133 reads 133.0 cm², Le 0.0005 reads 0.500. Znom is left unset, and
// showsValuesInDisplayUnits() relies on that for its dash.
DriverRecord driver(const QString &make, const QString &model)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = 30;
    r.Re = 5.6;
    r.Qts = 0.38;
    r.Vas = 0.0423;
    r.BL = 7.5;
    r.Sd = 0.0133;
    r.Cms = 0.00089;
    r.Le = 0.0005;
    r.Xmax = 5;
    return r;
}

// Takes the bare label, "Vas" and not the header text "Vas (L)". An unknown label aborts the whole
// run through qFatal, so no index has to be returned after the loop.
int rowOf(const QString &label)
{
    const QList<comparerows::Row> &rows = comparerows::rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].label == label)
            return i;
    qFatal("no row %s", qPrintable(label));
}

// Takes Lₑ and Vas in displayed units, so 0.7 for Lₑ is stored as 0.0007. A label without a branch
// here leaves the record unchanged, so a new data row on another parameter needs its own branch.
void setField(DriverRecord &r, const QString &label, double v)
{
    if (label == QStringLiteral("fs"))
        r.fs = v;
    else if (label == QStringLiteral("BL"))
        r.BL = v;
    else if (label == QStringLiteral("Lₑ"))
        r.Le = v / 1000.0; // typed in mH
    else if (label == QStringLiteral("Xmax"))
        r.Xmax = v;
    else if (label == QStringLiteral("SPL"))
        r.spl = v;
    else if (label == QStringLiteral("Qts"))
        r.Qts = v;
    else if (label == QStringLiteral("Vas"))
        r.Vas = v / 1000.0; // typed in litres
}

// Both marks must be present: bold text alone or the accent colour alone does not count.
bool highlighted(const QTableWidgetItem *item)
{
    return item->font().weight() == QFont::Bold &&
           item->foreground().color() == Theme::instance()->accentLight();
}

} // namespace

void TestCompareDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestCompareDialog::highlightsTheBestValue_data()
{
    // Entry i of "values" goes to driver i, and so to column i; "best" lists the columns expected
    // to be marked.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<int>>("best");
    QTest::newRow("lower fs wins") << "fs" << QList<double>{40, 28, 35} << QList<int>{1};
    QTest::newRow("equal highest BL marks both")
        << "BL" << QList<double>{7, 9, 9} << QList<int>{1, 2};
    // To one decimal both outer values read 28.0. Comparing the raw numbers would mark column 2
    // alone.
    QTest::newRow("equal as shown marks both")
        << "fs" << QList<double>{28.01, 40, 27.99} << QList<int>{0, 2};
    // Zero stands for a missing value. It is the smallest number here, yet 0.5 in column 2 has to
    // win.
    QTest::newRow("missing Le never wins though lowest")
        << "Lₑ" << QList<double>{0, 0.7, 0.5} << QList<int>{2};
    QTest::newRow("missing Xmax never wins") << "Xmax" << QList<double>{0, 3, 0} << QList<int>{1};
    QTest::newRow("all SPL missing: nothing") << "SPL" << QList<double>{0, 0} << QList<int>{};
    QTest::newRow("Qts has no direction") << "Qts" << QList<double>{0.3, 0.5} << QList<int>{};
    QTest::newRow("Vas has no direction") << "Vas" << QList<double>{20, 80, 40} << QList<int>{};
}

void TestCompareDialog::highlightsTheBestValue()
{
    QFETCH(QString, label);
    QFETCH(QList<double>, values);
    QFETCH(QList<int>, best);
    QList<DriverRecord> drivers;
    for (int i = 0; i < values.size(); ++i) {
        drivers << driver(QStringLiteral("Make%1").arg(i), QStringLiteral("M"));
        // The drivers differ only in make and in this one parameter; last() gives a reference, so
        // the stored record itself is changed.
        setField(drivers.last(), label, values[i]);
    }
    CompareDialog dialog(drivers);
    const int row = rowOf(label);
    for (int c = 0; c < values.size(); ++c) {
        const QTableWidgetItem *item = dialog.table()->item(row, c);
        // Checked for every column, so a surplus mark fails as well as a missing one.
        QCOMPARE(highlighted(item), best.contains(c));
        if (values[c] <= 0)
            QCOMPARE(item->text(), QStringLiteral("–"));
    }
}

void TestCompareDialog::showsValuesInDisplayUnits()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    DriverRecord b = driver(QStringLiteral("Borel"), QStringLiteral("T10"));
    b.Xmax = 0;
    CompareDialog dialog({a, b});
    QTableWidget *t = dialog.table();
    QCOMPARE(t->rowCount(), 17);
    QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Acme\nW8"));
    QCOMPARE(t->verticalHeaderItem(rowOf("Vas"))->text(), QStringLiteral("Vas (L)"));
    QCOMPARE(t->verticalHeaderItem(rowOf("Qts"))->text(), QStringLiteral("Qts"));
    QCOMPARE(t->verticalHeaderItem(rowOf("Sd"))->text(), QStringLiteral("Sd (cm²)"));
    QCOMPARE(t->item(rowOf("Vas"), 0)->text(), QStringLiteral("42.30"));
    QCOMPARE(t->item(rowOf("Sd"), 0)->text(), QStringLiteral("133.0"));
    QCOMPARE(t->item(rowOf("Cms"), 0)->text(), QStringLiteral("0.890"));
    QCOMPARE(t->item(rowOf("Lₑ"), 0)->text(), QStringLiteral("0.500"));
    QCOMPARE(t->item(rowOf("Xmax"), 1)->text(), QStringLiteral("–"));
    QCOMPARE(t->item(rowOf("Znom"), 0)->text(), QStringLiteral("–"));
    // 130 pixels for each of the two drivers plus 230, 490 in all.
    QCOMPARE(dialog.width(), 130 * 2 + 230);
}

void TestCompareDialog::copiesQuotedCsv()
{
    DriverRecord a = driver(QStringLiteral("Acme, Inc."), QStringLiteral("W8 \"pro\""));
    DriverRecord b = driver(QStringLiteral("Borel"), QStringLiteral("T10"));
    b.Xmax = 0;
    CompareDialog dialog({a, b});
    // Emptied first so that text left on the clipboard cannot pass for the button's result.
    QApplication::clipboard()->clear();
    dialog.findChild<QPushButton *>(QStringLiteral("copyCsvButton"))->click();

    const QString text = QApplication::clipboard()->text();
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // Parsing the text back shows that the comma and the quotes in the first driver's name survive
    // the quoting.
    const QList<QStringList> rows = drivercsv::parseCsv(text);
    // One header line and the table's 17 rows.
    QCOMPARE(rows.size(), 18);
    QCOMPARE(rows[0], (QStringList{"Parameter", "Acme, Inc. W8 \"pro\"", "Borel T10"}));
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), 3);
    QCOMPARE(rows[1 + rowOf("Vas")], (QStringList{"Vas (L)", "42.30", "42.30"}));
    // A missing value is an empty field in the CSV, where the table shows a dash.
    QCOMPARE(rows[1 + rowOf("Xmax")], (QStringList{"Xmax (mm)", "5.0", ""}));
}

void TestCompareDialog::listOpensDialogForSelectedDrivers()
{
    // Declared before the database and the page, so it is destroyed last, after both have let go
    // of the file in it.
    QTemporaryDir tmp;
    DriverDatabase db(tmp.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    for (const char *make : {"Acme", "Borel", "Cobalt"}) {
        DriverRecord r = driver(QLatin1String(make), QStringLiteral("W8"));
        QVERIFY(db.saveDriver(r));
    }
    DriverListWidget page(&db);
    auto *table = page.findChild<QTableView *>(QStringLiteral("driverTable"));
    // Fixes the row order: Acme 0, Borel 1, Cobalt 2.
    table->sortByColumn(0, Qt::AscendingOrder);
    table->selectRow(2);
    // Adds row 0 to the selection without clearing row 2. Picking the lower row first makes
    // selection order differ from table order, which the header checks below depend on.
    table->selectionModel()->select(table->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto *compare = page.findChild<QPushButton *>(QStringLiteral("compareButton"));
    QVERIFY(compare->isEnabled());
    compare->click();

    // QPointer turns null when the dialog is deleted, which the final check waits for while events
    // are processed.
    QPointer<CompareDialog> dialog = page.findChild<CompareDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Compare Drivers"));
    // Columns follow the order of selection.
    QCOMPARE(dialog->table()->columnCount(), 2);
    QCOMPARE(dialog->table()->horizontalHeaderItem(0)->text(), QStringLiteral("Cobalt\nW8"));
    QCOMPARE(dialog->table()->horizontalHeaderItem(1)->text(), QStringLiteral("Acme\nW8"));
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
}

void TestCompareDialog::listIgnoresDriversWithoutResonance()
{
    QTemporaryDir tmp;
    DriverDatabase db(tmp.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DriverRecord real = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    DriverRecord noFs = driver(QStringLiteral("Borel"), QStringLiteral("T10"));
    // Leaves one usable driver of the two selected.
    noFs.fs = 0;
    QVERIFY(db.saveDriver(real));
    QVERIFY(db.saveDriver(noFs));
    DriverListWidget page(&db);
    auto *table = page.findChild<QTableView *>(QStringLiteral("driverTable"));
    table->selectAll();
    // Fewer than two complete drivers: the page says why instead of doing nothing.
    prompts::ScriptedPrompts prompts;
    // Calls the slot directly, so the outcome does not depend on whether the button is enabled.
    page.onCompareClicked();
    QVERIFY(!page.findChild<CompareDialog *>());
    QCOMPARE(prompts.asked().size(), 1);
}

QTEST_MAIN(TestCompareDialog)
#include "tst_comparedialog.moc"
