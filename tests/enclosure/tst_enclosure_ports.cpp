// Port read-outs, results rows and alignment buttons of the enclosure page.

#include "tst_enclosure_support.h"

#include "enclosure/diagramview.h"
#include "enclosure/enclosuredocument.h"
#include "engine/alignments.h"
#include "engine/portsizing.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QUndoStack>

#include <cmath>
#include <numbers>

using namespace enclosuretest;

// Drives the enclosure page through its own widgets and compares labels, spin boxes and the
// current model with values worked out here from port and box formulas, or asked directly of the
// engine. Each test builds its own Fixture, adds a driver model, picks an enclosure type, edits
// fields or clicks an alignment button, then reads the result back. Slots with the _data suffix
// fill a table, and Qt Test runs the slot of the same name once per row. Tests that expect a
// message box install ScriptedPrompts before the click, so the answer is ready when the page asks.
class TestEnclosurePorts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundPortReadouts();
    void insertionLengthensRoundPort();
    void insertionDeeperThanPortIsCut();
    void rectangularPortAlongTwoWalls();
    void oversizedPortIsReported();
    void sealedModelHasNoPort();
    void sixthOrderFrontSection();
    void resultRowsOfSealedExample();
    void optimumSealedHint_data();
    void optimumSealedHint();
    void alignmentRefusals_data();
    void alignmentRefusals();
    void closedBoxAlignmentsWriteVolume_data();
    void closedBoxAlignmentsWriteVolume();
    void b4WritesVolumeAndTuning();
    void ventedMenuAlignments_data();
    void ventedMenuAlignments();
    void sizePortForXmax_data();
    void sizePortForXmax();
    void bandpassAlignmentsWriteBothChambers();
};

namespace {

constexpr double kPi = std::numbers::pi;

// Acoustic length of a port tuning a chamber: L = A c^2 / (V w^2) for one port.
double effectiveLength(double area_m2, double volumeL, double fb, double c = 344.0)
{
    const double w = 2 * kPi * fb;
    // The factor 0.001 turns litres into cubic metres, so the result is in metres. A 75 mm round
    // port (0.004418 m²) on 40 L at 35 Hz gives about 0.270 m. This is the acoustic length;
    // callers subtract the end correction to get the tube that is cut.
    return area_m2 * c * c / (volumeL * 0.001 * w * w);
}

// Returns the raw label text, markup included, which is why expected port lengths carry their bold
// tags.
QString text(const Fixture &f, const char *name)
{
    return f.child<QLabel>(name)->text();
}

// A vented model of the woofer in 40 L tuned to 35 Hz with one straight 75 mm round port.
void makeVented(Fixture &f)
{
    f.page->addDriverModel(f.idA);
    f.setType(kVented);
    // The worked lengths in the tests below start from 40 L and 35 Hz, so these defaults are
    // pinned here. Changing them shifts every expected port length that rests on this helper.
    QCOMPARE(f.current().volumeL, 40.0);
    QCOMPARE(f.current().fb, 35.0);
}

} // namespace

void TestEnclosurePorts::initTestCase()
{
    // Test mode points the standard paths at separate test locations, so a run does not touch the
    // user's own files. It has to be set before the first page is built, and initTestCase runs
    // ahead of the other slots.
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnclosurePorts::roundPortReadouts()
{
    Fixture f;
    makeVented(f);
    const double D = 0.075;
    const double A = kPi * D * D / 4;
    const double leff = effectiveLength(A, 40, 35);
    // The correction 0.732·D is one flanged end (0.849·r) plus one free end (0.613·r), rounded.
    // Here 0.270 m less 0.055 m leaves a tube of about 0.215 m.
    const double lp = leff - 0.732 * D;
    QVERIFY(std::abs(lp - 0.215) < 0.001);

    QCOMPARE(text(f, "encPortLength"), QStringLiteral("<b>%1 mm</b>").arg(qRound(lp * 1000)));
    QCOMPARE(text(f, "encPortArea"), QStringLiteral("%1 cm\u00b2").arg(A * 1e4, 0, 'f', 1));
    QCOMPARE(text(f, "encPortSurface"),
             QStringLiteral("%1 cm\u00b2").arg(kPi * D * lp * 1e4, 0, 'f', 1));
    QCOMPARE(text(f, "encPortAirVolume"), QStringLiteral("%1 L").arg(A * lp * 1000, 0, 'f', 3));
    QCOMPARE(text(f, "encPortVolumeInBox"), QStringLiteral("0 L"));
    // The frequency whose full wavelength equals the acoustic length, not the cut length: 344 /
    // 0.270 is about 1273 Hz.
    QCOMPARE(text(f, "encPortHarmonic"), QStringLiteral("%1 Hz").arg(344.0 / leff, 0, 'f', 1));
    QCOMPARE(f.current().f2H, 344.0 / leff);
    QVERIFY(f.child<QLabel>("encPortPerPort")->isHidden());
    // The insertion depth may not exceed the tube itself, so its limit is the port length in whole
    // millimetres, here 215.
    QCOMPARE(f.box("encPortInsert")->maximum(), std::round(lp * 1000));
    QVERIFY(f.child<DiagramView>("encPortDiagram")->hasDraw());

    f.child<QSpinBox>("encPortCount")->setValue(2);
    QVERIFY(!f.child<QLabel>("encPortPerPort")->isHidden());
    // Two equal ports double the total area, so each needs twice the acoustic length, while the
    // end correction is still taken off once per tube. Each tube therefore grows to more than
    // double: 0.541 m less 0.055 m gives 486 mm against 215 mm.
    const double lp2 = 2 * leff - 0.732 * D;
    QCOMPARE(text(f, "encPortPerPort"), QStringLiteral("%1 mm each").arg(qRound(lp2 * 1000)));
}

void TestEnclosurePorts::insertionLengthensRoundPort()
{
    Fixture f;
    makeVented(f);
    const double D = 0.075;
    const double leff = effectiveLength(kPi * D * D / 4, 40, 35);
    const double free = leff - 0.732 * D;
    // Share of the tube that stands inside the box, measured against the flush length and not the
    // lengthened one: 100 mm of 215 mm is about 0.46.
    const double t = 0.1 / free;
    QVERIFY(std::abs(t - 0.46) < 0.01);
    // The inner end stands free in the box: its end correction falls from the flanged 0.849·r
    // towards the unflanged 0.613·r, so the tube must be longer for the same tuning.
    const double lp = leff - (0.732 * D - (0.849 - 0.613) * (D / 2) * t);
    QVERIFY(lp > free);
    QVERIFY(f.box("encPortInsert")->toolTip().contains(QStringLiteral("flush inner end")));
    // With t at 0.46 the inner correction drops by 0.236 · 37.5 mm · 0.46, about 4.1 mm, so the
    // displayed length goes from 215 mm to 219 mm.
    f.box("encPortInsert")->setValue(100);
    QCOMPARE(f.current().portInsertDepth_mm, 100.0);
    QCOMPARE(text(f, "encPortLength"), QStringLiteral("<b>%1 mm</b>").arg(qRound(lp * 1000)));
    // The tooltip tells the user what the protrusion did to this tube.
    const QString tip = f.box("encPortInsert")->toolTip();
    QVERIFY2(tip.contains(QStringLiteral("inner end %1 % unflanged").arg(qRound(100 * t))),
             qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("%1 mm longer").arg((lp - free) * 1000, 0, 'f', 1)),
             qPrintable(tip));
    // The protruding tube displaces its outer volume, hence the 3 mm wall added to the inner
    // radius: a radius of 40.5 mm over 100 mm takes about 0.515 L.
    const double displaced = kPi * std::pow(D / 2 + 0.003, 2) * 0.1 * 1000;
    QCOMPARE(text(f, "encPortVolumeInBox"), QStringLiteral("%1 L").arg(displaced, 0, 'f', 3));
}

void TestEnclosurePorts::insertionDeeperThanPortIsCut()
{
    Fixture f;
    makeVented(f);
    // 200 mm is still within the 215 mm limit at 35 Hz, so the depth is accepted before the tuning
    // changes. Raising the tuning first would lower the limit and the cut would not be exercised.
    f.box("encPortInsert")->setValue(200);
    // A higher tuning shortens the port below the depth: the depth follows the port.
    f.box("encPortFb")->setValue(50);
    const double D = 0.075;
    // Acoustic length falls with the square of the tuning: 0.270 m · (35/50)² is about 0.132 m.
    // The tube now protrudes over its whole length, so the inner end counts as fully unflanged;
    // 0.236·r is written as 0.118·D. That leaves about 86.4 mm.
    const double lp = effectiveLength(kPi * D * D / 4, 40, 50) - (0.732 - (0.849 - 0.613) / 2) * D;
    // The model keeps the unrounded port length as its depth, while slider and percent label show
    // the same state as a full 100.
    QCOMPARE(f.current().portInsertDepth_mm, lp * 1000);
    QCOMPARE(f.child<QSlider>("encPortInsertSlider")->value(), 100);
    QCOMPARE(f.child<QLabel>("encPortInsertPercent")->text(), QStringLiteral("100%"));
}

// Switches the vented model to a slot, checks the fields and read-outs that depend on the shape,
// then goes back to round to show that nothing of the slot remains in the port width.
void TestEnclosurePorts::rectangularPortAlongTwoWalls()
{
    Fixture f;
    makeVented(f);
    f.combo("encPortShape")->setCurrentIndex(1);
    QWidget *arrangement = f.child<QWidget>("encPortArrangement");
    // isVisibleTo asks whether the field would show if the arrangement did, so the check works
    // without the port tab being on screen.
    QVERIFY(f.child<QWidget>("encPortWidth")->isVisibleTo(arrangement));
    QVERIFY(!f.child<QWidget>("encPortInnerDia")->isVisibleTo(arrangement));
    f.box("encPortWidth")->setValue(200);
    f.box("encPortHeight")->setValue(25);
    f.combo("encPortWalls")->setCurrentIndex(2);
    const BoxModel &m = f.current();
    QCOMPARE(m.portShape, 1);
    QCOMPARE(m.portWidth_mm, 200.0);
    QCOMPARE(m.portWalls, 2);
    const double A = 0.2 * 0.025;
    // A slot's end correction is based on the diameter of a circle of equal area. 200 x 25 mm is
    // 50 cm², equivalent to about 79.8 mm.
    const double De = 2 * std::sqrt(A / kPi);
    // With two walls along the slot the correction factor is 0.8730 in place of the round port's
    // 0.732. The acoustic length of 0.306 m less 0.070 m gives about 236 mm.
    const double lp = effectiveLength(A, 40, 35) - 0.8730 * De;
    QCOMPARE(text(f, "encPortLength"), QStringLiteral("<b>%1 mm</b>").arg(qRound(lp * 1000)));
    QVERIFY(f.child<QLabel>("encPortVolumeInBox")->isHidden());
    QCOMPARE(text(f, "encPortSurface"),
             QStringLiteral("%1 cm\u00b2").arg(2 * (0.2 + 0.025) * lp * 1e4, 0, 'f', 1));

    // Back to round: the diameter box sizes the port again, at once.
    f.combo("encPortShape")->setCurrentIndex(0);
    // portWidth_mm holds the slot width or the round diameter depending on the shape, so returning
    // to round must replace 200 with the 75 mm of the diameter box.
    QCOMPARE(f.current().portWidth_mm, 75.0);
    QVERIFY(!f.child<QLabel>("encPortVolumeInBox")->isHidden());
}

void TestEnclosurePorts::oversizedPortIsReported()
{
    Fixture f;
    makeVented(f);
    f.combo("encPortShape")->setCurrentIndex(1);
    f.box("encPortWidth")->setValue(1000);
    f.box("encPortHeight")->setValue(1000);
    f.box("encVolume")->setValue(1000);
    // One square metre on 1000 L at 100 Hz needs an acoustic length of only about 0.30 m, while
    // the equivalent diameter is 1.13 m. The end correction alone exceeds that length, so no
    // positive tube length is left and the read-outs that depend on it show a dash.
    f.box("encPortFb")->setValue(100);
    QCOMPARE(text(f, "encPortLength"),
             QStringLiteral("<span style='color:%1;'>Dimensions too large</span>")
                 .arg(Theme::instance()->statusError().name()));
    QCOMPARE(text(f, "encPortSurface"), QStringLiteral("\u2013"));
    QCOMPARE(text(f, "encPortAirVolume"), QStringLiteral("\u2013"));
}

// Starts from a vented model so that the read-outs hold real values first; changing to sealed must
// then clear both the labels and the diagram.
void TestEnclosurePorts::sealedModelHasNoPort()
{
    Fixture f;
    makeVented(f);
    f.setType(kSealed);
    for (const char *name : {"encPortArea", "encPortSurface", "encPortAirVolume",
                             "encPortVolumeInBox", "encPortLength"})
        QCOMPARE(text(f, name), QStringLiteral("\u2013"));
    QVERIFY(!f.child<DiagramView>("encPortDiagram")->hasDraw());
}

void TestEnclosurePorts::sixthOrderFrontSection()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kBP6);
    // Front chamber 40 L at 60 Hz with a 75 mm port.
    const double D = 0.075;
    // At 60 Hz the acoustic length is about 0.092 m, which leaves a 37 mm tube. The 10 mm
    // insertion set below therefore stays under the port length and is not cut.
    const double lp = effectiveLength(kPi * D * D / 4, 40, 60) - 0.732 * D;
    QCOMPARE(text(f, "encFrontPortLength"), QStringLiteral("<b>%1 mm</b>").arg(qRound(lp * 1000)));
    f.box("encFrontPortInsert")->setValue(10);
    QCOMPARE(f.current().portFrontInsertDepth_mm, 10.0);
    f.combo("encFrontPortShape")->setCurrentIndex(1);
    QCOMPARE(f.current().portFrontShape, 1);
    QWidget *arrangement = f.child<QWidget>("encPortArrangement");
    QVERIFY(f.child<QWidget>("encFrontPortWidth")->isVisibleTo(arrangement));
    QVERIFY(!f.child<QWidget>("encFrontPortInnerDia")->isVisibleTo(arrangement));
}

// Uses the sealed type a new model starts with. The labels are found by their shared object name,
// so the indices rely on the order in which the page holds its rows: 0 is the volume ratio, 1 and
// 2 the box resonance and its Q, 3 the -3 dB frequency and 5 the reference level.
void TestEnclosurePorts::resultRowsOfSealedExample()
{
    Fixture f;
    f.page->addDriverModel(f.idA); // fs 30, Qts 0.4, Vas 50 L
    f.box("encVolume")->setValue(50);
    const QList<QLabel *> values = f.page->findChildren<QLabel *>(QStringLiteral("ResultValue"));
    const double fc = 30 * std::sqrt(2.0);
    const double q = 0.4 * std::sqrt(2.0);
    const double t = 1 / (q * q) - 2;
    // Closed-box -3 dB point from resonance and Q. With Vas equal to the volume, fc is 42.43 Hz
    // and q is 0.566, so t is 1.125 and f3 comes to about 55.5 Hz.
    const double f3 = fc * std::sqrt((t + std::sqrt(t * t + 4)) / 2);
    QVERIFY(std::abs(f3 - 55.5) < 0.05);
    QCOMPARE(values[0]->text(), QStringLiteral("1.000"));
    QCOMPARE(values[1]->text(), QString::number(fc, 'f', 2));
    QCOMPARE(values[2]->text(), QString::number(q, 'f', 3));
    QCOMPARE(values[3]->text(), QString::number(f3, 'f', 2));

    // Two drivers double VasT: alpha doubles, the reference level rises by 3.01 dB.
    const double spl = values[5]->text().toDouble();
    f.child<QSpinBox>("encDriverCount")->setValue(2);
    QCOMPARE(values[0]->text(), QStringLiteral("2.000"));
    // Doubling the drivers adds 10·log10(2) = 3.01 dB. The tolerance leaves room for both levels
    // being read from rounded text.
    QVERIFY(std::abs(values[5]->text().toDouble() - spl - 3.01) < 0.011);
    // Raising alpha from 1 to 2 multiplies Q by √(3/2), from 0.566 to 0.693. That is under 1.1, so
    // the damping remark must be absent here.
    QVERIFY(values[2]->text().contains(QStringLiteral("underdamped")) ==
            (q * std::sqrt(1.5) > 1.1));
}

void TestEnclosurePorts::optimumSealedHint_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vas");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QString>("hint"); // empty: hidden
    // Vb = n·Vas / ((0.7071/Qts)² − 1): 60 L / 3.0816 = 19.47 L for one driver, twice for two.
    QTest::newRow("sealed 0.35 / 60 L")
        << kSealed << 0.35 << 60.0 << 1 << "Closed Qtc 0.707: 19.5 L";
    QTest::newRow("two drivers") << kSealed << 0.35 << 60.0 << 2 << "Closed Qtc 0.707: 38.9 L";
    // A closed box only raises Q above the driver's own, so a Qts of 0.8 cannot come down to 0.707
    // and there is no volume to suggest.
    QTest::newRow("sealed 0.8") << kSealed << 0.8 << 60.0 << 1 << "";
    QTest::newRow("vented 0.35") << kVented << 0.35 << 60.0 << 1 << "";
}

void TestEnclosurePorts::optimumSealedHint()
{
    QFETCH(int, typeIndex);
    QFETCH(double, qts);
    QFETCH(double, vas);
    QFETCH(int, drivers);
    QFETCH(QString, hint);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(typeIndex);
    f.box("encQts")->setValue(qts);
    f.box("encVas")->setValue(vas);
    f.child<QSpinBox>("encDriverCount")->setValue(drivers);
    auto *label = f.child<QLabel>("encOptSealedHint");
    QCOMPARE(label->isHidden(), hint.isEmpty());
    if (hint.isEmpty())
        return;
    QCOMPARE(label->text(), hint);
    // The hint names the volume the Butterworth button writes.
    f.child<QPushButton>("encAlignB2")->click();
    // Field 3 of the hint split at spaces is the number, such as 19.5 in "Closed Qtc 0.707: 19.5
    // L". The model's volume is formatted to the same single decimal before comparing.
    QCOMPARE(QString::number(f.current().volumeL, 'f', 1), hint.section(QLatin1Char(' '), 3, 3));
}

// Each Qts lies outside the range its alignment accepts, so each button must answer with its own
// title and wording. The text carries the effective Qts with three decimals, 0.6 appearing as
// 0.600.
void TestEnclosurePorts::alignmentRefusals_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("qts");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("Bessel") << kSealed << "encAlignBessel" << 0.6 << "Bessel alignment"
                            << "Requires Qts < 0.5774 (effective Qts = 0.600).";
    QTest::newRow("Butterworth") << kSealed << "encAlignB2" << 0.75 << "Butterworth alignment"
                                 << "Requires Qts < 0.7071 (effective Qts = 0.750).";
    QTest::newRow("B4")
        << kVented << "encAlignB4" << 0.61 << "B4 vented alignment"
        << "B4 alignment requires an effective Qts in approximately the 0.2\u20130.5 "
           "range.";
    QTest::newRow("BP4") << kBP4 << "encAlignBP4" << 0.8 << "BP4 flat alignment"
                         << "Maximally-flat BP4 needs valid driver fs/Vas and Qts < 0.707 "
                            "(effective Qts = 0.800).";
    QTest::newRow("BP6") << kBP6 << "encAlignBP6" << 0.8 << "BP6 flat alignment"
                         << "Maximally-flat BP6 needs valid driver fs/Vas and Qts < 0.707 "
                            "(effective Qts = 0.800).";
}

void TestEnclosurePorts::alignmentRefusals()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, button);
    QFETCH(double, qts);
    QFETCH(QString, title);
    QFETCH(QString, message);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(typeIndex);
    f.box("encQts")->setValue(qts);
    // Taken after the Qts edit, so the comparisons at the end see only what the refused alignment
    // might have written.
    const BoxModel before = f.current();
    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Ok);
    f.child<QPushButton>(button.toLatin1().constData())->click();
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked()[0].kind, prompts::Kind::Information);
    QCOMPARE(prompts.asked()[0].title, title);
    QCOMPARE(prompts.asked()[0].text, message);
    QCOMPARE(f.current().volumeL, before.volumeL);
    QCOMPARE(f.current().fb, before.fb);
    QCOMPARE(f.current().fbFront, before.fbFront);
}

void TestEnclosurePorts::closedBoxAlignmentsWriteVolume_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("isobaricPairs");
    QTest::newRow("Bessel") << "encAlignBessel" << 0.5774 << false;
    QTest::newRow("Butterworth") << "encAlignB2" << 0.7071 << false;
    QTest::newRow("Butterworth, two isobaric pairs") << "encAlignB2" << 0.7071 << true;
}

void TestEnclosurePorts::closedBoxAlignmentsWriteVolume()
{
    QFETCH(QString, button);
    QFETCH(double, target);
    QFETCH(bool, isobaricPairs);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.box("encQts")->setValue(0.3);
    f.box("encVas")->setValue(40);
    // An isobaric pair has half the Vas of one driver, so two pairs bring it back to 2 x 20 = 40
    // L. The same expected volume holds for all rows.
    if (isobaricPairs) {
        f.combo("encMounting")->setCurrentIndex(1);
        f.child<QSpinBox>("encDriverCount")->setValue(2); // VasT = 2 x 20 L
    }
    // The spy starts after the setup edits, so it counts only the recalculation caused by the
    // button. Writing the result into the spin boxes must not trigger further ones.
    QSignalSpy recalcs(f.page.get(), &EnclosureWidget::recalculated);
    f.child<QPushButton>(button.toLatin1().constData())->click();
    const double r = target / 0.3;
    // For Butterworth r is 2.357 and the volume 40 / 4.556, about 8.78 L; for Bessel it is about
    // 14.8 L. The model keeps the exact value while the box shows two decimals.
    const double volume = 40 / (r * r - 1);
    QCOMPARE(f.current().volumeL, volume);
    QCOMPARE(f.box("encVolume")->value(), std::round(volume * 100) / 100);
    QCOMPARE(recalcs.size(), 1);
    QCOMPARE(f.current().encType, int(BoxModel::Sealed));
    // The generated name follows the new volume in whole litres, so Butterworth yields 9 L and
    // Bessel 15 L, with "iso" added for isobaric mounting.
    QCOMPARE(f.current().name,
             QStringLiteral("Acme W8 / %1 L / sealed%2")
                 .arg(QString::number(volume, 'f', 0), isobaricPairs ? " iso" : ""));
}

void TestEnclosurePorts::b4WritesVolumeAndTuning()
{
    Fixture f;
    makeVented(f); // Qts 0.4: Vb = VasT, fb = fs
    QSignalSpy recalcs(f.page.get(), &EnclosureWidget::recalculated);
    f.child<QPushButton>("encAlignB4")->click();
    QCOMPARE(recalcs.size(), 1);
    QCOMPARE(f.current().volumeL, 50.0);
    QCOMPARE(f.current().fb, 30.0);
    // The tuning appears in both the chamber and the port fields, and one click has to refresh
    // both along with the volume.
    QCOMPARE(f.box("encVolume")->value(), 50.0);
    QCOMPARE(f.box("encChFb")->value(), 30.0);
    QCOMPARE(f.box("encPortFb")->value(), 30.0);
    // The port read-out follows the new box.
    const double D = 0.075;
    // 50 L at 30 Hz needs an acoustic length of about 0.294 m, so the tube grows from 215 mm to
    // 239 mm.
    const double lp = effectiveLength(kPi * D * D / 4, 50, 30) - 0.732 * D;
    QCOMPARE(text(f, "encPortLength"), QStringLiteral("<b>%1 mm</b>").arg(qRound(lp * 1000)));
}

void TestEnclosurePorts::ventedMenuAlignments_data()
{
    using Align = AlignmentOutcome (*)(const BoxModel &);
    QTest::addColumn<QString>("action");
    // The engine function travels through the table as an integer and is cast back in the test.
    // Both casts must name the same signature, since the compiler cannot check one against the
    // other.
    QTest::addColumn<quintptr>("align");
    QTest::newRow("QB3") << "encAlignQB3" << quintptr(Align(alignQB3));
    QTest::newRow("SBB4") << "encAlignSBB4" << quintptr(Align(alignSBB4));
    QTest::newRow("SC4") << "encAlignSC4" << quintptr(Align(alignSC4));
    QTest::newRow("Bessel-type") << "encAlignBesselVented" << quintptr(Align(alignBesselVented));
    QTest::newRow("B4 (QL)") << "encAlignB4QL" << quintptr(Align(alignB4QL));
    QTest::newRow("C4, refused below its Qts") << "encAlignC4" << quintptr(Align(alignC4));
    QTest::newRow("BB4, refused below its Qts") << "encAlignBB4" << quintptr(Align(alignBB4));
}

// Each menu entry sizes the current vented model as its alignment does, as one undoable step, or
// says why the driver does not suit it and leaves the model alone.
void TestEnclosurePorts::ventedMenuAlignments()
{
    QFETCH(QString, action);
    QFETCH(quintptr, align);
    Fixture f;
    makeVented(f);
    QVERIFY(f.child<QPushButton>("encAlignVentedMenu")->isVisibleTo(f.page.get()));
    const BoxModel before = f.current();
    // The engine is asked with the effective model derived from the same starting state. The test
    // thus checks that each action is wired to its alignment and leaves the alignment's own
    // numbers to the engine.
    const AlignmentOutcome expected =
        reinterpret_cast<AlignmentOutcome (*)(const BoxModel &)>(align)(effectiveModel(before));
    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Ok);
    f.page->findChild<QAction *>(action)->trigger();
    if (!expected.ok) {
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].text, expected.text);
        QCOMPARE(f.current().volumeL, before.volumeL);
        return;
    }
    QVERIFY(prompts.asked().isEmpty());
    // Applying the outcome to a copy gives the values the page should hold, without repeating here
    // how an outcome is written into a model.
    BoxModel aligned = before;
    applyAlignment(aligned, expected);
    QCOMPARE(f.current().volumeL, aligned.volumeL);
    QCOMPARE(f.current().fb, aligned.fb);
    // Guards the undo check below: if the alignment had changed nothing, restoring the old values
    // would prove nothing.
    QVERIFY(f.current().volumeL != before.volumeL || f.current().fb != before.fb);
    f.page->document()->undoStack()->undo();
    QCOMPARE(f.current().volumeL, before.volumeL);
    QCOMPARE(f.current().fb, before.fb);
}

// An answer of 0 marks rows where no question about unloading is expected. The unloading rows
// cover the three replies: add the filter, go on without it, or cancel.
void TestEnclosurePorts::sizePortForXmax_data()
{
    QTest::addColumn<bool>("slot");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<int>("answer"); // to the question about the cone unloading under fb
    QTest::newRow("round, Xmax 6 mm, behind a filter") << false << 6.0 << true << 0;
    QTest::newRow("slot, Xmax 6 mm, behind a filter") << true << 6.0 << true << 0;
    QTest::newRow("unloading: filter added, then sized")
        << false << 6.0 << false << int(QMessageBox::Yes);
    QTest::newRow("unloading: slot sized without a filter")
        << true << 6.0 << false << int(QMessageBox::No);
    QTest::newRow("unloading: cancelled") << false << 6.0 << false << int(QMessageBox::Cancel);
    QTest::newRow("no Xmax: refused") << false << 0.0 << true << 0;
}

// The button writes the engine's size into the main port as one undoable step and explains it
// in one line; a driver without Xmax is told so and the port stays as it was. A cone that would
// reach Xmax under the tuning, where the port no longer loads it, is said first, with a subsonic
// filter offered: added, the port is sized behind it; declined, without; cancelled, nothing.
void TestEnclosurePorts::sizePortForXmax()
{
    QFETCH(bool, slot);
    QFETCH(double, xmax);
    QFETCH(bool, filtered);
    QFETCH(int, answer);
    Fixture f;
    makeVented(f);
    BoxModel typed = f.current();
    typed.xmax_mm = xmax;
    if (slot) {
        // A slot keeps its given width of 120 mm and only its height is sized; a round port has
        // its diameter sized.
        typed.portShape = BoxModel::Rectangular;
        typed.portWidth_mm = 120;
    }
    if (filtered) {
        typed.hpfOrder = BoxModel::Hpf24dB;
        typed.hpfFreq = 25;
    }
    // The prepared model goes into the document in one call, because the row needs Xmax, port
    // shape and filter set together before the button is pressed.
    f.page->document()->setModelAt(f.page->currentModelIndex(), typed);
    const BoxModel before = f.current();
    QPushButton *button = f.child<QPushButton>("encPortSizeForXmax");
    // Shown for vented models (the PORT tab itself is not the current tab here).
    QVERIFY(!button->isHidden());
    portsizing::Request request;
    request.shape = before.portShape;
    request.width_mm = before.portWidth_mm;
    const portsizing::Result bare = portsizing::sizeForExcursion(effectiveModel(before), request);
    QCOMPARE(bare.ok, xmax > 0);
    // Confirms that the row really sets up the case it names: without a filter the cone unloads
    // below the tuning, with one it does not.
    QCOMPARE(bare.unloadsBelowTuning, !filtered);
    BoxModel withFilter = before;
    withFilter.hpfOrder = BoxModel::Hpf24dB;
    // The offered filter sits at 0.7 times the tuning, rounded to whole hertz: 0.7 · 35 = 24.5
    // becomes 25 Hz.
    withFilter.hpfFreq = std::round(0.7 * before.fb);
    const portsizing::Result expected =
        answer == QMessageBox::Yes
            ? portsizing::sizeForExcursion(effectiveModel(withFilter), request)
            : bare;

    prompts::ScriptedPrompts prompts;
    // The refusal row still meets one message box, so a plain Ok is scripted where no particular
    // answer is given.
    prompts.answer(answer ? QMessageBox::StandardButton(answer) : QMessageBox::Ok);
    button->click();
    QLabel *note = f.child<QLabel>("encPortSizeNote");
    // Refusal and cancelling both end after a single prompt, with port, filter and note as they
    // were.
    if (!bare.ok || answer == QMessageBox::Cancel) {
        QCOMPARE(prompts.asked().size(), 1);
        if (!bare.ok)
            QCOMPARE(prompts.asked()[0].text, bare.error);
        QCOMPARE(f.current().portWidth_mm, before.portWidth_mm);
        QCOMPARE(f.current().hpfOrder, before.hpfOrder);
        QVERIFY(note->isHidden());
        return;
    }
    QCOMPARE(prompts.asked().size(), filtered ? 0 : 1);
    if (!filtered)
        QVERIFY2(prompts.asked()[0].text.contains(QStringLiteral("below the tuning")),
                 qPrintable(prompts.asked()[0].text));
    QCOMPARE(f.current().hpfOrder,
             answer == QMessageBox::Yes ? int(BoxModel::Hpf24dB) : before.hpfOrder);
    // The computed size lands in the height of a slot or in portWidth_mm, which serves as the
    // diameter of a round port. The next check confirms that a slot's width is still 120 mm.
    QCOMPARE(slot ? f.current().portHeight_mm : f.current().portWidth_mm, expected.size_mm);
    QCOMPARE(f.current().portWidth_mm, slot ? 120.0 : expected.size_mm);
    QVERIFY(!note->isHidden());
    QVERIFY2(note->text().contains(QString::number(expected.size_mm, 'f', 1)),
             qPrintable(note->text()));

    // Filter and port are one step.
    f.page->document()->undoStack()->undo();
    QCOMPARE(f.current().portWidth_mm, before.portWidth_mm);
    QCOMPARE(f.current().portHeight_mm, before.portHeight_mm);
    QCOMPARE(f.current().hpfOrder, before.hpfOrder);
    // The note explains a size that undo has just taken back, so it has to disappear with it.
    QVERIFY(note->isHidden());
}

void TestEnclosurePorts::bandpassAlignmentsWriteBothChambers()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(kBP4);
    f.child<QPushButton>("encAlignBP4")->click();
    // Both BP4 chambers get the volume that brings the rear to a Q of 0.7071: r is 1.768, so v is
    // 50 / 2.125, about 23.5 L.
    const double r = 0.70710678 / 0.4;
    const double v = 50 / (r * r - 1);
    BoxModel m = f.current();
    QCOMPARE(m.volumeL, v);
    QCOMPARE(m.volumeFront_L, v);
    QCOMPARE(m.QLFront, 7.0);
    // 30 · r is the rear chamber's resonance, about 53 Hz. The front tuning is only held to a band
    // around it, roughly 29 to 69 Hz, not to an exact figure.
    QVERIFY(m.fbFront > 0.55 * 30 * r && m.fbFront < 1.3 * 30 * r);
    QCOMPARE(f.box("encFrontFb")->value(), std::round(m.fbFront * 10) / 10);
    // With BP4 the main port fields show the front chamber's tuning. With BP6 below they show the
    // rear tuning, and the front port has fields of its own.
    QCOMPARE(f.box("encPortFb")->value(), std::round(m.fbFront * 10) / 10);
    QCOMPARE(f.box("encFrontVol")->value(), std::round(v * 100) / 100);

    f.setType(kBP6);
    QSignalSpy recalcs(f.page.get(), &EnclosureWidget::recalculated);
    f.child<QPushButton>("encAlignBP6")->click();
    QCOMPARE(recalcs.size(), 1);
    // m is a copy, so it has to be read again after the second alignment.
    m = f.current();
    QCOMPARE(f.box("encRearFb")->value(), std::round(m.fb * 10) / 10);
    QCOMPARE(f.box("encPortFb")->value(), std::round(m.fb * 10) / 10);
    QCOMPARE(f.box("encFrontPortFb")->value(), std::round(m.fbFront * 10) / 10);
    QVERIFY(m.bpFLow > 0 && m.bpFHigh > m.bpFLow);
}

// Supplies main() with an application object for the widgets. The moc file is included afterwards
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEnclosurePorts)
#include "tst_enclosure_ports.moc"
