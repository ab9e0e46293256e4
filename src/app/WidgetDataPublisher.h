#pragma once

#include <QThreadPool>
#include <QTimer>

class ObjectContext;
class OLBenutzerEinstellungen;
class OLSharedUserData;

// Publishes the recent records and the jobs for the widget. The rows are built on the thread that
// owns the context (the main thread: nothing else may read it) and the file is written on a thread
// of its own, one publication after another, so the later one always lands last.
class WidgetDataPublisher {
public:
    WidgetDataPublisher(ObjectContext &context, OLBenutzerEinstellungen &settings, OLSharedUserData &shared,
        int coalescingMs = 250);
    ~WidgetDataPublisher();
    WidgetDataPublisher(const WidgetDataPublisher &) = delete;
    WidgetDataPublisher &operator=(const WidgetDataPublisher &) = delete;

    // One publication a moment from now, however often this is asked for until then: a burst of
    // saves writes the file once.
    void publishSoon();
    // Rows now, the file in the background; returns at once.
    void publish();
    // Rows and file now, after every publication before it: the last one before the program ends.
    void publishAndWait();

private:
    struct Rows;
    Rows buildRows() const;
    void write(const Rows &rows);

    ObjectContext &context_;
    OLBenutzerEinstellungen &settings_;
    OLSharedUserData &shared_;
    QTimer soon_;
    QThreadPool writer_;
};
