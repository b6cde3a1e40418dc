/*
 * Runs a whole measurement without audio hardware and checks that the fit recovers the simulated
 * driver. A replacement recorder factory feeds the measurement dialog, whose result goes to the
 * fit dialog it opens and from there to the datasheet page. The factory must be in place before a
 * run starts and is put back at the end.
 */
#include "app/mainwindow.h"
#include "audio/suppliedrecorder.h"
#include "screens/datasheetentrywidget.h"
#include "screens/impedancefitdialog.h"
#include "screens/impedancemeasuredialog.h"
#include "support/jigsimulation.h"
#include "widgets/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// From "New Entry ▸ Measure impedance…" to a fitted driver on the datasheet page, with the
// sound card replaced by a simulated jig around a driver of known parameters.
class TestMainWindowZmeasure : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void measuredDriverReachesTheDatasheetPage();
};

void TestMainWindowZmeasure::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow_zmeasure"));
    QSettings().clear();
}

void TestMainWindowZmeasure::measuredDriverReachesTheDatasheetPage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Names a socket that does not exist in the fresh directory, so a PulseAudio client in this
    // process finds no server there.
    qputenv("PULSE_SERVER",
            QByteArray("unix:") + dir.filePath(QStringLiteral("none")).toLocal8Bit());
    lumped::Driver driver;
    driver.Re = 5.8;
    driver.fs = 42;
    driver.Qms = 5;
    driver.Qes = 0.5;
    jigsim::Jig jig;
    jig.refOhm = 10;
    jig.latency = 250;
    // Both lambdas capture by reference, so jig and driver must outlive every recorder; they are
    // declared before the window and so are destroyed after it.
    const jigrecorders::Factory before = jigrecorders::setFactory([&](QObject *parent) {
        return new SuppliedRecorder(
            [&](const RecordRequest &req, QString *) -> std::optional<StereoRecording> {
                // Records one second more than the stimulus: at 48000 Hz, 96000 stimulus samples
                // would give a length of 144000. The error argument is unnamed because nothing
                // here sets it.
                return jigsim::record(jig, driver, req.stimulus,
                                      req.stimulus.size() + std::size_t(req.sampleRate),
                                      req.sampleRate);
            },
            parent);
    });

    prompts::ScriptedPrompts prompts;
    MainWindow w(dir.filePath(QStringLiteral("drivers.db")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction *entry = nullptr;
    for (QAction *a : w.newEntryMenu()->actions()) {
        if (a->text().contains(QStringLiteral("Measure impedance")))
            entry = a;
    }
    QVERIFY(entry);
    entry->trigger();
    QPointer<ImpedanceMeasureDialog> measure = w.findChild<ImpedanceMeasureDialog *>();
    QVERIFY(measure && measure->isVisible());
    // Must stay equal to jig.refOhm, so that dialog and simulation share one reference.
    measure->findChild<QDoubleSpinBox *>(QStringLiteral("zmRefOhm"))->setValue(10);
    // wait() counts only signals that arrive while it runs, so this relies on the run ending in
    // the event loop, not inside click().
    QSignalSpy ended(measure.data(), &ImpedanceMeasureDialog::runFinished);
    measure->findChild<QPushButton *>(QStringLiteral("zmStart"))->click();
    QVERIFY(ended.wait(60000));
    QVERIFY2(measure->measurement(ImpedanceMeasureDialog::FreeAir).ok,
             qPrintable(measure->statusText()));

    measure->findChild<QPushButton *>(QStringLiteral("zmOpenFit"))->click();
    // The fit dialog is a descendant of the measurement dialog and is deleted with it, so this raw
    // pointer must not be used once that has happened.
    auto *fit = measure->findChild<ImpedanceFitDialog *>();
    QVERIFY(fit && fit->isVisible());
    fit->findChild<QDoubleSpinBox *>(QStringLiteral("zfitDd"))->setValue(130);
    fit->findChild<QPushButton *>(QStringLiteral("zfitRun"))->click();
    if (fit->isFitting()) {
        QSignalSpy fitted(fit, &ImpedanceFitDialog::fitFinished);
        QVERIFY(fitted.wait(120000));
    }
    QVERIFY2(fit->lastResponse().ok, qPrintable(fit->lastResponse().error));
    fit->findChild<QPushButton *>(QStringLiteral("zfitUse"))->click();

    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::DatasheetPage));
    const DriverRecord reviewed = w.datasheetEntryPage()->collectRecord();
    // Tolerances are relative to the simulated driver: fs must lie within 41.58 to 42.42, Re
    // within 5.742 to 5.858 and Qes within 0.485 to 0.515.
    QVERIFY2(std::abs(reviewed.fs / driver.fs - 1) < 0.01,
             qPrintable(QString::number(reviewed.fs)));
    QVERIFY2(std::abs(reviewed.Re / driver.Re - 1) < 0.01,
             qPrintable(QString::number(reviewed.Re)));
    QVERIFY2(std::abs(reviewed.Qes / driver.Qes - 1) < 0.03,
             qPrintable(QString::number(reviewed.Qes)));
    // The measurement closed with the fit; its deletion comes with the next turn of the events.
    QTRY_VERIFY_WITH_TIMEOUT(measure.isNull(), 60000);
    QVERIFY(prompts.asked().isEmpty());
    // The replacement factory refers to this function's locals, so it must not stay installed
    // after the return.
    jigrecorders::setFactory(before);
}

QTEST_MAIN(TestMainWindowZmeasure)
#include "tst_mainwindow_zmeasure.moc"
