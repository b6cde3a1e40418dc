#include "screens/importjobs.h"

#include "db/collectionxml.h"
#include "db/driverdb.h"
#include "db/importtext.h"
#include "engine/userfile.h"

#include <QCoreApplication>

#include <algorithm>

namespace importjobs {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("importjobs", text);
}

// The first line of the text, as the mapping of a spreadsheet is remembered by.
QString firstLine(const QByteArray &bytes)
{
    if (importtext::detect(bytes) == importtext::Encoding::Utf8) {
        const qsizetype end = bytes.indexOf('\n');
        return QString::fromUtf8(end < 0 ? bytes : bytes.first(end)).trimmed();
    }
    const QString text = importtext::decode(bytes);
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

Loaded load(const QString &path, const ImportRunner::Step &step)
{
    Loaded out;
    out.path = path;
    QByteArray bytes;
    QString error;
    const userfile::ReadStatus status =
        userfile::readRegularFile(path, userfile::kMaxCsvFileBytes, bytes, &error);
    if (status != userfile::ReadStatus::Ok) {
        out.error = status == userfile::ReadStatus::CannotOpen ? tr("Cannot open file for reading.")
                                                               : error;
        return out;
    }
    if (!step(0, bytes.size())) {
        out.kind = Loaded::Cancelled;
        return out;
    }
    // The format is told by the content, whatever the file is called.
    if (collectionxml::looksLikeXml(bytes)) {
        out.collection = true;
        out.result = collectionxml::readCollection(bytes);
    } else if (!sheetimport::isNativeCsv(bytes)) {
        out.kind = Loaded::Sheet;
        out.format = sheetimport::detectFormat(bytes);
        out.headerLine = firstLine(bytes);
        out.bytes = std::move(bytes);
        return out;
    } else {
        out.result = drivercsv::importCsvBytes(bytes, step);
    }
    out.kind = out.result.cancelled ? Loaded::Cancelled : Loaded::Drivers;
    return out;
}

drivercsv::ImportResult readSheet(const QByteArray &bytes,
                                  const sheetmapping::SheetMapping &mapping,
                                  const ImportRunner::Step &step)
{
    return sheetimport::importSheet(bytes, mapping, step);
}

Stored store(const QString &dbPath, Mode mode, QList<DriverRecord> drivers,
             const ImportRunner::Step &step)
{
    Stored out;
    const qsizetype total = drivers.size();
    const auto progress = [&step, total](qsizetype written) { return step(written, total); };
    {
        DriverDatabase db(dbPath);
        if (!db.open()) {
            out.error = db.lastError();
        } else if (mode == Mode::Overwrite) {
            out.ok = db.replaceAllDrivers(drivers, progress);
            out.stored = out.ok ? int(total) : 0;
        } else {
            out.stored = db.addDrivers(drivers, progress);
            out.ok = out.stored > 0;
        }
        if (!out.ok)
            out.error = db.lastError();
        // A log the size of the import would otherwise stay until the last connection closes,
        // and a reader that holds it open (the CLI, another window) keeps it from shrinking.
        // Not copying it in now loses nothing: SQLite does it later.
        if (out.ok)
            db.checkpoint();
    }
    if (out.ok)
        out.incomplete = std::count_if(drivers.cbegin(), drivers.cend(), [](const auto &d) {
            return d.id >= 0 && !d.isRealDriver();
        });
    return out;
}

} // namespace importjobs
