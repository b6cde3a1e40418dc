/*
 * Builds lists of import findings in memory, hands them to the dialog that reports them, and
 * checks the box through child widgets found by object name. One test measures the box against the
 * screen for lists of up to 10,000 findings; the other compares the clipboard text after the copy
 * button and after the copy shortcut. Both wait until the box is exposed before they read geometry
 * or send input. Flagged drivers come first in the list and unreadable values after them, and the
 * row numbers in the checks rest on that order.
 */
#include "db/importcheck.h"
#include "screens/importcheckdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

// "Check imported values" for long lists: every finding is listed, the box fits the screen
// with its OK button on it, and the rows copy as text.
class TestImportCheckDialog : public QObject
{
    Q_OBJECT
private slots:
    void longListFitsTheScreen_data();
    void longListFitsTheScreen();
    void copiesEveryRowOrTheSelection();
};

namespace {

// n drivers without Rₑ: one warning each, "Rₑ is missing …".
QList<importcheck::FlaggedDriver> withoutRe(int n)
{
    QList<DriverRecord> drivers;
    for (int i = 0; i < n; ++i) {
        // The numbered model names tell the rows apart, so the copy test can recognise Acme W2.
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        r.model = QStringLiteral("W%1").arg(i);
        r.fs = 35;
        drivers.append(r);
    }
    return importcheck::flagDrivers(drivers);
}

QList<drivercsv::ParseIssue> unreadable(int n)
{
    QList<drivercsv::ParseIssue> issues;
    // The row number counts from 1 and the text from 0: i = 1 gives row 2 with the text 91.
    for (int i = 0; i < n; ++i)
        issues.append({i + 1, QStringLiteral("dia"), QStringLiteral("9%1").arg(i)});
    return issues;
}

} // namespace

void TestImportCheckDialog::longListFitsTheScreen_data()
{
    QTest::addColumn<int>("flagged");
    QTest::addColumn<int>("issues");
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("10,000 flagged") << 10000 << 0;
    // 188 + 40 gives 228 rows, so the last one, row 227, is an unreadable value and not a driver.
    QTest::newRow("flagged and unreadable") << 188 << 40;
}

void TestImportCheckDialog::longListFitsTheScreen()
{
    QFETCH(int, flagged);
    QFETCH(int, issues);
    QWidget window;
    window.show();
    ImportCheckDialog box(withoutRe(flagged), unreadable(issues), issues, 12000, &window);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const auto *list = box.findChild<QTreeView *>(QStringLiteral("importCheckList"));
    QCOMPARE(list->model()->rowCount(), flagged + issues);
    const QRect screen = window.screen()->availableGeometry();
    // The frame height counts the title bar too, and the available geometry leaves out space
    // reserved by the desktop.
    QVERIFY2(box.frameGeometry().height() <= screen.height(),
             qPrintable(QStringLiteral("%1 px on a %2 px screen")
                            .arg(box.frameGeometry().height())
                            .arg(screen.height())));
    // QRect::contains wants the whole button inside the screen, so its corner is mapped to global
    // coordinates first.
    QPushButton *ok = box.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    QVERIFY(screen.contains(okOnScreen));
    QVERIFY(ok->isVisible());

    // The last finding is there to be scrolled to.
    const QModelIndex last = list->model()->index(flagged + issues - 1, 1);
    QVERIFY(!last.data().toString().isEmpty());
    const QString intro = box.findChild<QLabel *>(QStringLiteral("importCheckIntro"))->text();
    QVERIFY2(intro.startsWith(
                 flagged == 1
                     ? QStringLiteral("1 of the 12000 imported drivers has values")
                     : QStringLiteral("%1 of the 12000 imported drivers have values").arg(flagged)),
             qPrintable(intro));
    QCOMPARE(intro.contains(QStringLiteral("could not be read")), issues > 0);
}

void TestImportCheckDialog::copiesEveryRowOrTheSelection()
{
    ImportCheckDialog box(withoutRe(3), unreadable(2), 2, 5, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    box.findChild<QPushButton *>(QStringLiteral("importCheckCopy"))->click();
    const QStringList lines =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header line, three drivers and two unreadable values; lines[5] is therefore the second
    // unreadable value.
    QCOMPARE(lines.size(), 1 + 3 + 2);
    QCOMPARE(lines[0], QStringLiteral("Driver or value\tFinding"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Acme W0\tRₑ is missing")), qPrintable(lines[1]));
    QCOMPARE(lines[5],
             QStringLiteral("row 2, dia\t\u201c91\u201d could not be read; imported as 0"));

    // Ctrl+C copies the rows selected, in list order.
    auto *list = box.findChild<QTreeView *>(QStringLiteral("importCheckList"));
    list->setFocus();
    // Row 4 is the second unreadable value and row 2 is W2. They are picked in reverse, and Select
    // without Clear adds the second pick to the first, so the copied order must come from the
    // list.
    list->selectionModel()->select(list->model()->index(4, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keySequence(list, QKeySequence::Copy);
    const QStringList selected =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header and two rows; six lines would mean the earlier full copy was still on the
    // clipboard.
    QCOMPARE(selected.size(), 3);
    QVERIFY(selected[1].startsWith(QStringLiteral("Acme W2\t")));
    QVERIFY(selected[2].startsWith(QStringLiteral("row 2, dia\t")));
}

QTEST_MAIN(TestImportCheckDialog)
#include "tst_importcheckdialog.moc"
