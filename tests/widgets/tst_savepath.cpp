/*
 * Checks that withDefaultSuffix adds the given suffix only to a file name that has none, and
 * leaves an empty path, meaning a cancelled dialog, empty.
 */
#include "widgets/savepath.h"

#include <QTest>

class TestSavePath : public QObject
{
    Q_OBJECT
private slots:
    void suffix_data();
    void suffix();
};

void TestSavePath::suffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("bare name") << "/home/a/sub"
                               << "/home/a/sub.tsbox";
    QTest::newRow("own extension") << "/home/a/sub.tsbox"
                                   << "/home/a/sub.tsbox";
    QTest::newRow("other extension kept") << "/home/a/sub.json"
                                          << "/home/a/sub.json";
    // Only the last path component counts: the dot in "a.b" is not an extension, so "sub" still
    // gains ".tsbox".
    QTest::newRow("dot in a folder name") << "/home/a.b/sub"
                                          << "/home/a.b/sub.tsbox";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestSavePath::suffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(withDefaultSuffix(typed, QStringLiteral("tsbox")), saved);
}

// Pure string work, so no application object is created.
QTEST_APPLESS_MAIN(TestSavePath)
#include "tst_savepath.moc"
