/*
 * Holds an exclusive flock lock through an open descriptor: tomar opens or creates the file and
 * tries without waiting, and liberar unlocks and closes it.
 */
#include "travaexclusiva.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace talvoro {

bool TravaExclusiva::tomar(const QString& arquivo)
{
    if (tomada())
        return true;
    const QByteArray caminho = QFile::encodeName(arquivo);
    const int d = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0640);
    if (d < 0)
        return false;
    // LOCK_NB fails at once when the lock is held elsewhere, and the descriptor is closed so
    // nothing leaks.
    if (::flock(d, LOCK_EX | LOCK_NB) != 0) {
        ::close(d);
        return false;
    }
    m_descritor = d;
    return true;
}

void TravaExclusiva::liberar()
{
    if (!tomada())
        return;
    ::flock(m_descritor, LOCK_UN);
    ::close(m_descritor);
    m_descritor = -1;
}

} // namespace talvoro
