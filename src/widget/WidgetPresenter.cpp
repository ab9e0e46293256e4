#include "widget/WidgetPresenter.h"

#include "shared/CommandUrl.h"
#include "shared/SharedSuite.h"
#include "shared/UrlOpener.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

WidgetPresenter::WidgetPresenter(
    UrlOpener &opener, QString publicationPath, std::chrono::milliseconds rereadAfterCommand, QObject *parent)
    : QObject(parent)
    , opener_(opener)
    , path_(std::move(publicationPath))
{
    afterCommand_.setSingleShot(true);
    afterCommand_.setInterval(rereadAfterCommand);
    connect(&afterCommand_, &QTimer::timeout, this, &WidgetPresenter::reread);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &WidgetPresenter::reread);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &WidgetPresenter::reread);
    watch();
    reread();
}

void WidgetPresenter::watch()
{
    // The folder may not exist before chronell first publishes; then its nearest existing parent
    // tells when it is made.
    QDir folder = QFileInfo(path_).absoluteDir();
    while (!folder.exists() && !folder.isRoot())
        folder.setPath(QFileInfo(folder.absolutePath()).absolutePath());
    const QStringList wanted{folder.absolutePath(), path_};
    for (const QString &path : wanted)
        if (QFileInfo::exists(path) && !watcher_.files().contains(path)
            && !watcher_.directories().contains(path))
            watcher_.addPath(path);
}

void WidgetPresenter::reread()
{
    // A file replaced by a rename is a new file: the watch of the old one has ended.
    watch();
    std::optional<QList<WidgetRow>> rows = WidgetRows::from(SharedSuite::read(path_));
    const bool published = rows.has_value();
    QList<WidgetRow> shown = rows.value_or(QList<WidgetRow>{});
    if (published == published_ && shown == rows_)
        return;
    published_ = published;
    rows_ = std::move(shown);
    Q_EMIT changed();
}

void WidgetPresenter::startStop(qsizetype row)
{
    if (row < 0 || row >= rows_.size() || !rows_.at(row).startStopUrl)
        return;
    send(*rows_.at(row).startStopUrl);
}

void WidgetPresenter::newRecord()
{
    send(CommandUrl::text(CommandUrl::Command::startChronell));
}

void WidgetPresenter::send(const QString &url)
{
    if (!opener_.open(url.toUtf8()))
        qWarning().noquote() << QStringLiteral("chronell-widget: the desktop could not open %1").arg(url);
    // What chronell publishes meanwhile is shown even when the file's change went unnoticed.
    afterCommand_.start();
}
