/*
 * Holds the command-line help as one fixed text, with the commands, their options, the accepted
 * file types and the exit statuses. Nothing in it is built from the option definitions, so a
 * change to a command's options or defaults has to be made here by hand as well.
 */
#include "cli/cli.h"

namespace cli {

QString usageText()
{
    // The adjacent literals join into a single string, so each line needs its own \n or it runs
    // into the next. Some figures repeat values set in code and must change with them: 344 m/s is
    // also set in runReport, the limit of 10 models belongs with PdfReport::kMaxModels, and the
    // exit statuses belong with the codes the commands return. Quotes inside the text need
    // escaping.
    return QStringLiteral(
        "Usage: qarvel-cli COMMAND [ARGUMENTS]\n"
        "\n"
        "Computes enclosure results, plot data, ports, alignments and T/S parameters without\n"
        "the window, and reads and writes the driver database.\n"
        "\n"
        "Commands:\n"
        "  results FILE [--speed-of-sound C]\n"
        "      Results of every model (JSON).\n"
        "  curves FILE --plot spl|gd|volt|exc|pv|maxspl [--power W] [--total]\n"
        "         [--cabin F0,Q,GAIN] [--speed-of-sound C] [--format json|csv]\n"
        "      The data of one plot for every visible model. --power is per driver unless\n"
        "      --total is given (default 1 W; pv 100 W). --cabin applies to spl only.\n"
        "  port FILE [--speed-of-sound C]\n"
        "      Port geometry of every model (JSON).\n"
        "  align bessel|butterworth|b4|bp4flat|bp6flat FILE [--model N] [-o OUT.tsbox]\n"
        "      Sizes model N (default 0) for the alignment and prints the new values;\n"
        "      -o writes the aligned model. Exit status 3 when the driver does not suit it.\n"
        "  ts READINGS.json\n"
        "      T/S parameters from the quick-form readings (keys Re, fs, Vpeak, f1, f2,\n"
        "      deltaM_g, fo, Dd_mm, Vzmin, f3, V, Rs, voltageMode).\n"
        "  cabin-fit NEARFIELD.txt LISTENING.txt\n"
        "      Cabin gain fitted from two REW text exports (JSON).\n"
        "  zfit FREE.txt [--added-mass-g M --loaded LOADED.txt | --box-l V --loaded BOXED.txt]\n"
        "       [--sd-cm2 S | --dd-mm D]\n"
        "      T/S parameters fitted to an exported impedance curve (\"f |Z| [phase]\" per\n"
        "      line); Vas from a second curve with an added mass (g) or in a closed test box\n"
        "      (L). Prints the driver record and the fit with its residual (JSON).\n"
        "  db [--db PATH] list|search TEXT|export OUT.csv|import IN.csv [--overwrite]\n"
        "      The driver database (default: the application's own file).\n"
        "  report FILE -o OUT.pdf [--power W] [--total] [--models 0,2,5]\n"
        "      The PDF report of up to 10 models (default: all of them; --models takes\n"
        "      their 0-based numbers). --power is per driver unless --total is given\n"
        "      (default 1 W).\n"
        "\n"
        "FILE is a .tsbox model or a .tsproj project. The speed of sound defaults to 344 m/s.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this text.\n"
        "  -v, --version  Show the version.\n"
        "\n"
        "Exit status: 0 success, 2 error (message on stderr), 3 alignment refused.\n");
}

} // namespace cli
