#include "worker.h"

#include "eventospolling.h"

#include "base/datahora.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace talvoro {

namespace {

using ifood::Json;

// iFood takes at most this many ids in one acknowledgment.
constexpr size_t kMaximoIdsAck = 2000;
// Places of _qryUpdatepollingEnviadoIds.
constexpr size_t kIdsPorMarcacao = 50;

// iFood answers 413 to a polling that names more merchants than this.
constexpr qsizetype kMaximoMerchantsPolling = 100;

QString formatado(const Json& json)
{
    return QString::fromStdString(json.dump(4, ' ', false, Json::error_handler_t::replace));
}

// An event that no later poll can make storable.
class EventoInvalido : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

void TThreadNFe_NFCe::Polling()
{
    const QStringList merchants = MerchantsDoPolling();
    if (merchants.isEmpty()) {
        PollingDe(QString());
        return;
    }
    for (qsizetype i = 0; i < merchants.size() && PodeChamarIFood(); i += kMaximoMerchantsPolling)
        PollingDe(merchants.mid(i, kMaximoMerchantsPolling).join(u','));
}

// Every registered store and the main one, each once; none when neither is known.
QStringList TThreadNFe_NFCe::MerchantsDoPolling()
{
    QStringList ids;
    const auto acrescenta = [&ids](const QString& id) {
        const QString limpo = id.trimmed();
        if (!limpo.isEmpty() && !ids.contains(limpo))
            ids.push_back(limpo);
    };
    acrescenta(FMerchantID);
    for (const fb::Linha& loja : FDM.Query("_qryMerchantsLoja").abrir().linhas)
        acrescenta(loja[u"id"].toString());
    return ids;
}

// merchants: the value of x-polling-merchants, empty for no header.
void TThreadNFe_NFCe::PollingDe(const QString& merchants)
{
    const QString operacao = QStringLiteral("Polling");
    ifood::ChamadaRest rest(FRest, FInterromper);
    rest->PreparaChamadaJson(ifood::raizPedidos(), ifood::Metodo::GET,
                             QStringLiteral("events:polling"), FToken);
    if (!merchants.isEmpty())
        rest->FRestRequest.AddHeader(QStringLiteral("x-polling-merchants"), merchants);
    ifood::registrarEnvio(FDM, operacao, *rest);
    rest->Execute();

    const QString& corpo = rest->FRestResponse.Content;
    TrataRecusa(rest->FRestResponse.StatusCode, rest->FRestResponse.RetryAfter);
    if (rest->FRestResponse.StatusCode != 200) {
        ifood::registrarRetornoOuFalha(FDM, QStringLiteral("Retorno"), operacao, *rest,
                                       ifood::tabelas::polling());
        return;
    }

    std::optional<Json> json;
    try {
        json = rest->FRestResponse.JSONValue();
    } catch (const std::exception& e) {
        // A broken reply: one row, one line, and the body as it came in the diagnostic box.
        ifood::registrarRespostaInvalida(FDM, QStringLiteral("Retorno"), operacao, *rest);
        GravaLogArquivo(QStringLiteral("Falha ao fazer polling... ") + QString::fromUtf8(e.what()) +
                        corpo);
        FJanela.MostraDiagnostico(corpo);
        return;
    }
    try {
        ifood::registrarRetorno(FDM, QStringLiteral("Retorno"), operacao, *rest,
                                ifood::tabelas::polling());
        for (const EventoPolling& e : lerEventosPolling(*json))
            GuardaEventoOuDescarta(e);
    } catch (const std::exception& e) {
        NotaFalha(e);
        GravaLogArquivo(QStringLiteral("Falha ao fazer polling... ") + QString::fromUtf8(e.what()) +
                        corpo);
    }
    FJanela.MostraDiagnostico(formatado(*json));
}

// iFood offers an unacknowledged event first on every poll: one that cannot be stored must
// not hold back the ones after it. One that never can be is acknowledged with the stored
// ones, so that it stops coming; one whose insert failed is offered again and retried.
void TThreadNFe_NFCe::GuardaEventoOuDescarta(const EventoPolling& e)
{
    try {
        GuardaEvento(e);
    } catch (const std::exception& falha) {
        NotaFalha(falha);
        GravaLogArquivo(QStringLiteral("Falha ao gravar evento do polling... ") +
                        QString::fromUtf8(falha.what()) + QStringLiteral(" Evento: ") +
                        QString::fromStdString(e.json));
        const bool invalido = dynamic_cast<const EventoInvalido*>(&falha) != nullptr;
        if (invalido && !e.id.isEmpty() &&
            std::find(FEventosDescartados.begin(), FEventosDescartados.end(), e.id) ==
                FEventosDescartados.end())
            FEventosDescartados.push_back(e.id);
    }
}

void TThreadNFe_NFCe::GuardaEvento(const EventoPolling& e)
{
    if (!e.objeto)
        throw EventoInvalido("O evento não é um objeto");
    if (e.id.isEmpty())
        throw EventoInvalido("Evento sem id");
    if (FDM.PollingExiste(e.id))
        return;
    const std::optional<QDateTime> dtHrSis = isoParaUtc(e.createdAt);
    if (!dtHrSis)
        throw EventoInvalido("createdAt inválido: " + e.createdAt.toStdString());
    // The event and what it says are stored together.
    fb::Transacao transacao(FDM.FDConnection1());
    FDM.PollingInsere(e.id, e.code, e.orderId, e.createdAt, *dtHrSis);
    if (!e.metadados.isNull())
        FDM.Query("_qryGravaMetadadosEvento")
            .param("metadados", e.metadados)
            .param("id", e.id)
            .executar();
    transacao.confirmar();
}

void TThreadNFe_NFCe::Acknowledgment()
{
    std::vector<QString> pendentes;
    for (const fb::Linha& linha : FDM.Query("_qryPolling").abrir().linhas)
        pendentes.push_back(linha[u"id"].toString());
    for (const QString& id : FEventosDescartados) {
        if (std::find(pendentes.begin(), pendentes.end(), id) == pendentes.end())
            pendentes.push_back(id);
    }
    if (pendentes.empty())
        return;

    // In requests iFood accepts; each answered 202 marks exactly its own events. A failure
    // answer does not hold back the requests after it: the first one is raised at the end.
    const QString operacao = QStringLiteral("Acknowledgment");
    std::optional<std::runtime_error> primeiraFalha;
    for (size_t inicio = 0; inicio < pendentes.size() && PodeChamarIFood();
         inicio += kMaximoIdsAck) {
        const size_t fim = std::min(pendentes.size(), inicio + kMaximoIdsAck);
        const std::vector<QString> ids(pendentes.begin() + ptrdiff_t(inicio),
                                       pendentes.begin() + ptrdiff_t(fim));
        Json corpo = Json::array();
        for (const QString& id : ids)
            corpo.push_back(Json{{"id", id.toStdString()}});

        ifood::ChamadaRest rest(FRest, FInterromper);
        rest->PreparaChamadaJson(ifood::raizPedidos(), ifood::Metodo::POST,
                                 QStringLiteral("/events/acknowledgment"), FToken);
        rest->FRestRequest.SetJsonBody(corpo);
        ifood::registrarEnvio(FDM, operacao, *rest);
        rest->Execute();

        const auto& tabela = ifood::tabelas::acknowledgment();
        TrataRecusa(rest->FRestResponse.StatusCode, rest->FRestResponse.RetryAfter);
        ifood::registrarRetornoOuFalha(FDM, QStringLiteral("Resposta"), operacao, *rest, tabela);
        if (rest->FRestResponse.StatusCode == tabela.sucesso)
            MarcaEventosReconhecidos(ids);
        else if (!primeiraFalha)
            primeiraFalha.emplace(rest->FRestResponse.Content.toStdString());
    }
    if (primeiraFalha)
        throw *primeiraFalha;
}

void TThreadNFe_NFCe::MarcaEventosReconhecidos(const std::vector<QString>& ids)
{
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> n;
        for (size_t i = 1; i <= kIdsPorMarcacao; ++i)
            n.push_back((i < 10 ? "id0" : "id") + std::to_string(i));
        return n;
    }();
    // One acknowledged request, one transaction: its events are marked all or none.
    std::erase_if(FEventosDescartados, [&ids](const QString& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    });
    fb::Transacao transacao(FDM.FDConnection1());
    auto& q = FDM.Query("_qryUpdatepollingEnviadoIds");
    for (size_t inicio = 0; inicio < ids.size(); inicio += kIdsPorMarcacao) {
        for (size_t i = 0; i < kIdsPorMarcacao; ++i) {
            const size_t k = inicio + i;
            q.param(nomes[i], k < ids.size() ? fb::Valor(ids[k]) : fb::Valor());
        }
        q.executar();
    }
    transacao.confirmar();
}

} // namespace talvoro
