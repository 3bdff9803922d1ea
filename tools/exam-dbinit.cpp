// exam-dbinit [--demo] PATH: writes a new examination database at PATH.
#include "schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("exam-dbinit"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a new examination database at PATH."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill in the demo data set."));
    parser.addOption(demo);
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("The database file to create; it must not exist yet."));
    // A parse error prints the message and the help text to stderr and exits with 2, the same
    // usage code as a wrong PATH count.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "exam-dbinit: %s\n\n%s", parser.errorText().toLocal8Bit().constData(),
                     parser.helpText().toLocal8Bit().constData());
        return 2;
    }
    // showHelp prints the help and ends the process with code 0, so nothing after it runs for
    // --help.
    if (parser.isSet(help))
        parser.showHelp(0);
    const QStringList paths = parser.positionalArguments();
    // Exactly one PATH is accepted; none or several print the help and exit with 2.
    if (paths.size() != 1) {
        std::fprintf(stderr, "%s", parser.helpText().toLocal8Bit().constData());
        return 2;
    }

    QString error;
    // Schema::createDatabase reports failure through error, which is printed as it is. Exit code 1
    // keeps this apart from usage errors. With --demo set, the demo data set is filled in as well.
    if (!Schema::createDatabase(paths.first(), parser.isSet(demo), &error)) {
        std::fprintf(stderr, "exam-dbinit: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // On success this prints, for example: created exam.db with demo data.
    std::printf("created %s%s\n", paths.first().toLocal8Bit().constData(),
                parser.isSet(demo) ? " with demo data" : "");
    return 0;
}
