// The CABIN choice of the SPL tab: the environment list in the settings, the combo built from it,
// the environment that reaches the SPL plot, and the way back from the manager.

#include "tst_enclosure_support.h"

#include "enclosure/cabinmanagerdialog.h"
#include "enclosure/cabinsettings.h"
#include "plots/responseplot.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

using cabingain::NamedCabinEnv;
using namespace enclosuretest;

// Makes the type known to QVariant, which carries the rows of a data-driven test:
// activeNameChoosesEntry_data() has a column of QList<NamedCabinEnv>.
Q_DECLARE_METATYPE(NamedCabinEnv)

namespace {

// The comparisons with this text are exact, so the single character U+2026 matters; three dots
// would not match.
const QString kManage = QStringLiteral("Manage\u2026");

QStringList comboItems(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The "in-cabin" row of the SPL legend, or an empty text when the plot draws no cabin gain.
QString cabinLegendRow(const ResponsePlot *plot)
{
    // Matching by prefix keeps the figures out of the search, so a test can ask both for the exact
    // row and for no row at all.
    for (const LegendEntry &e : plot->legendEntries()) {
        if (e.text.startsWith(QStringLiteral("in-cabin")))
            return e.text;
    }
    return {};
}

// The members are name, f0, Q and gain. The values differ in every entry, so a mixed-up entry
// shows in the legend; 52.4 tests rounding, -2.0 the sign, and "Coupé" a name outside ASCII.
QList<NamedCabinEnv> threeEnvs()
{
    return {{QStringLiteral("Sedan"), 38.0, 1.8, 9.0},
            {QStringLiteral("Van"), 25.0, 3.0, 12.0},
            {QStringLiteral("Coupé"), 52.4, 0.9, -2.0}};
}

} // namespace

// Tests that build a page write the settings first and construct the Fixture afterwards, so the
// combo starts from a known store. They then compare up to three traces of one choice: the combo's
// current entry, the stored "cabin/active" and the legend row of the plot.
class TestEnclosureCabin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void settingsRoundTrip();
    void malformedEnvsOfferOnlyOffAndManage_data();
    void malformedEnvsOfferOnlyOffAndManage();
    void activeNameChoosesEntry_data();
    void activeNameChoosesEntry();
    void choosingStoresActiveAndReachesPlot();
    void manageReturnsToActiveEntry();
    void deletingActiveLeavesOff();

private:
    // A page with one sealed model, so that the SPL plot has a legend to show the cabin row in.
    static void addModel(Fixture &f) { f.page->addDriverModel(f.idA); }
};

void TestEnclosureCabin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The two names select the store that a default-constructed QSettings opens. They must be set
    // before init() runs, because init() empties that store.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_enclosure_cabin"));
}

void TestEnclosureCabin::init()
{
    // Runs before each test and before each data row, so no row sees the environments or the
    // active name of the one before it.
    QSettings().clear();
}

void TestEnclosureCabin::settingsRoundTrip()
{
    const QList<NamedCabinEnv> envs = threeEnvs();
    QVERIFY(saveCabinEnvs(envs));

    // Stored as compact JSON text in a byte array, in list order.
    const QVariant raw = QSettings().value(QStringLiteral("cabin/envs"));
    QCOMPARE(raw.typeId(), int(QMetaType::QByteArray));
    // None of the three names holds a space, so a space could come only from indented JSON.
    QVERIFY(!raw.toByteArray().contains(' '));
    const QJsonDocument doc = QJsonDocument::fromJson(raw.toByteArray());
    QVERIFY(doc.isArray());
    QCOMPARE(doc.array().size(), 3);
    // The last element proves both the list order and that the accented letter survives the way
    // through UTF-8.
    QCOMPARE(doc.array().at(2).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Coupé"));

    const QList<NamedCabinEnv> back = loadCabinEnvs();
    QCOMPARE(back.size(), envs.size());
    for (int i = 0; i < envs.size(); ++i) {
        QCOMPARE(back[i].name, envs[i].name);
        // QCOMPARE compares doubles with a relative tolerance, so a difference in the last digits
        // does not fail the round trip.
        QCOMPARE(back[i].f0, envs[i].f0);
        QCOMPARE(back[i].Q, envs[i].Q);
        QCOMPARE(back[i].gain, envs[i].gain);
    }

    // The whole list is rewritten: a shorter list leaves nothing of the longer one behind.
    QVERIFY(saveCabinEnvs(envs.mid(1, 1)));
    QCOMPARE(loadCabinEnvs().size(), 1);
    QCOMPARE(loadCabinEnvs().first().name, QStringLiteral("Van"));
}

void TestEnclosureCabin::malformedEnvsOfferOnlyOffAndManage_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("not JSON") << QVariant(QByteArray("[{\"name\":\"Van\",\"f0\":25"));
    QTest::newRow("an object, not an array") << QVariant(QByteArray("{\"name\":\"Van\"}"));
    QTest::newRow("array of numbers") << QVariant(QByteArray("[1,2,3]"));
    // One object has an empty name and the other no name at all; neither may become an entry.
    QTest::newRow("empty names") << QVariant(QByteArray("[{\"name\":\"\",\"f0\":25},{}]"));
    // This row and the next store other kinds of value under the key than the byte array that
    // saveCabinEnvs() writes.
    QTest::newRow("a number") << QVariant(42);
    QTest::newRow("a list of texts") << QVariant(QStringList{"Van", "Sedan"});
}

void TestEnclosureCabin::malformedEnvsOfferOnlyOffAndManage()
{
    QFETCH(QVariant, stored);
    QSettings().setValue(QStringLiteral("cabin/envs"), stored);
    // Three of the rows mention "Van", so an entry wrongly rescued from the damaged value would be
    // chosen here and show up in the combo and the legend.
    QSettings().setValue(QStringLiteral("cabin/active"), QStringLiteral("Van"));
    QVERIFY(loadCabinEnvs().isEmpty());

    Fixture f;
    addModel(f);
    QComboBox *combo = f.combo("encCabinCombo");
    QCOMPARE(comboItems(combo), QStringList({QStringLiteral("Off"), kManage}));
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(cabinLegendRow(f.page->findChild<ResponsePlot *>()).isEmpty());
}

void TestEnclosureCabin::activeNameChoosesEntry_data()
{
    QTest::addColumn<QList<NamedCabinEnv>>("envs");
    QTest::addColumn<QString>("active");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<QString>("expectedLegend");

    const QList<NamedCabinEnv> three = threeEnvs();
    // "Off" takes index 0, so list entry i stands at combo index i + 1: "Van" is entry 1 and is
    // expected at 2.
    QTest::newRow("none active") << three << QString() << 0 << QString();
    QTest::newRow("middle entry") << three << "Van" << 2
                                  << QStringLiteral("in-cabin  f0=25 Hz  Q=3.0  +12 dB");
    // The legend rounds f0 to whole hertz, 52.4 to 52, and a negative gain brings its own sign
    // where a positive one gets "+".
    QTest::newRow("negative gain")
        << three << "Coupé" << 3 << QStringLiteral("in-cabin  f0=52 Hz  Q=0.9  -2 dB");
    QTest::newRow("letter case differs") << three << "van" << 0 << QString();
    QTest::newRow("unknown name") << three << "Truck" << 0 << QString();
    QList<NamedCabinEnv> dup = three;
    // The second "Van" is list entry 3, so index 4 is expected, and the legend must show its 31 Hz
    // and not the 25 Hz of the first. Combo and plot have to settle on the same duplicate.
    dup.append({QStringLiteral("Van"), 31.0, 2.0, 7.0});
    QTest::newRow("duplicate names: the last")
        << dup << "Van" << 4 << QStringLiteral("in-cabin  f0=31 Hz  Q=2.0  +7 dB");
}

void TestEnclosureCabin::activeNameChoosesEntry()
{
    QFETCH(QList<NamedCabinEnv>, envs);
    QFETCH(QString, active);
    QFETCH(int, expectedIndex);
    QFETCH(QString, expectedLegend);
    QVERIFY(saveCabinEnvs(envs));
    setActiveCabinName(active);

    Fixture f;
    addModel(f);
    QComboBox *combo = f.combo("encCabinCombo");
    // The two extra entries are "Off" and "Manage…": three environments give 5 items, the row with
    // the duplicate gives 6.
    QCOMPARE(combo->count(), envs.size() + 2);
    QCOMPARE(combo->itemText(combo->count() - 1), kManage);
    QCOMPARE(combo->currentIndex(), expectedIndex);
    QCOMPARE(cabinLegendRow(f.page->findChild<ResponsePlot *>()), expectedLegend);
}

void TestEnclosureCabin::choosingStoresActiveAndReachesPlot()
{
    QVERIFY(saveCabinEnvs(threeEnvs()));
    Fixture f;
    addModel(f);
    QComboBox *combo = f.combo("encCabinCombo");
    auto *plot = f.page->findChild<ResponsePlot *>();

    // setCurrentIndex() emits currentIndexChanged but not activated, so this reaches the settings
    // and the plot only through a reaction to the index change.
    combo->setCurrentIndex(1);
    QCOMPARE(QSettings().value(QStringLiteral("cabin/active")).toString(), QStringLiteral("Sedan"));
    QCOMPARE(cabinLegendRow(plot), QStringLiteral("in-cabin  f0=38 Hz  Q=1.8  +9 dB"));
    QCOMPARE(combo->currentIndex(), 1);

    combo->setCurrentIndex(0);
    const QVariant stored = QSettings().value(QStringLiteral("cabin/active"));
    // "Off" is stored as an empty text, not by removing the key. toString() is empty in both
    // cases; only isValid() tells them apart.
    QVERIFY(stored.isValid());
    QCOMPARE(stored.toString(), QString());
    QVERIFY(cabinLegendRow(plot).isEmpty());
    QVERIFY(!f.page->cabinManager());
}

// "Manage…" opens the manager and never stays chosen: the combo shows the active entry at once
// and, when the manager closes, the list as the manager left it.
void TestEnclosureCabin::manageReturnsToActiveEntry()
{
    QVERIFY(saveCabinEnvs(threeEnvs()));
    setActiveCabinName(QStringLiteral("Van"));
    Fixture f;
    addModel(f);
    QComboBox *combo = f.combo("encCabinCombo");
    auto *plot = f.page->findChild<ResponsePlot *>();

    // The last entry is "Manage…". The call returns with the manager open, so the dialog is modal
    // without blocking and the test can go on to drive it.
    combo->setCurrentIndex(combo->count() - 1);
    CabinManagerDialog *manager = f.page->cabinManager();
    QVERIFY(manager);
    QVERIFY(manager->isModal());
    QCOMPARE(combo->currentText(), QStringLiteral("Van"));
    QCOMPARE(QSettings().value(QStringLiteral("cabin/active")).toString(), QStringLiteral("Van"));

    // Change the active environment's values and add one in the manager, then close it.
    auto *list = manager->findChild<QListWidget *>(QStringLiteral("cabinList"));
    // The manager's list has no "Off" row, so row 1 is "Van", which stands at index 2 in the
    // combo. Selecting it also fills the form with its name and values.
    list->setCurrentRow(1);
    manager->findChild<QDoubleSpinBox *>(QStringLiteral("cabinGain"))->setValue(15.0);
    // The name is still "Van", so this press updates that entry in place; the second press, under
    // the new name "Bus", appends one.
    manager->findChild<QPushButton *>(QStringLiteral("cabinAdd"))->click();
    manager->findChild<QLineEdit *>(QStringLiteral("cabinName"))->setText(QStringLiteral("Bus"));
    manager->findChild<QPushButton *>(QStringLiteral("cabinAdd"))->click();
    // Closing by reject() discards nothing, since each press has already been saved.
    manager->reject();

    QVERIFY(!f.page->cabinManager());
    QCOMPARE(comboItems(combo),
             QStringList({QStringLiteral("Off"), QStringLiteral("Sedan"), QStringLiteral("Van"),
                          QStringLiteral("Coupé"), QStringLiteral("Bus"), kManage}));
    QCOMPARE(combo->currentText(), QStringLiteral("Van"));
    // The combo index is 2 before and after, yet the gain has gone from 12 to 15 dB: the plot must
    // be refreshed even when the chosen entry does not move.
    QCOMPARE(cabinLegendRow(plot), QStringLiteral("in-cabin  f0=25 Hz  Q=3.0  +15 dB"));
}

// The active name survives the deletion of its environment: the combo falls back to "Off", and
// an environment saved again under that name is applied again.
void TestEnclosureCabin::deletingActiveLeavesOff()
{
    QVERIFY(saveCabinEnvs(threeEnvs()));
    setActiveCabinName(QStringLiteral("Sedan"));
    Fixture f;
    addModel(f);
    QComboBox *combo = f.combo("encCabinCombo");
    auto *plot = f.page->findChild<ResponsePlot *>();
    QCOMPARE(combo->currentText(), QStringLiteral("Sedan"));

    f.page->showCabinManager();
    CabinManagerDialog *manager = f.page->cabinManager();
    QVERIFY(manager);
    manager->findChild<QListWidget *>(QStringLiteral("cabinList"))->setCurrentRow(0);
    manager->findChild<QPushButton *>(QStringLiteral("cabinDelete"))->click();
    manager->reject();

    QCOMPARE(combo->currentText(), QStringLiteral("Off"));
    // "Off", "Van", "Coupé" and "Manage…" remain.
    QCOMPARE(combo->count(), 4);
    QVERIFY(cabinLegendRow(plot).isEmpty());
    QCOMPARE(QSettings().value(QStringLiteral("cabin/active")).toString(), QStringLiteral("Sedan"));

    f.page->showCabinManager();
    // The earlier pointer belonged to the dialog that was closed, so it has to be fetched again.
    manager = f.page->cabinManager();
    manager->findChild<QLineEdit *>(QStringLiteral("cabinName"))->setText(QStringLiteral("Sedan"));
    manager->findChild<QPushButton *>(QStringLiteral("cabinAdd"))->click();
    manager->reject();
    // The new "Sedan" is appended behind "Coupé", so the match is by the stored name and not by
    // its former place.
    QCOMPARE(combo->currentText(), QStringLiteral("Sedan"));
    QVERIFY(!cabinLegendRow(plot).isEmpty());
}

QTEST_MAIN(TestEnclosureCabin)
#include "tst_enclosure_cabin.moc"
