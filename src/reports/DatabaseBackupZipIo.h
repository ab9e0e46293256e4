#pragma once

#include <minizip/ioapi.h>

class QIODevice;

// minizip's file functions over an open QIODevice, so that an archive is written through QSaveFile
// (replaced whole or not at all) and read from bytes already in memory. The device stays the
// caller's: it must outlive the archive handle and is not closed with it. The name given to
// zipOpen2_64 or unzOpen2_64 is ignored.
zlib_filefunc64_def zipFileFunctions(QIODevice &device);
