#include "arquivosprivados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {

namespace {

constexpr mode_t kArquivo = S_IRUSR | S_IWUSR | S_IRGRP;
constexpr mode_t kPasta = S_IRWXU | S_IRGRP | S_IXGRP;

// The group of a folder, or -1 when it cannot be read.
gid_t grupoDe(const QString& pasta)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(pasta).constData(), &info) != 0)
        return gid_t(-1);
    return info.st_gid;
}

} // namespace

void tornarPrivado(int descritor, const QString& pasta)
{
    if (descritor < 0)
        return;
    // A group we are not in cannot be taken; the file then keeps its owner's group.
    if (const gid_t grupo = grupoDe(pasta); grupo != gid_t(-1))
        if (::fchown(descritor, uid_t(-1), grupo) != 0) {
            // keeps its owner's group
        }
    if (::fchmod(descritor, kArquivo) != 0) {
        // stays as it was created
    }
}

void prepararPastaPrivada(const QString& pasta)
{
    QDir().mkpath(pasta);
    const QByteArray caminho = QFile::encodeName(pasta);
    const QString acima = QFileInfo(QDir(pasta).absolutePath()).path();
    if (const gid_t grupo = grupoDe(acima); grupo != gid_t(-1))
        if (::chown(caminho.constData(), uid_t(-1), grupo) != 0) {
            // keeps its owner's group
        }
    if (::chmod(caminho.constData(), kPasta) != 0) {
        // someone else's folder: theirs to set up
    }
}

} // namespace talvoro
