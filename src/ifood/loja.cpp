/*
 * Runs the store-level calls to iFood's authentication and merchant services, reads their answers
 * into typed values and keeps secrets out of the log rows. Each call builds a Rest, logs the send,
 * executes, logs the return and hands back the raw status and body. The lerX functions parse that
 * body and raise std::runtime_error on a missing or wrongly typed member. mascaraSegredo and
 * mascaraSegredos do the masking; paraLog applies them to a copy of the exchange, so the request
 * actually sent and the body returned to the caller keep the real values.
 */
#include "loja.h"

#include "base/datahora.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace talvoro::ifood {

namespace {

const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");

// The member and form field names whose values get masked; the same list feeds the pattern in
// mascaraSegredos and the form field check in paraLog.
const QStringList& camposSecretos()
{
    static const QStringList nomes = {
        QStringLiteral("clientSecret"), QStringLiteral("authorizationCode"),
        QStringLiteral("authorizationCodeVerifier"), QStringLiteral("accessToken"),
        QStringLiteral("refreshToken")};
    return nomes;
}

// The exchange with its secret form fields and the secrets in its answer masked, for the log
// rows.
Rest paraLog(const Rest& rest, const QStringList& segredos)
{
    // A copy, so masking the form fields never changes what Execute sends; called after Execute it
    // masks the received body as well.
    Rest copia = rest;
    for (auto& [nome, valor] : copia.FRestRequest.FormFields) {
        if (camposSecretos().contains(nome))
            valor = mascaraSegredo(valor);
    }
    copia.FRestResponse.Content = mascaraSegredos(copia.FRestResponse.Content, segredos);
    return copia;
}

Json lerJson(const QString& corpo)
{
    // Going through RestResponse::JSONValue makes a body that is not JSON raise std::runtime_error
    // like the other read errors here.
    RestResponse r;
    r.Content = corpo;
    return r.JSONValue();
}

const Json& membro(const Json& objeto, const char* nome)
{
    // Also raises when the value is not an object, so an answer that is an array or a bare text
    // fails with the member's name in the message.
    if (!objeto.is_object() || !objeto.contains(nome))
        throw std::runtime_error(std::string("Campo ") + nome + " ausente na resposta");
    return objeto.at(nome);
}

QString texto(const Json& objeto, const char* nome)
{
    const Json& v = membro(objeto, nome);
    if (!v.is_string())
        throw std::runtime_error(std::string("Campo ") + nome + " não é um texto");
    return QString::fromStdString(v.get<std::string>());
}

QString textoOpcional(const Json& objeto, const char* nome)
{
    const auto it = objeto.find(nome);
    // A missing, null or non-text member reads as an empty text and never raises.
    return it != objeto.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

// Whole seconds, read as a number or as its text, within a range whose milliseconds cannot
// overflow.
int64_t segundos(const Json& objeto, const char* nome)
{
    // 2^40 seconds times 1000 is about 1.1e15 milliseconds, far below the int64_t maximum near
    // 9.2e18.
    constexpr int64_t kLimite = int64_t(1) << 40;
    const Json& v = membro(objeto, nome);
    // Examples: 3600, "3600", " 3600 " and 3600.0 all give 3600; 3600.5, "1h", true and null raise
    // with the value in the message.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() < uint64_t(kLimite))
            return int64_t(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n > -kLimite && n < kLimite)
            return n;
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // Only a whole, finite value is accepted, so a fraction is never dropped silently.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < double(kLimite))
            return int64_t(d);
    } else if (v.is_string()) {
        bool ok = false;
        const qlonglong n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok && n > -kLimite && n < kLimite)
            return n;
    }
    throw std::runtime_error(std::string("Campo ") + nome +
                             " não é um número inteiro: " + v.dump());
}

void prepararFormulario(Rest& rest, const QString& caminho)
{
    // The path goes into BaseURL and Resource stays empty, so Url() returns it unchanged;
    // montarCorpo builds the body from the form fields.
    rest.FRestClient.BaseURL = raizAutenticacao() + caminho;
    rest.FRestClient.ContentType = kFormulario;
    rest.FRestRequest.Accept = kJson;
    rest.FRestRequest.Method = Metodo::POST;
}

QString recursoMerchant(const QString& merchantId)
{
    // Percent-encoded so a merchant id cannot add or change path segments.
    return QStringLiteral("/merchants/") + segmentoCaminho(merchantId);
}

const TabelaStatus& tabelaCriarInterrupcao()
{
    // Built once from the shared table with a text for 409 added, so a conflicting period still
    // gets its return row while tabelas::criarInterrupcao stays unchanged.
    static const TabelaStatus t = [] {
        TabelaStatus c = tabelas::criarInterrupcao();
        c.textos[409] = QStringLiteral(
            "Conflict. There is already an interruption in force that overlaps the given period.");
        return c;
    }();
    return t;
}

const TabelaStatus& tabelaLerInterrupcoes()
{
    // No 404 here: a 404 answer leaves only the send row, since registrarRetorno skips codes the
    // table lacks.
    static const TabelaStatus t{
        200,
        {{200, QStringLiteral("OK")},
         {401, QStringLiteral("Unauthorized. User is not authenticated at all, token is expired or "
                              "token is invalid.")},
         {403, QStringLiteral("Forbidden. User has no access to the given merchant.")},
         {500, QStringLiteral("InternalServerError. Something unexpected happened while listing "
                              "the interruptions.")}}};
    return t;
}

RespostaLoja resposta(const Rest& rest)
{
    return {rest.FRestResponse.StatusCode, rest.FRestResponse.Content};
}

} // namespace

QString mascaraSegredo(const QString& segredo)
{
    if (segredo.isEmpty())
        return segredo;
    // Examples: "abcdefghijk" (11 characters) gives "abcd…"; "abcd1234" (8) gives "…"; an empty
    // text stays empty.
    return (segredo.size() > 8 ? segredo.left(4) : QString()) + QChar(0x2026);
}

QString mascaraSegredos(QString texto, const QStringList& segredos)
{
    // Built once: group 1 is the quoted name, colon and opening quote, group 2 the value, in which
    // an escaped quote does not end the match.
    static const QRegularExpression membroJson(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*\")((?:[^\"\\\\]|\\\\.)*)(\")")
            .arg(camposSecretos().join(u'|')));
    QString saida;
    qsizetype desde = 0;
    // Copies the text between matches unchanged and puts the mask in place of each group 2, e.g.
    // "accessToken": "abcdefghijk" becomes "accessToken": "abcd…".
    for (auto it = membroJson.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        saida += QStringView(texto).mid(desde, m.capturedStart(2) - desde);
        saida += mascaraSegredo(m.captured(2));
        desde = m.capturedEnd(2);
    }
    saida += QStringView(texto).mid(desde);
    // Then every given secret anywhere in the text; secrets under 4 characters are left in place.
    for (const QString& s : segredos) {
        if (s.size() >= 4)
            saida.replace(s, mascaraSegredo(s));
    }
    return saida;
}

RespostaLoja solicitaCodigoUsuario(IRegistroLogs& logs, const QString& clientId,
                                   const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    prepararFormulario(*rest, QStringLiteral("/oauth/userCode"));
    rest->FRestRequest.AddFormField(QStringLiteral("clientId"), clientId);
    const QString acao = QStringLiteral("IFOOD - Autorizar Loja");
    // This call writes its rows itself rather than through registrarEnvio and registrarRetorno;
    // the send text is not masked, as clientId is not in the secret list, and the return row is S
    // only on 200.
    logs.InsertLogs(0, 2, acao, rest->TextoEnvio(), QStringLiteral("Envio - Autorizar Loja"), kS,
                    QString());
    rest->Execute();
    logs.InsertLogs(0, 2, acao, QString(), QStringLiteral("Retorno - Autorizar Loja"),
                    rest->FRestResponse.StatusCode == 200 ? kS : kN,
                    mascaraSegredos(rest->FRestResponse.Content));
    // The caller gets the body unmasked; a FalhaRest from Execute leaves only the send row.
    return resposta(*rest);
}

RespostaLoja trocaCodigoAutorizacao(IRegistroLogs& logs, const QString& clientId,
                                    const QString& clientSecret, const QString& codigo,
                                    const QString& verificador,
                                    const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    prepararFormulario(*rest, QStringLiteral("/oauth/token"));
    rest->FRestRequest.AddFormField(QStringLiteral("grantType"),
                                    QStringLiteral("authorization_code"));
    rest->FRestRequest.AddFormField(QStringLiteral("clientId"), clientId);
    rest->FRestRequest.AddFormField(QStringLiteral("clientSecret"), clientSecret);
    rest->FRestRequest.AddFormField(QStringLiteral("authorizationCode"), codigo);
    rest->FRestRequest.AddFormField(QStringLiteral("authorizationCodeVerifier"), verificador);
    const QString operacao = QStringLiteral("Liberar Loja");
    // Masked wherever they appear, an echo of them in the answer included; the token members of
    // the answer are masked by name.
    const QStringList segredos{clientSecret, codigo, verificador};
    // Logged from masked copies while *rest keeps the real secrets for Execute.
    registrarEnvio(logs, operacao, paraLog(*rest, segredos));
    rest->Execute();
    registrarRetorno(logs, QStringLiteral("Retorno"), operacao, paraLog(*rest, segredos),
                     tabelas::tokenPorCodigo());
    return resposta(*rest);
}

RespostaLoja listaMerchants(IRegistroLogs& logs, const QString& token,
                            const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    rest->PreparaChamadaJson(raizMerchant(), Metodo::GET, QStringLiteral("/merchants"), token);
    const QString operacao = QStringLiteral("ListarMerchants");
    registrarEnvio(logs, operacao, *rest);
    rest->Execute();
    registrarRetorno(logs, QStringLiteral("Retorno"), operacao, *rest, tabelas::listarMerchants());
    return resposta(*rest);
}

RespostaLoja criaInterrupcao(IRegistroLogs& logs, const QString& token, const QString& merchantId,
                             const QString& descricao, const QString& inicio, const QString& fim,
                             const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    rest->PreparaChamadaJson(raizMerchant(), Metodo::POST,
                             recursoMerchant(merchantId) + QStringLiteral("/interruptions"), token);
    Json corpo = Json::object();
    // Start and end are sent as given and not checked here; the table's 400 text covers a wrong
    // format.
    corpo["description"] = descricao.toStdString();
    corpo["start"] = inicio.toStdString();
    corpo["end"] = fim.toStdString();
    rest->FRestRequest.SetJsonBody(corpo);
    const QString operacao = QStringLiteral("Interruption");
    registrarEnvio(logs, operacao, *rest);
    rest->Execute();
    registrarRetorno(logs, QStringLiteral("Resposta"), operacao, *rest, tabelaCriarInterrupcao());
    return resposta(*rest);
}

RespostaLoja excluiInterrupcao(IRegistroLogs& logs, const QString& token, const QString& merchantId,
                               const QString& interrupcaoId, const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    rest->PreparaChamadaJson(raizMerchant(), Metodo::DELETE,
                             recursoMerchant(merchantId) + QStringLiteral("/interruptions/") +
                                 segmentoCaminho(interrupcaoId),
                             token);
    const QString operacao = QStringLiteral("DeletarInterruption");
    registrarEnvio(logs, operacao, *rest);
    rest->Execute();
    registrarRetorno(logs, QStringLiteral("Retorno"), operacao, *rest,
                     tabelas::excluirInterrupcao());
    return resposta(*rest);
}

RespostaLoja leInterrupcoes(IRegistroLogs& logs, const QString& token, const QString& merchantId,
                            const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    rest->PreparaChamadaJson(raizMerchant(), Metodo::GET,
                             recursoMerchant(merchantId) + QStringLiteral("/interruptions"), token);
    const QString operacao = QStringLiteral("ListarInterruptions");
    registrarEnvio(logs, operacao, *rest);
    rest->Execute();
    registrarRetorno(logs, QStringLiteral("Retorno"), operacao, *rest, tabelaLerInterrupcoes());
    return resposta(*rest);
}

CodigoUsuario lerCodigoUsuario(const QString& corpo)
{
    // Each member must be present and of the right type, otherwise std::runtime_error names it.
    const Json j = lerJson(corpo);
    CodigoUsuario c;
    c.verificationUrlComplete = texto(j, "verificationUrlComplete");
    c.userCode = texto(j, "userCode");
    c.authorizationCodeVerifier = texto(j, "authorizationCodeVerifier");
    c.expiresIn = segundos(j, "expiresIn");
    return c;
}

TokensLoja lerTokens(const QString& corpo)
{
    return lerTokens(lerJson(corpo));
}

TokensLoja lerTokens(const Json& j)
{
    TokensLoja t;
    t.accessToken = texto(j, "accessToken");
    t.refreshToken = texto(j, "refreshToken");
    t.expiresIn = segundos(j, "expiresIn");
    return t;
}

std::vector<MerchantLoja> lerMerchants(const QString& corpo)
{
    const Json j = lerJson(corpo);
    // Unlike lerInterrupcoes, an entry that is not an object makes the whole list fail, while
    // missing members only leave empty texts.
    if (!j.is_array())
        throw std::runtime_error("A lista de merchants não é um array JSON");
    std::vector<MerchantLoja> merchants;
    for (const Json& m : j) {
        if (!m.is_object())
            throw std::runtime_error("Um item da lista de merchants não é um objeto JSON");
        merchants.push_back(
            {textoOpcional(m, "id"), textoOpcional(m, "name"), textoOpcional(m, "corporateName")});
    }
    return merchants;
}

QString lerIdInterrupcao(const QString& corpo)
{
    return texto(lerJson(corpo), "id");
}

std::vector<InterrupcaoLoja> lerInterrupcoes(const QString& corpo)
{
    const Json j = lerJson(corpo);
    if (!j.is_array())
        throw std::runtime_error("A lista de interrupções não é um array JSON");
    std::vector<InterrupcaoLoja> lista;
    for (const Json& i : j) {
        // Entries that are not objects, lack an id, or have a start or end isoParaUtc cannot read
        // are skipped silently; the rest keep the answer's order.
        if (!i.is_object())
            continue;
        const auto inicio = isoParaUtc(textoOpcional(i, "start"));
        const auto fim = isoParaUtc(textoOpcional(i, "end"));
        const QString id = textoOpcional(i, "id");
        if (id.isEmpty() || !inicio || !fim)
            continue;
        lista.push_back({id, textoOpcional(i, "description"), *inicio, *fim});
    }
    return lista;
}

const InterrupcaoLoja* interrupcaoEmVigor(const std::vector<InterrupcaoLoja>& lista,
                                          const QDateTime& agoraUtc)
{
    const InterrupcaoLoja* vigente = nullptr;
    for (const InterrupcaoLoja& i : lista) {
        // Start is inclusive and end exclusive: for A 10:00–12:00 and B 11:00–13:00 at 11:30 both
        // are in force and B wins by ending later; at 12:00 only B is. On an equal end the earlier
        // entry stays.
        if (i.inicioUtc <= agoraUtc && agoraUtc < i.fimUtc &&
            (!vigente || vigente->fimUtc < i.fimUtc))
            vigente = &i;
    }
    // Points into lista, so it is valid only while lista is neither destroyed nor resized; nullptr
    // when none covers agoraUtc.
    return vigente;
}

} // namespace talvoro::ifood
