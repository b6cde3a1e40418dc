#include "support/damagedstore.h"
#include "support/faults.h"
#include "tst_enclosure_support.h"

#include "engine/boxmodelio.h"
#include "report/pdfreport.h"
#include "report/reportselectiondialog.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

// The enclosure page under injected faults. The file actions meet a full disk, a read-only
// folder and a folder that vanished after it was chosen: each failure is shown as "Save error",
// the file saved before stays byte for byte and the models on the page do not change. A driver
// store that cannot be read is said to be so, not shown as one without drivers.
class TestEnclosureFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saveFails_data();
    void saveFails();
    void unreadableStoreIsShownAsSuch();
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
                       : action == Action::Project ? "onSaveProject"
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

QTEST_MAIN(TestEnclosureFaults)
#include "tst_enclosure_faults.moc"
