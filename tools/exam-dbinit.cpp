// exam-dbinit PATH [--demo]: writes a new examination database at PATH.
#include "schema.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: exam-dbinit PATH [--demo]\n");
        return 2;
    }
    QString error;
    if (!Schema::createDatabase(args.first(), demo, &error)) {
        std::fprintf(stderr, "exam-dbinit: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("created %s%s\n", args.first().toLocal8Bit().constData(), demo ? " with demo data" : "");
    return 0;
}
