#include "app/mainwindow.h"
#include "cli/tst_cli_support.h"
#include "db/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "screens/datasheetentrywidget.h"
#include "screens/driverdetailwidget.h"
#include "screens/driverlistwidget.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The window and the command line on one database file, as two processes. An overwriting
// import by the command line renumbers the drivers under the open window: the pages that hold a
// driver by its id must not then save over, delete or copy the values of whichever driver has
// that id now; and the lists, counts and choices follow the file.
class TestMainWindowStoreConflicts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void datasheetSaveAfterRenumbering_data();
    void datasheetSaveAfterRenumbering();
    void detailDeleteAfterRenumbering();
    void enclosureResetAfterRenumbering_data();
    void enclosureResetAfterRenumbering();
    void countsFollowTheCommandLine_data();
    void countsFollowTheCommandLine();
    void overwriteInTheWindowMovesTheOpenPages();

private:
    // Runs `qarvel-cli db import` on the window's file in a process of its own.
    void importByCommandLine(const QByteArray &csv, bool overwrite);
    // "id make model | notes" for every stored driver, by id, read afresh from the file.
    QStringList storedRows() const;

    std::unique_ptr<QTemporaryDir> tmp;
    QString dbPath;
    std::unique_ptr<MainWindow> window;
};

namespace {

const QByteArray kHeader = "make,model,date,re,fs,qts,vas_m3,notes\n";
const QByteArray kAlpha = "Alpha,A1,2023-05-17,6.1,30,0.40,0.050,woofer\n";
const QByteArray kBeta = "Beta,B2,2023-05-18,5.9,45,0.35,0.030,midbass\n";
// Measured by hand; its only copy is in this file.
const QByteArray kPrecious = "Precious,P1,2020-01-02,7.2,22,0.50,0.120,only copy\n";

// The import that gives Precious id 1 and moves Alpha (id 1 before) to id 2.
const QByteArray kRenumbering = kHeader + kPrecious + kAlpha + kBeta;
// The import that gives id 1 to Precious and drops Alpha.
const QByteArray kReplacing = kHeader + kPrecious + kBeta;

DriverDatabase &storeOf(MainWindow &w)
{
    return *w.driverDatabase();
}

} // namespace

void TestMainWindowStoreConflicts::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before this test");
}

void TestMainWindowStoreConflicts::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    dbPath = tmp->filePath(QStringLiteral("drivers.db"));
    importByCommandLine(kHeader + kAlpha + kBeta, false);
    window = std::make_unique<MainWindow>(dbPath);
    QCOMPARE(storeOf(*window).loadDriver(1).make, QStringLiteral("Alpha"));
}

void TestMainWindowStoreConflicts::cleanup()
{
    window.reset();
    tmp.reset();
}

void TestMainWindowStoreConflicts::importByCommandLine(const QByteArray &csv, bool overwrite)
{
    static int n = 0;
    const QString file = tmp->filePath(QStringLiteral("import%1.csv").arg(++n));
    QVERIFY(writeBytes(file, csv));
    QStringList args{QStringLiteral("db"), QStringLiteral("--db"), dbPath, QStringLiteral("import"),
                     file};
    if (overwrite)
        args << QStringLiteral("--overwrite");
    const CliRun r = runCli(args);
    QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
}

QStringList TestMainWindowStoreConflicts::storedRows() const
{
    DriverDatabase db(dbPath);
    if (!db.open())
        return {QStringLiteral("cannot open")};
    QList<DriverRecord> all = db.allDrivers();
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    QStringList rows;
    for (const DriverRecord &r : all)
        rows << QStringLiteral("%1 %2 %3 | %4").arg(r.id).arg(r.make, r.model, r.notes);
    return rows;
}

void TestMainWindowStoreConflicts::datasheetSaveAfterRenumbering_data()
{
    QTest::addColumn<QByteArray>("overwrite");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("saved");

    const QString precious = QStringLiteral("1 Precious P1 | only copy");
    QTest::newRow("save over the driver's new id")
        << kRenumbering << int(QMessageBox::Save)
        << QStringList{precious, QStringLiteral("2 Alpha A1 | re-measured"),
                       QStringLiteral("3 Beta B2 | midbass")}
        << true;
    QTest::newRow("save as a new driver")
        << kRenumbering << int(QMessageBox::Yes)
        << QStringList{precious, QStringLiteral("2 Alpha A1 | woofer"),
                       QStringLiteral("3 Beta B2 | midbass"),
                       QStringLiteral("4 Alpha A1 | re-measured")}
        << true;
    // Chosen by name ("Replace “Precious P1”"), never the default.
    QTest::newRow("replace the driver now under the old id")
        << kRenumbering << int(QMessageBox::Ignore)
        << QStringList{QStringLiteral("1 Alpha A1 | re-measured"),
                       QStringLiteral("2 Alpha A1 | woofer"), QStringLiteral("3 Beta B2 | midbass")}
        << true;
    QTest::newRow("cancel") << kRenumbering << int(QMessageBox::Cancel)
                            << QStringList{precious, QStringLiteral("2 Alpha A1 | woofer"),
                                           QStringLiteral("3 Beta B2 | midbass")}
                            << false;
    QTest::newRow("driver no longer stored, save as a new driver")
        << kReplacing << int(QMessageBox::Yes)
        << QStringList{precious, QStringLiteral("2 Beta B2 | midbass"),
                       QStringLiteral("3 Alpha A1 | re-measured")}
        << true;
}

void TestMainWindowStoreConflicts::datasheetSaveAfterRenumbering()
{
    QFETCH(QByteArray, overwrite);
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    QFETCH(bool, saved);

    window->onEditRequested(1);
    DatasheetEntryWidget *sheet = window->datasheetEntryPage();
    QCOMPARE(sheet->editedId(), 1);
    sheet->findChild<QPlainTextEdit *>(QStringLiteral("notes"))
        ->setPlainText(QStringLiteral("re-measured"));

    importByCommandLine(overwrite, true);

    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::StandardButton(answer));
    sheet->findChild<QPushButton *>(QStringLiteral("save"))->click();
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Driver changed in the database"));
    // Precious P1 is never offered as the row to save over by default; Alpha's new id is.
    const prompts::Request &q = prompts.asked().at(0);
    QVERIFY(q.defaultButton != QMessageBox::Ignore);
    QVERIFY(q.buttonLabels.contains(
        qMakePair(QMessageBox::Ignore, QStringLiteral("Replace “Precious P1”"))));
    if (overwrite == kRenumbering)
        QVERIFY(q.buttonLabels.contains(
            qMakePair(QMessageBox::Save, QStringLiteral("Save over id 2"))));
    QCOMPARE(storedRows(), stored);
    QCOMPARE(sheet->hasUnsavedWork(), !saved);
    const QString status = sheet->findChild<QLabel *>(QStringLiteral("status"))->text();
    QCOMPARE(status.startsWith(QStringLiteral("Saved")), saved);
}

void TestMainWindowStoreConflicts::detailDeleteAfterRenumbering()
{
    window->showDetail(1);
    DriverDetailWidget *detail = window->driverDetailPage();
    QCOMPARE(detail->driverId(), 1);

    importByCommandLine(kRenumbering, true);

    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Yes);
    emit detail->deleteRequested(1);
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().at(0).text, QStringLiteral("Permanently delete  Alpha A1?"));
    QCOMPARE(prompts.asked().at(1).kind, prompts::Kind::Warning);
    QVERIFY(prompts.asked().at(1).text.contains(QStringLiteral("nothing was deleted")));
    // Neither Precious P1 (now id 1) nor Alpha A1 is gone; the page shows Alpha under its new
    // id.
    QCOMPARE(storedRows(), (QStringList{QStringLiteral("1 Precious P1 | only copy"),
                                        QStringLiteral("2 Alpha A1 | woofer"),
                                        QStringLiteral("3 Beta B2 | midbass")}));
    QCOMPARE(detail->driverId(), 2);
}

void TestMainWindowStoreConflicts::enclosureResetAfterRenumbering_data()
{
    QTest::addColumn<QByteArray>("overwrite");
    QTest::addColumn<bool>("seen");  // the window looked at the file before Reset was pressed
    QTest::addColumn<int>("answer"); // to the question, when one is asked
    QTest::addColumn<QString>("asked");
    QTest::addColumn<qint64>("boundTo");
    QTest::addColumn<double>("fs");     // Hz, the model's after the reset
    QTest::addColumn<QString>("named"); // the driver its automatic name names

    // The model's fs was edited to 33 Hz; Alpha's is 30 Hz and Precious's 22 Hz.
    QTest::newRow("renumbered: the model already follows its driver")
        << kRenumbering << true << int(QMessageBox::NoButton) << QString() << qint64(2) << 30.0
        << "Alpha A1";
    QTest::newRow("renumbered, not seen yet: follow")
        << kRenumbering << false << int(QMessageBox::Yes) << "Driver renumbered" << qint64(2)
        << 30.0 << "Alpha A1";
    QTest::newRow("renumbered, not seen yet: do not follow")
        << kRenumbering << false << int(QMessageBox::No) << "Driver renumbered" << qint64(1) << 33.0
        << "Alpha A1";
    QTest::newRow("another driver in its place: keep the values")
        << kReplacing << true << int(QMessageBox::No) << "Driver changed" << qint64(1) << 33.0
        << "Alpha A1";
    QTest::newRow("another driver in its place: take them")
        << kReplacing << true << int(QMessageBox::Yes) << "Driver changed" << qint64(1) << 22.0
        << "Precious P1";
}

void TestMainWindowStoreConflicts::enclosureResetAfterRenumbering()
{
    QFETCH(QByteArray, overwrite);
    QFETCH(bool, seen);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(qint64, boundTo);
    QFETCH(double, fs);
    QFETCH(QString, named);

    EnclosureWidget *page = window->enclosureModelPage();
    page->addDriverModel(1);
    QCOMPARE(page->modelList().first().fs, 30.0);
    page->findChild<QDoubleSpinBox *>(QStringLiteral("encFs"))->setValue(33);
    QCOMPARE(page->modelList().first().fs, 33.0);

    importByCommandLine(overwrite, true);
    // The window notices the other process's change when it is next looked at (on activation,
    // or when the file watcher's events are handled).
    if (seen)
        storeOf(*window).checkForOutsideChanges();

    prompts::ScriptedPrompts prompts;
    if (!asked.isEmpty())
        prompts.answer(QMessageBox::StandardButton(answer));
    page->findChild<QPushButton *>(QStringLiteral("encResetDriver"))->click();
    QCOMPARE(prompts.asked().size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QCOMPARE(prompts.asked().at(0).title, asked);
    QCOMPARE(page->modelList().first().driverId, boundTo);
    QCOMPARE(page->modelList().first().fs, fs);
    QVERIFY(page->modelList().first().name.startsWith(named));
}

void TestMainWindowStoreConflicts::countsFollowTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("count");
    QTest::newRow("drivers added") << kHeader + kPrecious << false << 3;
    QTest::newRow("drivers replaced") << kHeader + kPrecious << true << 1;
}

void TestMainWindowStoreConflicts::countsFollowTheCommandLine()
{
    QFETCH(QByteArray, csv);
    QFETCH(bool, overwrite);
    QFETCH(int, count);
    DriverListWidget *list = window->driverListPage();
    EnclosureWidget *page = window->enclosureModelPage();
    const auto shown = [&] {
        return QStringList{
            list->findChild<QLabel *>(QStringLiteral("countLabel"))->text(),
            window->findChildren<QLabel *>(QStringLiteral("appSub")).last()->text(),
            QString::number(
                page->findChild<QComboBox *>(QStringLiteral("encDriverCombo"))->count() - 1)};
    };
    QCOMPARE(shown(),
             (QStringList{QStringLiteral("2 drivers"),
                          QStringLiteral("Database: 2 drivers\ndrivers.db"), QStringLiteral("2")}));

    importByCommandLine(csv, overwrite);
    // The window becoming active again looks at the file (as the file watcher does when its
    // events arrive).
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activated);

    const QString s = count == 1 ? QString() : QStringLiteral("s");
    QCOMPARE(shown(),
             (QStringList{QStringLiteral("%1 driver%2").arg(count).arg(s),
                          QStringLiteral("Database: %1 driver%2\ndrivers.db").arg(count).arg(s),
                          QString::number(count)}));
    QCOMPARE(list->findChild<QTableView *>(QStringLiteral("driverTable"))->model()->rowCount(),
             count);
}

// The window's own overwriting import (the list page stores through replaceAllDrivers): the
// pages that hold a driver follow it to its new id.
void TestMainWindowStoreConflicts::overwriteInTheWindowMovesTheOpenPages()
{
    window->onEditRequested(1);
    window->showDetail(2);
    EnclosureWidget *page = window->enclosureModelPage();
    page->addDriverModel(1);
    page->addDriverModel(2);
    DriverDatabase &store = storeOf(*window);
    DriverRecord precious;
    precious.make = QStringLiteral("Precious");
    precious.model = QStringLiteral("P1");
    precious.fs = 22;
    QList<DriverRecord> imported = {precious, store.loadDriver(1), store.loadDriver(2)};
    QVERIFY(store.replaceAllDrivers(imported));

    DatasheetEntryWidget *sheet = window->datasheetEntryPage();
    QCOMPARE(sheet->editedId(), 2);
    QVERIFY(sheet->findChild<QLabel *>(QStringLiteral("status"))
                ->text()
                .contains(QStringLiteral("now stored as id 2")));
    QCOMPARE(window->driverDetailPage()->driverId(), 3);
    // The models follow their drivers (one undoable step) and keep their names.
    QCOMPARE(page->modelList().at(0).driverId, 2);
    QCOMPARE(page->modelList().at(1).driverId, 3);
    QVERIFY(page->modelList().at(0).name.startsWith(QStringLiteral("Alpha A1")));
    QVERIFY(page->modelList().at(1).name.startsWith(QStringLiteral("Beta B2")));

    // Saving now writes Alpha, under its new id, and leaves Precious alone.
    prompts::ScriptedPrompts prompts;
    sheet->findChild<QPlainTextEdit *>(QStringLiteral("notes"))
        ->setPlainText(QStringLiteral("re-measured"));
    sheet->findChild<QPushButton *>(QStringLiteral("save"))->click();
    QCOMPARE(prompts.asked().size(), 0);
    QCOMPARE(storedRows(), (QStringList{QStringLiteral("1 Precious P1 | "),
                                        QStringLiteral("2 Alpha A1 | re-measured"),
                                        QStringLiteral("3 Beta B2 | midbass")}));
}

QTEST_MAIN(TestMainWindowStoreConflicts)
#include "tst_mainwindow_storeconflicts.moc"
