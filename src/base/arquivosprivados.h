#pragma once

#include <QString>

namespace talvoro {

// Files holding secrets or personal data (the configuration, the text log, the order files)
// are readable by their owner and the program folder's group only; their folders the same.
// Failures are ignored: the file stays usable, only less private.

// An open file descriptor: 0640, group of the folder it lives in.
void tornarPrivado(int descritor, const QString& pasta);
// A folder, created when missing: 0750, group of the folder above it.
void prepararPastaPrivada(const QString& pasta);

} // namespace talvoro
