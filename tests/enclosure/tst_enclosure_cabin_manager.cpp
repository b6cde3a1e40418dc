// The manager of the cabin environments: its rows and form, adding, updating and deleting with
// an immediate save, and the fit from a pair of REW text exports chosen in two file dialogs.

#include "enclosure/cabinmanagerdialog.h"
#include "enclosure/cabinsettings.h"
#include "widgets/prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using cabingain::NamedCabinEnv;

// The outcome column of importAndFit travels through QTest::addColumn and QFETCH, which hold their
// values by meta type, so the enum is declared to that system here.
Q_DECLARE_METATYPE(cabingain::CabinOutcome)

namespace {

// The macro is a string literal that the compiler joins with the slash, so a bare file name can be
// appended directly.
const QString kData = QStringLiteral(QARVEL_TEST_DATA "/");

// Reads a fixture for the direct call to fitFromSweepPair in importAndFit. Text mode turns CRLF
// into plain newlines, and a file that does not open gives an empty string without failing the
// test at this point.
QString fixtureText(const QString &name)
{
    QFile f(kData + name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The dialog's controls as the user reaches them.
struct Manager
{
    // Each Manager builds a new dialog. Tests that need rows call saveCabinEnvs first, because the
    // rows are expected to be there as soon as the dialog is constructed.
    Manager()
        : dialog(std::make_unique<CabinManagerDialog>())
    {}
    // The lookup needs both the object name and the widget type to match, and gives null
    // otherwise. The accessors below pass that null on, so renaming a control in the dialog makes
    // these tests dereference null instead of failing with a message.
    template <class T> T *get(const char *name) const
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }
    QListWidget *list() const { return get<QListWidget>("cabinList"); }
    QLineEdit *name() const { return get<QLineEdit>("cabinName"); }
    QDoubleSpinBox *f0() const { return get<QDoubleSpinBox>("cabinF0"); }
    QDoubleSpinBox *q() const { return get<QDoubleSpinBox>("cabinQ"); }
    QDoubleSpinBox *gain() const { return get<QDoubleSpinBox>("cabinGain"); }
    QLabel *status() const { return get<QLabel>("cabinStatus"); }
    // QPushButton::click runs the connected slots before it returns, so the result can be checked
    // on the next line. It does nothing on a disabled button.
    void click(const char *button) const { get<QPushButton>(button)->click(); }
    QStringList rows() const
    {
        QStringList r;
        for (int i = 0; i < list()->count(); ++i)
            r << list()->item(i)->text();
        return r;
    }

    // Owns the dialog, and with it the child widgets the accessors return, so no pointer from them
    // may outlive the Manager.
    std::unique_ptr<CabinManagerDialog> dialog;
};

} // namespace

// The tests share one thing, the QSettings store named in initTestCase. Most follow the same path:
// fill the store with saveCabinEnvs, open a Manager, work its controls, then check the form, the
// status line and what loadCabinEnvs reads back, so that the dialog's view and the stored data are
// checked separately.
class TestEnclosureCabinManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void layoutAndRows();
    void rowSelectionFillsForm();
    void addAndUpdate();
    void emptyNameIsRefused();
    void deleteSelected();
    void importAndFit_data();
    void importAndFit();
    void importCancelled_data();
    void importCancelled();
    void importUnreadableFile_data();
    void importUnreadableFile();
    void importKeepsTypedName();
    void failedSaveIsReported();
};

// Runs once, before the first init. The two names decide which store a default-constructed
// QSettings opens, so they have to be set before init clears that store.
void TestEnclosureCabinManager::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_enclosure_cabin_manager"));
}

// QTest calls this before every test function and before each data row, so no row sees
// environments saved by an earlier one. The checks that "cabin/envs" is absent depend on it.
void TestEnclosureCabinManager::init()
{
    QSettings().clear();
}

void TestEnclosureCabinManager::layoutAndRows()
{
    // The values probe the rounding in the row text. 38.04 is shown as 38.0; 1.755 becomes 1.75
    // because its nearest double lies just below the half, while 9.05 becomes 9.1 because its
    // double lies just above. The gain carries a sign even at zero, as "+0.0".
    QVERIFY(saveCabinEnvs({{QStringLiteral("Sedan"), 38.04, 1.755, 9.05},
                           {QStringLiteral("Coupé"), 52.0, 0.9, -2.0},
                           {QStringLiteral("Flat"), 30.0, 3.0, 0.0}}));
    Manager m;
    QCOMPARE(m.dialog->windowTitle(), QStringLiteral("Cabin environments"));
    QCOMPARE(m.dialog->minimumWidth(), 460);
    QVERIFY(m.dialog->isModal());
    QCOMPARE(m.rows(),
             QStringList(
                 {QStringLiteral("Sedan  \u2014  f0 38.0 Hz \u00b7 Q 1.75 \u00b7 gain +9.1 dB"),
                  QStringLiteral("Coupé  \u2014  f0 52.0 Hz \u00b7 Q 0.90 \u00b7 gain -2.0 dB"),
                  QStringLiteral("Flat  \u2014  f0 30.0 Hz \u00b7 Q 3.00 \u00b7 gain +0.0 dB")}));
    // No row is chosen on opening, which is why the form below still shows its starting values and
    // not those of Sedan.
    QCOMPARE(m.list()->currentRow(), -1);

    // One line of the expected set-up of a spin box. The range matters beyond the layout, since a
    // value outside it is clamped on entry: importAndFit relies on the gain stopping at 30.
    struct Field
    {
        QDoubleSpinBox *box;
        double min, max, value;
        int decimals;
        QString suffix;
    };
    const Field fields[] = {{m.f0(), 10, 120, 30, 1, " Hz"},
                            {m.q(), 0.2, 10, 3, 2, ""},
                            {m.gain(), -10, 30, 6, 1, " dB"}};
    for (const Field &f : fields) {
        // Checked before the box is used, so a missing control is reported as a failure instead of
        // crashing the loop.
        QVERIFY(f.box);
        QCOMPARE(f.box->minimum(), f.min);
        QCOMPARE(f.box->maximum(), f.max);
        QCOMPARE(f.box->value(), f.value);
        // A QDoubleSpinBox rounds its value to this many decimals, so it also limits the precision
        // of what the form can store.
        QCOMPARE(f.box->decimals(), f.decimals);
        QCOMPARE(f.box->suffix(), f.suffix);
    }
    QVERIFY(m.name()->text().isEmpty());
    QVERIFY(m.gain()->toolTip().startsWith(QStringLiteral("Pressure-zone floor")));
    QVERIFY(m.status()->wordWrap());
    QVERIFY(m.status()->text().startsWith(QStringLiteral("Import & fit reads a nearfield")));
    // A single ampersand in a button text marks a shortcut key. The doubled one is shown as a
    // plain "&", and text() returns it still doubled.
    QCOMPARE(m.get<QPushButton>("cabinImport")->text(), QStringLiteral("Import && fit\u2026"));
}

// Both environments use values that fit the decimals and ranges of the fields, so they come back
// from the spin boxes unchanged.
void TestEnclosureCabinManager::rowSelectionFillsForm()
{
    QVERIFY(saveCabinEnvs(
        {{QStringLiteral("Sedan"), 38.0, 1.8, 9.0}, {QStringLiteral("Van"), 25.0, 3.5, -4.0}}));
    Manager m;
    m.list()->setCurrentRow(1);
    QCOMPARE(m.name()->text(), QStringLiteral("Van"));
    QCOMPARE(m.f0()->value(), 25.0);
    QCOMPARE(m.q()->value(), 3.5);
    QCOMPARE(m.gain()->value(), -4.0);
    // Going back to the first row shows that the form follows each change of row, not just the
    // first choice.
    m.list()->setCurrentRow(0);
    QCOMPARE(m.name()->text(), QStringLiteral("Sedan"));
    QCOMPARE(m.f0()->value(), 38.0);
}

// Each press is stored at once; names are trimmed and compared with their letter case.
void TestEnclosureCabinManager::addAndUpdate()
{
    Manager m;
    m.name()->setText(QStringLiteral("  My car  "));
    m.f0()->setValue(42.0);
    m.q()->setValue(1.25);
    m.gain()->setValue(11.0);
    m.click("cabinAdd");
    QCOMPARE(m.status()->text(), QStringLiteral("Added My car."));
    // Read from the settings and not from the dialog, so this proves that the press itself saved
    // the entry.
    QList<NamedCabinEnv> stored = loadCabinEnvs();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].name, QStringLiteral("My car"));
    QCOMPARE(stored[0].f0, 42.0);
    QCOMPARE(stored[0].Q, 1.25);
    QCOMPARE(stored[0].gain, 11.0);

    // The name is left alone, so the second press meets an entry of the same name and replaces it:
    // still one environment, its gain going from 11 to -3.
    m.gain()->setValue(-3.0);
    m.click("cabinAdd");
    QCOMPARE(m.status()->text(), QStringLiteral("Updated My car."));
    stored = loadCabinEnvs();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].gain, -3.0);
    QCOMPARE(m.rows().size(), 1);
    QVERIFY(m.rows()[0].endsWith(QStringLiteral("gain -3.0 dB")));

    // Differs from "My car" in letter case alone, which makes it a second entry instead of an
    // update.
    m.name()->setText(QStringLiteral("MY CAR"));
    m.click("cabinAdd");
    QCOMPARE(m.status()->text(), QStringLiteral("Added MY CAR."));
    QCOMPARE(loadCabinEnvs().size(), 2);
    QCOMPARE(m.dialog->environments().size(), 2);

    // A typed name never becomes markup in the status line.
    m.name()->setText(QStringLiteral("<b>Van</b>"));
    m.click("cabinAdd");
    // By default a QLabel guesses whether its text is rich text, and would then show the name in
    // bold with its tags gone.
    QCOMPARE(m.status()->textFormat(), Qt::PlainText);
    QCOMPARE(m.status()->text(), QStringLiteral("Added <b>Van</b>."));
}

void TestEnclosureCabinManager::emptyNameIsRefused()
{
    Manager m;
    m.name()->setText(QStringLiteral("   "));
    m.click("cabinAdd");
    QCOMPARE(m.status()->text(), QStringLiteral("Give the environment a name first."));
    // The key itself must be missing, which is stricter than an empty list: a refused press does
    // not write at all.
    QVERIFY(!QSettings().contains(QStringLiteral("cabin/envs")));
    QCOMPARE(m.list()->count(), 0);
}

void TestEnclosureCabinManager::deleteSelected()
{
    QVERIFY(saveCabinEnvs({{QStringLiteral("Sedan"), 38.0, 1.8, 9.0},
                           {QStringLiteral("Van"), 25.0, 3.5, -4.0},
                           {QStringLiteral("Bus"), 20.0, 2.0, 5.0}}));
    Manager m;
    // Kept to show at the end that neither the press without a row nor the real deletion touches
    // the status line.
    const QString before = m.status()->text();

    m.click("cabinDelete"); // no row chosen: nothing goes
    QCOMPARE(loadCabinEnvs().size(), 3);

    // The middle row is deleted, so that removing a neighbour by mistake or disturbing the order
    // of the rest would show in the names left, Sedan and Bus.
    m.list()->setCurrentRow(1);
    m.click("cabinDelete");
    const QList<NamedCabinEnv> stored = loadCabinEnvs();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].name, QStringLiteral("Sedan"));
    QCOMPARE(stored[1].name, QStringLiteral("Bus"));
    QCOMPARE(m.list()->count(), 2);
    QVERIFY(m.rows()[1].startsWith(QStringLiteral("Bus  ")));
    QCOMPARE(m.status()->text(), before);
}

// Each row names the two files in the order the dialogs ask for them, then the outcome the fit
// must reach. The rows cover all four outcomes that importAndFit tells apart.
void TestEnclosureCabinManager::importAndFit_data()
{
    QTest::addColumn<QString>("nearfield");
    QTest::addColumn<QString>("listening");
    QTest::addColumn<cabingain::CabinOutcome>("outcome");
    using cabingain::CabinOutcome;

    // The exports carry "*" header lines and a third (phase) column.
    QTest::newRow("cabin of 45 Hz, Q 2, +12 dB") << "rew_nearfield.txt"
                                                 << "rew_listening.txt" << CabinOutcome::Fitted;
    // The fit itself succeeds here with +33 dB. The form's gain field then holds it at 30, while
    // the status line still gives the fitted figure.
    QTest::newRow("gain above the field's 30 dB")
        << "rew_nearfield.txt"
        << "rew_listening_gain_above_30.txt" << CabinOutcome::Fitted;
    // Two identical sweeps differ by nothing at any frequency, hence the "largest rise 0.00 dB"
    // expected in the message.
    QTest::newRow("same file twice: no cabin gain")
        << "rew_nearfield.txt"
        << "rew_nearfield.txt" << CabinOutcome::NoCabinGain;
    QTest::newRow("impedance as listening sweep: refused")
        << "rew_nearfield.txt"
        << "rew_impedance_as_listening.txt" << CabinOutcome::Refused;
    QTest::newRow("tab-separated nearfield gives no points")
        << "rew_tab_separated.txt"
        << "rew_listening.txt" << CabinOutcome::Failed;
    QTest::newRow("decimal commas give no points")
        << "rew_nearfield.txt"
        << "rew_decimal_comma.txt" << CabinOutcome::Failed;
}

// A fitted environment reaches the form (clamped by a field where it lies outside it) and the
// status line reports it as fitted; nothing is stored until "Add / update". No cabin gain, a
// refused and a failed fit say so and leave the form and the stored environments as they were.
void TestEnclosureCabinManager::importAndFit()
{
    QFETCH(QString, nearfield);
    QFETCH(QString, listening);
    QFETCH(cabingain::CabinOutcome, outcome);
    using cabingain::CabinOutcome;

    const QList<NamedCabinEnv> kept{{QStringLiteral("Sedan"), 38.0, 1.8, 9.0},
                                    {QStringLiteral("Van"), 25.0, 3.5, -4.0}};
    QVERIFY(saveCabinEnvs(kept));
    // The raw stored value is kept, so the later comparison would notice a rewrite that changed
    // the data in any way.
    const QVariant storedBefore = QSettings().value(QStringLiteral("cabin/envs"));
    Manager m;
    const QStringList rowsBefore = m.rows();
    // The prompts object has to exist before the click, because the dialogs are answered while
    // click() is still running. The answers are used in the order they are queued, nearfield
    // first.
    prompts::ScriptedPrompts prompts;
    prompts.answerText(kData + nearfield);
    prompts.answerText(kData + listening);
    m.click("cabinImport");
    // Zero left over means that both dialogs really were asked.
    QCOMPARE(prompts.pending(), 0);
    // These checks stand before the split by outcome because they hold for a successful fit too:
    // importing fills the form and leaves the store and the rows alone.
    QCOMPARE(QSettings().value(QStringLiteral("cabin/envs")), storedBefore);
    QCOMPARE(m.rows(), rowsBefore);
    QCOMPARE(m.dialog->environments().size(), kept.size());

    // The dialog and the command line fit through the same code.
    const cabingain::CabinFit fit =
        cabingain::fitFromSweepPair(fixtureText(nearfield), fixtureText(listening));
    QCOMPARE(fit.outcome, outcome);
    const QString shown = m.status()->text();
    // Indexed by the numeric value of the outcome, so the array must keep the order of the
    // enumerators. Adding or moving one means changing it here as well.
    const char *tones[] = {"error", "ok", "info", "warn"}; // by CabinOutcome
    QCOMPARE(m.status()->property("status").toString(), QLatin1String(tones[int(outcome)]));
    if (outcome != CabinOutcome::Fitted) {
        if (outcome == CabinOutcome::Failed) {
            // The reason names the file that gave too little, and is shown, not hidden.
            QCOMPARE(shown, QStringLiteral("Fit failed \u2014 ") + fit.error);
            // The file at fault is told from the fixture's name. "rew_tab_separated.txt" contains
            // "tab", so the nearfield must be blamed; in the decimal comma row the nearfield is
            // "rew_nearfield.txt", so the listening position must be.
            QVERIFY2(shown.contains(nearfield.contains(QLatin1String("tab"))
                                        ? QLatin1String("nearfield")
                                        : QLatin1String("listening-position")),
                     qPrintable(shown));
        } else if (outcome == CabinOutcome::Refused) {
            QVERIFY2(shown.startsWith(QStringLiteral("Fit refused \u2014 ")), qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("by %1 dB RMS over 10\u201380 Hz")
                                        .arg(QString::number(fit.rms, 'f', 2))),
                     qPrintable(shown));
            QVERIFY(shown.endsWith(QStringLiteral("Nothing was changed.")));
        } else {
            QVERIFY2(shown.startsWith(QStringLiteral("No cabin gain \u2014 ")), qPrintable(shown));
            QVERIFY(shown.contains(QStringLiteral("(largest rise 0.00 dB)")));
            QVERIFY(shown.endsWith(QStringLiteral("Nothing was changed.")));
        }
        // These are the starting values that layoutAndRows checks, so the form was not touched.
        QCOMPARE(m.f0()->value(), 30.0);
        QCOMPARE(m.q()->value(), 3.0);
        QCOMPARE(m.gain()->value(), 6.0);
        QVERIFY(m.name()->text().isEmpty());
        return;
    }

    // The figures the status line shows, read back from it.
    static const QRegularExpression re(QStringLiteral(
        "^Fitted f0 = (\\d+\\.\\d) Hz, Q = (\\d+\\.\\d\\d), gain (-?\\d+\\.\\d) dB vs midband "
        "\u2014 RMS (\\d+\\.\\d\\d) dB over 10\u201380 Hz\\. Name it and press Add / update\\.$"));
    // The pattern is anchored at both ends, so the whole sentence is checked along with the number
    // of decimals in each figure.
    const QRegularExpressionMatch match = re.match(shown);
    QVERIFY2(match.hasMatch(), qPrintable(shown));
    const double f0 = match.captured(1).toDouble();
    const double q = match.captured(2).toDouble();
    const double gain = match.captured(3).toDouble();
    QVERIFY(fit.ok);
    // Compared as text with the same number of decimals, which avoids comparing a rounded figure
    // with the full double.
    QCOMPARE(match.captured(1), QString::number(fit.f0, 'f', 1));
    QCOMPARE(match.captured(3), QString::number(fit.gain, 'f', 1));
    QCOMPARE(match.captured(4), QString::number(fit.rms, 'f', 2));

    // The status line and the fields round to the same decimals, one for f0 and two for Q, so the
    // values can be compared directly.
    QCOMPARE(m.f0()->value(), f0);
    QCOMPARE(m.q()->value(), q);
    // A fitted 12 stays 12, whereas 33 is held at the field's maximum of 30.
    QCOMPARE(m.gain()->value(), std::min(gain, 30.0));
    // The name was empty, so it is taken from the listening file without its extension:
    // "rew_listening.txt" gives "rew_listening". importKeepsTypedName covers a name that is
    // already there.
    QCOMPARE(m.name()->text(), QFileInfo(listening).baseName());

    if (listening == QLatin1String("rew_listening.txt")) {
        QVERIFY(std::abs(f0 - 45.0) < 0.35);
        QVERIFY(std::abs(q - 2.0) < 0.1);
        QVERIFY(std::abs(gain - 12.0) < 0.2);
    } else {
        // The fixture carries the cabin curve of 35 Hz, Q 1.5 and +33 dB.
        QCOMPARE(gain, 33.0);
        QCOMPARE(m.gain()->value(), 30.0);
    }
}

// The number is how many dialogs get an answer before the script runs out. The next one has none
// and counts as cancelled.
void TestEnclosureCabinManager::importCancelled_data()
{
    QTest::addColumn<int>("answered");
    QTest::newRow("first dialog cancelled") << 0;
    QTest::newRow("second dialog cancelled") << 1;
}

// Cancel ends the action without a word; the second dialog starts in the first file's folder.
void TestEnclosureCabinManager::importCancelled()
{
    QFETCH(int, answered);
    Manager m;
    const QString before = m.status()->text();
    prompts::ScriptedPrompts prompts;
    if (answered > 0)
        prompts.answerText(kData + QStringLiteral("rew_nearfield.txt"));
    m.click("cabinImport");

    // With no answer one dialog is asked, and with one answer two are. Cancelling the first
    // therefore does not open the second.
    QCOMPARE(prompts.asked().size(), answered + 1);
    const prompts::Request &first = prompts.asked()[0];
    QCOMPARE(first.kind, prompts::Kind::OpenFileName);
    QCOMPARE(first.title, QStringLiteral("Nearfield sweep (REW text export)"));
    QCOMPARE(first.text, QDir::homePath());
    QCOMPARE(first.filter, QStringLiteral("Text files (*.txt)"));
    if (answered > 0) {
        const prompts::Request &second = prompts.asked()[1];
        QCOMPARE(second.title, QStringLiteral("Listening-position sweep (same session & level)"));
        // Compared as QDir objects, so a different spelling of the same folder, such as a trailing
        // slash, does not matter.
        QCOMPARE(QDir(second.text), QDir(QStringLiteral(QARVEL_TEST_DATA)));
        QCOMPARE(second.filter, QStringLiteral("Text files (*.txt)"));
    }
    QCOMPARE(m.status()->text(), before);
    QCOMPARE(m.f0()->value(), 30.0);
}

void TestEnclosureCabinManager::importUnreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "gone.txt" << false << "Cannot open file.";
    // The folder is given a .txt name, so it passes for an export until it is opened. The text in
    // brackets is the system's own reason.
    QTest::newRow("a folder") << "folder.txt" << true << "Cannot open file. (Is a directory)";
}

// A file that cannot be read is named with the reason; the form keeps what it held.
void TestEnclosureCabinManager::importUnreadableFile()
{
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (isFolder)
        QVERIFY(QDir(dir.path()).mkdir(name));
    Manager m;
    // Differs from the starting value of 30, so a form that was reset would be noticed as well as
    // one that was overwritten.
    m.f0()->setValue(42.0);
    prompts::ScriptedPrompts prompts;
    // The first file is readable, so the message can come from the second alone.
    prompts.answerText(kData + QStringLiteral("rew_nearfield.txt"));
    prompts.answerText(dir.filePath(name));
    m.click("cabinImport");
    const QString shown = m.status()->text();
    // Only the start is compared, which leaves room for a reason from the system after "Cannot
    // open file." in the row for the missing file.
    QVERIFY2(shown.startsWith(QStringLiteral("Could not read %1: %2").arg(name, reason)),
             qPrintable(shown));
    QCOMPARE(m.f0()->value(), 42.0);
    QVERIFY(m.name()->text().isEmpty());
    QVERIFY(!QSettings().contains(QStringLiteral("cabin/envs")));
}

void TestEnclosureCabinManager::importKeepsTypedName()
{
    Manager m;
    m.name()->setText(QStringLiteral("Estate, rear seat"));
    prompts::ScriptedPrompts prompts;
    prompts.answerText(kData + QStringLiteral("rew_nearfield.txt"));
    prompts.answerText(kData + QStringLiteral("rew_listening.txt"));
    m.click("cabinImport");
    QCOMPARE(m.name()->text(), QStringLiteral("Estate, rear seat"));
    QVERIFY(m.status()->text().startsWith(QStringLiteral("Fitted f0 = ")));

    // Stored only now, under the typed name with the fitted values.
    m.click("cabinAdd");
    const QList<NamedCabinEnv> stored = loadCabinEnvs();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].name, QStringLiteral("Estate, rear seat"));
    // Compared with the field and not with the fit, because what is stored is the field's rounded
    // value.
    QCOMPARE(stored[0].f0, m.f0()->value());
}

// A settings store that cannot be written is not reported as "Added".
void TestEnclosureCabinManager::failedSaveIsReported()
{
    const QString path = QSettings().fileName();
    // The result is ignored because the file may not exist yet. It has to go first, as a folder
    // cannot be made where a file stands.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path)); // a folder where the settings file should be
    Manager m;
    m.name()->setText(QStringLiteral("Sedan"));
    m.click("cabinAdd");
    // Removed before the checks below, since a failing QCOMPARE leaves the function at once and
    // the folder would stay to block later saves. rmdir succeeds on an empty folder only, so this
    // also shows that nothing was written inside it.
    QVERIFY(QDir().rmdir(path));
    QCOMPARE(m.status()->text(),
             QStringLiteral("Could not save the environments to the settings."));
    QCOMPARE(m.list()->count(), 1); // still shown, so that it can be added again
}

QTEST_MAIN(TestEnclosureCabinManager)
#include "tst_enclosure_cabin_manager.moc"
