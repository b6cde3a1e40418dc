/*
 * Turns the arguments of each prompt function into a Request and passes it to ask(), which gives
 * it to the installed handler or, when there is none, to realDialog(). The Reply comes back the
 * same way and is reduced to a button, a text or a colour, empty or invalid after a cancelled
 * input. The handler is one static shared by all callers. ScriptedPrompts puts its own next()
 * there and restores the former handler at its end, so nested instances must end in reverse order
 * of creation.
 */
#include "widgets/prompts.h"

#include "widgets/lastfolder.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>

#include <utility>

namespace prompts {
namespace {

// Returned by reference so that setHandler can swap it in place; as a local static it exists from
// its first use, whatever the order of static initialisation.
Handler &installedHandler()
{
    static Handler handler;
    return handler;
}

// Messages are plain text: they often carry names the user typed or file names, which must never
// be interpreted as markup.
QMessageBox::StandardButton showBox(const Request &r)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (r.kind) {
    case Kind::Question:
        icon = QMessageBox::Question;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Critical:
        icon = QMessageBox::Critical;
        break;
    default:
        break;
    }
    QMessageBox box(icon, r.title, r.text, r.buttons, r.parent);
    box.setTextFormat(Qt::PlainText);
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    for (const auto &[button, label] : r.buttonLabels) {
        // button() gives null for a label whose button is not in the box; such a label is skipped.
        if (QAbstractButton *b = box.button(button))
            b->setText(label);
    }
    const int result = box.exec();
    // The box's own record of the button comes first; exec()'s result serves only when it has
    // none.
    return box.clickedButton() ? box.standardButton(box.clickedButton())
                               : QMessageBox::StandardButton(result);
}

Reply realDialog(const Request &r)
{
    // `accepted` starts as true and stays so for message boxes, whose answer is the button alone.
    Reply reply;
    switch (r.kind) {
    case Kind::Question:
    case Kind::Warning:
    case Kind::Critical:
    case Kind::Information:
        reply.button = showBox(r);
        break;
    case Kind::OpenFileName:
        reply.text = QFileDialog::getOpenFileName(r.parent, r.title, r.text, r.filter);
        // A cancelled file dialog returns an empty string, which is the only sign of it.
        reply.accepted = !reply.text.isEmpty();
        break;
    case Kind::SaveFileName:
        reply.text = QFileDialog::getSaveFileName(r.parent, r.title, r.text, r.filter);
        reply.accepted = !reply.text.isEmpty();
        break;
    case Kind::Text:
        reply.text = QInputDialog::getText(r.parent, r.title, r.text, QLineEdit::Normal,
                                           r.initialText, &reply.accepted);
        break;
    case Kind::Item: {
        // indexOf gives -1 for a text that is not in the list, which becomes the first entry.
        const int current = qMax(0, int(r.items.indexOf(r.initialText)));
        reply.text = QInputDialog::getItem(r.parent, r.title, r.text, r.items, current, r.editable,
                                           &reply.accepted);
        break;
    }
    case Kind::Color:
        reply.color = QColorDialog::getColor(r.initialColor, r.parent, r.title);
        reply.accepted = reply.color.isValid();
        break;
    }
    return reply;
}

Reply ask(const Request &r)
{
    const Handler &handler = installedHandler();
    return handler ? handler(r) : realDialog(r);
}

Request messageRequest(Kind kind, QWidget *parent, const QString &title, const QString &text)
{
    Request r;
    r.kind = kind;
    r.parent = parent;
    r.title = title;
    r.text = text;
    return r;
}

} // namespace

Handler setHandler(Handler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    Request r = messageRequest(Kind::Question, parent, title, text);
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return ask(r).button;
}

QMessageBox::StandardButton
question(QWidget *parent, const QString &title, const QString &text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
         const QList<QPair<QMessageBox::StandardButton, QString>> &buttonLabels)
{
    Request r = messageRequest(Kind::Question, parent, title, text);
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.buttonLabels = buttonLabels;
    return ask(r).button;
}

void warning(QWidget *parent, const QString &title, const QString &text)
{
    ask(messageRequest(Kind::Warning, parent, title, text));
}

void critical(QWidget *parent, const QString &title, const QString &text)
{
    ask(messageRequest(Kind::Critical, parent, title, text));
}

void information(QWidget *parent, const QString &title, const QString &text)
{
    ask(messageRequest(Kind::Information, parent, title, text));
}

QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                     const QString &filter)
{
    Request r = messageRequest(Kind::OpenFileName, parent, caption, dir);
    r.filter = filter;
    const Reply reply = ask(r);
    // A handler can accept with an empty text, for instance after answerText(""); that counts as
    // cancelled too, and the remembered folder stays as it was.
    if (!reply.accepted || reply.text.isEmpty())
        return QString();
    lastfolder::remember(reply.text);
    return reply.text;
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                     const QString &filter)
{
    Request r = messageRequest(Kind::SaveFileName, parent, caption, dir);
    r.filter = filter;
    const Reply reply = ask(r);
    if (!reply.accepted || reply.text.isEmpty())
        return QString();
    lastfolder::remember(reply.text);
    return reply.text;
}

QString getText(QWidget *parent, const QString &title, const QString &label, const QString &text,
                bool *ok)
{
    Request r = messageRequest(Kind::Text, parent, title, label);
    r.initialText = text;
    const Reply reply = ask(r);
    if (ok)
        *ok = reply.accepted;
    return reply.accepted ? reply.text : QString();
}

QString getItem(QWidget *parent, const QString &title, const QString &label,
                const QStringList &items, int current, bool editable, bool *ok)
{
    Request r = messageRequest(Kind::Item, parent, title, label);
    r.items = items;
    // The index travels as the item's text. value() gives an empty string for an index out of
    // range, so realDialog then normally starts at the first entry.
    r.initialText = items.value(current);
    r.editable = editable;
    const Reply reply = ask(r);
    if (ok)
        *ok = reply.accepted;
    // Qt hands back the preselected item when the user cancels, so the flag decides and not the
    // text.
    return reply.accepted ? reply.text : QString();
}

QColor getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    Request r = messageRequest(Kind::Color, parent, title, QString());
    r.initialColor = initial;
    const Reply reply = ask(r);
    return reply.accepted ? reply.color : QColor();
}

// The handler holds `this`, so the object must stay at one address while it is installed.
ScriptedPrompts::ScriptedPrompts()
    : previous(setHandler([this](const Request &r) { return next(r); }))
{}

ScriptedPrompts::~ScriptedPrompts()
{
    setHandler(std::move(previous));
}

void ScriptedPrompts::answer(QMessageBox::StandardButton button)
{
    Reply r;
    r.button = button;
    // Marks Cancel as not accepted, so next() treats it like cancel().
    r.accepted = button != QMessageBox::Cancel;
    replies.append(r);
}

void ScriptedPrompts::answerText(const QString &text)
{
    Reply r;
    r.text = text;
    // Lets a text that meets a message box answer it with Ok; `accepted` keeps its default of
    // true.
    r.button = QMessageBox::Ok;
    replies.append(r);
}

void ScriptedPrompts::answerColor(const QColor &color)
{
    Reply r;
    r.color = color;
    r.button = QMessageBox::Ok;
    replies.append(r);
}

void ScriptedPrompts::cancel()
{
    Reply r;
    r.button = QMessageBox::Cancel;
    r.accepted = false;
    replies.append(r);
}

Reply ScriptedPrompts::next(const Request &request)
{
    // Recorded before an answer is looked for, so prompts that find the queue empty are listed as
    // well. The copy holds the bare parent pointer, which is valid only while that widget lives.
    requests.append(request);
    if (!replies.isEmpty()) {
        // Replies go out in the order queued, without a check that they suit the kind of prompt: a
        // button queued where a file name is asked arrives as an empty text and reads as
        // cancelled. A cancel() that meets a Yes/No question comes out as No, and one that meets
        // an Ok-only question as Ok.
        Reply r = replies.takeFirst();
        // A cancelled message box answers with its own escape button.
        if (!r.accepted && request.kind == Kind::Question &&
            !request.buttons.testFlag(QMessageBox::Cancel))
            r.button =
                request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        return r;
    }
    // Input, file and colour requests keep the default Ok in `buttons` and so get Ok here; for
    // them `accepted` = false is what counts.
    Reply cancelled;
    cancelled.accepted = false;
    if (request.buttons.testFlag(QMessageBox::Cancel))
        cancelled.button = QMessageBox::Cancel;
    else if (request.buttons.testFlag(QMessageBox::No))
        cancelled.button = QMessageBox::No;
    else
        cancelled.button = QMessageBox::Ok;
    return cancelled;
}

} // namespace prompts
