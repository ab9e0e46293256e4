#pragma once

#include "sync/MergeState.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The merged state kept beside the store in "sync-merged.bin" with the settled note it belongs to
// (the store's digest then), so that a program that synchronises once and ends need not read every
// file of the place again to rebuild it: while the store is as noted, the kept state is what the
// place's files noted as merged make. Binary, for speed; a file of another version or cut short is
// not used.
namespace MergeStateFile {

inline constexpr char fileName[] = "sync-merged.bin";

Status save(const QString &folder, const QByteArray &storeDigest, const MergeState &merged);
// The state kept in `folder` for a store of this digest; nothing when there is none, it was kept
// for another store, or it cannot be read whole.
std::optional<MergeState> load(const QString &folder, const QByteArray &storeDigest);
void forget(const QString &folder);

} // namespace MergeStateFile
