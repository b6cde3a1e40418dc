#include "enclosure/leftpanel.h"

#include "enclosure/driverbinding.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/filessection.h"
#include "enclosure/modellistpanel.h"
#include "widgets/stylerole.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

using namespace enclosureui;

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

QLabel *mkStatusLabel(const char *name, const char *status, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    stylerole::setRole(label, "caption");
    stylerole::setStatus(label, status);
    return label;
}

} // namespace

LeftPanel::LeftPanel(QAction *undo, QAction *redo, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encLeftPanel"));
    setMinimumWidth(150);
    // Wide enough for long model names when the user drags the splitter.
    setMaximumWidth(640);
    models = new ModelListPanel(this);
    filesSection = new FilesSection(this);
    errorLabel = mkStatusLabel("encErrorLabel", "error", this);
    warningLabel = mkStatusLabel("encWarningLabel", "warn", this);
    warningLabel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(models, 1);
    layout->addWidget(buildHistoryRow(undo, redo));
    layout->addWidget(buildFinderButton());
    layout->addWidget(mkHorizontalRule(this));
    layout->addWidget(filesSection);
    layout->addWidget(mkHorizontalRule(this));
    layout->addWidget(buildRecentButton());
    layout->addStretch();
    layout->addWidget(errorLabel);
    layout->addWidget(warningLabel);
}

QWidget *LeftPanel::buildHistoryRow(QAction *undo, QAction *redo)
{
    auto *row = new QWidget(this);
    // One above the other, each as wide as the panel: an action name such as "Undo Edit radiator
    // added mass" needs the whole width to be read.
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(mkActionButton(undo, "encUndoButton", row));
    layout->addWidget(mkActionButton(redo, "encRedoButton", row));
    return row;
}

QWidget *LeftPanel::buildFinderButton()
{
    auto *button = new QPushButton(QStringLiteral("Find drivers\u2026"), this);
    button->setObjectName(QStringLiteral("encFindDriversButton"));
    button->setToolTip(
        QStringLiteral("Rank every stored driver for the box you can build and model the best"));
    stylerole::setRole(button, "tool");
    connect(button, &QPushButton::clicked, this, &LeftPanel::findDriversRequested);
    return button;
}

QPushButton *LeftPanel::buildRecentButton()
{
    recentButton = new QPushButton(QStringLiteral("Recent Files  \u25be"), this);
    recentButton->setObjectName(QStringLiteral("encRecentButton"));
    stylerole::setRole(recentButton, "tool");
    recentButton->setToolTip(
        QStringLiteral("Projects and models opened or saved last (Ctrl+Shift+O)"));
    recent = new QMenu(recentButton);
    recent->setObjectName(QStringLiteral("encRecentMenu"));
    recentButton->setMenu(recent);
    return recentButton;
}

void LeftPanel::showRecentMenu()
{
    recentButton->showMenu();
}

void LeftPanel::showRecentFiles(const QList<History::RecentEntry> &entries)
{
    recent->clear();
    if (entries.isEmpty()) {
        recent->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
        return;
    }
    for (const History::RecentEntry &e : entries) {
        QAction *action = recent->addAction(e.text);
        action->setData(e.path);
        const QString path = e.path;
        connect(action, &QAction::triggered, this, [this, path] { emit recentFileChosen(path); });
    }
}

void LeftPanel::showFileStatus(const QString &text)
{
    stylerole::setRole(errorLabel, "caption");
    stylerole::setStatus(errorLabel, "ok");
    errorLabel->setText(text);
}

void LeftPanel::showStoreProblem(const QString &problem)
{
    // An unreadable store is not an empty one: the panel says so until a later read succeeds.
    if (!problem.isEmpty()) {
        stylerole::setRole(errorLabel, "caption");
        stylerole::setStatus(errorLabel, "error");
        errorLabel->setText(problem);
    } else if (errorLabel->text().startsWith(DriverBinding::unreadableStoreText())) {
        errorLabel->clear();
    }
}

void LeftPanel::showWarnings(const QStringList &warnings)
{
    if (warnings.isEmpty()) {
        warningLabel->clear();
        warningLabel->hide();
        return;
    }
    QStringList lines = warnings;
    for (QString &w : lines)
        w.prepend(QStringLiteral("\u26a0 "));
    warningLabel->setText(lines.join(QStringLiteral("\n\n")));
    warningLabel->show();
}
