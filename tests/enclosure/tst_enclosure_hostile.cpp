#include "support/faults.h"
#include "tst_enclosure_support.h"

#include "enclosure/enclosuredocument.h"
#include "widgets/prompts.h"

#include <QTabWidget>

// Project files far outside what the page writes, opened through its own file action and
// drawn: a clear "Load error", or models the page shows on every plot tab without crashing.
class TestEnclosureHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileProject_data();
    void hostileProject();
};

void TestEnclosureHostile::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnclosureHostile::hostileProject_data()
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

void TestEnclosureHostile::hostileProject()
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

QTEST_MAIN(TestEnclosureHostile)
#include "tst_enclosure_hostile.moc"
