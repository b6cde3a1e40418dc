// The Debian package as a user's machine gets it: built by cpack from this build, listed and
// unpacked with dpkg into a temporary folder, and each file a desktop reads checked by the tool
// that desktop relies on (desktop-file-validate, appstreamcli, update-mime-database with GIO,
// man, bash, lintian).

#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"

#include "qarvelversion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A status of −1 stands for a program that did not start, did not finish in time or crashed, so a
// caller that compares with 0 catches those cases too.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, for at most 60 s to start and 240 s to finish. On a timeout it
// returns early with the process error in err, and the destructor of QProcess kills whatever is
// still running.
Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(60000) || !p.waitForFinished(240000)) {
        r.err = program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    // The exit code means something only after a normal exit; a crash is mapped to −1.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The tools a check needs; the names of those that are missing.
QStringList missing(const QStringList &tools)
{
    // Looks each tool up on the PATH and keeps the order of the request, so the skip message reads
    // like the caller's list.
    QStringList absent;
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            absent << tool;
    }
    return absent;
}

// This is a macro because QSKIP returns from the function it is written in; inside a helper
// function it would leave only the helper. The do-while makes it a single statement that takes a
// semicolon. Used in initTestCase, it skips the whole class.
#define REQUIRE_TOOLS(...)                                                                         \
    do {                                                                                           \
        const QStringList absent = missing({__VA_ARGS__});                                         \
        if (!absent.isEmpty())                                                                     \
            QSKIP(qPrintable(QStringLiteral("not installed: ") + absent.join(u' ') +               \
                             QStringLiteral(" (scripts/install-deps.sh installs it)")));           \
    } while (false)

// The usage text's commands, each with the options and words its entries name.
struct Command
{
    QSet<QString> options;
    QStringList words; // the alternatives of its first argument, as in "align b4|c4 FILE"
};

// Reads the list between the line "Commands:" and the next line that starts in the first column.
// An entry line opens a command, and the lines below it add their options to that same command
// until the next entry.
QMap<QString, Command> commandsOf(const QString &usage)
{
    QMap<QString, Command> commands;
    // An entry has exactly two spaces before its name, so deeper continuation lines do not match.
    // From "  align b4|c4 FILE" it captures "align" and "b4|c4"; a placeholder in capitals leaves
    // the second capture empty.
    static const QRegularExpression entry(QStringLiteral("^  ([a-z][a-z-]*)(?: ([a-z0-9|]+))?"));
    // The look-behind wants no word character or hyphen before the dash, so a hyphen within a word
    // does not start an option. The only short option it knows is -o.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z0-9-]*|-o)\\b"));
    bool inCommands = false;
    QString current;
    for (const QString &line : usage.split(u'\n')) {
        if (line == QLatin1String("Commands:")) {
            inCommands = true;
            continue;
        }
        if (!inCommands)
            continue;
        // Blank lines may separate entries, so only a line with text in its first column ends the
        // list.
        if (!line.isEmpty() && !line.startsWith(u' '))
            break; // the end of the command list
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch()) {
            current = m.captured(1);
            // The lookup creates the command even when no options follow, so it is still checked
            // for completion.
            Command &command = commands[current];
            const QString first = m.captured(2);
            // A lower-case first word counts as a choice when it has a bar in it. For align a
            // single word counts too, so a choice listed on a line of its own is collected with
            // the others.
            if (first.contains(u'|') || (current == QLatin1String("align") && !first.isEmpty()))
                command.words += first.split(u'|');
        }
        // Text between the heading and the first entry belongs to no command.
        if (current.isEmpty())
            continue;
        // The entry line itself is searched as well as its continuation lines, and the set folds
        // an option that is named twice.
        auto it = option.globalMatch(line);
        while (it.hasNext())
            commands[current].options.insert(it.next().captured(1));
    }
    return commands;
}

} // namespace

// initTestCase builds, lists and unpacks the package once, and the other tests read the result
// through the members below. The listing is taken from the package itself, so files that a test
// later adds to the unpacked tree, such as the MIME cache, do not show up in it.
class TestPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void holdsTheInstalledFiles_data();
    void holdsTheInstalledFiles();
    void holdsNothingOutsideUsr();
    void iconsAreTheSizeTheirFolderSays_data();
    void iconsAreTheSizeTheirFolderSays();
    void desktopEntryValidates();
    void metainfoValidates();
    void savedFilesAreNamedByTheMimeTypes_data();
    void savedFilesAreNamedByTheMimeTypes();
    void manPagesRender_data();
    void manPagesRender();
    void completionNamesEveryCommandAndOption();
    void lintianFindsNoErrors();

private:
    // Takes a path without a leading slash, such as "usr/bin/qarvel", and gives its place in the
    // unpacked tree.
    QString root(const QString &relative) const { return unpacked + QLatin1Char('/') + relative; }
    QStringList completions(const QStringList &words) const;

    // Holds everything the tests write: the package, the unpacked tree and the saved model files.
    // The folder is removed when this object is destroyed.
    std::unique_ptr<QTemporaryDir> work;
    QString deb;
    QString unpacked;
    // Paths as dpkg-deb prints them, with a leading "./" and, for folders, a trailing slash.
    QStringList listing;
};

// The order is fixed: the package must exist before it can be listed and unpacked, and a failed
// step ends the run before any other test uses a half-filled member.
void TestPackage::initTestCase()
{
    // The test never calls dpkg-shlibdeps itself; the DEB generator of CPack uses it to work out
    // library dependencies.
    REQUIRE_TOOLS(QStringLiteral("dpkg-deb"), QStringLiteral("dpkg"),
                  QStringLiteral("dpkg-shlibdeps"));
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());

    // The path of cpack and its configuration come in as string macros, which QStringLiteral needs
    // as literals. The -B option sends the package to the temporary folder and not into the build
    // tree.
    const Run cpack =
        run(QStringLiteral(QARVEL_CPACK),
            {QStringLiteral("--config"), QStringLiteral(QARVEL_CPACK_CONFIG), QStringLiteral("-G"),
             QStringLiteral("DEB"), QStringLiteral("-B"), work->filePath(QStringLiteral("out"))});
    QVERIFY2(cpack.status == 0, qPrintable(cpack.out + cpack.err));
    deb = work->filePath(QStringLiteral("out/qarvel_" QARVEL_VERSION "_amd64.deb"));
    // On an architecture other than amd64 the file name ends differently. Exactly one package of
    // this version may then match, so the choice is never ambiguous.
    if (!QFileInfo::exists(deb)) {
        const QStringList debs =
            QDir(work->filePath(QStringLiteral("out")))
                .entryList({QStringLiteral("qarvel_" QARVEL_VERSION "_*.deb")});
        QCOMPARE(debs.size(), 1);
        deb = work->filePath(QStringLiteral("out/") + debs.first());
    }

    // The columns are padded with runs of spaces, so empty fields are skipped while counting. The
    // section runs from the sixth field to the end, which keeps a path with spaces whole, as in
    // "Thiele-Small Report (interactive).html".
    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    QVERIFY2(contents.status == 0, qPrintable(contents.err));
    // "drwxr-xr-x root/root 0 2027-01-03 23:18 ./usr/bin/": the path is the sixth field.
    for (const QString &line : contents.out.split(u'\n', Qt::SkipEmptyParts))
        listing << line.section(u' ', 5, -1, QString::SectionSkipEmpty);

    // Extracting with -x only writes the files: it needs no root rights, registers nothing and
    // runs no maintainer scripts.
    unpacked = work->filePath(QStringLiteral("root"));
    const Run x = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb, unpacked});
    QVERIFY2(x.status == 0, qPrintable(x.err));
}

void TestPackage::holdsTheInstalledFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    // The path doubles as the row name, so a failure says which file it is about.
    const auto row = [](const char *path, bool executable = false) {
        QTest::newRow(path) << QString::fromLatin1(path) << executable;
    };
    // The flag is compared for equality, so a data file that carries an execute bit fails just as
    // a program without one does.
    row("usr/bin/qarvel", true);
    row("usr/bin/qarvel-cli", true);
    row("usr/share/qarvel/Thiele-Small Report (interactive).html");
    row("usr/share/applications/qarvel.desktop");
    row("usr/share/icons/hicolor/scalable/apps/qarvel.svg");
    row("usr/share/mime/packages/qarvel.xml");
    row("usr/share/metainfo/example.qarvel.Qarvel.metainfo.xml");
    row("usr/share/man/man1/qarvel.1.gz");
    row("usr/share/man/man1/qarvel-cli.1.gz");
    row("usr/share/bash-completion/completions/qarvel-cli");
    row("usr/share/doc/qarvel/copyright");
    row("usr/share/doc/qarvel/changelog.gz");
}

// Each file is both listed by dpkg-deb and where dpkg put it, with the mode it needs.
void TestPackage::holdsTheInstalledFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    QVERIFY2(listing.contains(QStringLiteral("./") + path), qPrintable(listing.join(u'\n')));
    const QFileInfo file(root(path));
    QVERIFY(file.isFile());
    QVERIFY(file.size() > 0);
    QCOMPARE(file.isExecutable(), executable);
}

// Nothing of the build (tests, benchmarks, libraries) slips into the package.
void TestPackage::holdsNothingOutsideUsr()
{
    // Folders are listed too, so "./" and "./usr/" are allowed by exact match. A folder such as
    // "./usr/lib/" matches none of the four and fails.
    for (const QString &path : listing) {
        QVERIFY2(path == QLatin1String("./") || path.startsWith(QLatin1String("./usr/bin/")) ||
                     path.startsWith(QLatin1String("./usr/share/")) ||
                     path == QLatin1String("./usr/"),
                 qPrintable(path));
        // A test program installed by mistake into usr/bin would pass the check above, so its name
        // prefix is looked for separately.
        QVERIFY2(!path.contains(QLatin1String("tst_")), qPrintable(path));
    }
}

void TestPackage::iconsAreTheSizeTheirFolderSays_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
}

void TestPackage::iconsAreTheSizeTheirFolderSays()
{
    QFETCH(int, size);
    // Both %1 marks take the same number, so 48 gives the folder 48x48. QImage needs no GUI
    // application, which is why this test can run without one.
    const QImage icon(
        root(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/qarvel.png").arg(size)));
    // A null image covers a missing file as well as one that cannot be decoded.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, not blank: the centre of the speaker cone is not transparent.
    QVERIFY(qAlpha(icon.pixel(size / 2, size / 2)) > 0);
}

void TestPackage::desktopEntryValidates()
{
    REQUIRE_TOOLS(QStringLiteral("desktop-file-validate"));
    const QString entry = root(QStringLiteral("usr/share/applications/qarvel.desktop"));
    const Run v = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(v.status == 0, qPrintable(v.out + v.err));
    // The text is searched as well as the exit status, so an error that is only printed still
    // fails the test.
    QVERIFY2(!v.out.contains(QLatin1String("error")), qPrintable(v.out));

    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The line breaks inside the searched strings pin whole lines, so a longer Exec line with
    // further arguments does not match. %F is the field that takes a list of local files.
    const QString text = QString::fromUtf8(file.readAll());
    // Opens the files a desktop hands it, and says which types those are.
    QVERIFY(text.contains(QLatin1String("\nExec=qarvel %F\n")));
    QVERIFY(text.contains(
        QLatin1String("\nMimeType=application/x-qarvel-project;application/x-qarvel-model;\n")));
    // The categories are looked for one by one, so their order in the entry is free.
    for (const char *category : {"Audio;", "Engineering;", "Science;"})
        QVERIFY2(text.contains(QLatin1String(category)), category);
}

void TestPackage::metainfoValidates()
{
    REQUIRE_TOOLS(QStringLiteral("appstreamcli"));
    // With --no-net the links in the file are not fetched, so the result does not depend on a
    // network.
    const Run v =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             root(QStringLiteral("usr/share/metainfo/example.qarvel.Qarvel.metainfo.xml"))});
    QVERIFY2(v.status == 0, qPrintable(v.out + v.err));

    // The release it describes is the one packaged.
    QFile file(root(QStringLiteral("usr/share/metainfo/example.qarvel.Qarvel.metainfo.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The macro is joined to its neighbours as one literal, so the quotes on both sides must match
    // and a longer version number with the same beginning does not pass.
    QVERIFY(file.readAll().contains("<release version=\"" QARVEL_VERSION "\""));
}

void TestPackage::savedFilesAreNamedByTheMimeTypes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("type");
    const QString project = QStringLiteral("application/x-qarvel-project");
    const QString model = QStringLiteral("application/x-qarvel-model");
    // By the name first; by the content when the name says nothing.
    QTest::newRow("project by its name") << "two.tsproj" << true << project;
    QTest::newRow("model by its name") << "one.tsbox" << false << model;
    QTest::newRow("project without extension") << "two-models" << true << project;
    QTest::newRow("model without extension") << "one-model" << false << model;
}

// Real files as the program saves them (keys in sorted order, "type" after the models), named
// by the freshly built MIME database through GIO, as a file manager would.
void TestPackage::savedFilesAreNamedByTheMimeTypes()
{
    QFETCH(QString, fileName);
    QFETCH(bool, project);
    QFETCH(QString, type);
    REQUIRE_TOOLS(QStringLiteral("update-mime-database"), QStringLiteral("gio"));

    const QString share = root(QStringLiteral("usr/share"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The unpacked folder comes first, so its types are found before those of an installed copy,
    // while the system's own folder still supplies the general types.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), share + QStringLiteral(":/usr/share"));
    // A folder that holds nothing keeps the user's own MIME associations out of the result.
    env.insert(QStringLiteral("XDG_DATA_HOME"), work->filePath(QStringLiteral("no-user-data")));
    // The function runs once per row and the cache stays in the unpacked tree, so the first row
    // builds it and the later ones reuse it.
    if (!QFileInfo::exists(share + QStringLiteral("/mime/mime.cache"))) {
        // Says nothing about a file it understands.
        const Run u =
            run(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")}, env);
        QVERIFY2(u.status == 0, qPrintable(u.err));
        QVERIFY2(u.err.trimmed().isEmpty(), qPrintable(u.err));
    }

    BoxModel first;
    first.name = QStringLiteral("Sealed 20 L");
    // The project holds two models and the single-model file one, in line with the file names of
    // the rows.
    BoxModel second = first;
    second.name = QStringLiteral("Vented 40 L");
    const QString path = work->filePath(fileName);
    QVERIFY(project ? boxmodelio::saveTsproj(path, {first, second}, nullptr)
                    : boxmodelio::saveTsbox(path, first, nullptr));

    // The query runs in the same environment as the cache was built in; without it GIO would look
    // in the folders of the machine and not in the package.
    const Run info = run(QStringLiteral("gio"),
                         {QStringLiteral("info"), QStringLiteral("-a"),
                          QStringLiteral("standard::content-type"), path},
                         env);
    QVERIFY2(info.status == 0, qPrintable(info.err));
    // The line break after the type rules out a longer type name that merely begins the same way.
    QVERIFY2(info.out.contains(QStringLiteral("content-type: ") + type + u'\n'),
             qPrintable(info.out));
}

void TestPackage::manPagesRender_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("qarvel") << QStringLiteral("qarvel");
    QTest::newRow("qarvel-cli") << QStringLiteral("qarvel-cli");
}

// The page renders without complaints and holds every line of the program's own --help.
void TestPackage::manPagesRender()
{
    QFETCH(QString, program);
    REQUIRE_TOOLS(QStringLiteral("man"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Wide lines keep the page from wrapping most of the help text; what is still wrapped is
    // joined again by simplified() below.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // An empty value makes man strip the bold and underline codes when its output is not a
    // terminal. Left in, they would split the words that are searched for.
    env.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
    // Hyphenation and justification are switched off so that words come out whole. Anything
    // printed to stderr with --warnings counts as a complaint about the page.
    const Run page =
        run(QStringLiteral("man"),
            {QStringLiteral("--warnings"), QStringLiteral("--nh"), QStringLiteral("--nj"),
             QStringLiteral("-l"), root(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program))},
            env);
    QVERIFY2(page.status == 0, qPrintable(page.err));
    QVERIFY2(page.err.trimmed().isEmpty(), qPrintable(page.err));
    const QString rendered = page.out.simplified();

    const Run help = run(root(QStringLiteral("usr/bin/") + program), {QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    for (const QString &line : help.out.split(u'\n', Qt::SkipEmptyParts)) {
        // "Usage:" and the section names become the page's own headings.
        if (line.startsWith(QLatin1String("Usage:")) || line.endsWith(u':'))
            continue;
        // Runs of spaces are folded on both sides, so column alignment in the help text and
        // indentation on the page do not matter.
        const QString words = line.simplified();
        QVERIFY2(rendered.contains(words, Qt::CaseInsensitive), qPrintable(words));
    }
}

// Sources the packaged script in a bare bash and calls its function as the shell would on Tab. The
// word "bash" after the script text becomes $0, the completion file is $1, and after the shift the
// typed words fill COMP_WORDS. For "qarvel-cli" and an empty word, COMP_CWORD is 2 − 1 = 1, the
// word under the cursor.
QStringList TestPackage::completions(const QStringList &words) const
{
    const Run r = run(
        QStringLiteral("bash"),
        QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                    QStringLiteral("source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
                                   "COMP_CWORD=$(($# - 1)); _qarvel_cli; "
                                   "printf '%s\\n' \"${COMPREPLY[@]}\""),
                    QStringLiteral("bash"),
                    root(QStringLiteral("usr/share/bash-completion/completions/qarvel-cli"))} +
            words);
    // With no match printf still prints one blank line, which SkipEmptyParts removes, so the
    // result is an empty list.
    return r.out.split(u'\n', Qt::SkipEmptyParts);
}

// Read from the installed program's --help, so that a command or option added there and not
// to the completion is caught.
void TestPackage::completionNamesEveryCommandAndOption()
{
    REQUIRE_TOOLS(QStringLiteral("bash"));
    const Run help = run(root(QStringLiteral("usr/bin/qarvel-cli")), {QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    const QMap<QString, Command> commands = commandsOf(help.out);
    // Guards the loop below: if the help text changed its form and nothing were parsed, the loop
    // would pass without checking a single command.
    QVERIFY2(commands.contains(QStringLiteral("cabin-fit")), qPrintable(help.out));

    // The empty last word is a cursor after a space, which asks for everything that can stand
    // there.
    const QStringList top = completions({QStringLiteral("qarvel-cli"), QString()});
    for (const char *option : {"-h", "--help", "-v", "--version"})
        QVERIFY2(top.contains(QLatin1String(option)), option);
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
        QVERIFY2(top.contains(it.key()), qPrintable(it.key()));
        const QStringList first = completions({QStringLiteral("qarvel-cli"), it.key(), QString()});
        for (const QString &word : it->words)
            QVERIFY2(first.contains(word), qPrintable(it.key() + u' ' + word));
        // Options come after the first argument where the command takes a word first.
        QStringList typed{QStringLiteral("qarvel-cli"), it.key()};
        if (!it->words.isEmpty())
            typed << it->words.first();
        // The dash asks for options. For align with the choices b4 and c4 the typed line is
        // "qarvel-cli align b4 -".
        const QStringList options = completions(typed << QStringLiteral("-"));
        for (const QString &option : it->options)
            QVERIFY2(options.contains(option), qPrintable(it.key() + u' ' + option));
    }
}

void TestPackage::lintianFindsNoErrors()
{
    REQUIRE_TOOLS(QStringLiteral("lintian"));
    const Run l =
        run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), deb});
    // Warnings and notes are shown, not failed on.
    if (!l.out.trimmed().isEmpty())
        qInfo("%s", qPrintable(l.out));
    // The status covers errors through --fail-on, and the search covers the report itself. The
    // multi-line option lets ^ match at the start of each line and not just at the start of the
    // text.
    QVERIFY2(l.status == 0, qPrintable(l.out + l.err));
    QVERIFY2(!l.out.contains(
                 QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)),
             qPrintable(l.out));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
