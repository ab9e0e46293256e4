/*
 * Turns changes in the sync folder and a repeating timer into calls of one trigger. Each directory
 * change restarts the single-shot settle timer, so a burst of changes calls the trigger once,
 * after the folder has been quiet for the settle interval. The period timer runs from construction
 * on. watch and ignoreDevice both rebuild the watched set.
 */
#include "app/SyncTriggers.h"

#include <QDir>

SyncTriggers::SyncTriggers(std::function<void()> trigger, Timing timing)
    : trigger_(std::move(trigger))
{
    settle_.setSingleShot(true);
    settle_.setInterval(timing.settle);
    period_.setInterval(timing.period);
    connect(&settle_, &QTimer::timeout, this, [this] { trigger_(); });
    connect(&period_, &QTimer::timeout, this, [this] { trigger_(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &SyncTriggers::folderChanged);
    period_.start();
}

void SyncTriggers::watch(const QString &folder)
{
    folder_ = folder;
    rewatch();
}

void SyncTriggers::ignoreDevice(const QString &device)
{
    ownDevice_ = device;
    rewatch();
}

void SyncTriggers::folderChanged()
{
    // A new device's folder must be watched too; the watcher sees one level only.
    rewatch();
    settle_.start();
}

void SyncTriggers::rewatch()
{
    // Every watched path is dropped first, so a device folder that vanished or became the own one
    // is not kept.
    if (const QStringList watched = watcher_.directories(); !watched.isEmpty())
        watcher_.removePaths(watched);
    if (folder_.isEmpty())
        return;
    const QDir devices(folder_ + QStringLiteral("/devices"));
    QStringList paths{folder_};
    if (devices.exists())
        paths << devices.path();
    for (const QString &device : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (device != ownDevice_)
            paths << devices.filePath(device);
    for (const QString &path : paths)
        if (QFileInfo(path).isDir())
            watcher_.addPath(path);
}
