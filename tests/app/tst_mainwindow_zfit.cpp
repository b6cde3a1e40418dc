/*
 * Takes one impedance fit from the menu action to the datasheet page, reading a stored free-air
 * curve. The steps go through the window's own widgets, found by menu text or object name, and the
 * event loop brings the worker's result back. The record on the page is then compared with fixed
 * values, and no prompt may have appeared on the way.
 */
#include "app/mainwindow.h"
#include "screens/impedancefitdialog.h"
#include "widgets/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// "From impedance curve…" in the New Entry menu opens the fit, and its values arrive on the
// datasheet page for review, as a calculated measurement does.
class TestMainWindowZfit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fittedRecordReachesTheDatasheetPage();
};

void TestMainWindowZfit::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // These names select the store that a default QSettings opens, so they must be set before
    // clear() empties it.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow_zfit"));
    QSettings().clear();
}

void TestMainWindowZfit::fittedRecordReachesTheDatasheetPage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    prompts::ScriptedPrompts prompts;
    MainWindow w(dir.filePath(QStringLiteral("drivers.db")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QAction *entry = nullptr;
    for (QAction *a : w.newEntryMenu()->actions()) {
        if (a->text().contains(QStringLiteral("From impedance curve")))
            entry = a;
    }
    QVERIFY(entry);
    entry->trigger();
    auto *dialog = w.findChild<ImpedanceFitDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());

    dialog->setFreeCurvePath(QStringLiteral(QARVEL_TEST_DATA "/zfit_free_air.txt"));
    dialog->findChild<QDoubleSpinBox *>(QStringLiteral("zfitDd"))->setValue(130.1);
    dialog->findChild<QPushButton *>(QStringLiteral("zfitRun"))->click();
    // The fit runs on a worker thread and says when it is done.
    if (dialog->isFitting()) {
        // wait() counts only signals emitted while it runs, so waiting on a fit that had already
        // ended would time out; hence the isFitting() test.
        QSignalSpy fitted(dialog, &ImpedanceFitDialog::fitFinished);
        QVERIFY(fitted.wait(120000));
    }
    QVERIFY(!dialog->isFitting());
    QVERIFY2(dialog->lastResponse().ok, qPrintable(dialog->lastResponse().error));
    dialog->findChild<QPushButton *>(QStringLiteral("zfitUse"))->click();

    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::DatasheetPage));
    const DriverRecord reviewed = w.datasheetEntryPage()->collectRecord();
    QCOMPARE(reviewed.id, -1);
    QVERIFY(std::abs(reviewed.fs - 37.94) < 0.1);
    QVERIFY(std::abs(reviewed.Re - 6.0) < 0.03);
    QVERIFY(std::abs(reviewed.Qes - 0.559) < 0.01);
    // The box took 130.1 and the record holds a thousandth of it, 0.1301. The value is typed, not
    // fitted, so only rounding is allowed for.
    QVERIFY(std::abs(reviewed.Dd - 0.1301) < 1e-6);
    QVERIFY(reviewed.notes.contains(QStringLiteral("zfit_free_air.txt")));
    QTRY_VERIFY(!w.findChild<ImpedanceFitDialog *>()); // closed and deleted
    QVERIFY(prompts.asked().isEmpty());
}

QTEST_MAIN(TestMainWindowZfit)
#include "tst_mainwindow_zfit.moc"
