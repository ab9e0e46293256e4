#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr const char *usage =
    "Usage: chronell-cli COMMAND [OPTIONS]\n"
    "\n"
    "The command-line companion of Chronell. Commands arrive as the store, model and\n"
    "reports they stand on are built; this build knows:\n"
    "\n"
    "  --help, -h      show this text\n"
    "  --version       show the version\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("chronell-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CHRONELL_VERSION));

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        out << usage;
        return arguments.isEmpty() ? 1 : 0;
    }
    if (arguments.first() == QLatin1String("--version")) {
        out << "chronell-cli " << CHRONELL_VERSION << '\n';
        return 0;
    }
    QTextStream(stderr) << "chronell-cli: unknown command \"" << arguments.first() << "\" (see chronell-cli --help)\n";
    return 2;
}
