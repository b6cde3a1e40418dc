#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "screens/comparedialog.h"
#include "screens/datasheetentrywidget.h"
#include "screens/tswizard.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

// Every text the user can read must stand out from what is behind it by at least 4.5 : 1
// (relative luminance contrast, as in WCAG 2). The walk renders each visible label and button
// from its window and reads two colours from the pixels: the background (the most common
// colour) and the text (the colour furthest from it). Upright text of normal weight is rendered
// at three times the pixel density, so that its strokes reach their full colour. Italic and
// light-weight text is measured as drawn, at one pixel per pixel: its strokes are thinner than a
// pixel and slanted across the pixel grid, so on a standard screen no pixel of them reaches the
// colour the style names, and a colour that passes on paper can fall short on the screen.
// Colours named inside rich text are checked against that background too, since a label may mix
// several.
namespace {

constexpr double kMinimumContrast = 4.5;
constexpr int kScale = 3;
constexpr int kAsDrawn = 1;

// Undoes the sRGB gamma for one channel between 0 and 1. Near black the curve is a straight line,
// above that a power: 0.5 gives (0.555 / 1.055)^2.4, about 0.214.
double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the arguments does not matter, because the lighter one always goes on top. The
// result runs from 1 for equal luminance to 1.05 / 0.05 = 21 for white on black.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage renderFromWindow(QWidget *w, int scale = kScale)
{
    QWidget *top = w->window();
    const QRect inTop(w->mapTo(top, QPoint(0, 0)), w->size());
    QImage image(w->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    top->render(&image, QPoint(), QRegion(inTop));
    return image;
}

struct Seen
{
    QColor background;
    QColor text;
};

// An image of a single colour gives that colour for both text and background. Its contrast is then
// 1, so a text that cannot be told from its background is reported, not passed over.
Seen coloursOf(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Alpha is forced to opaque so that the keys differ by colour alone and can be turned back
        // into a QColor directly.
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    Seen seen{QColor(background), QColor(background)};
    // The search starts at the contrast of the background with itself, so a pixel has to differ in
    // luminance to count as text.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double c = contrast(QColor(it.key()), seen.background);
        if (c > best) {
            best = c;
            seen.text = QColor(it.key());
        }
    }
    return seen;
}

QString textOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    // Other kinds of widget count as having no text.
    return {};
}

// The plain text a label shows, without its markup.
QString plainText(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

QString describe(const QWidget *w)
{
    // The object name is optional, and the space belongs to it, so an unnamed widget's line starts
    // with its class name. The text is put on one line and cut to 40 characters.
    const QString name = w->objectName().isEmpty() ? QString() : w->objectName() + QLatin1Char(' ');
    return QStringLiteral("%1%2 \"%3\"")
        .arg(name, QString::fromLatin1(w->metaObject()->className()),
             plainText(textOf(w)).simplified().left(40));
}

// Colours named in a rich text ("color:#b91c1c", "background:#dfe6e9"), each paired with the
// colour it is shown against: the label's own text or background where the markup names one.
QList<QPair<QColor, QColor>> richTextPairs(const QString &text, const Seen &seen)
{
    QList<QPair<QColor, QColor>> pairs;
    if (!Qt::mightBeRichText(text))
        return pairs;
    static const QRegularExpression style(QStringLiteral("style\\s*=\\s*['\"]([^'\"]*)['\"]"));
    // The lookbehind keeps the tail of "background-color" from being taken for a text colour:
    // "background-color:#dfe6e9" matches the background pattern alone.
    static const QRegularExpression colour(
        QStringLiteral("(?<![-\\w])color\\s*:\\s*(#[0-9a-fA-F]{3,6}|[a-z]+)"));
    static const QRegularExpression back(
        QStringLiteral("background(?:-color)?\\s*:\\s*(#[0-9a-fA-F]{3,6}|[a-z]+)"));
    for (auto it = style.globalMatch(text); it.hasNext();) {
        const QString declarations = it.next().captured(1);
        const QRegularExpressionMatch fg = colour.match(declarations);
        const QRegularExpressionMatch bg = back.match(declarations);
        // A style that sets, say, just a font size has nothing to compare.
        if (!fg.hasMatch() && !bg.hasMatch())
            continue;
        // A side the markup leaves open is filled from the rendered pixels. "color:#b91c1c" on its
        // own is paired with the background that was measured, and a lone background with the
        // measured text colour.
        const QColor text = fg.hasMatch() ? QColor(fg.captured(1)) : seen.text;
        const QColor behind = bg.hasMatch() ? QColor(bg.captured(1)) : seen.background;
        // The patterns accept any lower-case word, so words that are no colour name, such as
        // "inherit", drop out here.
        if (text.isValid() && behind.isValid())
            pairs.append({text, behind});
    }
    return pairs;
}

// What each visible, enabled text below root shows, where it falls short of the contrast.
QStringList findUnreadable(QWidget *root)
{
    QStringList found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!qobject_cast<QLabel *>(w) && !qobject_cast<QAbstractButton *>(w))
            continue;
        const QString text = textOf(w);
        if (plainText(text).trimmed().isEmpty() || !w->isVisible() || !w->isEnabled() ||
            w->visibleRegion().isEmpty() || w->width() < 2 || w->height() < 2)
            continue;
        const QFont font = w->font();
        const bool thin = font.italic() || font.weight() < QFont::Normal;
        const Seen seen = coloursOf(renderFromWindow(w, thin ? kAsDrawn : kScale));
        const double shown = contrast(seen.text, seen.background);
        if (shown < kMinimumContrast) {
            found.append(QStringLiteral("%1: %2 on %3 = %4")
                             .arg(describe(w), seen.text.name(), seen.background.name())
                             .arg(shown, 0, 'f', 2));
        }
        for (const auto &[fg, bg] : richTextPairs(text, seen)) {
            const double c = contrast(fg, bg);
            if (c < kMinimumContrast)
                found.append(QStringLiteral("%1: markup %2 on %3 = %4")
                                 .arg(describe(w), fg.name(), bg.name())
                                 .arg(c, 0, 'f', 2));
        }
    }
    return found;
}

// Walks every tab of every tab widget below root, so that each tab's page is seen once.
QStringList findUnreadableInTabs(QWidget *root)
{
    // This first pass covers the pages that are in front now, which is why the loop skips the
    // current index.
    QStringList found = findUnreadable(root);
    const QList<QTabWidget *> tabs = root->findChildren<QTabWidget *>();
    for (QTabWidget *tab : tabs) {
        // Switching tabs inside a hidden tab widget would bring no text into view.
        if (!tab->isVisible())
            continue;
        const int shown = tab->currentIndex();
        for (int i = 0; i < tab->count(); ++i) {
            if (i == shown)
                continue;
            // A page has to be in front before it is walked, since the walk ignores hidden
            // widgets.
            tab->setCurrentIndex(i);
            found += findUnreadable(tab->widget(i));
        }
        // The tab that was in front returns, so later tab widgets are met in the state they
        // started in.
        tab->setCurrentIndex(shown);
    }
    // Widgets with the same description, colours and ratio are reported once.
    found.removeDuplicates();
    return found;
}

DriverRecord woofer(const QString &model, double fs)
{
    // The sample drivers differ in model and fs alone. The record has no id from the database
    // until it is saved.
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = model;
    r.fs = fs;
    r.Qts = 0.38;
    r.Qes = 0.42;
    r.Qms = 4.1;
    r.Vas = 0.045;
    r.Re = 5.6;
    r.Le = 0.0009;
    r.Sd = 0.0214;
    r.Xmax = 6.5;
    r.BL = 7.8;
    return r;
}

// An unscoped enum, so a value converts to the int of the data column and compares with it
// directly.
enum Surface { Chrome, Enclosure, List, Detail, Quick, Datasheet, Compare, Wizard };

} // namespace

// Each data row runs between init() and cleanup(), so it gets its own directory and database and
// builds its own window.
class TestReadability : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyTextIsReadable_data();
    void everyTextIsReadable();
    void disabledDefaultButtonLooksDisabled_data();
    void disabledDefaultButtonLooksDisabled();

private:
    // Held by pointer so that it can be replaced for each row; destroying it removes the directory
    // with its files.
    std::unique_ptr<QTemporaryDir> dir;
    QString dbPath;
    // Id of the stored W8, which the driver detail row opens.
    int storedId = -1;
};

void TestReadability::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_readability"));
}

void TestReadability::init()
{
    // Settings left by an earlier row could otherwise shape the window of the next.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dbPath = dir->filePath(QStringLiteral("drivers.db"));
    // This connection object is local, so it is gone before the test opens its window on the same
    // file.
    DriverDatabase db(dbPath);
    QVERIFY(db.open());
    DriverRecord a = woofer(QStringLiteral("W8"), 32.0);
    DriverRecord b = woofer(QStringLiteral("W10"), 27.0);
    QVERIFY(db.saveDriver(a));
    QVERIFY(db.saveDriver(b));
    // Saving fills in the record's id, so it is read afterwards.
    storedId = a.id;
}

void TestReadability::cleanup()
{
    Theme::instance()->setMode(Theme::Dark);
    dir.reset();
}

void TestReadability::everyTextIsReadable_data()
{
    QTest::addColumn<int>("builtIn");
    QTest::addColumn<int>("shownIn");
    QTest::addColumn<int>("surface");
    // The two mixed rows catch colours that a widget fixes when it is built and does not renew on
    // a switch. With eight surfaces for each of the four pairs there are 32 rows, named like "dark
    // then light, wizard".
    const struct
    {
        const char *name;
        Theme::Mode built;
        Theme::Mode shown;
    } themes[] = {{"dark", Theme::Dark, Theme::Dark},
                  {"light", Theme::Light, Theme::Light},
                  {"dark then light", Theme::Dark, Theme::Light},
                  {"light then dark", Theme::Light, Theme::Dark}};
    const struct
    {
        const char *name;
        Surface surface;
    } surfaces[] = {{"sidebar and status bar", Chrome},
                    {"enclosure page", Enclosure},
                    {"driver list", List},
                    {"driver detail", Detail},
                    {"quick form", Quick},
                    {"datasheet", Datasheet},
                    {"compare dialog", Compare},
                    {"wizard", Wizard}};
    for (const auto &t : themes)
        for (const auto &s : surfaces)
            QTest::addRow("%s, %s", t.name, s.name)
                << int(t.built) << int(t.shown) << int(s.surface);
}

void TestReadability::everyTextIsReadable()
{
    QFETCH(int, builtIn);
    QFETCH(int, shownIn);
    QFETCH(int, surface);
    Theme::instance()->setMode(Theme::Mode(builtIn));
    Theme::instance()->applyToApplication(qApp);

    MainWindow window(dbPath);
    window.resize(1600, 2400);
    window.show();
    std::unique_ptr<QWidget> dialog;
    QWidget *root = nullptr;
    switch (Surface(surface)) {
    case Chrome:
        root = &window;
        break;
    case Enclosure:
        window.pageStack()->setCurrentIndex(MainWindow::EnclosurePage);
        window.enclosureModelPage()->addDriverModel(storedId);
        root = window.pageStack()->currentWidget();
        break;
    case List:
        window.pageStack()->setCurrentIndex(MainWindow::ListPage);
        root = window.pageStack()->currentWidget();
        break;
    case Detail:
        window.showDetail(storedId);
        root = window.pageStack()->currentWidget();
        break;
    case Quick:
        window.pageStack()->setCurrentIndex(MainWindow::QuickPage);
        root = window.pageStack()->currentWidget();
        break;
    case Datasheet: {
        window.onRecordReady(woofer(QStringLiteral("W8"), 32.0));
        auto *page = window.datasheetEntryPage();
        page->findChild<QPushButton *>(QStringLiteral("integrityCheck"))->click();
        root = page;
        break;
    }
    case Compare:
        dialog = std::make_unique<CompareDialog>(QList<DriverRecord>{
            woofer(QStringLiteral("W8"), 32.0), woofer(QStringLiteral("W10"), 27.0)});
        break;
    case Wizard:
        dialog = std::make_unique<TSWizard>();
        break;
    }
    if (dialog) {
        dialog->resize(1200, 1600);
        dialog->show();
        root = dialog.get();
    }
    QVERIFY(QTest::qWaitForWindowExposed(root->window()));
    Theme::instance()->setMode(Theme::Mode(shownIn));
    QApplication::processEvents();

    QStringList found;
    if (auto *wizard = qobject_cast<TSWizard *>(root)) {
        for (int id : wizard->pageIds()) {
            wizard->setStartId(id);
            wizard->restart();
            QApplication::processEvents();
            found += findUnreadable(wizard);
        }
        found.removeDuplicates();
    } else if (surface == Chrome) {
        // The pages have rows of their own; here only what frames them.
        for (QWidget *w : {window.findChild<QWidget *>(QStringLiteral("sidebar")),
                           static_cast<QWidget *>(window.statusBar())})
            found += findUnreadable(w);
    } else {
        found = findUnreadableInTabs(root);
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("\n  "))));
}

// The wizard's first page keeps Next disabled until the driver is named; a default button that
// is disabled must not keep the accent fill that says "press me".
void TestReadability::disabledDefaultButtonLooksDisabled_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

void TestReadability::disabledDefaultButtonLooksDisabled()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    Theme::instance()->applyToApplication(qApp);
    TSWizard wizard;
    // The start page is set explicitly, and restart() makes it current with its fields in their
    // initial state.
    wizard.setStartId(TSWizard::IdentityId);
    wizard.restart();
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    auto *next = qobject_cast<QPushButton *>(wizard.button(QWizard::NextButton));
    QVERIFY(next);
    // The colours below mean something only while the button is disabled.
    QVERIFY(!next->isEnabled());
    const Seen seen = coloursOf(renderFromWindow(next));
    const Theme *t = Theme::instance();
    // Equal colours would give a contrast of 1, so 1.5 asks for a fill clearly apart from the
    // accent.
    QVERIFY2(contrast(seen.background, t->accent()) > 1.5,
             qPrintable(QStringLiteral("fill %1").arg(seen.background.name())));
    // Here the two colours should nearly match. The margin up to 1.3 allows for smoothed glyph
    // edges, which may not reach the exact text colour.
    QVERIFY2(contrast(seen.text, t->textDisabled()) < 1.3,
             qPrintable(QStringLiteral("text %1").arg(seen.text.name())));
}

QTEST_MAIN(TestReadability)
#include "tst_readability.moc"
