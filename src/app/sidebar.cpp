#include "app/sidebar.h"

#include "app/mainwindow.h"
#include "widgets/sidebaricons.h"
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

QString expandedNavStyle()
{
    return QStringLiteral(
        "QPushButton { background:transparent; color:%1; border:none;  border-left:3px solid "
        "transparent;  text-align:left; padding:13px 17px; font-size:10pt; }"
        "QPushButton:hover { background:%2; color:%3; }"
        "QPushButton:pressed { background:%4; color:%5; }"
        "QPushButton:checked { background:%2; color:%3;  border-left:3px solid %3; "
        "font-weight:bold; }");
}

QString collapsedNavStyle()
{
    return QStringLiteral(
        "QPushButton { background:transparent; color:%1; border:none;  border-left:3px solid "
        "transparent;  text-align:center; padding:12px 1px; font-size:14pt; }"
        "QPushButton:hover { background:%2; color:%3; }"
        "QPushButton:pressed { background:%4; color:%5; }"
        "QPushButton:checked { background:%2;  border-left:3px solid %3; }");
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

void MainWindow::restyleSidebar()
{
    const Theme *t = Theme::instance();
    sidebar->setStyleSheet(
        QStringLiteral("#sidebar { background-color: %1; }").arg(t->sidebarBg().name()));
    titleLabel->setStyleSheet(QStringLiteral(
        "background:transparent; font-size:20pt; font-weight:bold; letter-spacing:-1px;"));
    subtitleLabel->setStyleSheet(
        QStringLiteral("color:%1; font-size:8pt; padding:0 14px 18px 14px;")
            .arg(t->textMuted().name()));
    dbLabel->setStyleSheet(
        QStringLiteral("color:%1; font-size:8pt; padding:10px 14px;").arg(t->textMuted().name()));
    const QString sepStyle =
        QStringLiteral("color:%1; background:%1; max-height:1px;").arg(t->border().name());
    const QList<QFrame *> separators =
        sidebar->findChildren<QFrame *>(QStringLiteral("sidebarSep"));
    for (QFrame *sep : separators)
        sep->setStyleSheet(sepStyle);
    applySidebarState();
}

void MainWindow::applySidebarState()
{
    const Theme *t = Theme::instance();
    const QString a = t->accent().name();
    const QString s = t->textSecondary().name();
    const QString h = (t->mode() == Theme::Light ? t->sunkenBg() : t->panelBg()).name();
    const QString p = t->textPrimary().name();
    const QString o = t->textOnAccent().name();

    const QString monogram = kProductName.left(2);
    auto *titleLayout = qobject_cast<QHBoxLayout *>(titleButton->layout());
    if (sidebarExpanded) {
        titleLabel->setText(QStringLiteral("<span style=\"color:%1;\">%2</span>"
                                           "<span style=\"color:%3;\">%4</span>")
                                .arg(a, monogram, s, kProductName.mid(2)));
        titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        titleLayout->setContentsMargins(14, 20, 4, 6);
        titleButton->setStyleSheet(
            QStringLiteral("QPushButton { background:transparent; border:none; text-align:left;  "
                           "font-size:20pt; font-weight:bold;  padding:20px 4px 6px 14px; "
                           "letter-spacing:-1px; }QPushButton:hover { background:%1; }")
                .arg(h));
    } else {
        titleLabel->setText(QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(a, monogram));
        titleLabel->setAlignment(Qt::AlignCenter);
        // The narrow strip has no room for the expanded indent: centre the monogram.
        titleLayout->setContentsMargins(0, 14, 0, 6);
        titleButton->setStyleSheet(QStringLiteral("QPushButton { background:transparent; "
                                                  "border:none;  padding:14px 0 6px 0; "
                                                  "}QPushButton:hover { background:%1; }")
                                       .arg(h));
    }
    // The button sizes itself by its own (empty) text; the label inside needs the room.
    titleLayout->invalidate();
    titleButton->setMinimumHeight(titleLayout->minimumSize().height());
    subtitleLabel->setVisible(sidebarExpanded);
    dbLabel->setVisible(sidebarExpanded);

    const QString navStyle =
        (sidebarExpanded ? expandedNavStyle() : collapsedNavStyle()).arg(p, h, a, a, o);
    for (const NavEntry &entry : std::as_const(navEntries)) {
        entry.button->setStyleSheet(navStyle);
        QIcon icon;
        icon.addPixmap(navPixmap(entry.iconKey, t->textPrimary()), QIcon::Normal, QIcon::Off);
        icon.addPixmap(navPixmap(entry.iconKey, t->accent()), QIcon::Normal, QIcon::On);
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
