#pragma once

#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every modal question the program asks goes through these functions. By default they open the
// real Qt dialogs; a test installs a handler (usually through ScriptedPrompts) that answers
// without a modal loop and records what was asked.
namespace prompts {

enum class Kind {
    Question,
    Warning,
    Critical,
    Information,
    OpenFileName,
    SaveFileName,
    Text,
    Item,
    Color,
};

// One question as it would be shown. `text` is the message, the input label or empty; for file
// dialogs `title` is the caption, `text` the start folder or file and `filter` the name filter.
struct Request
{
    Kind kind = Kind::Information;
    QWidget *parent = nullptr;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString filter;
    QString initialText; // getText's pre-filled text, getItem's current item
    QStringList items;
    bool editable = false; // getItem: the user may type an item of their own
    QColor initialColor;
    // Message boxes: buttons shown with words of their own ("Restore" on Yes).
    QList<QPair<QMessageBox::StandardButton, QString>> buttonLabels;
};

// The answer: the button pressed (message boxes), the text, file name or item chosen, or the
// colour. `accepted` is false when the user cancelled an input, file or colour dialog.
struct Reply
{
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    QString text;
    QColor color;
    bool accepted = true;
};

using Handler = std::function<Reply(const Request &)>;

// Installs a handler for every later prompt and returns the one it replaces; an empty handler
// restores the real dialogs.
Handler setHandler(Handler handler);

QMessageBox::StandardButton
question(QWidget *parent, const QString &title, const QString &text,
         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// The same question with some buttons relabelled; the answer is still the standard button.
QMessageBox::StandardButton
question(QWidget *parent, const QString &title, const QString &text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
         const QList<QPair<QMessageBox::StandardButton, QString>> &buttonLabels);
void warning(QWidget *parent, const QString &title, const QString &text);
void critical(QWidget *parent, const QString &title, const QString &text);
void information(QWidget *parent, const QString &title, const QString &text);

// Empty when the user cancelled.
QString openFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                     const QString &filter = QString());
QString saveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                     const QString &filter = QString());

// `ok` (optional) tells whether the user confirmed.
QString getText(QWidget *parent, const QString &title, const QString &label,
                const QString &text = QString(), bool *ok = nullptr);
QString getItem(QWidget *parent, const QString &title, const QString &label,
                const QStringList &items, int current = 0, bool editable = false,
                bool *ok = nullptr);
// An invalid colour when the user cancelled.
QColor getColor(const QColor &initial, QWidget *parent, const QString &title);

// Scripted answers for tests: installs itself for its lifetime (restoring the handler it
// replaced when it goes), answers prompts from a queue in
// order and records every request. With the queue empty, a prompt is answered as if cancelled
// (Cancel, or No/Ok when the box has no Cancel button; an empty text; an invalid colour).
class ScriptedPrompts
{
public:
    ScriptedPrompts();
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts &) = delete;
    ScriptedPrompts &operator=(const ScriptedPrompts &) = delete;

    void answer(QMessageBox::StandardButton button);
    void answerText(const QString &text); // also file names and items
    void answerColor(const QColor &color);
    void cancel();

    const QList<Request> &asked() const { return requests; }
    int pending() const { return int(replies.size()); }
    void clearAsked() { requests.clear(); }

private:
    Reply next(const Request &request);

    Handler previous;
    QList<Reply> replies;
    QList<Request> requests;
};

} // namespace prompts
