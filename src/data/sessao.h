#pragma once

#include "base/money.h"
#include "base/registrologs.h"
#include "data/fb/firebird.h"
#include "data/gravacaoifood.h"
#include "data/instrucoespreparadas.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace talvoro {

// Where a session attaches: the program folder and the database (see SessaoBanco's
// constructor). Sessions opened for work off the window's thread take the data module's, so
// they reach the same database, a server's included.
struct OrigemBanco
{
    QString pasta;
    QString banco;
};

// One attachment to the program's database with the catalogue's statements prepared on it,
// and the operations the window and the worker both run: logs, the polling table, the token
// row, the customer and payment writes of an order. The data module is the window's session;
// the worker opens one of its own. A session is used from one thread at a time.
class SessaoBanco : public IRegistroLogs
{
public:
    // pasta: the program folder, with a "/" at the end. banco: a database elsewhere (a file or
    // an address on a Firebird server), empty for BancoDados.fdb in the program folder.
    explicit SessaoBanco(QString pasta, QString banco = {});
    explicit SessaoBanco(const OrigemBanco& origem)
        : SessaoBanco(origem.pasta, origem.banco)
    {}
    ~SessaoBanco() override;
    SessaoBanco(const SessaoBanco&) = delete;
    SessaoBanco& operator=(const SessaoBanco&) = delete;

    const QString& PastaPrograma() const { return FPasta; }
    QString ArquivoBanco() const
    {
        return FBanco.isEmpty() ? FPasta + QStringLiteral("BancoDados.fdb") : FBanco;
    }
    // The folder and the database as given to the constructor.
    OrigemBanco Origem() const { return {FPasta, FBanco}; }
    bool BancoNoServidor() const { return fb::bancoNoServidor(FBanco); }
    QString PastaArqLog() const { return FPasta + QStringLiteral("ArqLog/"); }

    fb::Conexao& FDConnection1() { return *FConexao; }
    // A catalogue statement on this connection, prepared once and reused.
    fb::Instrucao& Query(data::NomeInstrucao nome);
    data::InstrucoesPreparadas& Instrucoes() { return *FQueries; }

    // Logs. GravaLog appends "dd/mm/yyyy hh:nn:ss - " + Msg + CR LF to LogBrimeta.txt and
    // never raises; InsertLogs writes one row of the logs table (empty texts as null) and,
    // when that fails, one "Falha ao inserir Logs no banco... " line instead; never raises.
    // A row written while a transaction is in progress on this session goes through an
    // attachment of its own and is committed at once, so it outlives a rollback.
    void GravaLog(const QString& Msg) const;
    void InsertLogs(int pCdPedido, int pTipoChamada, const QString& pAcao, const QString& pEnviado,
                    const QString& pNomeServico, const QString& pStatusLog,
                    const QString& pRecebido) override;

    // Polling table: an event is looked up by its id (indexed, bound) and appended once.
    bool PollingExiste(const QString& id);
    void PollingInsere(const QString& id, const QString& code, const QString& orderId,
                       const QString& createdAt, const QDateTime& dtHrSis);

    // Token row (ifood_config, cdconfig = 1).
    QString GetTokenBD(bool Reboot);
    void InsertTokenBD(int pOperacao, const QDateTime& pDataExpiracao,
                       const QString& pAutorizationCode, const QString& pAutorizationCodeVerifier,
                       const QString& pRefreshToken, const QString& pToken);
    // The stored access token counts as expired from now on (iFood refused it).
    void ExpiraTokenBD();

    // Order import: the customer registration and a payment, on this session's statements.
    int SetCadCliente(const ClienteIFood& cliente);
    void InsertpagamentosiFood(int pCdPedido, const QString& pMethod, const QString& pName,
                               const QString& pPrepaid, const QString& pType, Money pValue);

protected:
    // A new attachment (and statements) for the program folder; the old one is closed.
    void Reabre(QString pasta);

private:
    data::InstrucoesPreparadas& InstrucoesDeLog();

    QString FPasta;
    QString FBanco;
    std::unique_ptr<fb::Conexao> FConexao;
    std::unique_ptr<data::InstrucoesPreparadas> FQueries;
    std::unique_ptr<fb::Conexao> FConexaoLogs;
    std::unique_ptr<data::InstrucoesPreparadas> FQueriesLogs;
};

} // namespace talvoro
