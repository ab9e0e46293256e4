#pragma once

#include "sync/ChangeApplier.h"
#include "sync/MergeState.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The merged state kept beside the store in "sync-merged.sqlite" with the settled note it belongs to
// (the store's digest and the files noted as merged then), so that a program that synchronises once
// and ends need not read every file of the place again to rebuild it. One row per object: a run
// reads the histories of the objects it meets, not the others, and writes back those it changed. A
// file kept for another store or other notes, of another layout, or that cannot be read is not used:
// the state is then rebuilt from the place. The former whole-state file, "sync-merged.bin", is
// never read (the next run rebuilds) and goes at the next write.
namespace KeptMergeState {

inline constexpr char fileName[] = "sync-merged.sqlite";
inline constexpr char formerFileName[] = "sync-merged.bin";

struct Kept {
    // Reads its histories from the file when they are asked for.
    MergeState merged;
    // The links that waited for their target when the state was kept.
    ChangeApplier::DanglingLinks awaited;
};

// The state kept in `folder` for this key; nothing when there is none, it was kept for another key,
// or it cannot be read.
std::optional<Kept> load(const QString &folder, const QByteArray &key);
// Keeps the state for `key`. A state read from this folder's file writes back only the objects whose
// history changed; any other is written whole. A state whose file failed to give a history is not
// kept.
Status save(const QString &folder, const QByteArray &key, const MergeState &merged,
    const ChangeApplier::DanglingLinks &awaited);
void forget(const QString &folder);

} // namespace KeptMergeState
