// The SIGNAL tab of the enclosure page: presets and new stages of the current model's chain,
// field edits, switching, reordering and the amplifier, each one undoable step of the page's
// history; the tab follows the current model.

#include "enclosure/enclosuredocument.h"
#include "engine/openbaffle.h"
#include "engine/signalchain.h"
#include "tst_enclosure_support.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>

#include <cmath>
#include <numbers>

using namespace enclosuretest;

class TestSignalTab : public QObject
{
    Q_OBJECT
private slots:
    void tabIsThere();
    void presetsSuitTheBox();
    void dipolePresetLevelsTheDipole_data();
    void dipolePresetLevelsTheDipole();
    void addedStageEditsAreUndoable();
    void switchingAndReordering();
    void amplifierFields();
    void followsTheCurrentModel();
};

namespace {

QAction *action(const Fixture &f, const char *name)
{
    return f.child<QAction>(name);
}

QListWidget *stages(const Fixture &f)
{
    return f.child<QListWidget>("encSignalStages");
}

QUndoStack *history(const Fixture &f)
{
    return f.page->document()->undoStack();
}

// The presets' menu as it is opened: each preset enabled only where it applies.
void openPresets(const Fixture &f)
{
    emit f.child<QToolButton>("encSignalPresets")->menu()->aboutToShow();
}

} // namespace

void TestSignalTab::tabIsThere()
{
    Fixture f;
    auto *tabs = f.child<QTabWidget>("encParamTabs");
    bool listed = false;
    for (int i = 0; i < tabs->count(); ++i)
        listed = listed || tabs->tabText(i) == QStringLiteral("SIGNAL");
    QVERIFY(listed);
    f.page->addDriverModel(f.idA);
    QVERIFY(stages(f)->isEnabled());
    QCOMPARE(stages(f)->count(), 0);
    QCOMPARE(f.child<QLabel>("encSignalSubsonic")->text(),
             QStringLiteral("Subsonic high-pass (DRIVER tab): off"));
}

void TestSignalTab::presetsSuitTheBox()
{
    Fixture f;
    f.page->addDriverModel(f.idA); // sealed: the transform of its own fc and Qtc
    openPresets(f);
    QVERIFY(!action(f, "encSignalPresetProtect")->isEnabled());
    QVERIFY(action(f, "encSignalPresetLinkwitz")->isEnabled());
    action(f, "encSignalPresetLinkwitz")->trigger();
    QCOMPARE(f.current().chain.size(), 1);
    const SignalStage lt = f.current().chain.first();
    QCOMPARE(lt.kind, int(SignalStage::LinkwitzTransform));
    QCOMPARE(lt.f0_Hz, f.current().fc);
    QCOMPARE(lt.q0, f.current().qtc);
    QCOMPARE(lt.fp_Hz, 20.0);
    QCOMPARE(lt.qp, 0.707);

    f.setType(kVented); // a vented box: a 4th-order Butterworth at 0.8 fb
    openPresets(f);
    QVERIFY(action(f, "encSignalPresetProtect")->isEnabled());
    QVERIFY(!action(f, "encSignalPresetLinkwitz")->isEnabled());
    action(f, "encSignalPresetProtect")->trigger();
    QCOMPARE(f.current().chain.size(), 2);
    const SignalStage hp = f.current().chain[1];
    QCOMPARE(hp.kind, int(SignalStage::HighPass));
    QCOMPARE(hp.alignment, int(SignalStage::Butterworth));
    QCOMPARE(hp.order, 4);
    QCOMPARE(hp.freq_Hz, 0.8 * f.current().fb);
}

void TestSignalTab::dipolePresetLevelsTheDipole_data()
{
    QTest::addColumn<double>("fs");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("floorAtFs"); // else 18 dB under the knee
    // A 400 × 600 mm board: f_eq near 300 Hz, the knee f_eq/π near 95 Hz.
    QTest::newRow("floor at fs") << 30.0 << true << true;
    QTest::newRow("fs far down: 18 dB at most") << 5.0 << true << false;
    QTest::newRow("fs above the knee: nothing to boost") << 200.0 << false << false;
}

// "Dipole equalisation" on an open baffle: a first-order boost whose knee fz = f_eq/π is where
// the dipole's asymptote π·f/f_eq meets the half-space level, so that the two together are flat
// between its floor and the knee: |H| = √((f² + fz²)/(f² + fp²)).
void TestSignalTab::dipolePresetLevelsTheDipole()
{
    QFETCH(double, fs);
    QFETCH(bool, offered);
    QFETCH(bool, floorAtFs);
    Fixture f;
    f.page->addDriverModel(f.idA);
    EnclosureDocument *doc = f.page->document();
    BoxModel m = f.current();
    m.encType = BoxModel::OpenBaffle;
    m.fs = fs;
    m.design.width_mm = 400;
    m.design.height_mm = 600;
    doc->setModelAt(doc->currentIndex(), m);
    openPresets(f);
    QCOMPARE(action(f, "encSignalPresetDipole")->isEnabled(), offered);
    if (!offered)
        return;
    const double c = doc->speedOfSound();
    const double fz = openbaffle::figures(f.current(), c).equalisationHz / std::numbers::pi;
    const double fp = floorAtFs ? fs : fz / 8.0;
    QVERIFY2(action(f, "encSignalPresetDipole")
                 ->text()
                 .contains(QStringLiteral("below %1 Hz down to %2 Hz")
                               .arg(QString::number(fz, 'f', 0), QString::number(fp, 'f', 0))),
             qPrintable(action(f, "encSignalPresetDipole")->text()));
    action(f, "encSignalPresetDipole")->trigger();
    QCOMPARE(f.current().chain.size(), 1);
    QCOMPARE(history(f)->undoText(), QStringLiteral("Add dipole equalisation"));
    const SignalStage shelf = f.current().chain.first();
    QCOMPARE(shelf.kind, int(SignalStage::LowShelf));
    for (double hz : {fp / 4, fp, std::sqrt(fp * fz), fz, 4 * fz, 20000.0}) {
        const double first = std::sqrt((hz * hz + fz * fz) / (hz * hz + fp * fp));
        QVERIFY2(std::abs(std::abs(signalchain::stageResponse(shelf, hz)) / first - 1) < 1e-9,
                 qPrintable(QString::number(hz)));
    }
    // Between floor and knee the boost and the dipole's asymptote make the half-space level.
    const double mid = std::sqrt(fp * fz);
    const double fEq = fz * std::numbers::pi;
    const double level =
        std::abs(signalchain::stageResponse(shelf, mid)) * std::numbers::pi * mid / fEq;
    QVERIFY2(std::abs(level - 1) < 1e-9, qPrintable(QString::number(level)));
}

void TestSignalTab::addedStageEditsAreUndoable()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    const int before = history(f)->count();
    action(f, "encSignalAdd3")->trigger(); // peaking EQ
    QCOMPARE(f.current().chain.size(), 1);
    QCOMPARE(stages(f)->currentRow(), 0);
    QCOMPARE(history(f)->count(), before + 1);
    QCOMPARE(history(f)->undoText(), QStringLiteral("Add peaking eq"));

    // Stepping the gain twice is one step.
    QDoubleSpinBox *gain = f.box("encSignalGain");
    QVERIFY(gain->isVisible() || !f.page->isVisible());
    gain->setValue(4.5);
    gain->setValue(6.0);
    QCOMPARE(f.current().chain.first().gain_dB, 6.0);
    QCOMPARE(history(f)->count(), before + 2);
    history(f)->undo();
    QCOMPARE(f.current().chain.first().gain_dB, 3.0);
    QCOMPARE(gain->value(), 3.0);
    history(f)->undo();
    QVERIFY(f.current().chain.isEmpty());
    QCOMPARE(stages(f)->count(), 0);
    history(f)->redo();
    QCOMPARE(f.current().chain.size(), 1);
    QCOMPARE(stages(f)->count(), 1);
}

void TestSignalTab::switchingAndReordering()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    action(f, "encSignalAdd0")->trigger(); // high-pass
    action(f, "encSignalAdd6")->trigger(); // gain, after it
    action(f, "encSignalAdd7")->trigger(); // delay, after that
    const QList<int> kinds{SignalStage::HighPass, SignalStage::Gain, SignalStage::Delay};
    QCOMPARE(f.current().chain.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.current().chain[i].kind, kinds[i]);

    stages(f)->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!f.current().chain[1].enabled);
    QCOMPARE(history(f)->undoText(), QStringLiteral("Switch gain off"));

    // A drag that puts the delay first; the tab reads the new order once the move is done.
    QVERIFY(stages(f)->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    QCoreApplication::processEvents();
    QCOMPARE(f.current().chain.first().kind, int(SignalStage::Delay));
    QCOMPARE(f.current().chain[1].kind, int(SignalStage::HighPass));
    QVERIFY(!f.current().chain[2].enabled);

    stages(f)->setCurrentRow(2);
    f.child<QPushButton>("encSignalUp")->click();
    QCOMPARE(f.current().chain[1].kind, int(SignalStage::Gain));
    QCOMPARE(stages(f)->currentRow(), 1);
    f.child<QPushButton>("encSignalRemove")->click();
    QCOMPARE(f.current().chain.size(), 2);
    history(f)->undo();
    QCOMPARE(f.current().chain.size(), 3);
}

void TestSignalTab::amplifierFields()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.box("encAmpPower")->setValue(500);
    f.box("encAmpLoad")->setValue(4);
    QCOMPARE(f.current().amplifier.ratedPower_W, 500.0);
    QCOMPARE(f.current().amplifier.ratedLoad_ohm, 4.0);
    QCOMPARE(f.child<QLabel>("encAmpVoltageLimit")->text(), QStringLiteral("44.7 V RMS"));
    f.box("encAmpVoltage")->setValue(40);
    QCOMPARE(f.child<QLabel>("encAmpVoltageLimit")->text(), QStringLiteral("40.0 V RMS"));
    history(f)->undo();
    QCOMPARE(f.current().amplifier.maxVoltage_Vrms, 0.0);
    QCOMPARE(f.box("encAmpVoltage")->value(), 0.0);
}

void TestSignalTab::followsTheCurrentModel()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    action(f, "encSignalAdd1")->trigger();
    f.page->addDriverModel(f.idB);
    QCOMPARE(stages(f)->count(), 0);
    f.page->document()->select(0);
    QCOMPARE(stages(f)->count(), 1);
    QVERIFY(stages(f)->item(0)->text().startsWith(QStringLiteral("Low-pass")));
    QCOMPARE(f.box("encSignalFreq")->value(), 80.0);
}

QTEST_MAIN(TestSignalTab)
#include "tst_signaltab.moc"
