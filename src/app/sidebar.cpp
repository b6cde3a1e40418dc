/*
 * Builds a strip of buttons that turns clicks into signals and redraws itself for the collapsed
 * state, the theme and the active section. The constructor creates the widgets in display order,
 * records the buttons in navEntries, connects them by their index in that list and finishes with
 * applyState(). From then on two methods bring the widgets in line with the members:
 * applyActiveSection() follows active, applyState() follows expanded and the theme's colours. Page
 * requests leave as signals, and the answer comes back through setActiveSection().
 */
#include "app/sidebar.h"

#include "widgets/sidebaricons.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kProductName = QStringLiteral("Qarvel");
// The constructor labels the two menu entries with this and kHelpLabel, and applyState() compares
// against both to decide which entries get an arrow, so the two places must share the constants.
const QString kNewEntryLabel = QStringLiteral("New Entry");
const QString kHelpLabel = QStringLiteral("Help");
constexpr int kAnimationMs = 180;

QFrame *makeSeparator(QWidget *parent)
{
    auto *sep = new QFrame(parent);
    sep->setObjectName(QStringLiteral("sidebarSep"));
    sep->setFrameShape(QFrame::HLine);
    return sep;
}

} // namespace

Sidebar::Sidebar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    // Matches the initial value of expanded; applyState() sets texts and icons but not the width.
    setFixedWidth(ExpandedWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildTitle(layout);
    layout->addWidget(makeSeparator(this));

    // The order of these calls fixes the indexes used below and in connectNavButtons(): 0 to 2 are
    // the page entries, 3 to 5 the plain actions, 6 is Help. An entry inserted in between shifts
    // those after it.
    addNavButton(layout, QStringLiteral("box"), QStringLiteral("Enclosure Model"))
        ->setToolTip(QStringLiteral("Enclosure Model  (Ctrl+1)"));
    addNavButton(layout, QStringLiteral("db"), QStringLiteral("Driver Database"))
        ->setToolTip(QStringLiteral("Driver Database  (Ctrl+2)"));
    addNavButton(layout, QStringLiteral("pencil"), kNewEntryLabel);
    layout->addWidget(makeSeparator(this));

    addNavButton(layout, QStringLiteral("gear"), QStringLiteral("Advanced Settings"))
        ->setToolTip(QStringLiteral("Advanced Settings  (Ctrl+,)"));
    addNavButton(layout, QStringLiteral("book"), QStringLiteral("Educate"))
        ->setToolTip(QStringLiteral("Open the interactive Thiele/Small report in your browser"));
    addNavButton(layout, QStringLiteral("info"), QStringLiteral("About"))
        ->setToolTip(QStringLiteral("About  (F1)"));
    addNavButton(layout, QStringLiteral("help"), kHelpLabel)
        ->setToolTip(QStringLiteral("Getting started, examples and keyboard shortcuts"));
    // Takes up the spare height, which keeps the database line at the foot.
    layout->addStretch();

    dbLabel = new QLabel(this);
    dbLabel->setObjectName(QStringLiteral("appSub"));
    dbLabel->setProperty("role", QStringLiteral("database"));
    // Keeps characters such as < in the database text from being read as markup.
    dbLabel->setTextFormat(Qt::PlainText);
    dbLabel->setWordWrap(true);
    layout->addWidget(dbLabel);

    // The three page entries show which page is current; the others are plain buttons.
    for (int i = 0; i < 3; ++i) {
        navEntries[i].button->setCheckable(true);
        // With auto-exclusive siblings the user could not uncheck the last checked button, and
        // Section::None needs all three unchecked.
        navEntries[i].button->setAutoExclusive(false);
    }
    buildNewEntryMenu();
    buildHelpMenu();
    connectNavButtons();
    // The icons and the title hold theme colours fixed when they were made, so a theme switch has
    // to make them again.
    connect(Theme::instance(), &Theme::themeChanged, this, &Sidebar::applyState);
    // Comes after the building steps because it writes to the title, the subtitle, the database
    // line and every entry.
    applyState();
}

// Emits no request, so the window can call it while it is answering one.
void Sidebar::setActiveSection(Section section)
{
    active = section;
    applyActiveSection();
}

void Sidebar::setDatabaseText(const QString &text)
{
    dbLabel->setText(text);
}

void Sidebar::setExpanded(bool expand)
{
    // The animation deletes itself when stopped, and the QPointer then turns null. Stopped before
    // its end it does not emit finished, so its applyState() cannot run late.
    if (animation)
        animation->stop();
    expanded = expand;
    setFixedWidth(expanded ? ExpandedWidth : CollapsedWidth);
    applyState();
}

void Sidebar::toggle()
{
    const bool wasExpanded = expanded;
    expanded = !expanded;
    // Collapsing drops the labels at once; expanding shows them once there is room for them.
    if (wasExpanded)
        applyState();
    const int target = expanded ? ExpandedWidth : CollapsedWidth;
    // Read before setFixedWidth(), which changes width() to the target and would leave nothing to
    // animate.
    const int from = width();
    setFixedWidth(target);

    // A second toggle during the animation takes over from the first.
    if (animation)
        animation->stop();
    auto *a = new QVariantAnimation(this);
    a->setStartValue(from);
    a->setEndValue(target);
    a->setDuration(kAnimationMs);
    a->setEasingCurve(QEasingCurve::OutCubic);
    // The animation does not resize the sidebar, which already has its final width; it only
    // reports the steps from the old width to the new one, for instance from 210 down to 48.
    connect(a, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { emit animatedWidthChanged(value.toInt()); });
    // Collapsing has already applied its state above, so only an expansion still has its texts to
    // bring back.
    connect(a, &QVariantAnimation::finished, this, [this] {
        if (expanded)
            applyState();
    });
    animation = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void Sidebar::buildTitle(QVBoxLayout *layout)
{
    titleButton = new QPushButton(this);
    titleButton->setObjectName(QStringLiteral("sidebarTitle"));
    titleButton->setFlat(true);
    titleButton->setCursor(Qt::PointingHandCursor);
    // A push button draws its text in one colour, so a rich-text label inside it carries the
    // two-coloured title.
    titleLabel = new QLabel(titleButton);
    titleLabel->setObjectName(QStringLiteral("appTitleInner"));
    titleLabel->setTextFormat(Qt::RichText);
    // Lets clicks on the label reach the button beneath, whose clicked signal calls toggle().
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *titleLayout = new QHBoxLayout(titleButton);
    titleLayout->setContentsMargins(14, 20, 4, 6);
    titleLayout->addWidget(titleLabel);
    layout->addWidget(titleButton);
    connect(titleButton, &QPushButton::clicked, this, &Sidebar::toggle);

    subtitleLabel = new QLabel(QStringLiteral("  T/S Parameter Tool"), this);
    subtitleLabel->setObjectName(QStringLiteral("appSub"));
    layout->addWidget(subtitleLabel);
}

// Leaves the icon to applyState() and the click to connectNavButtons(); the returned button lets
// the caller add a tooltip.
QPushButton *Sidebar::addNavButton(QVBoxLayout *layout, const QString &iconKey,
                                   const QString &label)
{
    auto *button = new QPushButton(label, this);
    button->setObjectName(QStringLiteral("sidebarNav"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(button);
    // The label is stored because applyState() empties the button's text on collapse and needs the
    // original to restore it.
    navEntries.append({button, iconKey, label});
    return button;
}

void Sidebar::buildNewEntryMenu()
{
    entryMenu = new QMenu(this);
    entryMenu->setObjectName(QStringLiteral("sidebarMenu"));
    // Text after the tab is shown in the menu's shortcut column but binds no key, so a change here
    // alters the display only. The receiver is one of the sidebar's own signals, which passes the
    // choice straight on.
    entryMenu->addAction(QStringLiteral("⚡  Quick Measurement\tCtrl+3"), this,
                         &Sidebar::quickMeasurementRequested);
    entryMenu->addAction(QStringLiteral("🔬  Guided Wizard\tCtrl+5"), this,
                         &Sidebar::wizardRequested);
    entryMenu->addAction(QStringLiteral("〰  From impedance curve…"), this,
                         &Sidebar::impedanceFitRequested);
    entryMenu->addAction(QStringLiteral("🎚  Measure impedance…"), this,
                         &Sidebar::impedanceMeasureRequested);
    entryMenu->addSeparator();
    entryMenu->addAction(QStringLiteral("📋  Manual / Datasheet\tCtrl+4"), this,
                         &Sidebar::datasheetRequested);
}

// Where help lives in a window without a menu bar: beside About, as the entries' own menu.
void Sidebar::buildHelpMenu()
{
    helpEntryMenu = new QMenu(this);
    helpEntryMenu->setObjectName(QStringLiteral("sidebarHelpMenu"));
    helpEntryMenu->addAction(QStringLiteral("Getting started"), this,
                             &Sidebar::gettingStartedRequested);
    helpEntryMenu->addAction(QStringLiteral("Examples\u2026"), this, &Sidebar::examplesRequested);
    helpEntryMenu->addSeparator();
    helpEntryMenu->addAction(QStringLiteral("What's this?\tShift+F1"), this,
                             &Sidebar::whatsThisRequested);
    helpEntryMenu->addAction(QStringLiteral("Keyboard shortcuts"), this,
                             &Sidebar::shortcutsRequested);
}

// A click toggles a checkable entry by itself; after the window has answered the request the
// entries show the active section again, whether or not the page changed.
void Sidebar::connectNavButtons()
{
    QPushButton *newEntryButton = navEntries[2].button;
    connect(navEntries[0].button, &QPushButton::clicked, this, [this] {
        emit enclosureRequested();
        applyActiveSection();
    });
    connect(navEntries[1].button, &QPushButton::clicked, this, [this] {
        emit databaseRequested();
        applyActiveSection();
    });
    connect(newEntryButton, &QPushButton::clicked, this, [this, newEntryButton] {
        // Opens the menu at the button's lower left corner and blocks until it closes. By then a
        // chosen action has emitted its signal, so the next line shows the section that is active
        // after the choice.
        entryMenu->exec(newEntryButton->mapToGlobal(QPoint(0, newEntryButton->height())));
        applyActiveSection();
    });
    // This entry and those below are not checkable, so a click leaves no check mark to put right.
    connect(navEntries[3].button, &QPushButton::clicked, this, &Sidebar::advancedSettingsRequested);
    connect(navEntries[4].button, &QPushButton::clicked, this, &Sidebar::educateRequested);
    connect(navEntries[5].button, &QPushButton::clicked, this, &Sidebar::aboutRequested);
    QPushButton *helpButton = navEntries[6].button;
    connect(helpButton, &QPushButton::clicked, this, [this, helpButton] {
        helpEntryMenu->exec(helpButton->mapToGlobal(QPoint(0, helpButton->height())));
    });
}

// Section::None matches none of the three and clears them all. setChecked() does not emit clicked,
// so the request handlers are not triggered again.
void Sidebar::applyActiveSection()
{
    navEntries[0].button->setChecked(active == Section::Enclosure);
    navEntries[1].button->setChecked(active == Section::Database);
    navEntries[2].button->setChecked(active == Section::NewEntry);
}

// The sidebar's colours and sizes come from the application style sheet ("sidebar",
// "sidebarNav", "appSub", ...); what is left to redo on a theme switch or a collapse are the
// title's coloured letters, the icons drawn in the theme's colours, and the texts.
void Sidebar::applyState()
{
    const Theme *t = Theme::instance();
    // The monogram is accent text on the sidebar: the text accent keeps it readable in both modes.
    const QString a = t->accentLight().name();
    const QString s = t->textSecondary().name();

    // left(2) and mid(2) split the name without loss: six letters give two in the accent colour
    // and four in the secondary one.
    const QString monogram = kProductName.left(2);
    // Relies on buildTitle() having given the button a QHBoxLayout; with another layout class the
    // cast would give null.
    auto *titleLayout = qobject_cast<QHBoxLayout *>(titleButton->layout());
    if (expanded) {
        titleLabel->setText(QStringLiteral("<span style=\"color:%1;\">%2</span>"
                                           "<span style=\"color:%3;\">%4</span>")
                                .arg(a, monogram, s, kProductName.mid(2)));
        titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        titleLayout->setContentsMargins(14, 20, 4, 6);
    } else {
        titleLabel->setText(QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(a, monogram));
        titleLabel->setAlignment(Qt::AlignCenter);
        // The narrow strip has no room for the expanded indent: centre the monogram.
        titleLayout->setContentsMargins(0, 14, 0, 6);
    }
    stylerole::set(titleButton, "collapsed", !expanded);
    // The button sizes itself by its own (empty) text; the label inside needs the room.
    titleLayout->invalidate();
    titleButton->setMinimumHeight(titleLayout->minimumSize().height());
    subtitleLabel->setVisible(expanded);
    dbLabel->setVisible(expanded);

    for (const NavEntry &entry : std::as_const(navEntries)) {
        stylerole::set(entry.button, "collapsed", !expanded);
        QIcon icon;
        icon.addPixmap(navPixmap(entry.iconKey, t->textPrimary()), QIcon::Normal, QIcon::Off);
        // The On pixmap appears while a button is checked, so the current page's icon takes the
        // accent colour.
        icon.addPixmap(navPixmap(entry.iconKey, t->accentLight()), QIcon::Normal, QIcon::On);
        entry.button->setIcon(icon);
        entry.button->setIconSize(QSize(18, 18));
        // Stays empty while collapsed, leaving the icon alone. The arrow is added to a copy of the
        // stored label, so "Help" becomes "Help  ▾" however often this runs.
        QString text;
        if (expanded)
            text = entry.label == kNewEntryLabel || entry.label == kHelpLabel
                       ? entry.label + QStringLiteral("  ▾")
                       : entry.label;
        entry.button->setText(text);
    }
}
