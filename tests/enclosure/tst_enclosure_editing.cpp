// Editing the current model: write-back, mirrored boxes, driver binding and the T/S lock.

#include "tst_enclosure_support.h"

#include "screens/driverdetailwidget.h"
#include "widgets/prompts.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>

using namespace enclosuretest;

// Drives the enclosure page through its own widgets and checks that box, model and undo stack
// agree after each edit. A test builds a Fixture, usually binds a stored driver with
// addDriverModel, changes a control found by object name, then reads f.current() and the mirrored
// controls. Edits made with setValue reach the model even while the T/S fields are locked, because
// read-only stops typing and not programmatic changes. Tests that open a prompt queue the answer
// in ScriptedPrompts before the click that asks. Tests share no state through members, so they can
// run in any order.
class TestEnclosureEditing : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data to fill the table for the slot of the same name without
    // the suffix, so the two names must change together.
    void oneEditRecomputesOnce_data();
    void oneEditRecomputesOnce();
    void tuningBoxesMirror_data();
    void tuningBoxesMirror();
    void insertionSliderAndBoxFollowEachOther();
    void editKeepsMissingAndUnroundedValues();
    void subsonicOrderAndCorner();
    void addedMassHint();
    void bindingCopiesAndConvertsUnits();
    void voiceCoilsRewireTheDriver_data();
    void voiceCoilsRewireTheDriver();
    void manualEntryKeepsValues();
    void deletedDriverShowsManualEntryButKeepsBinding();
    void choosingDriverWithoutModelsCreatesOne();
    void resetRestoresDatabaseValues();
    void unlockPrompt_data();
    void unlockPrompt();
    void selectingAnotherModelLocksAgain();
    void viewParametersOpensDetailAndForwardsEdit();
    void paramWarningsFollowTheModel();
};

// The rows pick boxes from different tabs, several of them with a mirror elsewhere, where an
// echoed change could easily recompute twice. A row's value must differ from what the box already
// shows: an unchanged spin box emits no valueChanged, and the count would be 0 instead of 1.
void TestEnclosureEditing::oneEditRecomputesOnce_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<double>("value");
    QTest::newRow("sealed volume") << kSealed << "encVolume" << 30.0;
    QTest::newRow("sealed fs (T/S)") << kSealed << "encFs" << 28.0;
    QTest::newRow("vented chambers fb") << kVented << "encChFb" << 40.0;
    QTest::newRow("vented port fb") << kVented << "encPortFb" << 40.0;
    QTest::newRow("vented port QL") << kVented << "encPortQl" << 9.0;
    QTest::newRow("vented insertion") << kVented << "encPortInsert" << 20.0;
    QTest::newRow("bp4 front fb") << kBP4 << "encFrontFb" << 70.0;
    QTest::newRow("bp4 port fb") << kBP4 << "encPortFb" << 70.0;
    QTest::newRow("bp6 rear fb") << kBP6 << "encRearFb" << 40.0;
    QTest::newRow("bp6 front port fb") << kBP6 << "encFrontFb" << 70.0;
    QTest::newRow("bp6 front-port group fb") << kBP6 << "encFrontPortFb" << 75.0;
    QTest::newRow("bp6 front-port shape") << kBP6 << "encFrontPortWidth" << 120.0;
}

void TestEnclosureEditing::oneEditRecomputesOnce()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, boxName);
    QFETCH(double, value);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(typeIndex);
    // The spy starts after the model is added and its type set, so the recalculations those steps
    // cause are not counted.
    QSignalSpy recalcs(f.page.get(), &EnclosureWidget::recalculated);
    f.box(boxName.toLatin1().constData())->setValue(value);
    // Exactly one: two would mean that a mirrored box wrote its copied value back as a second
    // edit, none that the box is not connected.
    QCOMPARE(recalcs.size(), 1);
    QCOMPARE(recalcs[0][0].toInt(), 0);
}

void TestEnclosureEditing::tuningBoxesMirror_data()
{
    // Typing into the PORT tab's fb box: which CHAMBERS box follows and which model field moves.
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("mirror"); // empty: no chamber box follows
    QTest::addColumn<QString>("field");  // fb or fbFront
    QTest::newRow("sealed") << kSealed << ""
                            << "fb";
    QTest::newRow("vented") << kVented << "encChFb"
                            << "fb";
    // A fourth-order bandpass has its port on the front chamber, so the PORT tab moves fbFront
    // here. For the sixth-order type the same tab drives the rear chamber and fb, and the front
    // port has a group of its own.
    QTest::newRow("bp4") << kBP4 << "encFrontFb"
                         << "fbFront";
    QTest::newRow("bp6") << kBP6 << "encRearFb"
                         << "fb";
    QTest::newRow("ib") << kIB << ""
                        << "fb";
}

void TestEnclosureEditing::tuningBoxesMirror()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, mirror);
    QFETCH(QString, field);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.setType(typeIndex);
    const QStringList chamberBoxes = {QStringLiteral("encChFb"), QStringLiteral("encFrontFb"),
                                      QStringLiteral("encRearFb")};
    // Read after setType, so that a box which should not follow is compared with what it held just
    // before the edit.
    QMap<QString, double> before;
    for (const QString &name : chamberBoxes)
        before[name] = f.box(name.toLatin1().constData())->value();

    f.box("encPortFb")->setValue(42.5);
    for (const QString &name : chamberBoxes) {
        // In the vented row encChFb must become 42.5 while encFrontFb and encRearFb keep their
        // earlier values; with an empty mirror all three must stay put.
        const double expected = name == mirror ? 42.5 : before[name];
        QCOMPARE(f.box(name.toLatin1().constData())->value(), expected);
    }
    QCOMPARE(field == QLatin1String("fb") ? f.current().fb : f.current().fbFront, 42.5);

    // QL follows the same way.
    f.box("encPortQl")->setValue(9.5);
    if (!mirror.isEmpty()) {
        // replace() changes mirror in place, encChFb becoming encChQl, so this has to come after
        // the loop that still needs the Fb name.
        const QByteArray qlBox =
            mirror.replace(QLatin1String("Fb"), QLatin1String("Ql")).toLatin1();
        QCOMPARE(f.box(qlBox.constData())->value(), 9.5);
    }
    QCOMPARE(field == QLatin1String("fb") ? f.current().QL : f.current().QLFront, 9.5);

    // The chamber side copies back into the PORT tab.
    if (typeIndex == kVented) {
        // 31 differs from the 42.5 left by the first half, so the PORT box can only show it by
        // following the CHAMBERS box.
        f.box("encChFb")->setValue(31);
        QCOMPARE(f.box("encPortFb")->value(), 31.0);
        QCOMPARE(f.current().fb, 31.0);
    }
    if (typeIndex == kBP6) {
        // The front-port group's boxes and the FRONT rows mirror each other.
        f.box("encFrontPortFb")->setValue(66);
        QCOMPARE(f.box("encFrontFb")->value(), 66.0);
        QCOMPARE(f.current().fbFront, 66.0);
        // Going back the other way with a new number shows that the link works from both ends, not
        // just from the group to the row.
        f.box("encFrontFb")->setValue(67);
        QCOMPARE(f.box("encFrontPortFb")->value(), 67.0);
        f.box("encFrontPortQl")->setValue(5);
        QCOMPARE(f.box("encFrontQl")->value(), 5.0);
        QCOMPARE(f.current().QLFront, 5.0);
    }
}

void TestEnclosureEditing::insertionSliderAndBoxFollowEachOther()
{
    Fixture f;
    QDoubleSpinBox *insert = f.box("encPortInsert");
    auto *slider = f.child<QSlider>("encPortInsertSlider");
    auto *label = f.child<QLabel>("encPortInsertPercent");
    // No model exists yet, so nothing computes a port length and the maximum stays at 120 mm. That
    // makes the percentages plain arithmetic: 50% of 120 is 60.
    insert->setMaximum(120);

    slider->setValue(50);
    QCOMPARE(insert->value(), 60.0);
    QCOMPARE(label->text(), QStringLiteral("50%"));
    insert->setValue(59);
    // 59 / 120 is 49.17%, which the integer slider rounds to 49.
    QCOMPARE(slider->value(), 49);
    QCOMPARE(label->text(), QStringLiteral("49%"));

    // With a vented model the maximum is the computed port length, which the insertion itself
    // shortens: the model, the box and the slider still agree after each move.
    f.page->addDriverModel(f.idA);
    f.setType(kVented);
    slider->setValue(50);
    // The expected depth is read from the box and not worked out as half the earlier maximum,
    // because the move itself changes the maximum.
    QCOMPARE(f.current().portInsertDepth_mm, insert->value());
    QCOMPARE(slider->value(), qRound(insert->value() / insert->maximum() * 100));
    QCOMPARE(label->text(), QStringLiteral("%1%").arg(slider->value()));
    insert->setValue(30);
    // The depth must stay exactly 30: if the slider's rounded percentage were written back, the
    // typed number would drift.
    QCOMPARE(f.current().portInsertDepth_mm, 30.0);
    QCOMPARE(slider->value(), qRound(30 / insert->maximum() * 100));
}

// Editing one field writes only what changed: a missing (0) T/S value stays missing and a
// stored value with more decimals than its box shows keeps them.
void TestEnclosureEditing::editKeepsMissingAndUnroundedValues()
{
    Fixture f;
    DriverRecord r = woofer(QStringLiteral("Fine"), QStringLiteral("Decimals"));
    r.Qts = 0.40012345;
    r.fs = 30.123456;
    QVERIFY(f.db->saveDriver(r));
    f.page->refreshDriverList();
    f.page->addDriverModel(r.id);
    // Volume has nothing to do with the driver, so this edit shows whether the write-back also
    // sweeps in the rounded text of untouched boxes.
    f.box("encVolume")->setValue(35);
    QCOMPARE(f.current().Qts, 0.40012345);
    QCOMPARE(f.current().fs, 30.123456);
    QCOMPARE(f.current().volumeL, 35.0);

    // A model added with this button has no driver, so its T/S values are 0, meaning missing.
    // Writing back a box's minimum in their place would turn them into invented data.
    f.child<QPushButton>("encAddModel")->click();
    f.box("encVolume")->setValue(30);
    QCOMPARE(f.current().fs, 0.0);
    QCOMPARE(f.current().Vas_L, 0.0);
    QCOMPARE(f.current().Sd_cm2, 0.0);
    QCOMPARE(f.current().volumeL, 30.0);
}

// The combo index is not the filter order: index 2 gives order 4 and index 0 gives 0. The corner
// frequency can be edited only while an order is chosen.
void TestEnclosureEditing::subsonicOrderAndCorner()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    QDoubleSpinBox *corner = f.box("encSubsonicFreq");
    QVERIFY(!corner->isEnabled());
    f.combo("encSubsonic")->setCurrentIndex(2);
    QCOMPARE(f.current().hpfOrder, 4);
    QVERIFY(corner->isEnabled());
    corner->setValue(25);
    QCOMPARE(f.current().hpfFreq, 25.0);
    f.combo("encSubsonic")->setCurrentIndex(0);
    QCOMPARE(f.current().hpfOrder, 0);
    QVERIFY(!corner->isEnabled());
}

void TestEnclosureEditing::addedMassHint()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    auto *hint = f.child<QLabel>("encAddedMassHint");
    QVERIFY(hint->isHidden());
    f.box("encAddedMass")->setValue(30); // doubles the mass: fs / sqrt(2)
    QVERIFY(!hint->isHidden());
    // The figures rest on the woofer's typed 30 g: 30 g + 30 g = 60.00 g, and 30 Hz / 1.4142 =
    // 21.21 Hz.
    QCOMPARE(hint->text(),
             QStringLiteral("\u2192 f\u209b \u2248 21.21 Hz, m\u2098\u209b \u2248 60.00 g"));
    QCOMPARE(f.current().addedMass_g, 30.0);
    QCOMPARE(f.current().fs, 30.0); // the stored driver keeps its own values
}

void TestEnclosureEditing::bindingCopiesAndConvertsUnits()
{
    Fixture f;
    f.child<QPushButton>("encAddModel")->click();
    QComboBox *drivers = f.combo("encDriverCombo");
    // Two fixture drivers plus the manual entry, which holds index 0.
    QCOMPARE(drivers->count(), 3);
    QCOMPARE(drivers->itemText(0), QStringLiteral("(manual entry)"));
    const int index = drivers->findText(QStringLiteral("Acme W8  (f\u209b=30.0, Qts=0.400)"));
    // findText gives -1 when nothing matches and 0 would be the manual entry, so only a positive
    // index is a stored driver.
    QVERIFY(index > 0);
    drivers->setCurrentIndex(index);

    const BoxModel &m = f.current();
    QCOMPARE(m.driverId, f.idA);
    QCOMPARE(m.fs, 30.0);
    // The database holds SI units and the model display units: 0.05 m^3 becomes 50 L here, and
    // 0.030 kg becomes 30 g below.
    QCOMPARE(m.Vas_L, 50.0);
    QCOMPARE(m.mms_g, 30.0);
    QCOMPARE(m.Sd_cm2, 220.0);
    QCOMPARE(m.Qms, 3.6);
    QCOMPARE(m.xmax_mm, 6.0);
    QCOMPARE(m.pe_W, 100.0);
    QVERIFY(m.isDVC);
    QCOMPARE(f.box("encVas")->value(), 50.0);
    QCOMPARE(f.box("encSd")->value(), 220.0);
    QCOMPARE(f.child<QLabel>("encVoiceCoil")->text(),
             QStringLiteral("Voice coil: DVC \u2013 Parallel"));
    QVERIFY(f.child<QPushButton>("encViewParams")->isEnabled());
    QVERIFY(m.fc > 0); // recomputed
    // Binding also renames the model, from the driver, the box volume and the enclosure type.
    QCOMPARE(m.name, QStringLiteral("Acme W8 / 40 L / sealed"));
}

void TestEnclosureEditing::voiceCoilsRewireTheDriver_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("bl");
    QTest::addColumn<double>("le_mH");
    // In series the resistances add to 24 ohm and the BL values to 16, while two coupled coils of
    // 1 mH give 4 mH. Qes goes with Re / BL^2, and 24 / 256 equals 6 / 64, so it stays at 0.45.
    QTest::addColumn<double>("qes");
    // The stored woofer's Re 6 ohm and BL 8 T*m (Qes 0.45) are two coils of 12 ohm and 8 T*m
    // (1 mH) in parallel.
    QTest::newRow("series") << "Two in series" << 0 << 24.0 << 16.0 << 4.0 << 0.45;
    // One coil alone has 12 ohm at the same BL of 8. Re / BL^2 is twice that of the parallel pair,
    // so Qes doubles from 0.45 to 0.9.
    QTest::newRow("one coil driven") << "Two, one driven" << 2 << 12.0 << 8.0 << 1.0 << 0.9;
}

// One coil's values typed on the DRIVER tab with the wiring of the stored figures change
// nothing; another wiring rewires the driver (its T/S fields follow) in one undoable step.
void TestEnclosureEditing::voiceCoilsRewireTheDriver()
{
    QFETCH(QString, choice);
    QFETCH(int, wiring);
    QFETCH(double, re);
    QFETCH(double, bl);
    QFETCH(double, le_mH);
    QFETCH(double, qes);
    Fixture f;
    f.page->addDriverModel(f.idA);
    auto *dialog = f.child<QDialog>("encVoiceCoilsDialog");
    QVERIFY(!dialog->isVisible());
    f.child<QToolButton>("encVoiceCoilsButton")->click();
    QVERIFY(dialog->isVisible());
    QComboBox *coils = f.combo("encVoiceCoils");
    QCOMPARE(coils->currentText(), QStringLiteral("Two in parallel"));
    QVERIFY(f.box("encCoilRe")->isVisibleTo(dialog));
    // These coil values describe the stored driver exactly: 12 ohm twice in parallel is 6 ohm, and
    // BL stays 8. Any change in the wired figures checked below would therefore be an error.
    f.box("encCoilRe")->setValue(12);
    f.box("encCoilLe")->setValue(1);
    f.box("encCoilBL")->setValue(8);
    QCOMPARE(f.current().ReCoil, 12.0);
    QCOMPARE(f.current().BLCoil, 8.0);
    QCOMPARE(f.current().Re, 6.0);
    QCOMPARE(f.current().BL, 8.0);
    QCOMPARE(f.current().Qes, 0.45);
    QCOMPARE(f.current().Le_mH, 1.0);

    QUndoStack *stack = f.page->document()->undoStack();
    // Counted after the coil values are typed, since those edits may add steps of their own.
    const int steps = stack->count();
    coils->setCurrentIndex(coils->findText(choice));
    QCOMPARE(stack->count(), steps + 1);
    const BoxModel &m = f.current();
    QVERIFY(m.isDVC);
    QCOMPARE(m.dvcWiring, wiring);
    QVERIFY(qFuzzyCompare(m.Re, re));
    QVERIFY(qFuzzyCompare(m.BL, bl));
    QVERIFY(qFuzzyCompare(m.Le_mH, le_mH));
    QVERIFY(qFuzzyCompare(m.Qes, qes));
    // Qts must follow Qes at a fixed Qms of 3.6: 3.6 * 0.9 / 4.5 = 0.72 with one coil driven, and
    // still 0.4 in series.
    QVERIFY(qFuzzyCompare(m.Qts, m.Qms * qes / (m.Qms + qes)));
    QCOMPARE(f.box("encRe")->value(), re);

    stack->undo();
    QCOMPARE(f.current().dvcWiring, 1);
    QCOMPARE(f.current().Re, 6.0);
    QCOMPARE(coils->currentText(), QStringLiteral("Two in parallel"));

    // The T/S fields hold the pair as wired: a typed Re is two coils of twice that in parallel.
    prompts::ScriptedPrompts prompts;
    // Queued before the click, which asks for confirmation straight away.
    prompts.answer(QMessageBox::Ok);
    f.child<QPushButton>("encEditValues")->click();
    QVERIFY(!f.page->isTsLocked());
    f.box("encRe")->setValue(5);
    QCOMPARE(f.current().Re, 5.0);
    QCOMPARE(f.current().ReCoil, 10.0);
    QCOMPARE(f.box("encCoilRe")->value(), 10.0);
    // Re already stands for the wired pair, so the effective model must not apply the wiring again
    // and arrive at 2.5 ohm.
    QCOMPARE(effectiveModel(f.current()).Re, 5.0);
    // Takes back the typed 5 ohm; the one-coil check below expects 6.
    stack->undo();

    // One coil: the coil values go out of sight and the driver stays as it is.
    coils->setCurrentIndex(coils->findText(QStringLiteral("One coil")));
    QVERIFY(!f.current().isDVC);
    QCOMPARE(f.current().Re, 6.0);
    // isVisibleTo asks whether the box would show if the dialog did, so the result does not depend
    // on the dialog being open.
    QVERIFY(!f.box("encCoilRe")->isVisibleTo(dialog));
}

// The model holds its own copy of the driver's values. Going to manual entry drops only the link
// (driverId -1), and with it the parameter view, which needs a stored driver.
void TestEnclosureEditing::manualEntryKeepsValues()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.combo("encDriverCombo")->setCurrentIndex(0);
    QCOMPARE(f.current().driverId, -1);
    QCOMPARE(f.current().fs, 30.0);
    QCOMPARE(f.current().Vas_L, 50.0);
    QVERIFY(!f.child<QPushButton>("encViewParams")->isEnabled());
}

void TestEnclosureEditing::deletedDriverShowsManualEntryButKeepsBinding()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    QVERIFY(f.db->deleteDriver(f.idA));
    f.page->refreshDriverList();
    QCOMPARE(f.combo("encDriverCombo")->count(), 2);
    f.page->findChild<QListWidget *>(QStringLiteral("encModelList"))->setCurrentRow(0);
    // The combo falls back to the manual entry because the driver's item is gone. Showing that
    // must not count as the user choosing it, which would set driverId to -1 as in
    // manualEntryKeepsValues.
    QCOMPARE(f.combo("encDriverCombo")->currentIndex(), 0);
    QCOMPARE(f.current().driverId, f.idA);
    QCOMPARE(f.current().fs, 30.0);
    // Reset finds nothing to reset to.
    f.child<QPushButton>("encResetDriver")->click();
    QCOMPARE(f.current().driverId, f.idA);
}

void TestEnclosureEditing::choosingDriverWithoutModelsCreatesOne()
{
    Fixture f;
    QCOMPARE(f.page->modelList().size(), 0);
    QComboBox *drivers = f.combo("encDriverCombo");
    // The item text goes on with fs and Qts after the name, so only its start is matched.
    drivers->setCurrentIndex(drivers->findText(QStringLiteral("Brand Sub12"), Qt::MatchStartsWith));
    QCOMPARE(f.page->modelList().size(), 1);
    QCOMPARE(f.current().driverId, f.idB);
    QVERIFY(f.current().fs > 0);
}

void TestEnclosureEditing::resetRestoresDatabaseValues()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    // Two fields are changed so that the reset is seen to restore the driver's values together,
    // not just the last edit.
    f.box("encFs")->setValue(33);
    f.box("encQts")->setValue(0.5);
    QCOMPARE(f.current().fs, 33.0);
    f.child<QPushButton>("encResetDriver")->click();
    QCOMPARE(f.current().fs, 30.0);
    QCOMPARE(f.current().Qts, 0.4);
    QCOMPARE(f.box("encFs")->value(), 30.0);
}

void TestEnclosureEditing::unlockPrompt_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("byButton"); // the Edit values button instead of a double-click
    QTest::newRow("OK unlocks") << true << false;
    QTest::newRow("Cancel keeps the lock") << false << false;
    QTest::newRow("Edit values, OK") << true << true;
    QTest::newRow("Edit values, Cancel") << false << true;
}

void TestEnclosureEditing::unlockPrompt()
{
    QFETCH(bool, ok);
    QFETCH(bool, byButton);
    Fixture f;
    f.page->addDriverModel(f.idA);
    QDoubleSpinBox *fs = f.box("encFs");
    auto *edit = f.child<QPushButton>("encEditValues");
    QVERIFY(f.page->isTsLocked());
    QVERIFY(fs->isReadOnly());
    // A locked field says how to type over it, and the button offers the same.
    QVERIFY(fs->toolTip().contains(QStringLiteral("double-click")));
    QVERIFY(fs->toolTip().contains(QStringLiteral(" Hz")));
    QVERIFY(edit->isEnabled());
    prompts::ScriptedPrompts prompts;
    prompts.answer(ok ? QMessageBox::Ok : QMessageBox::Cancel);
    // Both routes must lead to the same prompt. The double-click goes to the inner line edit, as
    // that is the child widget under the mouse when a user clicks the number.
    if (byButton)
        edit->click();
    else
        QTest::mouseDClick(fs->findChild<QLineEdit *>(), Qt::LeftButton);
    QCOMPARE(prompts.asked().size(), 1);
    const prompts::Request &asked = prompts.asked()[0];
    QCOMPARE(asked.title, QStringLiteral("Edit T/S Parameters"));
    QVERIFY(asked.text.startsWith(QStringLiteral("You are about to manually override")));
    QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // With Cancel as the default, a stray Return leaves the values locked.
    QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
    QCOMPARE(f.page->isTsLocked(), !ok);
    QCOMPARE(fs->isReadOnly(), !ok);
    for (const char *name :
         {"encVas", "encQts", "encQes", "encQms", "encRe", "encMms", "encBL", "encSd"})
        QCOMPARE(f.box(name)->isReadOnly(), !ok);
    // The button is useful only while the fields are locked, so it is disabled once they open and
    // stays enabled after Cancel.
    QCOMPARE(edit->isEnabled(), !ok);
    QCOMPARE(fs->toolTip().contains(QStringLiteral("double-click")), !ok);
}

void TestEnclosureEditing::selectingAnotherModelLocksAgain()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    prompts::ScriptedPrompts prompts;
    // One answer is enough for the whole test, as the second double-click must not ask.
    prompts.answer(QMessageBox::Ok);
    QTest::mouseDClick(f.box("encQts")->findChild<QLineEdit *>(), Qt::LeftButton);
    QVERIFY(!f.page->isTsLocked());
    // An unlocked field takes double-clicks without asking again.
    QTest::mouseDClick(f.box("encQts")->findChild<QLineEdit *>(), Qt::LeftButton);
    QCOMPARE(prompts.asked().size(), 1);
    // Row 0 is the first driver's model. Consent to override one driver must not carry over to the
    // next one selected.
    f.page->findChild<QListWidget *>(QStringLiteral("encModelList"))->setCurrentRow(0);
    QVERIFY(f.page->isTsLocked());
    QVERIFY(f.box("encQts")->isReadOnly());
}

void TestEnclosureEditing::viewParametersOpensDetailAndForwardsEdit()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    QSignalSpy edits(f.page.get(), &EnclosureWidget::editDriverRequested);
    f.child<QPushButton>("encViewParams")->click();
    auto *dialog = f.page->findChild<QDialog *>(QStringLiteral("encDriverParamsDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Acme W8 \u2014 Driver Parameters"));
    QVERIFY(dialog->isVisible());
    auto *detail = dialog->findChild<DriverDetailWidget *>();
    QVERIFY(detail);
    // Emitting the signal stands in for the user asking to edit in the detail view. The page must
    // pass the driver id on once and close the dialog.
    emit detail->editRequested(f.idA);
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits[0][0].toInt(), f.idA);
    QVERIFY(!dialog->isVisible());
}

void TestEnclosureEditing::paramWarningsFollowTheModel()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    auto *warnings = f.child<QLabel>("encWarningLabel");
    QVERIFY(warnings->isHidden());
    // Qes far from what BL, Re, mms and fs imply: the check speaks up.
    f.box("encQes")->setValue(5);
    // The circuit values imply Qes = 2 pi * 30 * 0.030 * 6 / 64 = 0.53. The stored 0.45 is close
    // enough to leave this label hidden, while 5 is over nine times too high.
    QVERIFY(!warnings->isHidden());
    QVERIFY(warnings->text().startsWith(QStringLiteral("\u26a0 ")));
    f.child<QPushButton>("encRemoveModel")->click();
    // With its only model removed the page has nothing to warn about, so the old text must not
    // linger.
    QVERIFY(warnings->isHidden());
}

QTEST_MAIN(TestEnclosureEditing)
#include "tst_enclosure_editing.moc"
