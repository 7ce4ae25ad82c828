#include "arquivopedido.h"

namespace talvoro {

namespace {

QString seguro(const QString& parte)
{
    QString out = parte;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return out;
}

} // namespace

// Always a visible name inside the folder: no separator, no leading dot, a bounded length.
QString nomeArquivoPedido(const QString& shortReference, const QString& reference)
{
    constexpr qsizetype kParte = 100;
    QString nome = seguro(shortReference.left(kParte)) + u'_' + seguro(reference.left(kParte));
    for (qsizetype i = 0; i < nome.size() && nome[i] == u'.'; ++i)
        nome[i] = u'_';
    return nome + QStringLiteral(".txt");
}

} // namespace talvoro
