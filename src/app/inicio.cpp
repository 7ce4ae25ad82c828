/*
 * Checks the program folder and the database before the data module opens, then opens it.
 * abreDadosNoInicio checks that the folder can be written. For a database on a server it opens
 * directly; for a local file it first checks that an existing file looks like Firebird. Every
 * failure is logged to the data module's log and to stderr, then shown to the operator. A database
 * newly created in a folder the program had already used is announced after a successful open.
 */
#include "app/inicio.h"

#include "data/dm.h"
#include "ui/avisos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cstdio>

namespace talvoro {

namespace {

// Strips trailing slashes but keeps a lone "/": "/dados//" becomes "/dados", while "/" stays "/".
// The result uses native separators.
QString semBarraFinal(QString pasta)
{
    while (pasta.size() > 1 && pasta.endsWith(u'/'))
        pasta.chop(1);
    return QDir::toNativeSeparators(pasta);
}

// Creates the folder if needed, then proves it can be written by actually writing a small file.
// The test file is removed whether the write worked or not.
bool pastaGravavel(const QString& pasta)
{
    if (!QDir().mkpath(pasta))
        return false;
    QFile teste(QDir(pasta).filePath(QStringLiteral(".talvoro-teste-escrita")));
    const bool gravou = teste.open(QIODevice::WriteOnly) && teste.write("ok", 2) == 2;
    teste.close();
    teste.remove();
    return gravou;
}

// The first page of a Firebird database: page type 1 (header), a page size Firebird uses and
// the on-disk structure version with Firebird's flag.
bool cabecalhoFirebird(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return true; // unreadable is not "not a database": the opening says what is wrong
    // A file shorter than 20 bytes is reported as not a database.
    std::array<uchar, 20> cabecalho{};
    if (f.read(reinterpret_cast<char*>(cabecalho.data()), qint64(cabecalho.size())) !=
        qint64(cabecalho.size()))
        return false;
    const quint16 tamanhoPagina = qFromLittleEndian<quint16>(cabecalho.data() + 16);
    const quint16 versaoOds = qFromLittleEndian<quint16>(cabecalho.data() + 18);
    // The page size must be a power of two of at least 1024: 8192 & 8191 is 0, so it passes, while
    // 3000 fails.
    const bool tamanhoValido = tamanhoPagina >= 1024 && (tamanhoPagina & (tamanhoPagina - 1)) == 0;
    return cabecalho[0] == 1 && tamanhoValido && (versaoOds & 0x8000) != 0;
}

void registra(const TDM& dm, const QString& texto)
{
    // The log gets the text on one line, with newlines turned into spaces; stderr gets it
    // unchanged.
    dm.GravaLog(QString(texto).replace(u'\n', u' '));
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

} // namespace

std::optional<AvisoInicio> verificaPastaPrograma(const QString& pasta)
{
    if (pastaGravavel(pasta))
        return std::nullopt;
    return AvisoInicio{
        AvisoInicio::Tipo::PastaSemEscrita,
        QStringLiteral("Não é possível gravar na pasta do Talvoro:\n%1\n\n"
                       "O banco de dados (BancoDados.fdb), a configuração e os registros ficam "
                       "nessa pasta. Dê permissão de escrita nela ao usuário que abre o "
                       "programa, ou defina a variável TALVORO_HOME com uma pasta gravável, e "
                       "abra o Talvoro de novo.")
            .arg(semBarraFinal(pasta))};
}

std::optional<AvisoInicio> verificaArquivoBanco(const QString& arquivo)
{
    // A missing file is not reported here; abreDadosNoInicio deals with it when it opens the data
    // module.
    if (!QFileInfo::exists(arquivo) || cabecalhoFirebird(arquivo))
        return std::nullopt;
    return AvisoInicio{
        AvisoInicio::Tipo::BancoInvalido,
        QStringLiteral("O arquivo do banco de dados não é um banco de dados Firebird válido:\n"
                       "%1\n\nO arquivo não foi alterado. Restaure nessa pasta a cópia de "
                       "segurança do BancoDados.fdb (ou chame o suporte do sistema do caixa) e "
                       "abra o Talvoro de novo.")
            .arg(QDir::toNativeSeparators(arquivo))};
}

bool bancoEsperado(const QString& pasta)
{
    const QDir dir(pasta);
    // Either file alone is enough to say the program ran here before.
    return QFileInfo::exists(dir.filePath(QStringLiteral("IFOODConfig.ini"))) ||
           QFileInfo::exists(dir.filePath(QStringLiteral("LogBrimeta.txt")));
}

QString textoServidorIndisponivel(const QString& endereco, const QString& detalhe)
{
    return QStringLiteral(
               "Não foi possível abrir o banco de dados no servidor:\n%1\n\n"
               "Verifique se o servidor Firebird está ligado e acessível a partir deste "
               "computador, se o endereço (chave BANCODADOS do IFOODConfig.ini ou variável "
               "TALVORO_DATABASE, na forma servidor:caminho ou servidor/porta:caminho) aponta "
               "para o BancoDados.fdb do sistema do caixa, e se a senha do usuário (chave "
               "BANCODADOS_SENHA ou variável ISC_PASSWORD) está certa. O Talvoro não cria o "
               "banco no servidor nem usa um banco local no lugar dele. Corrija e abra o Talvoro "
               "de novo.\n\nDetalhes: %2")
        .arg(endereco, detalhe);
}

// The steps run in a fixed order. The folder is checked first. A server address skips the local
// file checks and gets no local fallback. recriado is worked out before DataModuleCreate, because
// once it runs the file exists.
bool abreDadosNoInicio(TDM& dm)
{
    const QString pasta = dm.PastaPrograma();
    const QString arquivo = dm.ArquivoBanco();
    auto falha = [&](const QString& texto) {
        registra(dm, texto);
        ui::ExibeErroPadrao(texto);
        return false;
    };
    if (const auto aviso = verificaPastaPrograma(pasta))
        return falha(aviso->texto);
    if (dm.BancoNoServidor()) {
        try {
            dm.DataModuleCreate();
        } catch (...) {
            return falha(
                textoServidorIndisponivel(arquivo, ui::mensagemDoErro(std::current_exception())));
        }
        return true;
    }
    if (const auto aviso = verificaArquivoBanco(arquivo))
        return falha(aviso->texto);

    // For example, a folder with IFOODConfig.ini but no BancoDados.fdb gives true, and the
    // new-database notice appears. A folder with neither file gets a new database without any
    // notice.
    const bool recriado = !QFileInfo::exists(arquivo) && bancoEsperado(pasta);
    try {
        dm.DataModuleCreate();
    } catch (...) {
        // The database is built under a provisional name: the operator only knows the real one.
        QString detalhe = ui::mensagemDoErro(std::current_exception());
        // Turns "<arquivo>.criando" back into the real path in the error detail.
        detalhe.replace(arquivo + QStringLiteral(".criando"), arquivo);
        return falha(QStringLiteral("Não foi possível abrir o banco de dados:\n%1\n\n"
                                    "Verifique se o arquivo existe e se o usuário que abre o "
                                    "programa pode lê-lo e gravá-lo, e abra o Talvoro de novo.\n\n"
                                    "Detalhes: %2")
                         .arg(QDir::toNativeSeparators(arquivo), detalhe));
    }
    if (recriado) {
        const QString texto =
            QStringLiteral("O banco de dados não foi encontrado:\n%1\n\n"
                           "O Talvoro já foi usado nesta pasta, mas o BancoDados.fdb não está "
                           "mais nela. Um banco novo e vazio foi criado; o sistema do caixa não "
                           "verá os pedidos gravados nele enquanto usar outro arquivo. Se o "
                           "BancoDados.fdb foi movido ou apagado, feche o Talvoro, coloque-o de "
                           "volta nesta pasta e abra o programa de novo.")
                .arg(QDir::toNativeSeparators(arquivo));
        registra(dm, texto);
        ui::ExibeMensagemSimples(texto);
    }
    return true;
}

} // namespace talvoro
