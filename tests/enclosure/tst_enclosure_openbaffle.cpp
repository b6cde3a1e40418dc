// The open baffle in the window: its type, its frame rows, their undo steps and read-outs.

#include "tst_enclosure_support.h"

#include "enclosure/enclosuredocument.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QUndoStack>

#include <functional>

using namespace enclosuretest;

namespace {

// Combo index of the open baffle in the type list.
constexpr int kOpenBaffle = 6;

void typeInto(QDoubleSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

QString undoText(const Fixture &f)
{
    return f.child<QPushButton>("encUndoButton")->text();
}

using Edit = std::function<void(Fixture &)>;
using Check = std::function<bool(const BoxModel &)>;

} // namespace

class TestEnclosureOpenBaffle : public QObject
{
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); }
    // Choosing the type gives a baffle to stand on, shows the baffle's rows instead of a volume,
    // fills the read-outs, and one undo step takes it all back.
    void choosingOpenBaffleShowsItsRows();
    // Each row of the frame edits the model in one undo step named in words.
    void frameRowsAreUndoable_data();
    void frameRowsAreUndoable();
};

void TestEnclosureOpenBaffle::choosingOpenBaffleShowsItsRows()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    const BoxModel before = f.current();
    QCOMPARE(f.combo("encTypeCombo")->itemText(kOpenBaffle), QStringLiteral("Open baffle"));
    f.setType(kOpenBaffle);
    QCOMPARE(f.current().encType, int(BoxModel::OpenBaffle));
    QCOMPARE(f.current().design.width_mm, 500.0);
    QCOMPARE(f.current().design.height_mm, 900.0);
    QVERIFY(f.box("encVolume")->isHidden());
    QVERIFY(!f.child<QWidget>("encOpenBaffle")->isHidden());
    QCOMPARE(f.box("encBaffleWidth")->value(), 500.0);
    QVERIFY(f.child<QLabel>("encDipoleFigures")->text().contains(QStringLiteral("f_eq")));
    // f₋₃ (the fourth result row) is the dipole's.
    const QList<QLabel *> values = f.page->findChildren<QLabel *>(QStringLiteral("ResultValue"));
    QCOMPARE(values.at(3)->text(), QString::number(f.current().f3, 'f', 2));
    QVERIFY(f.current().f3 > 50);
    QCOMPARE(undoText(f), QStringLiteral("Undo Change enclosure type"));

    f.child<QPushButton>("encUndoButton")->click();
    QCOMPARE(f.current().encType, before.encType);
    QCOMPARE(f.current().design, before.design);
    QVERIFY(!f.box("encVolume")->isHidden());
}

void TestEnclosureOpenBaffle::frameRowsAreUndoable_data()
{
    QTest::addColumn<Edit>("setup");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("check");
    QTest::addColumn<QString>("text");
    // A frame's wings make a difference once they have a depth.
    const Edit hFrame = [](Fixture &f) {
        f.combo("encBaffleFrame")->setCurrentIndex(1);
        typeInto(f.box("encWingDepth"), QStringLiteral("200"));
    };
    QTest::newRow("frame") << hFrame << Edit([](Fixture &f) {
        f.combo("encBaffleFrame")->setCurrentIndex(2);
    }) << Check([](const BoxModel &m) { return m.design.baffleFrame == BoxDesign::UFrame; })
                           << QStringLiteral("Undo Edit baffle frame");
    QTest::newRow("wing depth") << Edit([](Fixture &f) {
        f.combo("encBaffleFrame")->setCurrentIndex(1);
    }) << Edit([](Fixture &f) {
        typeInto(f.box("encWingDepth"), QStringLiteral("250"));
    }) << Check([](const BoxModel &m) { return m.design.wingDepth_mm == 250.0; })
                                << QStringLiteral("Undo Edit wing depth");
    QTest::newRow("width") << Edit([](Fixture &) {}) << Edit([](Fixture &f) {
        typeInto(f.box("encBaffleWidth"), QStringLiteral("640"));
    }) << Check([](const BoxModel &m) { return m.design.width_mm == 640.0; })
                           << QStringLiteral("Undo Edit box width");
}

void TestEnclosureOpenBaffle::frameRowsAreUndoable()
{
    QFETCH(Edit, setup);
    QFETCH(Edit, edit);
    QFETCH(Check, check);
    QFETCH(QString, text);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    f.setType(kOpenBaffle);
    setup(f);
    const BoxModel before = f.current();
    QUndoStack *stack = f.page->document()->undoStack();
    const int steps = stack->count();
    const QString figures = f.child<QLabel>("encDipoleFigures")->text();

    edit(f);
    QVERIFY(check(f.current()));
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(undoText(f), text);
    // The read-out follows the baffle.
    QVERIFY(f.child<QLabel>("encDipoleFigures")->text() != figures);

    f.child<QPushButton>("encUndoButton")->click();
    QCOMPARE(f.current().design, before.design);
    QCOMPARE(f.child<QLabel>("encDipoleFigures")->text(), figures);
}

QTEST_MAIN(TestEnclosureOpenBaffle)
#include "tst_enclosure_openbaffle.moc"
