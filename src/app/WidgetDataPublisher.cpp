/*
 * Builds the widget rows on the calling thread and writes them on a pool of one thread, so writes
 * run one after another. publishSoon only starts the timer when it is idle, so later requests join
 * the pending one. publish and publishAndWait stop that timer, since they publish the current rows
 * themselves.
 */
#include "app/WidgetDataPublisher.h"

#include "model/OLMCoreDataFacade.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/OLSharedUserData.h"

#include <QDebug>

struct WidgetDataPublisher::Rows {
    OLSharedUserData::Rows eintraege;
    OLSharedUserData::Rows auftraege;
};

WidgetDataPublisher::WidgetDataPublisher(
    ObjectContext &context, OLBenutzerEinstellungen &settings, OLSharedUserData &shared, int coalescingMs)
    : context_(context)
    , settings_(settings)
    , shared_(shared)
{
    soon_.setSingleShot(true);
    soon_.setInterval(coalescingMs);
    QObject::connect(&soon_, &QTimer::timeout, [this] { publish(); });
    writer_.setMaxThreadCount(1);
}

WidgetDataPublisher::~WidgetDataPublisher()
{
    writer_.waitForDone();
}

void WidgetDataPublisher::publishSoon()
{
    if (!soon_.isActive())
        soon_.start();
}

void WidgetDataPublisher::publish()
{
    soon_.stop();
    // The rows are built here, before the task is queued, and captured by value; the pool thread
    // only writes them.
    writer_.start([this, rows = buildRows()] { write(rows); });
}

void WidgetDataPublisher::publishAndWait()
{
    soon_.stop();
    const Rows rows = buildRows();
    // Waiting first keeps an earlier queued write from landing after this one.
    writer_.waitForDone();
    write(rows);
}

WidgetDataPublisher::Rows WidgetDataPublisher::buildRows() const
{
    return {OLMCoreDataFacade::holeEintraegeExtensionDataFuerAnzahlTage(
                settings_.daysToDisplayInNotificationCenter(), context_),
        OLMCoreDataFacade::holeAuftraegeExtensionDataInManagedObjectContext(context_)};
}

void WidgetDataPublisher::write(const Rows &rows)
{
    if (const Status written = shared_.veroeffentliche(rows.eintraege, rows.auftraege); !written)
        qWarning().noquote() << written.error().message << written.error().details;
}
