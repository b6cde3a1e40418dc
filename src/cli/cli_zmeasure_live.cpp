#include "cli/clicommon.h"
#include "cli/clizmeasure.h"

#include <QCommandLineParser>

namespace cli {

int runZmeasureLive(const QCommandLineParser &)
{
    return fail(QStringLiteral("zmeasure"),
                QStringLiteral("live measurement is not available in this build; record the jig "
                               "elsewhere and give --wav REC.wav"));
}

} // namespace cli
