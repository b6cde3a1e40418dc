/*
 * Checks the prompts functions against two kinds of answer: replies scripted through a
 * ScriptedPrompts object, and a real modal message box that a timer clicks. A script serves the
 * calls made while it is in scope without being passed to them, so each scripted test creates it
 * before the first prompt. The returned values show how replies are converted, and the recorded
 * requests show what the user would have been asked.
 */
#include "widgets/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace prompts;

class TestPrompts : public QObject
{
    Q_OBJECT
private slots:
    void answersInOrderAndRecordsRequests();
    void emptyQueueAnswersAsCancelled_data();
    void emptyQueueAnswersAsCancelled();
    void cancelledInputsReportNotOk();
    void handlerIsRemovedWithTheScript();
    void realMessageBoxShowsPlainText();
};

void TestPrompts::answersInOrderAndRecordsRequests()
{
    ScriptedPrompts script;
    // Replies are used up in the order of the calls below, so the two sequences must match.
    // answerText serves three kinds of prompt here: a file name, free text and a list item.
    script.answer(QMessageBox::Yes);
    script.answerText(QStringLiteral("/tmp/a.tsproj"));
    script.answerText(QStringLiteral("Sub 2"));
    script.answerText(QStringLiteral("Vented"));
    script.answerColor(QColor(Qt::red));

    QCOMPARE(question(nullptr, QStringLiteral("T"), QStringLiteral("Sure?")), QMessageBox::Yes);
    QCOMPARE(saveFileName(nullptr, QStringLiteral("Save"), QStringLiteral("/tmp"),
                          QStringLiteral("Projects (*.tsproj)")),
             QStringLiteral("/tmp/a.tsproj"));
    // Starts false, so the true checked below must have been written by getText.
    bool ok = false;
    QCOMPARE(getText(nullptr, QStringLiteral("Rename"), QStringLiteral("Name:"),
                     QStringLiteral("Sub 1"), &ok),
             QStringLiteral("Sub 2"));
    QVERIFY(ok);
    QCOMPARE(getItem(nullptr, QStringLiteral("Type"), QStringLiteral("Box:"),
                     {QStringLiteral("Sealed"), QStringLiteral("Vented")}, 0, false, &ok),
             QStringLiteral("Vented"));
    QVERIFY(ok);
    QCOMPARE(getColor(QColor(Qt::blue), nullptr, QStringLiteral("Colour")), QColor(Qt::red));
    QCOMPARE(script.pending(), 0);

    const QList<Request> &asked = script.asked();
    QCOMPARE(asked.size(), 5);
    QCOMPARE(asked[0].kind, Kind::Question);
    QCOMPARE(asked[0].text, QStringLiteral("Sure?"));
    QCOMPARE(asked[1].kind, Kind::SaveFileName);
    QCOMPARE(asked[1].filter, QStringLiteral("Projects (*.tsproj)"));
    QCOMPARE(asked[2].initialText, QStringLiteral("Sub 1"));
    QCOMPARE(asked[3].items.size(), 2);
    QCOMPARE(asked[4].initialColor, QColor(Qt::blue));
}

void TestPrompts::emptyQueueAnswersAsCancelled_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("expected");
    // With nothing queued, Cancel is preferred when offered, then No; a box with Ok alone can only
    // return Ok. The flags travel as int and are cast back to StandardButtons in the test.
    QTest::newRow("yes/no") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("yes/no/cancel") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                   << int(QMessageBox::Cancel);
    QTest::newRow("ok") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
}

void TestPrompts::emptyQueueAnswersAsCancelled()
{
    QFETCH(int, buttons);
    QFETCH(int, expected);
    ScriptedPrompts script;
    QCOMPARE(int(question(nullptr, QString(), QString(), QMessageBox::StandardButtons(buttons))),
             expected);
    QCOMPARE(script.asked().size(), 1);
}

void TestPrompts::cancelledInputsReportNotOk()
{
    ScriptedPrompts script;
    // One cancel() precedes three prompts and no other reply is queued, so each must look
    // cancelled: a null-like empty string or an invalid colour, not the initial "old" or blue.
    script.cancel();
    bool ok = true;
    QCOMPARE(getText(nullptr, QString(), QString(), QStringLiteral("old"), &ok), QString());
    QVERIFY(!ok);
    QCOMPARE(openFileName(nullptr, QString()), QString());
    QVERIFY(!getColor(QColor(Qt::blue), nullptr, QString()).isValid());
    script.cancel();
    QCOMPARE(question(nullptr, QString(), QString()), QMessageBox::No);
}

void TestPrompts::handlerIsRemovedWithTheScript()
{
    ScriptedPrompts outer;
    {
        ScriptedPrompts inner;
        inner.answer(QMessageBox::Yes);
        QCOMPARE(question(nullptr, QString(), QString()), QMessageBox::Yes);
        // The inner script took the request alone; the outer one must not record it as well.
        QVERIFY(outer.asked().isEmpty());
    }
    // The outer script answers again once the inner one is gone.
    warning(nullptr, QStringLiteral("W"), QStringLiteral("careful"));
    QCOMPARE(outer.asked().size(), 1);
    QCOMPARE(outer.asked().first().kind, Kind::Warning);
}

// Names typed by the user end up in messages; markup in them must be shown, not rendered.
void TestPrompts::realMessageBoxShowsPlainText()
{
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    // Must be armed before question(), which blocks in its own event loop. The timer fires inside
    // that loop, and the click on No ends it, so the captured locals are still alive.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    const QString text = QStringLiteral("Permanently delete  <b>Acme</b> <i>W8?");
    QCOMPARE(question(nullptr, QStringLiteral("Delete driver"), text), QMessageBox::No);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
}

// Message boxes need the full QApplication that this macro creates.
QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
