// The DRIVER tab's menu of vented alignments: its order and the Qts range each entry names.

#include "tst_enclosure_support.h"

#include "engine/alignments.h"
#include "engine/ventedalignments.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

using namespace enclosuretest;

class TestAlignmentMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void butterworthComesFirst();
    void tooltipsNameTheRangeAtTheModelsLoss_data();
    void tooltipsNameTheRangeAtTheModelsLoss();
};

namespace {

QString rangeText(const ventedalign::QtRange &r, double ql)
{
    return QStringLiteral("Effective Qts %1\u2013%2 at QL %3.")
        .arg(QString::number(r.lo, 'f', 3), QString::number(r.hi, 'f', 3), QString::number(ql));
}

} // namespace

void TestAlignmentMenu::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// The true Butterworth first, then the families below its Qts, then the two above it.
void TestAlignmentMenu::butterworthComesFirst()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kVented);
    QMenu *menu = f.child<QPushButton>("encAlignVentedMenu")->menu();
    QVERIFY(menu);
    QStringList names;
    QStringList texts;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        names << a->objectName();
        texts << a->text();
    }
    QCOMPARE(names, QStringList({"encAlignB4QL", "encAlignQB3", "encAlignSBB4", "encAlignSC4",
                                 "encAlignBesselVented", "encAlignC4", "encAlignBB4"}));
    QCOMPARE(texts.first(), QStringLiteral("B4 (QL)"));
    QCOMPARE(texts.at(2), QStringLiteral("SBB4 (sub-boombox)"));
    QVERIFY(menu->toolTipsVisible());
}

// The range follows the QL typed on the CHAMBERS tab; the driver's own effective Qts is named
// beside it (the fixture's woofer has Qts 0.40).
void TestAlignmentMenu::tooltipsNameTheRangeAtTheModelsLoss_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("family"); // -1: the Butterworth at the box's loss
    QTest::addColumn<double>("ql");
    QTest::newRow("B4 (QL), QL 7") << "encAlignB4QL" << -1 << 7.0;
    QTest::newRow("SBB4, QL 12") << "encAlignSBB4" << int(ventedalign::Family::SBB4) << 12.0;
    QTest::newRow("C4, QL 7") << "encAlignC4" << int(ventedalign::Family::C4) << 7.0;
    QTest::newRow("BB4, QL 4.5") << "encAlignBB4" << int(ventedalign::Family::BB4) << 4.5;
    QTest::newRow("Bessel-type, QL 20")
        << "encAlignBesselVented" << int(ventedalign::Family::BesselType) << 20.0;
}

void TestAlignmentMenu::tooltipsNameTheRangeAtTheModelsLoss()
{
    QFETCH(QString, action);
    QFETCH(int, family);
    QFETCH(double, ql);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kVented);
    f.box("encChQl")->setValue(ql);
    QCOMPARE(f.current().QL, ql);
    const ventedalign::QtRange r =
        family < 0 ? b4QLQtRange(ql) : ventedalign::qtRange(ventedalign::Family(family), ql);
    const QString tip = f.page->findChild<QAction *>(action)->toolTip();
    QVERIFY2(tip.contains(rangeText(r, ql)), qPrintable(tip));
    QVERIFY2(tip.endsWith(QStringLiteral(" This driver: %1.")
                              .arg(QString::number(effectiveModel(f.current()).Qts, 'f', 3))),
             qPrintable(tip));
}

QTEST_MAIN(TestAlignmentMenu)
#include "tst_alignmentmenu.moc"
