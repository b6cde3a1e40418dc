// The DRIVER tab's small-signal values: what a datasheet leaves out is shown as derived without
// being stored, and a driver whose closed-box and circuit values disagree can be made one driver
// again through the page's edit path.

#include "tst_enclosure_support.h"

#include "enclosure/tsfields.h"
#include "engine/driverset.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>

#include <cmath>
#include <numbers>

using namespace enclosuretest;

namespace {

constexpr double kRhoC2 = 1.2 * 344.0 * 344.0; // Pa, the engine's air at c = 344 m/s
constexpr double kTwoPi = 2 * std::numbers::pi;

// What a typical datasheet gives: fs 30 Hz, Qts 0.4, Qes 0.45, Vas 50 L, Re 6 ohm, Sd 220 cm^2;
// no mms, BL or Qms.
DriverRecord datasheetWoofer()
{
    DriverRecord r;
    r.make = QStringLiteral("Sheet");
    r.model = QStringLiteral("W8");
    r.fs = 30;
    r.Qts = 0.4;
    r.Qes = 0.45;
    r.Vas = 0.05;
    r.Re = 6;
    r.Sd = 0.022;
    return r;
}

// The moving mass that resonates at fs with the suspension as stiff as Vas of air:
// Cms = Vas / (rho c^2 Sd^2), mms = 1 / (ws^2 Cms). kg.
double massFromVas(double fs, double vas, double sd)
{
    const double ws = kTwoPi * fs;
    return kRhoC2 * sd * sd / (ws * ws * vas);
}

bool near(double a, double b, double rel = 1e-9)
{
    return std::abs(a - b) <= rel * std::max(std::abs(a), std::abs(b));
}

} // namespace

class TestEnclosureDriverValues : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void datasheetDriverShowsDerivedValues();
    void derivedValuesStayOutOfTheModel();
    void typingOverDerivedValueStoresIt();
    void keepOneHalf_data();
    void keepOneHalf();
    void consistentDriverShowsNoWarning();
    void disagreeingDriverShowsTheValuesInUse();
    void typingADisagreeingValueKeepsItWhileTyping();
    void inductanceShownReadOnly();
    void noModelShowsDashesAndDisabledFields_data();
    void noModelShowsDashesAndDisabledFields();
    void valuesNothingGivesShowDashes();
};

void TestEnclosureDriverValues::datasheetDriverShowsDerivedValues()
{
    Fixture f;
    DriverRecord r = datasheetWoofer();
    QVERIFY(f.db->saveDriver(r));
    f.page->refreshDriverList();
    f.page->addDriverModel(r.id);

    const double mms = massFromVas(30, 0.05, 0.022);
    const double bl = std::sqrt(kTwoPi * 30 * mms * 6 / 0.45);
    const double qms = 0.4 * 0.45 / (0.45 - 0.4);
    QVERIFY(std::abs(mms * 1000 - 38.688) < 0.001);
    QVERIFY(std::abs(f.box("encMms")->value() - mms * 1000) <= 0.005);
    QVERIFY(std::abs(f.box("encBL")->value() - bl) <= 0.005);
    QVERIFY(std::abs(f.box("encQms")->value() - qms) <= 0.0005);

    const auto *ts = f.page->findChild<TsFields *>();
    QVERIFY(ts);
    const struct
    {
        const char *box;
        const char *tip; // empty: typed, not derived
    } rows[] = {
        {"encMms", "Derived from fₛ, Vas and Sd"},
        {"encBL", "Derived from fₛ, Vas, Sd, Qes and Rₑ"},
        {"encQms", "Derived from Qts and Qes"},
        {"encVas", ""},
        {"encQes", ""},
        {"encSd", ""},
    };
    for (const auto &row : rows) {
        const QString name = QString::fromLatin1(row.box);
        QCOMPARE(ts->isDerived(name), *row.tip != 0);
        const QString tip = f.box(row.box)->toolTip();
        QVERIFY2(*row.tip ? tip.contains(QString::fromUtf8(row.tip)) : !tip.contains("Derived"),
                 qPrintable(tip));
        QCOMPARE(f.box(row.box)->property("derived").toBool(), *row.tip != 0);
    }
}

void TestEnclosureDriverValues::derivedValuesStayOutOfTheModel()
{
    Fixture f;
    DriverRecord r = datasheetWoofer();
    QVERIFY(f.db->saveDriver(r));
    f.page->refreshDriverList();
    f.page->addDriverModel(r.id);

    // Another control of the tab writes the tab back into the model: the derived boxes must not
    // come along as typed values.
    f.box("encAddedMass")->setValue(5);
    QCOMPARE(f.current().addedMass_g, 5.0);
    QCOMPARE(f.current().mms_g, 0.0);
    QCOMPARE(f.current().BL, 0.0);
    QCOMPARE(f.current().Qms, 0.0);
    QVERIFY(f.page->findChild<TsFields *>()->isDerived(QStringLiteral("encMms")));
}

void TestEnclosureDriverValues::typingOverDerivedValueStoresIt()
{
    Fixture f;
    DriverRecord r = datasheetWoofer();
    QVERIFY(f.db->saveDriver(r));
    f.page->refreshDriverList();
    f.page->addDriverModel(r.id);
    auto *ts = f.page->findChild<TsFields *>();
    ts->unlock();

    f.box("encMms")->setValue(25);
    QCOMPARE(f.current().mms_g, 25.0);
    QVERIFY(!ts->isDerived(QStringLiteral("encMms")));
    QVERIFY(!f.box("encMms")->toolTip().contains(QStringLiteral("Derived")));
    // BL now follows the typed mass.
    QVERIFY(ts->isDerived(QStringLiteral("encBL")));
    QVERIFY(std::abs(f.box("encBL")->value() - std::sqrt(kTwoPi * 30 * 0.025 * 6 / 0.45)) <= 0.005);
}

void TestEnclosureDriverValues::keepOneHalf_data()
{
    // The fixture's woofer: fs 30 Hz, Vas 50 L, Qes 0.45, Qms 3.6, Qts 0.4, Re 6 ohm, BL 8 Tm,
    // mms 30 g, Sd 220 cm^2. Its circuit half implies another Vas and Qes.
    const double ws = kTwoPi * 30;
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("vasL");
    QTest::addColumn<double>("qes");
    QTest::addColumn<double>("mmsG");
    QTest::addColumn<double>("bl");

    // Vas and Qes stand: mms from fs, Vas and Sd, BL from ws*mms*Re/Qes.
    const double mms = massFromVas(30, 0.05, 0.022);
    QTest::newRow("keep Vas/Qes") << QStringLiteral("encKeepVasQes") << 50.0 << 0.45 << mms * 1000
                                  << std::sqrt(ws * mms * 6 / 0.45);
    // mms and BL stand: Vas from fs, mms and Sd (the same air-spring relation), Qes = ws mms Re /
    // BL^2.
    const double vas = massFromVas(30, 0.030, 0.022);
    QTest::newRow("keep mms/BL") << QStringLiteral("encKeepMmsBL") << vas * 1000
                                 << ws * 0.030 * 6 / 64 << 30.0 << 8.0;
}

void TestEnclosureDriverValues::keepOneHalf()
{
    QFETCH(QString, button);
    QFETCH(double, vasL);
    QFETCH(double, qes);
    QFETCH(double, mmsG);
    QFETCH(double, bl);

    Fixture f;
    f.page->addDriverModel(f.idA);
    auto *bar = f.child<QWidget>("encConsistency");
    QVERIFY(!bar->isHidden());
    // Vas 50 L against the 64.5 L that fs, mms and Sd imply.
    const QString text = f.child<QLabel>("encConsistencyText")->text();
    const QString implied = QString::number(massFromVas(30, 0.030, 0.022) * 1000, 'f', 2);
    QVERIFY2(text.contains(QStringLiteral("Vas 50.00 L (%1 L implied)").arg(implied)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Qes 0.450")), qPrintable(text));

    f.page->findChild<QPushButton *>(button)->click();

    const BoxModel &m = f.current();
    QVERIFY2(near(m.Vas_L, vasL), qPrintable(QString::number(m.Vas_L)));
    QVERIFY2(near(m.Qes, qes), qPrintable(QString::number(m.Qes)));
    QVERIFY2(near(m.mms_g, mmsG), qPrintable(QString::number(m.mms_g)));
    QVERIFY2(near(m.BL, bl), qPrintable(QString::number(m.BL)));
    QCOMPARE(m.driverId, f.idA);
    const smallsignal::ConsistencyCheck after = driverset::consistency(m);
    QVERIFY(after.checkable);
    QVERIFY(after.consistent());
    QVERIFY(bar->isHidden());
    // The stored driver keeps what was typed.
    QCOMPARE(f.db->loadDriver(f.idA).Vas, 0.05);
    QCOMPARE(f.db->loadDriver(f.idA).mms, 0.030);
}

void TestEnclosureDriverValues::consistentDriverShowsNoWarning()
{
    Fixture f;
    DriverRecord r = woofer(QStringLiteral("Exact"), QStringLiteral("W8"));
    r.Vas = massFromVas(30, 0.030, 0.022);
    r.Qes = kTwoPi * 30 * 0.030 * 6 / 64;
    r.Qts = r.Qes * r.Qms / (r.Qes + r.Qms);
    QVERIFY(f.db->saveDriver(r));
    f.page->refreshDriverList();
    f.page->addDriverModel(r.id);
    QVERIFY(driverset::consistency(f.current()).checkable);
    QVERIFY(f.child<QWidget>("encConsistency")->isHidden());
}

// Until the user chooses, the fixture's woofer (Vas 50 L against the 64.5 L its mms and Sd imply)
// is its Vas/Qes set everywhere: the tab shows the mms and BL the curves use, muted, with the
// typed values named; the model keeps what was typed; the plots get the derived values.
void TestEnclosureDriverValues::disagreeingDriverShowsTheValuesInUse()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    const double mms = massFromVas(30, 0.05, 0.022);
    const double bl = std::sqrt(kTwoPi * 30 * mms * 6 / 0.45);
    const auto *ts = f.page->findChild<TsFields *>();
    const struct
    {
        const char *box;
        double shown;
        const char *typed;
    } rows[] = {{"encMms", mms * 1000, "30.00 g"}, {"encBL", bl, "8.00 Tm"}};
    for (const auto &row : rows) {
        QVERIFY(std::abs(f.box(row.box)->value() - row.shown) <= 0.005);
        QVERIFY(ts->isDerived(QString::fromLatin1(row.box)));
        const QString tip = f.box(row.box)->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("the typed %1 disagrees").arg(row.typed)),
                 qPrintable(tip));
    }
    QVERIFY(!ts->isDerived(QStringLiteral("encVas")));
    QCOMPARE(f.current().mms_g, 30.0);
    QCOMPARE(f.current().BL, 8.0);
    const BoxModel &plotted = f.page->plottedModels()[0];
    QVERIFY(near(plotted.mms_g, mms * 1000));
    QVERIFY(near(plotted.BL, bl));
    const QString text = f.child<QLabel>("encConsistencyText")->text();
    QVERIFY2(text.contains(QStringLiteral("the curves use Vas/Qes")), qPrintable(text));
    QVERIFY(f.child<QPushButton>("encKeepMmsBL")->toolTip().contains(QStringLiteral("30.00 g")));
}

// Typing an mms over the value in use stores it keystroke by keystroke without the box jumping
// back to the derived value under the cursor; when the typing ends the box shows the value the
// curves use again, and the typed one stays in the model for "Keep mms/BL".
void TestEnclosureDriverValues::typingADisagreeingValueKeepsItWhileTyping()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->show();
    QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
    auto *ts = f.page->findChild<TsFields *>();
    ts->unlock();
    QDoubleSpinBox *box = f.box("encMms");
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("45"));
    QCOMPARE(f.current().mms_g, 45.0);
    QCOMPARE(box->value(), 45.0);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(std::abs(box->value() - massFromVas(30, 0.05, 0.022) * 1000) <= 0.005);
    QVERIFY(ts->isDerived(QStringLiteral("encMms")));
    QCOMPARE(f.current().mms_g, 45.0);

    // An undo while the box still has the focus shows the model's value there too, so that the
    // next edit does not write the undone one back.
    QTest::keyClicks(box, QStringLiteral("7"));
    const double typed = f.current().mms_g;
    QCOMPARE(box->value(), typed);
    f.page->document()->undoStack()->undo();
    QVERIFY(f.current().mms_g != typed);
    QVERIFY(box->value() != typed);
    f.box("encAddedMass")->setValue(5);
    QVERIFY(f.current().mms_g != typed);
}

void TestEnclosureDriverValues::inductanceShownReadOnly()
{
    Fixture f;
    DriverRecord r = datasheetWoofer();
    r.Le = 0.00085; // H
    QVERIFY(f.db->saveDriver(r));
    f.page->refreshDriverList();
    f.page->addDriverModel(r.id);
    QDoubleSpinBox *le = f.box("encLe");
    QCOMPARE(le->value(), 0.85);
    QCOMPARE(le->text(), QStringLiteral("0.85 mH"));
    QVERIFY(le->isReadOnly());

    // A driver without a stored inductance shows a dash, not 0 mH.
    f.page->addDriverModel(f.idA);
    QCOMPARE(le->text(), QStringLiteral("\u2013"));
}

// Without a current model the DRIVER tab holds no driver: no value may look like one (fₛ 1 Hz,
// Vas 0.01 L), and nothing can be typed until a model exists.
void TestEnclosureDriverValues::noModelShowsDashesAndDisabledFields_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("fresh page") << "fresh";
    QTest::newRow("last model removed") << "removed";
    QTest::newRow("models, none current") << "deselected";
}

void TestEnclosureDriverValues::noModelShowsDashesAndDisabledFields()
{
    QFETCH(QString, how);
    Fixture f;
    if (how != QLatin1String("fresh")) {
        f.page->addDriverModel(f.idA);
        f.page->addDriverModel(f.idB);
        if (how == QLatin1String("removed")) {
            f.page->document()->removeModel(1);
            f.page->document()->removeModel(0);
        } else {
            f.page->document()->select(-1);
        }
    }
    for (const char *name :
         {"encFs", "encVas", "encQts", "encQes", "encQms", "encRe", "encMms", "encBL", "encSd"}) {
        QDoubleSpinBox *box = f.box(name);
        QCOMPARE(box->text(), QStringLiteral("\u2013"));
        QVERIFY2(!box->isEnabled(), name);
    }
    for (const char *name : {"encDriverCount", "encMounting", "encAddedMass", "encSubsonic",
                             "encSubsonicFreq", "encAlignB2", "encEditValues", "encResetDriver"})
        QVERIFY2(!f.child<QWidget>(name)->isEnabled(), name);
    for (QRadioButton *wiring :
         f.child<QWidget>("encDriverCount")->parentWidget()->findChildren<QRadioButton *>())
        QVERIFY(!wiring->isEnabled());
    if (how == QLatin1String("deselected")) {
        // Selecting a model again gives it its values and the controls back.
        f.page->document()->select(0);
        QCOMPARE(f.box("encFs")->value(), 30.0);
        QVERIFY(f.box("encFs")->isEnabled());
        QVERIFY(f.child<QWidget>("encDriverCount")->isEnabled());
    }
}

// A stored driver that lacks values its others cannot give (no Re, Sd, mms or BL: nothing gives
// the moving mass) shows "–" for each of them, never the box's smallest number.
void TestEnclosureDriverValues::valuesNothingGivesShowDashes()
{
    Fixture f;
    DriverRecord r = datasheetWoofer();
    r.Re = 0;
    r.Sd = 0;
    QVERIFY(f.db->saveDriver(r));
    f.page->refreshDriverList();
    f.page->addDriverModel(r.id);
    QCOMPARE(f.box("encFs")->value(), 30.0);
    for (const char *name : {"encRe", "encSd", "encMms", "encBL"})
        QCOMPARE(f.box(name)->text(), QStringLiteral("\u2013"));
    // A missing value stays missing through an edit of another field.
    f.box("encVolume")->setValue(55);
    QCOMPARE(f.current().Re, 0.0);
    QCOMPARE(f.current().Sd_cm2, 0.0);
}

QTEST_MAIN(TestEnclosureDriverValues)
#include "tst_enclosure_drivervalues.moc"
