// The file actions of the enclosure page: saving and loading models and projects, the default
// file names, the messages, and what a failed load or save leaves behind.

#include "enclosure/enclosuredocument.h"
#include "tst_enclosure_support.h"

#include "engine/boxmodelio.h"
#include "report/pdfreport.h"
#include "report/reportselectiondialog.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QUndoStack>

using namespace enclosuretest;

// Each test builds its own Fixture and works the page through its real buttons. A ScriptedPrompts
// object must exist before the click: it takes the place of the dialogs, hands out the queued
// answers in the order the dialogs appear and records each request in asked(). A dialog that finds
// no answer left counts as cancelled, which several tests use to read a dialog's defaults without
// writing a file.
class TestEnclosureFiles : public QObject
{
    Q_OBJECT
private slots:
    void modelRoundTripKeepsEveryKeyAndTakesNewColour();
    void projectRoundTripKeepsEveryModel();
    void bareNameGetsTheExtension();
    void defaultFileNames();
    void nothingToSave_data();
    void nothingToSave();
    void projectColoursByPositionWhenMissing();
    void newerFormatWarnsAndLoads();
    void badFilesAreRejectedAndChangeNothing_data();
    void badFilesAreRejectedAndChangeNothing();
    void unwritablePathReportsSaveError_data();
    void unwritablePathReportsSaveError();
    void statusShowsNamesAsPlainText();
    void shortcutsSaveAndLoadProject();
    void saveWritesToTheProjectFile();
    void dialogsStartInTheLastFolder();
    void exportPdfPassesPageSettings();
};

namespace {

// Finds the button by its exact text, and the first match wins. QFAIL returns from this helper
// only: the test is marked failed, but its body goes on after the call, so a wrong label may bring
// further failures behind it.
void clickButton(const Fixture &f, const QString &text)
{
    for (QPushButton *b : f.page->findChildren<QPushButton *>()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
}

// These are lookup keys for clickButton, compared character by character, so the two spaces on
// each side of the middle dot count. A label changed on the page must be changed here too.
const QString kSaveModel = QStringLiteral("Save Model  \u00b7  .tsbox");
const QString kLoadModel = QStringLiteral("Load Model  \u00b7  .tsbox");
const QString kSaveProject = QStringLiteral("Save Project  \u00b7  .tsproj");
const QString kLoadProject = QStringLiteral("Load Project  \u00b7  .tsproj");
const QString kExportPdf = QStringLiteral("Export PDF  \u00b7  .pdf");

QLabel *statusLabel(const Fixture &f)
{
    return f.child<QLabel>("encErrorLabel");
}

// Every saved key of every model: what a file would hold.
QJsonArray savedKeys(const QList<BoxModel> &models)
{
    // Comparing the saved form catches a change to a saved key as well as to the number or order
    // of the models, since JSON arrays compare element by element.
    return boxmodelio::tsprojDocument(models).value(QStringLiteral("models")).toArray();
}

// A vented model whose saved fields are all away from their defaults.
BoxModel busyModel()
{
    // A field left at its default would hide a loss: a key dropped by a save or a load comes back
    // as the default and still compares equal. A new saved field therefore needs a value here that
    // differs from its default.
    BoxModel m;
    m.name = QStringLiteral("Busy & <odd> name");
    // The ampersand and angle brackets also check that the name reaches the status line unchanged,
    // with nothing escaped or taken for markup.
    m.autoName = false;
    m.driverId = 7;
    m.fs = 31.5;
    m.Vas_L = 48.25;
    m.Qts = 0.37;
    m.Qes = 0.41;
    m.Qms = 4.2;
    m.Re = 5.6;
    m.mms_g = 55.5;
    m.BL = 10.25;
    m.Sd_cm2 = 330;
    m.encType = BoxModel::Vented;
    m.volumeL = 62;
    m.fb = 29;
    m.QL = 9;
    m.volumeFront_L = 18;
    m.fbFront = 66;
    m.QLFront = 5;
    m.portFrontShape = BoxModel::Rectangular;
    m.portFrontWidth_mm = 120;
    m.portFrontHeight_mm = 40;
    m.portFrontWalls = 2;
    m.numPortsFront = 2;
    m.portFrontWallThick_mm = 4;
    m.portFrontInsertDepth_mm = 10;
    m.portFrontExtraSurfArea_cm2 = 12;
    m.portFrontFlare = BoxModel::BothEndsFlared;
    m.portShape = BoxModel::Rectangular;
    m.portWidth_mm = 150;
    m.portHeight_mm = 45;
    m.portWalls = 1;
    m.numPorts = 2;
    m.portWallThick_mm = 5;
    m.portInsertDepth_mm = 20;
    m.portExtraSurfArea_cm2 = 30;
    m.portFlare = BoxModel::OneEndFlared;
    m.numDrivers = 2;
    m.mounting = BoxModel::Normal;
    m.wiringMode = BoxModel::Parallel;
    m.isDVC = true;
    m.dvcWiring = 1;
    m.xmax_mm = 11.5;
    m.xlim_mm = 17;
    m.pe_W = 350;
    m.addedMass_g = 12;
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 22;
    // Loading this as a single model replaces the colour with one from the palette, so tests on
    // that path must leave it out of the comparison.
    m.color = QColor(QStringLiteral("#123456"));
    m.visible = false;
    return m;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The file closes when the object goes out of scope, so the bytes are written out before the
    // page is asked to open the path.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Puts a model file on disk and loads it through the page, so the page holds that model.
void loadModelThroughPage(Fixture &f, const BoxModel &m, const QString &path)
{
    // Writes with boxmodelio directly, so the page's own save action plays no part in the setup.
    // As in clickButton, a failed check leaves only this helper and not the test that called it.
    QVERIFY(boxmodelio::saveTsbox(path, m));
    prompts::ScriptedPrompts p;
    p.answerText(path);
    clickButton(f, kLoadModel);
    // One request means the file dialog alone. A model is added to those on the page and replaces
    // none, so there is no question about unsaved changes even when the page already holds some.
    QCOMPARE(p.asked().size(), 1);
}

} // namespace

// The model goes through the page twice: loaded from a file, saved under a second name and loaded
// again beside the first copy. The copy at index 1 has then passed one save and two loads.
void TestEnclosureFiles::modelRoundTripKeepsEveryKeyAndTakesNewColour()
{
    Fixture f;
    const QString first = f.dir.filePath(QStringLiteral("first.tsbox"));
    loadModelThroughPage(f, busyModel(), first);
    QCOMPARE(f.page->modelList().size(), 1);

    const QString path = f.dir.filePath(QStringLiteral("again.tsbox"));
    {
        // Each script sits in its own block, so its answers and its record belong to one action
        // and asked()[0] is that action's first dialog.
        prompts::ScriptedPrompts p;
        p.answerText(path);
        clickButton(f, kSaveModel);
        QCOMPARE(p.asked().size(), 1);
        QCOMPARE(p.asked()[0].kind, prompts::Kind::SaveFileName);
        QCOMPARE(p.asked()[0].title, QStringLiteral("Save Model"));
        QCOMPARE(p.asked()[0].filter, QStringLiteral("Qarvel Model (*.tsbox)"));
    }
    QCOMPARE(statusLabel(f)->text(), QStringLiteral("Saved: again.tsbox"));
    QCOMPARE(statusLabel(f)->property("status").toString(), QStringLiteral("ok"));

    {
        prompts::ScriptedPrompts p;
        p.answerText(path);
        clickButton(f, kLoadModel);
        QCOMPARE(p.asked()[0].kind, prompts::Kind::OpenFileName);
        QCOMPARE(p.asked()[0].title, QStringLiteral("Load Model"));
        QCOMPARE(p.asked()[0].text, f.dir.path()); // where the model was just saved
        QCOMPARE(p.asked().size(), 1);             // no warning for a current-format file
    }
    const QList<BoxModel> &models = f.page->modelList();
    QCOMPARE(models.size(), 2);
    // The loaded model is appended and becomes the current one, so the index moves from 0 to 1.
    QCOMPARE(f.page->currentModelIndex(), 1);
    QCOMPARE(statusLabel(f)->text(), QStringLiteral("Loaded: Busy & <odd> name"));

    // Every key survives both trips except the colour, which the palette chooses on each load.
    QJsonObject expected = boxmodelio::modelToJson(busyModel());
    // The comparison is with a fresh busyModel() and not with models[0]. A key lost in the first
    // load would be missing from both copies on the page, and comparing those two would not show
    // it.
    QJsonObject loaded = boxmodelio::modelToJson(models[1]);
    const QList<QColor> palette = Theme::instance()->curvePalette();
    // The palette goes by position: the first load takes entry 0 and the second entry 1, although
    // both files describe the same model.
    QCOMPARE(models[0].color, palette[0]);
    QCOMPARE(models[1].color, palette[1]);
    expected.remove(QStringLiteral("color"));
    loaded.remove(QStringLiteral("color"));
    QCOMPARE(loaded, expected);
    // The page computed the loaded model's results.
    QVERIFY(models[1].f3 > 0);
}

void TestEnclosureFiles::projectRoundTripKeepsEveryModel()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    loadModelThroughPage(f, busyModel(), f.dir.filePath(QStringLiteral("busy.tsbox")));
    f.page->addDriverModel(f.idB);
    // Taken before the save, so the comparison at the end covers writing and reading together. It
    // holds three models: one from a driver, one from a file and one from another driver.
    const QJsonArray before = savedKeys(f.page->modelList());

    const QString path = f.dir.filePath(QStringLiteral("project.tsproj"));
    {
        prompts::ScriptedPrompts p;
        p.answerText(path);
        clickButton(f, kSaveProject);
        QCOMPARE(p.asked()[0].title, QStringLiteral("Save Project"));
        QCOMPARE(p.asked()[0].filter, QStringLiteral("Qarvel Project (*.tsproj)"));
    }
    QCOMPARE(statusLabel(f)->text(), QStringLiteral("Project saved: project.tsproj"));

    clickButton(f, QStringLiteral("+ ADD")); // changed after saving: loading replaces it all
    {
        prompts::ScriptedPrompts p;
        // Answers are used in the order the dialogs open. The question about unsaved changes comes
        // before the file dialog, so Discard has to be queued ahead of the path.
        p.answer(QMessageBox::Discard); // the model added since is given up
        p.answerText(path);
        clickButton(f, kLoadProject);
        QCOMPARE(p.asked().size(), 2);
        QCOMPARE(p.asked()[0].text, QStringLiteral("Save changes to the project?"));
        QCOMPARE(p.asked()[1].title, QStringLiteral("Load Project"));
        QCOMPARE(p.asked()[1].filter, QStringLiteral("Qarvel Project (*.tsproj)"));
    }
    // The page held four models just before the load and the snapshot has three, so equality also
    // shows that the added model is gone and that the project was not appended.
    QCOMPARE(savedKeys(f.page->modelList()), before);
    // Loading a project selects its first model, whichever was current before.
    QCOMPARE(f.page->currentModelIndex(), 0);
    QCOMPARE(statusLabel(f)->text(), QStringLiteral("Project loaded: project.tsproj"));
    for (const BoxModel &m : f.page->modelList())
        QVERIFY2(m.f3 > 0, qPrintable(m.name));
}

// A name typed without an extension is saved under the project's own, so that the load dialog
// finds it again.
void TestEnclosureFiles::bareNameGetsTheExtension()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    prompts::ScriptedPrompts p;
    p.answerText(f.dir.filePath(QStringLiteral("garage")));
    clickButton(f, kSaveProject);
    QVERIFY(QFileInfo::exists(f.dir.filePath(QStringLiteral("garage.tsproj"))));
    // Both checks are needed: a save that wrote the file under both names would pass the first one
    // alone.
    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("garage"))));
    QCOMPARE(statusLabel(f)->text(), QStringLiteral("Project saved: garage.tsproj"));
}

void TestEnclosureFiles::defaultFileNames()
{
    Fixture f;
    f.page->addDriverModel(f.idB);
    f.page->addDriverModel(f.idA);
    clickButton(f, QStringLiteral("+ ADD"));
    prompts::ScriptedPrompts p;
    // The script has no answers, so both saves are cancelled and only the proposed names are
    // looked at. Cancelling the first does not move the start folder: the second dialog still
    // opens in the home folder.
    clickButton(f, kSaveModel);   // current: the unbound sealed model
    clickButton(f, kSaveProject); // cancelled by the empty script
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[0].text, QDir::homePath() + QStringLiteral("/Driver_40_L_sealed.tsbox"));
    // The number counts all models, including the one without a driver: two from drivers and one
    // from the ADD button give 3x. The export test gets the same brand with its two drivers added
    // in the opposite order.
    QCOMPARE(p.asked()[1].text, QDir::homePath() + QStringLiteral("/3x_Acme-Brand.tsproj"));
    QVERIFY(statusLabel(f)->text().isEmpty());
}

void TestEnclosureFiles::nothingToSave_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Qt Test stores a plain literal streamed into a row as a QString, so these match the columns
    // declared above and QFETCH finds the type it expects.
    QTest::newRow("model") << kSaveModel << "No model selected"
                           << "Select a model from the list first.";
    QTest::newRow("project") << kSaveProject << "No models"
                             << "Add at least one model before saving a project.";
    QTest::newRow("pdf") << kExportPdf << "No models"
                         << "Add at least one model before exporting a PDF report.";
}

void TestEnclosureFiles::nothingToSave()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Fixture f;
    prompts::ScriptedPrompts p;
    clickButton(f, button);
    // A single request shows that the action stopped at the message and never went on to a file
    // dialog.
    QCOMPARE(p.asked().size(), 1);
    QCOMPARE(p.asked()[0].kind, prompts::Kind::Information);
    QCOMPARE(p.asked()[0].title, title);
    QCOMPARE(p.asked()[0].text, text);
    QCOMPARE(p.asked()[0].parent, f.page.get());
}

void TestEnclosureFiles::projectColoursByPositionWhenMissing()
{
    Fixture f;
    const QString path = f.dir.filePath(QStringLiteral("colours.tsproj"));
    QVERIFY(writeFile(path, R"({"type":"tsproj","version":2,"models":[
        {"name":"a"},{"name":"b","color":"#123456"},{"name":"c","color":""}]})"));
    prompts::ScriptedPrompts p;
    // One answer is enough: the page is still empty, so there is nothing unsaved to ask about
    // before the file dialog.
    p.answerText(path);
    clickButton(f, kLoadProject);
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const QList<BoxModel> &models = f.page->modelList();
    QCOMPARE(models.size(), 3);
    QCOMPARE(models[0].color, palette[0]);
    QCOMPARE(models[1].color, QColor(QStringLiteral("#123456")));
    // The palette index is the position in the file, not a count of the models that lack a colour.
    // The second model brings its own colour but still uses up position 1, so the third gets entry
    // 2 and not entry 1.
    QCOMPARE(models[2].color, palette[2]);
}

void TestEnclosureFiles::newerFormatWarnsAndLoads()
{
    Fixture f;
    prompts::ScriptedPrompts p;
    // The macro has to expand to a string literal, because it is joined with the file name at
    // compile time.
    p.answerText(QStringLiteral(QARVEL_TEST_DATA "/newer_format_v4.tsproj"));
    p.answer(QMessageBox::Ok);
    clickButton(f, kLoadProject);
    // The warning comes after the file is chosen and does not stop the load: both models are on
    // the page afterwards.
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[1].kind, prompts::Kind::Warning);
    QCOMPARE(p.asked()[1].title, QStringLiteral("Newer file format"));
    QCOMPARE(p.asked()[1].text,
             QStringLiteral("This file was saved by a newer Qarvel (format v4; this build reads "
                            "v3). Unknown settings were ignored."));
    QCOMPARE(f.page->modelList().size(), 2);
    QCOMPARE(f.page->modelList()[0].name, QStringLiteral("Front L"));
    // QCOMPARE wants both sides to be of one type, and encType is held as an int, hence the cast
    // of the enumerator.
    QCOMPARE(f.page->modelList()[0].encType, int(BoxModel::Bandpass6));
}

void TestEnclosureFiles::badFilesAreRejectedAndChangeNothing_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    // Compared as a prefix, so a row can leave out the parser's own wording after "Not valid JSON:
    // ".
    QTest::addColumn<QString>("message");
    QTest::newRow("model: project file")
        << false << QByteArray(R"({"type":"tsproj","models":[]})") << "Not a valid .tsbox file.";
    // The type is right here but the "model" object is missing, so checking the type alone would
    // not be enough to refuse this file.
    QTest::newRow("model: no payload")
        << false << QByteArray(R"({"type":"tsbox","version":2})") << "Not a valid .tsbox file.";
    QTest::newRow("model: invalid JSON")
        << false << QByteArray("{\"type\": \"tsbox\",") << "Not valid JSON: unterminated object";
    QTest::newRow("model: missing file") << false << QByteArray() << "Cannot open file.";
    QTest::newRow("project: model file")
        << true << QByteArray(R"({"type":"tsbox","model":{}})") << "Not a valid .tsproj file.";
    QTest::newRow("project: models not an array")
        << true << QByteArray(R"({"type":"tsproj","models":{}})") << "Not a valid .tsproj file.";
    QTest::newRow("project: invalid JSON") << true << QByteArray("[1,") << "Not valid JSON: ";
    QTest::newRow("project: missing file") << true << QByteArray() << "Cannot open file.";
}

void TestEnclosureFiles::badFilesAreRejectedAndChangeNothing()
{
    QFETCH(bool, project);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    f.page->addDriverModel(f.idA);
    // The state is recorded before the load in three parts, saved keys, current index and plotted
    // models, because a refused file must disturb none of them.
    const QJsonArray before = savedKeys(f.page->modelList());
    const int current = f.page->currentModelIndex();
    const QList<BoxModel> plotted = f.page->plottedModels();
    // Nothing unsaved: the load goes straight to the file dialog.
    f.page->document()->markSaved();

    const QString path =
        f.dir.filePath(project ? QStringLiteral("bad.tsproj") : QStringLiteral("bad.tsbox"));
    // Rows without bytes write nothing, so the page is given a path where no file exists.
    if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    prompts::ScriptedPrompts p;
    p.answerText(path);
    clickButton(f, project ? kLoadProject : kLoadModel);

    // The file dialog and the error, nothing else. No answer is queued for the error, since it is
    // only shown and has no choice to make.
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[1].kind, prompts::Kind::Critical);
    QCOMPARE(p.asked()[1].title, QStringLiteral("Load error"));
    QVERIFY2(p.asked()[1].text.startsWith(message), qPrintable(p.asked()[1].text));
    QCOMPARE(savedKeys(f.page->modelList()), before);
    QCOMPARE(f.page->currentModelIndex(), current);
    QCOMPARE(f.page->plottedModels().size(), plotted.size());
    QVERIFY(statusLabel(f)->text().isEmpty());
}

void TestEnclosureFiles::unwritablePathReportsSaveError_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("model") << kSaveModel;
    QTest::newRow("project") << kSaveProject;
}

void TestEnclosureFiles::unwritablePathReportsSaveError()
{
    QFETCH(QString, button);
    Fixture f;
    f.page->addDriverModel(f.idA);
    // A folder that does not exist: the file cannot be created.
    const QString path = f.dir.filePath(QStringLiteral("missing/folder/out.file"));
    prompts::ScriptedPrompts p;
    p.answerText(path);
    clickButton(f, button);
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[1].kind, prompts::Kind::Critical);
    QCOMPARE(p.asked()[1].title, QStringLiteral("Save error"));
    QCOMPARE(p.asked()[1].text, QStringLiteral("Cannot open file for writing."));
    QVERIFY(!QFile::exists(path));
    // The label stays empty, so a failed save does not leave a "Saved" message next to the error.
    QVERIFY(statusLabel(f)->text().isEmpty());
}

void TestEnclosureFiles::statusShowsNamesAsPlainText()
{
    Fixture f;
    BoxModel m = busyModel();
    m.name = QStringLiteral("<b>bold</b>");
    loadModelThroughPage(f, m, f.dir.filePath(QStringLiteral("markup.tsbox")));
    QCOMPARE(statusLabel(f)->text(), QStringLiteral("Loaded: <b>bold</b>"));
    // A QLabel left at its automatic text format would take this name for rich text and show it in
    // bold without the tags. The name comes from a file, so the format has to be fixed to plain
    // text.
    QCOMPARE(statusLabel(f)->textFormat(), Qt::PlainText);
}

void TestEnclosureFiles::shortcutsSaveAndLoadProject()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->document()->markSaved(); // nothing unsaved: Ctrl+O goes straight to the dialog
    f.page->show();
    f.page->activateWindow();
    // Qt gives shortcuts only to the active window, so the key presses must wait for it. They are
    // sent to the model list to show that the shortcuts also work while a child of the page has
    // the focus.
    QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
    QWidget *inside = f.child<QWidget>("encModelList");
    inside->setFocus();

    prompts::ScriptedPrompts p;
    QTest::keyClick(inside, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(inside, Qt::Key_O, Qt::ControlModifier);
    // Marking the document as saved gives it no file, so Ctrl+S still has to ask for a name.
    // Without answers both dialogs are cancelled: nothing is written or loaded.
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[0].title, QStringLiteral("Save Project"));
    QCOMPARE(p.asked()[1].title, QStringLiteral("Load Project"));
}

// After the first save, or a load, Save writes to the project's file without asking; Save As
// asks, starting at that file; undoing a load gives the previous file back, so that Save never
// writes the models of before the load into the loaded file.
void TestEnclosureFiles::saveWritesToTheProjectFile()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    const QString first = f.dir.filePath(QStringLiteral("first.tsproj"));
    {
        prompts::ScriptedPrompts p;
        p.answerText(first);
        clickButton(f, kSaveProject);
        QCOMPARE(p.asked().size(), 1);
    }
    QCOMPARE(f.page->document()->projectPath(), first);

    f.page->addDriverModel(f.idB);
    {
        prompts::ScriptedPrompts p; // no answers: any dialog would cancel the save
        clickButton(f, kSaveProject);
        QVERIFY(p.asked().isEmpty());
    }
    QVERIFY(!f.page->document()->isModified());
    // Reads the file itself, because the cleared modified flag alone would not show that the
    // second model was written.
    QCOMPARE(boxmodelio::loadTsprojFile(first).models.size(), 2);

    const QString second = f.dir.filePath(QStringLiteral("second.tsproj"));
    {
        prompts::ScriptedPrompts p;
        p.answerText(second);
        f.child<QPushButton>("encSaveProjectAs")->click();
        QCOMPARE(p.asked().size(), 1);
        // Save As proposes the full path of the current project file, not just its folder.
        QCOMPARE(p.asked()[0].text, first);
    }
    QCOMPARE(f.page->document()->projectPath(), second);

    // Loading the first project makes it the file; undoing the load gives the second back.
    {
        // No Discard is queued: Save As has just written everything, so the load goes straight to
        // the file dialog.
        prompts::ScriptedPrompts p;
        p.answerText(first);
        clickButton(f, kLoadProject);
    }
    QCOMPARE(f.page->document()->projectPath(), first);
    // The load is one undo step that carries the file path along with the models, so a single undo
    // brings back both.
    f.page->document()->undoStack()->undo();
    QCOMPARE(f.page->document()->projectPath(), second);
}

void TestEnclosureFiles::dialogsStartInTheLastFolder()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("boxes")));
    const QString folder = f.dir.filePath(QStringLiteral("boxes"));
    {
        prompts::ScriptedPrompts p;
        p.answerText(folder + QStringLiteral("/woofer.tsbox"));
        clickButton(f, kSaveModel);
    }
    f.page->document()->markSaved(); // nothing unsaved: Load Project goes straight to its dialog
    prompts::ScriptedPrompts p;
    // The folder is shared between the actions: saving a model sets the start for loading models
    // and projects alike. Cancelling the first of these dialogs leaves it as it was for the
    // second.
    clickButton(f, kLoadModel);
    clickButton(f, kLoadProject);
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[0].text, folder);
    QCOMPARE(p.asked()[1].text, folder);
}

void TestEnclosureFiles::exportPdfPassesPageSettings()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    f.box("encPower0")->setValue(100);

    QList<int> ticked;
    // The runner stands in for the selection dialog, which would otherwise wait for a user. It is
    // shared by the whole program and this one refers to a local variable, so the previous runner
    // must be put back before the test ends. That is done right after the click, ahead of any
    // check that could leave the function early.
    const PdfReport::DialogRunner previous =
        PdfReport::setDialogRunner([&ticked](ReportSelectionDialog &d) {
            ticked = d.chosenIndices();
            return int(QDialog::Accepted);
        });
    const QString path = f.dir.filePath(QStringLiteral("page.pdf"));
    prompts::ScriptedPrompts p;
    p.answerText(path);
    // Answers the message that reports the finished export. The selection dialog takes nothing
    // from this script, so the record holds two requests, not three.
    p.answer(QMessageBox::Ok);
    clickButton(f, kExportPdf);
    PdfReport::setDialogRunner(previous);

    // The runner accepts the dialog untouched, so this shows that both models are ticked from the
    // start.
    QCOMPARE(ticked, QList<int>({0, 1}));
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[0].text, QDir::homePath() + QStringLiteral("/2x_Acme-Brand.pdf"));
    QCOMPARE(p.asked()[1].title, QStringLiteral("PDF Export"));
    QCOMPARE(p.asked()[1].text, QStringLiteral("Report exported to page.pdf"));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");

    // The tables were computed for the page's applied power (one driver each: the total).
    QProcess text;
    // The final dash sends the text to standard output. The layout option keeps a table row on one
    // line, so the label and the values of both models can be matched together.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waiting also fails when the program could not be started. The test is then skipped at this
    // point, after the checks on the dialogs and the file header have already run.
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        QSKIP("pdftotext is not available");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(out.contains(QStringLiteral("2x_Acme-Brand")));
    // One value is expected for each of the two models. Each has one driver, so the total equals
    // the 100 set on the page.
    QVERIFY(
        QRegularExpression(QStringLiteral("Applied power, total \\(W\\)\\s+100\\.00\\s+100\\.00"))
            .match(out)
            .hasMatch());
}

// Supplies a main function with the application object that widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestEnclosureFiles)
#include "tst_enclosure_files.moc"
