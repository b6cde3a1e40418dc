#include "app/sidebar.h"

#include "app/mainwindow.h"
#include "widgets/sidebaricons.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kProductName = QStringLiteral("Qarvel");
const QString kNewEntryLabel = QStringLiteral("New Entry");
constexpr int kAnimationMs = 180;

QFrame *makeSeparator(QWidget *parent)
{
    auto *sep = new QFrame(parent);
    sep->setObjectName(QStringLiteral("sidebarSep"));
    sep->setFrameShape(QFrame::HLine);
    return sep;
}

} // namespace

void MainWindow::buildSidebar()
{
    sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(SidebarExpandedWidth);
    auto *layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildSidebarTitle(layout);
    layout->addWidget(makeSeparator(sidebar));

    addNavButton(QStringLiteral("box"), QStringLiteral("Enclosure Model"))
        ->setToolTip(QStringLiteral("Enclosure Model  (Ctrl+1)"));
    addNavButton(QStringLiteral("db"), QStringLiteral("Driver Database"))
        ->setToolTip(QStringLiteral("Driver Database  (Ctrl+2)"));

    auto *newEntryButton = new QPushButton(kNewEntryLabel + QStringLiteral("  ▾"), sidebar);
    newEntryButton->setObjectName(QStringLiteral("sidebarNav"));
    newEntryButton->setFlat(true);
    newEntryButton->setCursor(Qt::PointingHandCursor);
    layout->addWidget(newEntryButton);
    navEntries.append({newEntryButton, QStringLiteral("pencil"), kNewEntryLabel});
    layout->addWidget(makeSeparator(sidebar));

    addNavButton(QStringLiteral("gear"), QStringLiteral("Advanced Settings"))
        ->setToolTip(QStringLiteral("Advanced Settings  (Ctrl+,)"));
    addNavButton(QStringLiteral("book"), QStringLiteral("Educate"))
        ->setToolTip(QStringLiteral("Open the interactive Thiele/Small report in your browser"));
    addNavButton(QStringLiteral("info"), QStringLiteral("About"))
        ->setToolTip(QStringLiteral("About  (F1)"));
    layout->addStretch();

    dbLabel = new QLabel(sidebar);
    dbLabel->setObjectName(QStringLiteral("appSub"));
    dbLabel->setProperty("role", QStringLiteral("database"));
    dbLabel->setTextFormat(Qt::PlainText);
    dbLabel->setWordWrap(true);
    layout->addWidget(dbLabel);

    // The three page entries show which page is current; the others are plain buttons.
    for (int i = 0; i < 3; ++i) {
        navEntries[i].button->setCheckable(true);
        navEntries[i].button->setAutoExclusive(false);
    }
    buildNewEntryMenu();
    connectNavButtons();
    restyleSidebar();

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(1);
    splitter->addWidget(sidebar);
    splitter->addWidget(stack);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    setCentralWidget(splitter);

    connect(stack, &QStackedWidget::currentChanged, this, &MainWindow::updateActiveNav);
    updateActiveNav();
    connect(Theme::instance(), &Theme::themeChanged, this, &MainWindow::restyleSidebar);
}

void MainWindow::buildSidebarTitle(QVBoxLayout *layout)
{
    titleButton = new QPushButton(sidebar);
    titleButton->setObjectName(QStringLiteral("sidebarTitle"));
    titleButton->setFlat(true);
    titleButton->setCursor(Qt::PointingHandCursor);
    titleLabel = new QLabel(titleButton);
    titleLabel->setObjectName(QStringLiteral("appTitleInner"));
    titleLabel->setTextFormat(Qt::RichText);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *titleLayout = new QHBoxLayout(titleButton);
    titleLayout->setContentsMargins(14, 20, 4, 6);
    titleLayout->addWidget(titleLabel);
    layout->addWidget(titleButton);
    connect(titleButton, &QPushButton::clicked, this, &MainWindow::toggleSidebar);

    subtitleLabel = new QLabel(QStringLiteral("  T/S Parameter Tool"), sidebar);
    subtitleLabel->setObjectName(QStringLiteral("appSub"));
    layout->addWidget(subtitleLabel);
}

void MainWindow::connectNavButtons()
{
    QPushButton *newEntryButton = navEntries[2].button;
    connect(navEntries[0].button, &QPushButton::clicked, this, [this] {
        showEnclosureModel();
        updateActiveNav();
    });
    connect(navEntries[1].button, &QPushButton::clicked, this, [this] {
        showDatabase();
        updateActiveNav();
    });
    connect(newEntryButton, &QPushButton::clicked, this, [this, newEntryButton] {
        entryMenu->exec(newEntryButton->mapToGlobal(QPoint(0, newEntryButton->height())));
        updateActiveNav();
    });
    connect(navEntries[3].button, &QPushButton::clicked, this, &MainWindow::showAdvancedSettings);
    connect(navEntries[4].button, &QPushButton::clicked, this, &MainWindow::openInteractiveReport);
    connect(navEntries[5].button, &QPushButton::clicked, this, &MainWindow::showAbout);
}

QPushButton *MainWindow::addNavButton(const QString &iconKey, const QString &label)
{
    auto *button = new QPushButton(label, sidebar);
    button->setObjectName(QStringLiteral("sidebarNav"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    sidebar->layout()->addWidget(button);
    navEntries.append({button, iconKey, label});
    return button;
}

void MainWindow::buildNewEntryMenu()
{
    entryMenu = new QMenu(this);
    entryMenu->setObjectName(QStringLiteral("sidebarMenu"));
    entryMenu->addAction(QStringLiteral("⚡  Quick Measurement\tCtrl+3"), this,
                         &MainWindow::showQuickMeasurement);
    entryMenu->addAction(QStringLiteral("🔬  Guided Wizard\tCtrl+5"), this,
                         &MainWindow::launchWizard);
    entryMenu->addAction(QStringLiteral("〰  From impedance curve…"), this,
                         &MainWindow::launchImpedanceFit);
    entryMenu->addSeparator();
    entryMenu->addAction(QStringLiteral("📋  Manual / Datasheet\tCtrl+4"), this,
                         &MainWindow::showDatasheetEntry);
}

void MainWindow::updateActiveNav()
{
    if (navEntries.size() < 3 || !stack)
        return;
    const int i = stack->currentIndex();
    navEntries[0].button->setChecked(i == EnclosurePage);
    // The detail page belongs to the database.
    navEntries[1].button->setChecked(i == ListPage || i == DetailPage);
    navEntries[2].button->setChecked(i == QuickPage || i == DatasheetPage);
}

// The sidebar's colours and sizes come from the application style sheet ("sidebar",
// "sidebarNav", "appSub", ...); what is left to redo on a theme switch are the title's coloured
// letters and the icons, which are drawn in the theme's colours.
void MainWindow::restyleSidebar()
{
    applySidebarState();
}

void MainWindow::applySidebarState()
{
    const Theme *t = Theme::instance();
    // The monogram is accent text on the sidebar: the text accent keeps it readable in both modes.
    const QString a = t->accentLight().name();
    const QString s = t->textSecondary().name();

    const QString monogram = kProductName.left(2);
    auto *titleLayout = qobject_cast<QHBoxLayout *>(titleButton->layout());
    if (sidebarExpanded) {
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
    stylerole::set(titleButton, "collapsed", !sidebarExpanded);
    // The button sizes itself by its own (empty) text; the label inside needs the room.
    titleLayout->invalidate();
    titleButton->setMinimumHeight(titleLayout->minimumSize().height());
    subtitleLabel->setVisible(sidebarExpanded);
    dbLabel->setVisible(sidebarExpanded);

    for (const NavEntry &entry : std::as_const(navEntries)) {
        stylerole::set(entry.button, "collapsed", !sidebarExpanded);
        QIcon icon;
        icon.addPixmap(navPixmap(entry.iconKey, t->textPrimary()), QIcon::Normal, QIcon::Off);
        icon.addPixmap(navPixmap(entry.iconKey, t->accentLight()), QIcon::Normal, QIcon::On);
        entry.button->setIcon(icon);
        entry.button->setIconSize(QSize(18, 18));
        QString text;
        if (sidebarExpanded)
            text =
                entry.label == kNewEntryLabel ? entry.label + QStringLiteral("  ▾") : entry.label;
        entry.button->setText(text);
    }
}

void MainWindow::toggleSidebar()
{
    const bool wasExpanded = sidebarExpanded;
    sidebarExpanded = !sidebarExpanded;
    if (wasExpanded)
        applySidebarState();
    const int target = sidebarExpanded ? SidebarExpandedWidth : SidebarCollapsedWidth;

    const int from = sidebar->width();
    sidebar->setFixedWidth(target);

    // A second toggle during the animation takes over from the first.
    if (sidebarAnimation)
        sidebarAnimation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(target);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const int v = value.toInt();
        splitter->setSizes({v, splitter->width() - splitter->handleWidth() - v});
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        if (sidebarExpanded)
            applySidebarState();
    });
    sidebarAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
