// The report's HTML builder: the models of any project file laid out as the report's document.
// Names and notes are user text and must reach the document escaped.

#include "engine/boxmodelio.h"
#include "engine/metrics.h"
#include "fuzzcheck.h"
#include "report/reporthtml.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const boxmodelio::LoadResult r = boxmodelio::loadTsproj(bytes);
    if (!r.ok || r.models.isEmpty())
        return 0;
    QList<BoxModel> models = r.models.mid(0, 10); // a report compares at most ten
    for (BoxModel &m : models)
        storeResults(m, computeResults(m));
    PdfReportOptions options;
    options.baseName = models.first().name;
    const QString html = reporthtml::buildHtml(options, models);
    // A name with markup appears only escaped: "<" never follows a name's own text unescaped.
    const QString marker = QStringLiteral("<fuzz-marker>");
    for (const BoxModel &m : std::as_const(models)) {
        if (m.name.contains(marker))
            FUZZ_CHECK(!html.contains(marker));
    }
    return 0;
}
