// The page's history without the page: Undo and Redo name the step they take back or do again
// and follow the document's stack, with their keys; the recent-files entries name the file first.

#include "enclosure/enclosuredocument.h"
#include "enclosure/history.h"
#include "enclosure/modelactions.h"
#include "enclosure/recentfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

// Drives a History and a ModelActions that share nothing but one EnclosureDocument, so the undo
// and redo actions can learn of each step only through the document's own stack. The recent-files
// half needs no document: paths go in through recentfiles::remember and come back from the static
// History::recentEntries.
class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test runs init before each test function, so the recent-files test can count on exactly
    // the two entries it adds.
    void init() { QSettings().clear(); }
    void actionsNameTheStep();
    void recentEntriesNameFileThenFolder();
};

void TestHistory::actionsNameTheStep()
{
    EnclosureDocument doc;
    ModelActions actions(&doc, nullptr);
    History history(&doc);
    QAction *undo = history.undoAction();
    QAction *redo = history.redoAction();
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    // The lists are compared in order, so Ctrl+Shift+Z has to stay first; Qt takes the first
    // shortcut as the primary one.
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                     QKeySequence(QStringLiteral("Ctrl+Y"))}));
    QCOMPARE(undo->shortcutContext(), Qt::WindowShortcut);

    // Adding and then removing leaves an empty document with two steps. One undo brings the count
    // to 1, with Add model next to undo and Remove model next to redo; the redo returns it to 0.
    actions.add();
    actions.remove();
    QCOMPARE(undo->text(), QStringLiteral("Undo Remove model"));
    undo->trigger();
    QCOMPARE(doc.count(), 1);
    QCOMPARE(undo->text(), QStringLiteral("Undo Add model"));
    QCOMPARE(redo->text(), QStringLiteral("Redo Remove model"));
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QCOMPARE(doc.count(), 0);
}

// Newest first; the folder tells two files of one name apart.
void TestHistory::recentEntriesNameFileThenFolder()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.tsproj"));
    // Neither file is created, so an entry must not depend on the file being on disk.
    const QString b = dir.filePath(QStringLiteral("sub/a.tsproj"));
    recentfiles::remember(a);
    recentfiles::remember(b);
    const QList<History::RecentEntry> entries = History::recentEntries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].path, QFileInfo(b).absoluteFilePath());
    QCOMPARE(entries[0].text, QStringLiteral("a.tsproj  \u2014  ") +
                                  QDir::toNativeSeparators(QFileInfo(b).absolutePath()));
    QCOMPARE(entries[1].text, QStringLiteral("a.tsproj  \u2014  ") +
                                  QDir::toNativeSeparators(QFileInfo(a).absolutePath()));
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
