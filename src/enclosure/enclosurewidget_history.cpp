// The page's history and recent files: edits turned into undoable steps, the Undo/Redo buttons
// and keys over the document's undo stack, and the menu of the files opened or saved last.

#include "enclosure/enclosurewidget.h"

#include "enclosure/enclosurecommands.h"
#include "enclosure/modelnames.h"
#include "enclosure/recentfiles.h"
#include "widgets/stylerole.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// A button whose text, when the panel is narrower than the text, ends in "…" instead of being
// cut at both edges; text() and the tooltip keep the whole action name.
class ElidingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        option.text = option.fontMetrics.elidedText(text(), Qt::ElideRight, room.width());
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};

// A button that mirrors an action: its text ("Undo Remove model"), its state and its click.
QPushButton *mkActionButton(QAction *action, const char *name, QWidget *parent)
{
    auto *button = new ElidingButton(action->text(), parent);
    button->setObjectName(QString::fromLatin1(name));
    stylerole::setRole(button, "tool");
    // Long action names must not widen the panel; the tooltip shows the whole text.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setMinimumWidth(40);
    const auto sync = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->text() + QStringLiteral("  (") +
                           action->shortcut().toString(QKeySequence::NativeText) +
                           QLatin1Char(')'));
        button->setEnabled(action->isEnabled());
    };
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

} // namespace

void EnclosureWidget::commitEdit(const BoxModel &edited, const QString &action)
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    BoxModel m = edited;
    refreshAutoName(m);
    // An automatic name that another model already shows is numbered, so the two stay apart.
    if (m.autoName)
        m.name = modelnames::numbered(m.name, modelnames::namesOf(doc->models(), index));
    const QStringList keys = enclosurecommands::changedKeys(doc->at(index), m);
    if (keys.isEmpty()) {
        // Nothing the file would hold changed: no step, but the derived block is refreshed.
        doc->setModelAt(index, m);
        return;
    }
    // A plain parameter edit is named after its field and merges with the next edit of it.
    if (action.isEmpty())
        doc->undoStack()->push(new EditModelCommand(
            doc, index, m, enclosurecommands::editText(keys), keys.join(QLatin1Char(','))));
    else
        doc->undoStack()->push(new EditModelCommand(doc, index, m, action));
}

QWidget *EnclosureWidget::buildHistoryRow(QWidget *parent)
{
    QUndoStack *stack = doc->undoStack();
    QAction *undo = stack->createUndoAction(this, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("encUndoAction"));
    undo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Z"))});
    undo->setWhatsThis(QStringLiteral("Undo the last change"));
    QAction *redo = stack->createRedoAction(this, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("encRedoAction"));
    redo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    redo->setWhatsThis(QStringLiteral("Redo the change undone last"));
    // Active anywhere in the window while the page is shown (a hidden page takes no keys).
    for (QAction *action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    auto *row = new QWidget(parent);
    // One above the other, each as wide as the panel: an action name such as "Undo Edit radiator
    // added mass" needs the whole width to be read.
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(mkActionButton(undo, "encUndoButton", row));
    layout->addWidget(mkActionButton(redo, "encRedoButton", row));
    return row;
}

QPushButton *EnclosureWidget::buildRecentButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Recent Files  \u25be"), parent);
    button->setObjectName(QStringLiteral("encRecentButton"));
    stylerole::setRole(button, "tool");
    button->setToolTip(QStringLiteral("Projects and models opened or saved last (Ctrl+Shift+O)"));
    recentMenu = new QMenu(button);
    recentMenu->setObjectName(QStringLiteral("encRecentMenu"));
    button->setMenu(recentMenu);
    connect(recentMenu, &QMenu::aboutToShow, this, &EnclosureWidget::rebuildRecentMenu);
    rebuildRecentMenu();

    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+O")), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setWhatsThis(QStringLiteral("Recent files"));
    connect(shortcut, &QShortcut::activated, button, &QPushButton::showMenu);
    return button;
}

void EnclosureWidget::rebuildRecentMenu()
{
    recentMenu->clear();
    const QStringList paths = recentfiles::load();
    if (paths.isEmpty()) {
        recentMenu->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
        return;
    }
    for (const QString &path : paths) {
        // The file name first; the folder tells two files of one name apart.
        const QFileInfo info(path);
        const QString text = info.fileName() + QStringLiteral("  \u2014  ") +
                             QDir::toNativeSeparators(info.absolutePath());
        QAction *action = recentMenu->addAction(text);
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
}
