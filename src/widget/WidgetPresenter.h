#pragma once

#include "widget/WidgetRows.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>

class UrlOpener;

// What the widget shows and does, without a window. It reads the publication when made, whenever
// the file changes (chronell replaces it by a rename, so the folder is watched, not only the file)
// and half a second after each command it sends; it tells `changed` only when what it shows differs.
class WidgetPresenter : public QObject {
    Q_OBJECT
public:
    WidgetPresenter(UrlOpener &opener, QString publicationPath,
        std::chrono::milliseconds rereadAfterCommand = std::chrono::milliseconds(500),
        QObject *parent = nullptr);

    const QList<WidgetRow> &rows() const { return rows_; }
    // False while no publication could be read: the widget says so above the new-record row.
    bool published() const { return published_; }

    // The row's start/stop command; nothing for a row whose identifier may not be sent.
    void startStop(qsizetype row);
    void newRecord();
    // Reads the file again.
    void reread();
    // Whether the reread that follows a command is still to come.
    bool rereadPending() const { return afterCommand_.isActive(); }

Q_SIGNALS:
    void changed();

private:
    void send(const QString &url);
    void watch();

    UrlOpener &opener_;
    QString path_;
    QFileSystemWatcher watcher_;
    QTimer afterCommand_;
    QList<WidgetRow> rows_;
    bool published_ = false;
};
