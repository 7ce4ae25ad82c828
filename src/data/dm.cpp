#include "dm.h"

#include "base/arquivosprivados.h"
#include "base/linhas.h"
#include "base/pastas.h"
#include "data/catalogo.h"
#include "data/esquema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <stdexcept>

namespace talvoro {

namespace {

// A database made by an older program gets the columns and indexes this one relies on.
void atualizaEsquema(fb::Conexao& conexao)
{
    const fb::Resultado versao =
        fb::Instrucao(conexao, "select max(versao) versao from versao_esquema").abrir();
    const fb::Valor gravada = versao.vazio() ? fb::Valor() : versao.primeira()[u"versao"];
    for (const std::string& passo :
         data::passosAtualizacao(gravada.isNull() ? 1 : int(gravada.toInt())))
        conexao.executarDireto(passo);
    if (gravada.isNull())
        conexao.executarDireto("insert into versao_esquema (versao) values (" +
                               std::to_string(data::kVersaoEsquema) + ")");
}

} // namespace

TDM::TDM(bool forcedWrites, QString banco)
    : SessaoBanco(pastaPrograma(), std::move(banco))
    , FForcedWrites(forcedWrites)
{}

TDM::~TDM() = default;

void TDM::DataModuleCreate()
{
    // Connection parameters: fixed on every start, whatever an earlier value said.
    Reabre(pastaPrograma());

    // Order files hold personal data. A failure shows up when the folder is written to.
    prepararPastaPrivada(PastaArqLog());

    CriaBancoSeAusente();
    {
        // An attachment of its own, like the creation's: the session's opens when first used.
        fb::Conexao conexao(ArquivoBanco());
        atualizaEsquema(conexao);
    }
    ExecutaScriptAtualizacao();
}

void TDM::CriaBancoSeAusente()
{
    const QString arquivo = ArquivoBanco();
    // The point-of-sale system owns a server's database: it is opened, never made here.
    if (BancoNoServidor() || QFileInfo::exists(arquivo))
        return;
    // Built under another name and renamed when complete, so an interrupted creation never
    // leaves a half-made BancoDados.fdb behind.
    const QString provisorio = arquivo + QStringLiteral(".criando");
    QFile::remove(provisorio);
    fb::criarBanco(provisorio, false);
    try {
        {
            fb::Conexao conexao(provisorio);
            for (const std::string& ddl : data::ddlEsquema())
                conexao.executarDireto(ddl);
        }
        if (FForcedWrites)
            fb::definirForcedWrites(provisorio, true);
    } catch (...) {
        QFile::remove(provisorio);
        throw;
    }
    if (!QFile::rename(provisorio, arquivo)) {
        QFile::remove(provisorio);
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar %1").arg(arquivo).toStdString());
    }
}

void TDM::ExecutaScriptAtualizacao()
{
    const QString caminho = PastaPrograma() + QStringLiteral("SQL.txt");
    if (!QFileInfo::exists(caminho))
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    const QByteArray bytes = arquivo.readAll();
    arquivo.close();

    // A byte-order mark chooses the encoding; without one the system's (UTF-8 here).
    QString texto;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        texto = decoder(bytes);
    } else {
        texto = QString::fromUtf8(bytes);
    }
    QString unido;
    for (const QString& linha : linhasDeTexto(texto))
        unido += linha + QStringLiteral("\r\n");

    // Every "|" splits, quoted or not; each piece runs and commits on its own and a failing
    // piece is skipped silently.
    for (const QString& pedaco : unido.split(u'|')) {
        try {
            FDConnection1().executarDireto(pedaco.toStdString());
        } catch (const std::exception&) {
        }
    }
    QFile::remove(caminho);
}

std::unique_ptr<fb::Conexao> TDM::NovaConexao() const
{
    return std::make_unique<fb::Conexao>(ArquivoBanco());
}

bool TDM::ExecSQL(const QString& SQL)
{
    fb::Instrucao instrucao(FDConnection1(), SQL.toStdString());
    instrucao.executar();
    return true;
}

} // namespace talvoro
