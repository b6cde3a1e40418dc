/*
 * Shows a help page compiled into the program as rich text, with the constructor taking its text
 * from html(), which registers the resource before reading it. The example button only emits a
 * signal, so opening the example is left to whoever connects to it.
 */
#include "app/gettingstarteddialog.h"

#include "widgets/screenfit.h"
#include "widgets/theme.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

// The resource lives in this static library: it is registered before its first use.
static void initHelpResource()
{
    // Without this call the linker may drop the library's unreferenced resource object, and the
    // page would not be found.
    Q_INIT_RESOURCE(help);
}

GettingStartedDialog::GettingStartedDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("gettingStartedDialog"));
    setWindowTitle(QStringLiteral("Qarvel – Getting started"));
    screenfit::resizeToScreen(this, QSize(620, 680));

    page = new QTextBrowser(this);
    page->setFrameShape(QFrame::NoFrame);
    page->setOpenExternalLinks(true);
    // Must precede setHtml(): a default style sheet affects only HTML set after it.
    page->document()->setDefaultStyleSheet(themed(QStringLiteral("a { color: %accentLt%; }")));
    page->setHtml(html());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *example =
        buttons->addButton(QStringLiteral("Open an example"), QDialogButtonBox::ActionRole);
    example->setObjectName(QStringLiteral("gettingStartedExample"));
    connect(example, &QPushButton::clicked, this, &GettingStartedDialog::exampleRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(buttons);
}

QString GettingStartedDialog::html()
{
    initHelpResource();
    QFile file(QStringLiteral(":/help/gettingstarted.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
