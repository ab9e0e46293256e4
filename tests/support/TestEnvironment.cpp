/*
 * Gives each test process one temporary root, made on first use. It points XDG_DATA_HOME,
 * XDG_CONFIG_HOME and XDG_CACHE_HOME at subfolders of that root.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace TestEnvironment {
namespace {

QTemporaryDir &temporaryRoot()
{
    // The function-local static lives until the process ends, so the folders last through every
    // test.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void isolateUserFolders()
{
    const QString base = temporaryRoot().path();
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = base + QLatin1Char('/') + QString::fromLatin1(variable);
        QDir().mkpath(folder);
        setenv(variable, folder.toLocal8Bit().constData(), 1);
    }
}

QString root()
{
    return temporaryRoot().path();
}

} // namespace TestEnvironment
