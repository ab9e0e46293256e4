// Writes a generated store for the command line's whole-process timing (bench/cli-timing.sh):
//   cli-make-store FILE RECORDS
// The store is the benchmarks' seeded one, so every run measures the same history.
#include "support/StoreGenerator.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool isNumber = false;
    const int records = arguments.size() == 3 ? arguments[2].toInt(&isNumber) : 0;
    if (!isNumber || records < 0) {
        std::fprintf(stderr, "usage: cli-make-store FILE RECORDS\n");
        return 2;
    }
    if (QFileInfo::exists(arguments[1])) {
        std::fprintf(stderr, "cli-make-store: %s exists already\n", qPrintable(arguments[1]));
        return 1;
    }
    const Status generated = StoreGenerator::generate(arguments[1], records);
    if (!generated) {
        std::fprintf(stderr, "cli-make-store: %s\n", qPrintable(generated.error().message));
        return 1;
    }
    return 0;
}
