/*
 * Builds a start page of five choices, each a button beside a wrapped description, with a rule and
 * a line of help below them. The constructor does all the work from the inside outwards: the rows
 * go into a grid, the grid into a column of limited width, that column into a centring widget, and
 * this into a scroll area that fills the panel. No state is kept afterwards. A click leaves the
 * panel as one of its signals, and nothing here opens a dialog or hides the panel.
 */
#include "enclosure/welcomepanel.h"

#include "widgets/stylerole.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

WelcomePanel::WelcomePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encWelcome"));

    // Made without a parent: the centring grid below adopts it, and the scroll area then takes
    // over the whole tree.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("encWelcomeContent"));
    // Wide enough for a button and its line, narrow enough to be read at a glance.
    content->setMaximumWidth(620);

    auto *title = new QLabel(QStringLiteral("Start a first design"), content);
    stylerole::setRole(title, "title");
    auto *intro = new QLabel(
        QStringLiteral("A model needs a driver's Thiele/Small parameters. Open an example to "
                       "see a finished box at once, or bring a driver of your own."),
        content);
    intro->setWordWrap(true);
    stylerole::setRole(intro, "intro");

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    // Spare width goes to the descriptions, so the button column stays as narrow as its widest
    // button.
    grid->setColumnStretch(1, 1);
    QPushButton *example = addChoice(
        grid, "welcomeExample", QStringLiteral("Open an example"),
        QStringLiteral("Four finished designs with their drivers: a sealed subwoofer, a vented "
                       "bookshelf, a bandpass car subwoofer and a compact passive-radiator box."),
        true);
    QPushButton *import = addChoice(
        grid, "welcomeImport", QStringLiteral("Import drivers\u2026"),
        QStringLiteral("Read a driver list (CSV, spreadsheet export or XML collection) into the "
                       "database."),
        false);
    QPushButton *measure = addChoice(
        grid, "welcomeMeasure", QStringLiteral("Measure a driver"),
        QStringLiteral("Type the readings of a sine generator, a resistor and a meter; the "
                       "parameters are computed from them (Ctrl+5 walks you through it)."),
        false);
    QPushButton *datasheet =
        addChoice(grid, "welcomeDatasheet", QStringLiteral("Type a datasheet"),
                  QStringLiteral("Enter the maker's values and check that they agree."), false);
    QPushButton *project = addChoice(grid, "welcomeOpenProject", QStringLiteral("Open a project"),
                                     QStringLiteral("Continue a design saved as .tsproj."), false);

    auto *rule = new QFrame(content);
    stylerole::setRole(rule, "rule");
    rule->setFrameShape(QFrame::HLine);
    auto *gettingStarted = new QPushButton(QStringLiteral("Getting started"), content);
    gettingStarted->setObjectName(QStringLiteral("welcomeGettingStarted"));
    stylerole::setRole(gettingStarted, "tool");
    gettingStarted->setToolTip(QStringLiteral("One page on how a design comes together"));
    auto *hint = new QLabel(
        QStringLiteral("Shift+F1, then a click, explains any part of the page."), content);
    stylerole::setRole(hint, "small");

    // Signal to signal: each click is passed straight on, with no slot in between. A new choice
    // needs its own signal and a line here, or its button does nothing.
    connect(example, &QPushButton::clicked, this, &WelcomePanel::exampleRequested);
    connect(import, &QPushButton::clicked, this, &WelcomePanel::importRequested);
    connect(measure, &QPushButton::clicked, this, &WelcomePanel::measureRequested);
    connect(datasheet, &QPushButton::clicked, this, &WelcomePanel::datasheetRequested);
    connect(project, &QPushButton::clicked, this, &WelcomePanel::openProjectRequested);
    connect(gettingStarted, &QPushButton::clicked, this, &WelcomePanel::gettingStartedRequested);

    auto *help = new QHBoxLayout;
    help->addWidget(gettingStarted);
    help->addSpacing(10);
    help->addWidget(hint);
    help->addStretch();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(title);
    column->addWidget(intro);
    column->addSpacing(6);
    // The grid had no widget until now; adding it to the column's layout makes content the parent
    // of the buttons and labels created in addChoice.
    column->addLayout(grid);
    column->addSpacing(6);
    column->addWidget(rule);
    column->addLayout(help);

    // Centred in the plot area; scrolls rather than squeezes when the pane is short.
    auto *centre = new QWidget;
    auto *centring = new QGridLayout(centre);
    // The middle cell of a three by three grid whose outer rows and columns are empty and take up
    // the spare room. The stretches of 1 above and 2 below set the content somewhat high: of 300
    // spare pixels about 100 go above it and 200 below. The side columns share equally.
    centring->addWidget(content, 1, 1);
    centring->setRowStretch(0, 1);
    centring->setRowStretch(2, 2);
    centring->setColumnStretch(0, 1);
    centring->setColumnStretch(2, 1);
    auto *scroll = new QScrollArea(this);
    // Lets the scroll area enlarge centre to the size of the viewport. Without it centre would
    // keep its own size and the stretches above would have nothing to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Called once centre has its layout: a layout added after setWidget would leave the widget
    // invisible. The scroll area owns centre from here on.
    scroll->setWidget(centre);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

// Appends a row to the grid and returns the button, so that the constructor can connect it. The
// row number comes from the items already there, two per call: the third call finds four items and
// fills row 2. Anything else added to the grid in between would upset this count.
QPushButton *WelcomePanel::addChoice(QGridLayout *grid, const char *objectName, const QString &text,
                                     const QString &description, bool primary)
{
    const int row = grid->count() / 2;
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(objectName));
    stylerole::setRole(button, primary ? "primary" : "plain");
    stylerole::set(button, "size", QStringLiteral("large"));
    button->setMinimumWidth(190);
    button->setToolTip(description);
    auto *line = new QLabel(description);
    line->setWordWrap(true);
    stylerole::setRole(line, "muted");
    // Only the vertical alignment is given, so each button fills the width of its column and all
    // come out equally wide. A button stays at the top beside a text of several lines, while a
    // short text is centred on its button.
    grid->addWidget(button, row, 0, Qt::AlignTop);
    grid->addWidget(line, row, 1, Qt::AlignVCenter);
    return button;
}
