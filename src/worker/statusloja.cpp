/*
 * Asks iFood for this store's status, logs the exchange and shows the operator a one-line summary.
 * A reply other than 200 is logged against a table that accepts only 200, and the method returns.
 * A body that is not a JSON list is logged as invalid and rethrown, so the cycle's step guard
 * records it.
 */
#include "importacao_passos.h"
#include "worker.h"

#include <stdexcept>

namespace talvoro {

using ifood::Json;

void TThreadNFe_NFCe::StatusMerchants()
{
    std::unique_ptr<ifood::Rest> rest = ifood::CriaRest();
    rest->FInterromper = FInterromper;
    rest->PreparaChamadaJson(ifood::raizMerchant(), ifood::Metodo::GET,
                             QStringLiteral("/merchants/") + ifood::segmentoCaminho(FMerchantID) +
                                 QStringLiteral("/status"),
                             FToken);
    const QString operacao = QStringLiteral("StatusMerchants");
    ifood::registrarEnvio(FDM, operacao, *rest);
    rest->Execute();
    // Runs before the status test, so a 401 clears the token and a 429 starts the pause even when
    // the method then returns.
    TrataRecusa(rest->FRestResponse.StatusCode, rest->FRestResponse.RetryAfter);
    if (rest->FRestResponse.StatusCode != 200) {
        static const ifood::TabelaStatus tabela{200, {}};
        ifood::registrarRetornoOuFalha(FDM, QStringLiteral("Resposta"), operacao, *rest, tabela);
        return;
    }

    const QString& corpo = rest->FRestResponse.Content;
    FJanela.MostraDiagnostico(corpo);
    Json operacoes;
    try {
        operacoes = rest->FRestResponse.JSONValue();
        if (!operacoes.is_array())
            throw std::runtime_error("A resposta de status da loja não é uma lista JSON");
    } catch (const std::exception&) {
        ifood::registrarRespostaInvalida(FDM, QStringLiteral("Resposta"), operacao, *rest);
        throw;
    }
    FDM.InsertLogs(0, 2, QStringLiteral("Resposta - ") + operacao, QString(),
                   QStringLiteral("IFOOD - ") + operacao, QStringLiteral("S"), corpo);

    StatusLojaResumo r;
    // Each entry overwrites r, so the summary holds the last entry's fields. The validation fields
    // are overwritten only by an entry that has validations, so an earlier entry's values can
    // remain. An empty list leaves r as constructed.
    for (const Json& op : operacoes) {
        const Json& mensagem = json::objeto(op, "message");
        const Json& validacoes = json::lista(op, "validations");
        r.available = json::texto(op, "available");
        r.state = json::texto(op, "state");
        r.mtitle = json::texto(mensagem, "title");
        r.msubtitle = json::texto(mensagem, "subtitle");
        r.mdescription = json::texto(mensagem, "description");
        if (!validacoes.empty()) {
            const Json& primeira = validacoes.front();
            const Json vazio = Json::object();
            const Json& m = json::ehObjeto(primeira, "message") ? primeira["message"] : vazio;
            r.title = json::texto(m, "title");
            r.subtitle = json::texto(m, "subtitle");
            r.description = json::texto(m, "description");
        }
    }

    // available is compared as text. With mtitle "A", title "B", subtitle "C" and description "D",
    // an open store shows "A: (B)" and a closed one shows "A (B C) Detalhes: D".
    const bool aberta = r.available == u"true";
    const QString legenda = aberta ? r.mtitle + QStringLiteral(": (") + r.title + u')'
                                   : r.mtitle + QStringLiteral(" (") + r.title + u' ' + r.subtitle +
                                         QStringLiteral(") Detalhes: ") + r.description;
    FJanela.MostraStatusLoja(legenda, r, aberta);
}

} // namespace talvoro
