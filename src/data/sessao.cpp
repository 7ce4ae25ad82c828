/*
 * Holds one database attachment with its prepared statements, plus a second attachment that is
 * opened only when a log row has to be written while the main one is inside a transaction. The
 * destructor and Reabre release each statement set before the connection it was prepared on, log
 * pair first. Polling, customer and payment operations all run on the main set of statements.
 */
#include "sessao.h"

namespace talvoro {

SessaoBanco::SessaoBanco(QString pasta, QString banco)
    : FBanco(std::move(banco))
{
    Reabre(std::move(pasta));
}

SessaoBanco::~SessaoBanco()
{
    // Statements are released before their connection, the log pair before the main pair.
    FQueriesLogs.reset();
    FConexaoLogs.reset();
    FQueries.reset();
    FConexao.reset();
}

void SessaoBanco::Reabre(QString pasta)
{
    // The old main connection is only replaced when FConexao is assigned, after the statements
    // built on it are gone.
    FQueriesLogs.reset();
    FConexaoLogs.reset();
    FQueries.reset();
    FPasta = std::move(pasta);
    // ArquivoBanco reads FPasta, so the folder must be stored first.
    FConexao = std::make_unique<fb::Conexao>(ArquivoBanco());
    FQueries = std::make_unique<data::InstrucoesPreparadas>(*FConexao);
}

fb::Instrucao& SessaoBanco::Query(data::NomeInstrucao nome)
{
    return (*FQueries)(nome);
}

data::InstrucoesPreparadas& SessaoBanco::InstrucoesDeLog()
{
    // Outside a transaction, log rows share the main statements.
    if (!FConexao->emTransacao())
        return *FQueries;
    // Created on first need and kept until Reabre or destruction.
    if (!FConexaoLogs) {
        FConexaoLogs = std::make_unique<fb::Conexao>(ArquivoBanco());
        FQueriesLogs = std::make_unique<data::InstrucoesPreparadas>(*FConexaoLogs);
    }
    return *FQueriesLogs;
}

int SessaoBanco::SetCadCliente(const ClienteIFood& cliente)
{
    return data::SetCadCliente(Instrucoes(), cliente,
                               [this](const QString& linha) { GravaLog(linha); });
}

void SessaoBanco::InsertpagamentosiFood(int pCdPedido, const QString& pMethod, const QString& pName,
                                        const QString& pPrepaid, const QString& pType, Money pValue)
{
    data::InsertpagamentosiFood(Instrucoes(), pCdPedido, {pMethod, pName, pPrepaid, pType, pValue});
}

bool SessaoBanco::PollingExiste(const QString& id)
{
    // The event exists when the lookup returns any row.
    return !Query("Tb_POLLING.Localiza").param("id", id).abrir().vazio();
}

void SessaoBanco::PollingInsere(const QString& id, const QString& code, const QString& orderId,
                                const QString& createdAt, const QDateTime& dtHrSis)
{
    auto& q = Query("Tb_POLLING.Insere");
    q.param("id", id).param("code", code).param("orderid", orderId);
    // An invalid date-time is bound as null.
    q.param("createdat", createdAt)
        .param("dt_hr_sis", dtHrSis.isValid() ? fb::Valor(dtHrSis) : fb::Valor());
    q.executar();
}

} // namespace talvoro
