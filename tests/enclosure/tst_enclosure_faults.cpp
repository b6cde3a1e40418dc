#include "support/damagedstore.h"
#include "support/faults.h"
#include "tst_enclosure_support.h"

#include "enclosure/enclosuredocument.h"
#include "engine/boxmodelio.h"
#include "report/pdfreport.h"
#include "report/reportselectiondialog.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

// The enclosure page under injected faults. The file actions meet a full disk, a read-only
// folder and a folder that vanished after it was chosen: each failure is shown as "Save error",
// the file saved before stays byte for byte and the models on the page do not change. A driver
// store that cannot be read is said to be so, not shown as one without drivers. Project files
// far outside what the page writes are refused with a message or shown on every plot.
class TestEnclosureFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saveFails_data();
    void saveFails();
    void unreadableStoreIsShownAsSuch();
    void hostileProject_data();
    void hostileProject();
    void whatThePageHoldsReadsBack_data();
    void whatThePageHoldsReadsBack();
};

namespace {

enum class Action { Model, Project, Pdf };

struct Target
{
    QString path;
    bool keepsOldFile = true;
};

QString modelNames(const QList<BoxModel> &models)
{
    QStringList names;
    for (const BoxModel &m : models)
        names << m.name + QLatin1Char('/') + QString::number(m.volumeL);
    return names.join(QLatin1Char('|'));
}

// Runs the page's action with the answers a user would give: the file name, and for the
// report every model ticked.
QList<prompts::Request> runAction(EnclosureWidget &page, Action action, const QString &path)
{
    const PdfReport::DialogRunner previous =
        PdfReport::setDialogRunner([](ReportSelectionDialog &) { return int(QDialog::Accepted); });
    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    const char *slot = action == Action::Model     ? "onSaveModel"
                       : action == Action::Project ? "onSaveProjectAs"
                                                   : "onExportPdf";
    QMetaObject::invokeMethod(&page, slot);
    PdfReport::setDialogRunner(previous);
    return prompts.asked();
}

} // namespace

void TestEnclosureFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnclosureFaults::saveFails_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("fault");
    const QList<std::pair<const char *, Action>> actions = {
        {"model", Action::Model}, {"project", Action::Project}, {"PDF report", Action::Pdf}};
    for (const auto &[name, action] : actions) {
        for (const char *fault :
             {"disk full", "disk full at the end", "read-only folder", "folder vanished"})
            QTest::addRow("%s, %s", name, fault) << int(action) << QString::fromLatin1(fault);
    }
}

void TestEnclosureFaults::saveFails()
{
    QFETCH(int, action);
    QFETCH(QString, fault);
    enclosuretest::Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    const Action what = Action(action);
    const QString suffix = what == Action::Model     ? QStringLiteral(".tsbox")
                           : what == Action::Project ? QStringLiteral(".tsproj")
                                                     : QStringLiteral(".pdf");

    // The file saved earlier, through the same action.
    const QString folder = f.dir.filePath(QStringLiteral("designs"));
    QVERIFY(QDir().mkpath(folder));
    Target target{folder + QStringLiteral("/saved") + suffix};
    runAction(*f.page, what, target.path);
    const QByteArray before = faults::contents(target.path);
    QVERIFY(!before.isEmpty());
    const QString modelsBefore = modelNames(f.page->modelList());
    const int currentBefore = f.page->currentModelIndex();
    auto *status = f.child<QLabel>("encErrorLabel");
    status->setText(QStringLiteral("before"));

    if (fault == QLatin1String("read-only folder") && !faults::makeReadOnly(folder))
        target = {faults::folderNothingCanBeCreatedIn() + QStringLiteral("/saved") + suffix, false};
    else if (fault == QLatin1String("folder vanished"))
        target = {f.dir.filePath(QStringLiteral("gone/saved")) + suffix, false};

    // A full disk from the first byte, or one that fills up just before the end of the file,
    // when only the last buffered bytes are still to be written.
    rlim_t limit = 0;
    if (fault == QLatin1String("disk full"))
        limit = 64;
    else if (fault == QLatin1String("disk full at the end"))
        limit = rlim_t(before.size() - 64);
    QList<prompts::Request> asked;
    {
        std::unique_ptr<faults::DiskFull> full;
        if (limit > 0)
            full = std::make_unique<faults::DiskFull>(limit);
        asked = runAction(*f.page, what, target.path);
    }
    faults::makeWritable(folder);

    const auto error = std::find_if(asked.cbegin(), asked.cend(), [](const prompts::Request &r) {
        return r.kind == prompts::Kind::Critical;
    });
    // The report's last bytes sit in the file's buffer until the final flush; a flush that fails
    // must not pass for a finished report.
    QVERIFY2(error != asked.cend(),
             qPrintable(asked.last().title + QLatin1Char(' ') + asked.last().text));
    QCOMPARE(error->title, QStringLiteral("Save error"));
    QVERIFY(!error->text.isEmpty());
    QCOMPARE(status->text(), QStringLiteral("before"));
    if (target.keepsOldFile) {
        QCOMPARE(faults::contents(target.path), before);
        QCOMPARE(faults::filesIn(folder).size(), 1);
    }
    QCOMPARE(modelNames(f.page->modelList()), modelsBefore);
    QCOMPARE(f.page->currentModelIndex(), currentBefore);
}

void TestEnclosureFaults::unreadableStoreIsShownAsSuch()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("drivers.db"));
    QVERIFY(faults::makeDamagedStore(path, 3000));
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    EnclosureWidget page(&db);

    auto *combo = page.findChild<QComboBox *>(QStringLiteral("encDriverCombo"));
    auto *status = page.findChild<QLabel *>(QStringLiteral("encErrorLabel"));
    QVERIFY(combo && status);
    QCOMPARE(combo->count(), 1); // manual entry only
    QVERIFY2(status->text().startsWith(QStringLiteral("The driver database could not be read")),
             qPrintable(status->text()));
    QVERIFY2(status->text().contains(db.lastError()), qPrintable(status->text()));
    QCOMPARE(status->textFormat(), Qt::PlainText);

    // Once the store reads again, the message goes and the drivers are offered.
    DriverDatabase healthy(dir.filePath(QStringLiteral("healthy.db")));
    QVERIFY(healthy.open());
    DriverRecord r = enclosuretest::woofer();
    QVERIFY(healthy.saveDriver(r));
    EnclosureWidget fine(&healthy);
    fine.findChild<QLabel *>(QStringLiteral("encErrorLabel"))->setText(status->text());
    fine.refreshDriverList();
    QVERIFY(fine.findChild<QLabel *>(QStringLiteral("encErrorLabel"))->text().isEmpty());
    QCOMPARE(fine.findChild<QComboBox *>(QStringLiteral("encDriverCombo"))->count(), 2);
}

// Project files far outside what the page writes, opened through its own file action and
// drawn: a clear "Load error", or models the page shows on every plot tab without crashing.
void TestEnclosureFaults::hostileProject_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("models"); // -1: refused with a message
    const QByteArray driver = R"("fs":30,"Qts":0.4,"Qes":0.45,"Qms":3.6,"Vas_L":50,"Re":6,)"
                              R"("BL":8,"mms_g":30,"Sd_cm2":220,"xmax_mm":6,"pe_W":100)";
    const auto project = [](const QByteArray &models) {
        return R"({"type":"tsproj","version":2,"models":[)" + models + "]}";
    };
    QTest::newRow("deeply nested") << project(QByteArray(5000, '[') + QByteArray(5000, ']')) << -1;
    QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << -1;
    QTest::newRow("elements of every JSON type") << project(R"(1,"x",null,true,[],{})") << 6;
    // Thousands of models would keep the page recomputing and drawing for minutes.
    QByteArray many = "{}";
    for (int i = 0; i < EnclosureWidget::kMaxProjectModels; ++i)
        many += ",{}";
    QTest::newRow("one model too many") << project(many) << -1;
    for (const char *type : {"sealed", "vented", "ib", "bandpass4", "bandpass6"}) {
        const QByteArray t = QByteArray(R"("encType":")") + type + R"(",)";
        QTest::addRow("%s, huge numbers", type)
            << project("{" + t + driver +
                       R"(,"volumeL":1e308,"fb":1e308,"volumeFront_L":1e308,"fbFront":1e-308,)"
                       R"("numPorts":2147483647,"numDrivers":2147483647,"portWidth_mm":1e308,)"
                       R"("hpfOrder":4,"hpfFreq":1e308,"addedMass_g":1e308})")
            << 1;
        QTest::addRow("%s, negative numbers", type)
            << project("{" + t + driver +
                       R"(,"volumeL":-1e308,"fb":-5,"volumeFront_L":-1,"fbFront":-1e308,)"
                       R"("numPorts":-2147483648,"numDrivers":-7,"portWidth_mm":-1,)"
                       R"("portHeight_mm":0,"QL":-1,"QLFront":0,"mounting":1})")
            << 1;
    }
}

void TestEnclosureFaults::hostileProject()
{
    QFETCH(QByteArray, json);
    QFETCH(int, models);
    enclosuretest::Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->document()->markSaved(); // nothing unsaved: no question before the file dialog
    const QString path = f.dir.filePath(QStringLiteral("hostile.tsproj"));
    QVERIFY(faults::writeFile(path, json));

    prompts::ScriptedPrompts prompts;
    prompts.answerText(path);
    QMetaObject::invokeMethod(f.page.get(), "onLoadProject");
    if (models < 0) {
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Load error"));
        QCOMPARE(f.page->modelList().size(), 1); // the page keeps what it had
    } else {
        QCOMPARE(f.page->modelList().size(), models);
    }
    // Every plot tab draws what was loaded.
    f.page->show();
    for (QTabWidget *tabs : f.page->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            f.page->grab();
        }
    }
}

void TestEnclosureFaults::whatThePageHoldsReadsBack_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("add at the model bound") << "add";
    QTest::newRow("duplicate at the model bound") << "duplicate";
    QTest::newRow("duplicate a name at the length bound") << "long name";
    QTest::newRow("a driver with a make of thousands of characters") << "long driver";
}

// Whatever the page lets the user build, a project saved from it opens again: the page refuses
// a model beyond the project bound with a message, and names end at the file's name bound.
void TestEnclosureFaults::whatThePageHoldsReadsBack()
{
    QFETCH(QString, action);
    enclosuretest::Fixture f;
    EnclosureDocument *doc = f.page->document();
    prompts::ScriptedPrompts prompts;
    if (action == QLatin1String("add") || action == QLatin1String("duplicate")) {
        QList<BoxModel> full(EnclosureWidget::kMaxProjectModels);
        doc->resetModels(full, 0);
        QMetaObject::invokeMethod(
            f.page.get(), action == QLatin1String("add") ? "onAddModel" : "onDuplicateModel");
        QCOMPARE(doc->count(), EnclosureWidget::kMaxProjectModels);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Too many models"));
    } else if (action == QLatin1String("long name")) {
        f.page->addDriverModel(f.idA);
        doc->renameModel(0, QString(boxmodelio::kMaxNameLength - 5, QLatin1Char('n')));
        QMetaObject::invokeMethod(f.page.get(), "onDuplicateModel");
        QCOMPARE(doc->count(), 2);
    } else {
        DriverRecord r =
            enclosuretest::woofer(QString(6000, QLatin1Char('M')), QString(6000, QLatin1Char('W')));
        QVERIFY(f.db->saveDriver(r));
        f.page->refreshDriverList();
        f.page->addDriverModel(r.id);
        QCOMPARE(doc->count(), 1);
    }
    for (const BoxModel &m : doc->models())
        QVERIFY(m.name.size() <= boxmodelio::kMaxNameLength);

    const QString path = f.dir.filePath(QStringLiteral("all.tsproj"));
    QString error;
    QVERIFY2(doc->saveProject(path, &error), qPrintable(error));
    const boxmodelio::LoadResult back = doc->readProject(path, [](int) { return QColor(Qt::red); });
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.models.size(), doc->count());
}

QTEST_MAIN(TestEnclosureFaults)
#include "tst_enclosure_faults.moc"
