/*
 * Turns a live plot widget into delimited text, PNG or SVG and sends it to the clipboard or a
 * file. The text path starts at plotKind, which decides whether there is a table at all; the
 * picture path runs through paintOnPaper for raster and vector output alike. installContextMenu
 * ties a right click to showMenu, which builds a fresh menu with addActions for each request. Both
 * file writers build their bytes in memory and hand them to userfile::writeAtomically in one call.
 */
#include "plots/plotexport.h"

#include "engine/userfile.h"
#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"
#include "widgets/theme.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>

namespace plotexport {

namespace {

// The picture itself: white paper, the print colours, no cursor read-out.
void paintOnPaper(PlotBase &plot, QPainter &p)
{
    // Held by name so that it lives until paintPicture has returned; an unnamed temporary would be
    // destroyed before anything is painted.
    const Theme::PrintColours print;
    p.fillRect(QRect(QPoint(), plot.size()), Qt::white);
    plot.paintPicture(p);
}

// A plot without a table kind still gets a file name: for an image it is plot.png.
QString defaultPath(const PlotBase &plot, const QString &suffix)
{
    const std::optional<curvetable::PlotKind> kind = plotKind(plot);
    const QString stem = kind ? curvetable::plotKindName(*kind) : QStringLiteral("plot");
    return lastfolder::path(stem + QLatin1Char('.') + suffix);
}

void askAndSaveData(PlotBase *plot)
{
    const QString path =
        withDefaultSuffix(prompts::saveFileName(plot, QStringLiteral("Save data as CSV"),
                                                defaultPath(*plot, QStringLiteral("csv")),
                                                QStringLiteral("CSV file (*.csv)")),
                          QStringLiteral("csv"));
    // An empty path ends the save without a message; this relies on withDefaultSuffix leaving an
    // empty name empty.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveData(*plot, path, &error))
        prompts::critical(plot, QStringLiteral("Save error"), error);
}

void askAndSaveImage(PlotBase *plot)
{
    // The suffix of the resulting path, not the filter picked in the dialog, decides the format
    // later in saveImage.
    const QString path = withDefaultSuffix(
        prompts::saveFileName(plot, QStringLiteral("Save image"),
                              defaultPath(*plot, QStringLiteral("png")),
                              QStringLiteral("PNG image (*.png);;SVG image (*.svg)")),
        QStringLiteral("png"));
    if (path.isEmpty())
        return;
    QString error;
    if (!saveImage(*plot, path, &error))
        prompts::critical(plot, QStringLiteral("Save error"), error);
}

void showMenu(PlotBase *plot, const QPoint &pos)
{
    QMenu menu(plot);
    addActions(menu, plot);
    // exec blocks until the menu closes, so the menu can live on the stack. The requested position
    // is in the plot's own coordinates, hence the mapping.
    menu.exec(plot->mapToGlobal(pos));
}

} // namespace

std::optional<curvetable::PlotKind> plotKind(const PlotBase &plot)
{
    using curvetable::PlotKind;
    if (qobject_cast<const ResponsePlot *>(&plot))
        return PlotKind::Spl;
    if (qobject_cast<const GroupDelayPlot *>(&plot))
        return PlotKind::GroupDelay;
    if (qobject_cast<const VoltagePlot *>(&plot))
        return PlotKind::Voltage;
    if (qobject_cast<const ExcursionPlot *>(&plot))
        return PlotKind::Excursion;
    if (qobject_cast<const PortVelocityPlot *>(&plot))
        return PlotKind::PortVelocity;
    if (qobject_cast<const MaxSplPlot *>(&plot))
        return PlotKind::MaxSpl;
    return std::nullopt;
}

QString dataText(const PlotBase &plot, QChar separator)
{
    const std::optional<curvetable::PlotKind> kind = plotKind(plot);
    if (!kind)
        return QString();
    const auto *response = qobject_cast<const ResponsePlot *>(&plot);
    // Only the response plot brings a cabin; the other kinds pass an empty optional.
    const std::optional<cabingain::CabinEnv> cabin =
        response ? response->cabin() : std::optional<cabingain::CabinEnv>();
    const curves::PlotInput in = plot.plotInput();
    return curvetable::delimitedText(in.models, curvetable::plotTable(*kind, in, cabin), separator);
}

QImage image(PlotBase &plot, int scale)
{
    QImage out(plot.size() * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before the painter opens, painting keeps to widget coordinates: a 400 x
    // 300 plot at scale 2 fills 800 x 600 pixels.
    out.setDevicePixelRatio(scale);
    QPainter p(&out);
    paintOnPaper(plot, p);
    return out;
}

QByteArray svg(PlotBase &plot)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(plot.size());
    generator.setViewBox(QRect(QPoint(), plot.size()));
    generator.setTitle(plot.yTitle());
    {
        // The inner block ends the painter before the buffer is read, because QSvgGenerator
        // completes the document when painting ends.
        QPainter p(&generator);
        paintOnPaper(plot, p);
    }
    return buffer.data();
}

void copyData(const PlotBase &plot)
{
    QGuiApplication::clipboard()->setText(dataText(plot, QLatin1Char('\t')));
}

void copyImage(PlotBase &plot)
{
    QGuiApplication::clipboard()->setImage(image(plot));
}

bool saveData(const PlotBase &plot, const QString &path, QString *error)
{
    return userfile::writeAtomically(path, dataText(plot, QLatin1Char(',')).toUtf8(), error);
}

bool saveImage(PlotBase &plot, const QString &path, QString *error)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return userfile::writeAtomically(path, svg(plot), error);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoding goes to memory, so a failure here returns before the file at path is touched.
    if (!image(plot).save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("The image could not be encoded as PNG.");
        return false;
    }
    return userfile::writeAtomically(path, png, error);
}

void addActions(QMenu &menu, PlotBase *plot)
{
    if (plotKind(*plot)) {
        // The plot is the context object of these connections, so they go away with it and the
        // captured pointer is not used after its deletion.
        menu.addAction(QStringLiteral("Copy data"), plot, [plot] { copyData(*plot); });
        menu.addAction(QStringLiteral("Save data as CSV…"), plot, [plot] { askAndSaveData(plot); });
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("Save image…"), plot, [plot] { askAndSaveImage(plot); });
    menu.addAction(QStringLiteral("Copy image"), plot, [plot] { copyImage(*plot); });
    menu.addSeparator();
    menu.addActions(plot->displayActions());
}

void installContextMenu(PlotBase *plot)
{
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal is emitted only under the custom policy. Each call adds another connection, so a
    // second call on the same plot would open a second menu.
    QObject::connect(plot, &QWidget::customContextMenuRequested, plot,
                     [plot](const QPoint &pos) { showMenu(plot, pos); });
}

} // namespace plotexport
