// The enclosure page's driver choice: entries by make and model whatever the store's order, only
// drivers a model can be built on, and type-to-search that picks a driver with the keyboard.

#include "tst_enclosure_support.h"

#include "enclosure/driverchoicebox.h"
#include "enclosure/driverchoicemodel.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>

using namespace enclosuretest;

class TestEnclosureDriverChoice : public QObject
{
    Q_OBJECT
private slots:
    void sortsByMakeThenModelIgnoringCase();
    void sortKeysKeepNamesApart_data();
    void sortKeysKeepNamesApart();
    void lookupsFollowTheSortedRows();
    void missingFsReadsAsADash();
    void typedTextFindsAnyPartOfTheName_data();
    void typedTextFindsAnyPartOfTheName();
    void keyboardPicksAMatchAndBindsIt();
    void textNamingNoDriverIsDropped();
};

namespace {

DriverSummary summary(int id, const QString &make, const QString &model, double qts = 0.4,
                      double vas = 0.05)
{
    DriverSummary d;
    d.id = id;
    d.make = make;
    d.model = model;
    d.fs = 30;
    d.Qts = qts;
    d.Vas = vas;
    return d;
}

QStringList names(const DriverChoiceModel &m)
{
    QStringList out;
    for (int row = 1; row < m.rowCount(); ++row)
        out << m.nameOf(*m.idAt(row));
    return out;
}

} // namespace

void TestEnclosureDriverChoice::sortsByMakeThenModelIgnoringCase()
{
    DriverChoiceModel m;
    // In the store's order (newest first), with one driver no model can use (no Vas).
    m.setDrivers({summary(1, "beta", "B2"), summary(2, "Alpha", "z10"), summary(3, "Beta", "a1"),
                  summary(4, "Alpha", "Y9", 0.4, 0.0), summary(5, "alpha", "M5")});
    QCOMPARE(m.index(0).data().toString(), DriverChoiceModel::manualEntryText());
    QCOMPARE(m.index(0).data(Qt::UserRole).toInt(), -1);
    QCOMPARE(names(m), (QStringList{"alpha M5", "Alpha z10", "Beta a1", "beta B2"}));
    QCOMPARE(m.index(1).data().toString(), QStringLiteral("alpha M5  (f\u209b=30.0, Qts=0.400)"));
}

void TestEnclosureDriverChoice::sortKeysKeepNamesApart_data()
{
    QTest::addColumn<QStringList>("stored"); // "make|model", in the store's order
    QTest::addColumn<QStringList>("listed");
    // A name outside ASCII folds like its other case, and sorts after the plain letters.
    QTest::newRow("accented make") << QStringList{"\u00e9clair|W1", "\u00c9clair|A2", "Eclair|Z3"}
                                   << QStringList{"Eclair Z3", "\u00c9clair A2", "\u00e9clair W1"};
    // The make ends before the model begins: "A" + "bc" is not "Ab" + "c".
    QTest::newRow("make ends first")
        << QStringList{"Ab|c", "A|Bd", "A|bc"} << QStringList{"A bc", "A Bd", "Ab c"};
    // The same name in two cases keeps the store's order.
    QTest::newRow("same name") << QStringList{"ACME|w8", "Acme|W8", "acme|W7"}
                               << QStringList{"acme W7", "ACME w8", "Acme W8"};
}

void TestEnclosureDriverChoice::sortKeysKeepNamesApart()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, listed);
    DriverSummaries drivers;
    for (const QString &entry : stored)
        drivers << summary(int(drivers.size()) + 1, entry.section(QLatin1Char('|'), 0, 0),
                           entry.section(QLatin1Char('|'), 1));
    DriverChoiceModel m;
    m.setDrivers(drivers);
    QCOMPARE(names(m), listed);
}

void TestEnclosureDriverChoice::lookupsFollowTheSortedRows()
{
    DriverChoiceModel m;
    m.setDrivers({summary(7, "Zeta", "Z"), summary(8, "Acme", "A"), summary(9, "Acme", "X", 0)});
    QCOMPARE(m.rowOf(8), 1);
    QCOMPARE(m.rowOf(7), 2);
    QCOMPARE(m.rowOf(9), -1); // not usable, not listed
    QCOMPARE(m.rowOf(-1), -1);
    QCOMPARE(m.idAt(2), std::optional<int>(7));
    QCOMPARE(m.idAt(3), std::nullopt);
    QCOMPARE(m.nameOf(7), QStringLiteral("Zeta Z"));
    // New rows replace the old lookups.
    m.setDrivers({summary(7, "Zeta", "Z")});
    QCOMPARE(m.rowOf(7), 1);
    QCOMPARE(m.rowOf(8), -1);
}

// A driver is listed for its Qts and Vas; an fs the store does not hold is not shown as 0.0.
void TestEnclosureDriverChoice::missingFsReadsAsADash()
{
    DriverSummary d = summary(3, "Sheet", "W8");
    d.fs = 0;
    DriverChoiceModel m;
    m.setDrivers({d});
    QCOMPARE(m.index(1).data().toString(), QStringLiteral("Sheet W8  (f\u209b=\u2013, Qts=0.400)"));
}

void TestEnclosureDriverChoice::typedTextFindsAnyPartOfTheName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("model, other case")
        << "sub" << QStringList{"Brand Sub12  (f\u209b=25.0, Qts=0.400)"};
    QTest::newRow("middle of the make")
        << "cm" << QStringList{"Acme W8  (f\u209b=30.0, Qts=0.400)"};
    QTest::newRow("nothing") << "xyz" << QStringList{};
}

void TestEnclosureDriverChoice::typedTextFindsAnyPartOfTheName()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Fixture f;
    QComboBox *combo = f.combo("encDriverCombo");
    QCompleter *finder = combo->completer();
    QVERIFY(finder);
    finder->setCompletionPrefix(typed);
    QStringList matches;
    for (int row = 0; row < finder->completionCount(); ++row) {
        finder->setCurrentRow(row);
        matches << finder->currentCompletion();
    }
    QCOMPARE(matches, found);
}

void TestEnclosureDriverChoice::keyboardPicksAMatchAndBindsIt()
{
    Fixture f;
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QComboBox *combo = f.combo("encDriverCombo");
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("sub1"));
    QAbstractItemView *popup = combo->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("Brand Sub12  (f\u209b=25.0, Qts=0.400)"));
    // Picking a driver on an empty page creates its model, bound to that driver.
    QCOMPARE(f.page->modelList().size(), 1);
    QCOMPARE(f.current().driverId, f.idB);
}

void TestEnclosureDriverChoice::textNamingNoDriverIsDropped()
{
    Fixture f;
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    QComboBox *combo = f.combo("encDriverCombo");
    combo->setCurrentIndex(1);
    const QString chosen = combo->currentText();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("no such driver"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // The typed text is not added as an entry and the shown driver is the one the model uses.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->lineEdit()->text(), chosen);
}

QTEST_MAIN(TestEnclosureDriverChoice)
#include "tst_enclosure_driverchoice.moc"
