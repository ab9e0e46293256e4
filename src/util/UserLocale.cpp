/*
 * Holds one locale name for the whole process, read and replaced under a mutex, beside a counter
 * that each set() raises.
 */
#include "util/UserLocale.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace UserLocale {
namespace {

struct State {
    QMutex mutex;
    QString name = QLocale::system().name();
    std::atomic<int> generation{0};
};

State &state()
{
    static State instance;
    return instance;
}

} // namespace

QString name()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.name;
}

QString language()
{
    return name().section(QLatin1Char('_'), 0, 0);
}

void set(const QString &localeName)
{
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        s.name = localeName;
    }
    // Raised only after the new name is stored, so a cache that sees the new count also reads the
    // new name through name().
    s.generation.fetch_add(1, std::memory_order_acq_rel);
}

int generation()
{
    return state().generation.load(std::memory_order_acquire);
}

} // namespace UserLocale
