#pragma once

#include <QByteArray>

#include <optional>

// Inflates a whole gzip or zlib stream (the header tells which). Empty input comes back unchanged;
// anything that is not one complete, intact stream gives nothing, never a partial result.
std::optional<QByteArray> gzipInflate(const QByteArray &compressed);
