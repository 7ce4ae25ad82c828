/*
 * Carries out the HTTP calls of the iFood integration with libcurl and writes their log rows. A
 * caller fills a Rest, through PreparaChamadaJson or its fields, and calls Execute, which checks
 * address, headers and token, builds one Transferencia holding every buffer curl reads or writes,
 * runs the transfer and stores status, body and Retry-After in FRestResponse; no reply raises
 * FalhaRest. The tables in tabelas give each operation's return row its text, and registrarEnvio,
 * registrarRetorno and their variants write the rows before and after Execute.
 */
#include "rest.h"

#include "base/pastas.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace talvoro::ifood {

namespace {

// Makes curl_global_init run once, on the first Execute, even when several threads call Execute at
// the same time.
std::once_flag g_curl;

size_t receber(char* dados, size_t tamanho, size_t n, void* destino)
{
    // Returning the full size tells curl the data was taken; any other count would make curl abort
    // the transfer.
    static_cast<std::string*>(destino)->append(dados, tamanho * n);
    return tamanho * n;
}

size_t receberCabecalho(char* dados, size_t tamanho, size_t n, void* destino)
{
    // Called once per header line, CRLF included, and matched case-insensitively: "Retry-After:
    // 30\r\n" stores " 30\r\n", which Execute trims to "30". A later Retry-After line replaces an
    // earlier one; a line no longer than the name is ignored.
    const std::string_view linha(dados, tamanho * n);
    constexpr std::string_view kNome = "retry-after:";
    if (linha.size() > kNome.size()) {
        std::string inicio(linha.substr(0, kNome.size()));
        std::transform(inicio.begin(), inicio.end(), inicio.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (inicio == kNome)
            *static_cast<std::string*>(destino) = std::string(linha.substr(kNome.size()));
    }
    return tamanho * n;
}

// Only a literal loopback address or "localhost": a name like "127.example.com" is not one.
bool ehLoopback(const QUrl& url)
{
    const QString host = url.host().toLower();
    if (host == u"localhost")
        return true;
    const std::string texto = host.toStdString();
    in_addr v4{};
    if (inet_pton(AF_INET, texto.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, texto.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool temQuebraDeLinha(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

std::string paraUtf8(const QString& s)
{
    return s.toStdString();
}

QString escapar(CURL* curl, const QString& texto)
{
    const std::string bruto = paraUtf8(texto);
    // curl_easy_escape allocates its result, so it is released with curl_free; every byte but
    // letters, digits and -._~ is percent-encoded.
    const std::unique_ptr<char, decltype(&curl_free)> e(
        curl_easy_escape(curl, bruto.c_str(), int(bruto.size())), &curl_free);
    return QString::fromUtf8(e.get());
}

} // namespace

QString raizAutenticacao()
{
    return hostIFood() + QStringLiteral("/authentication/v1.0");
}

QString raizPedidos()
{
    return hostIFood() + QStringLiteral("/order/v1.0");
}

QString raizMerchant()
{
    return hostIFood() + QStringLiteral("/merchant/v1.0");
}

QString nomeMetodo(Metodo metodo)
{
    switch (metodo) {
    case Metodo::GET:
        return QStringLiteral("GET");
    case Metodo::POST:
        return QStringLiteral("POST");
    case Metodo::DELETE:
        return QStringLiteral("DELETE");
    }
    return {};
}

QString segmentoCaminho(const QString& id)
{
    // Every character but the unreserved ones is percent-encoded, so "a/b c" becomes "a%2Fb%20c"
    // and cannot add a segment to the path.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void RestRequest::SetJsonBody(const Json& corpo)
{
    // Compact dump; invalid UTF-8 in a string is replaced instead of raising. TemCorpoJson makes
    // this body win over form fields in montarCorpo and adds it to TextoEnvio.
    Body = QString::fromStdString(corpo.dump(-1, ' ', false, Json::error_handler_t::replace));
    TemCorpoJson = true;
}

Json RestResponse::JSONValue() const
{
    try {
        // A parse error of the JSON library becomes std::runtime_error, so callers need only catch
        // the standard type.
        return Json::parse(Content.toStdString());
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("Resposta não é um JSON válido: ") + e.what());
    }
}

QString Rest::Url() const
{
    QString base = FRestClient.BaseURL;
    QString recurso = FRestRequest.Resource;
    if (recurso.isEmpty())
        return base;
    // Leading slashes of the resource are dropped and one slash is put after the base: ".../v1.0"
    // with "//orders/7" gives ".../v1.0/orders/7". An empty resource returns the base unchanged.
    while (recurso.startsWith(u'/'))
        recurso.remove(0, 1);
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + recurso;
}

void Rest::PreparaChamadaJson(const QString& base, Metodo metodo, const QString& recurso,
                              const QString& token)
{
    FRestClient.BaseURL = base;
    FRestClient.ContentType = kJson;
    // Resets the whole request, dropping headers, body and form fields of an earlier call on the
    // same Rest.
    FRestRequest = RestRequest();
    FRestRequest.Accept = kJson;
    FRestRequest.Method = metodo;
    FRestRequest.Resource = recurso;
    // An empty token gives "Bearer ", which validarToken refuses in Execute before anything is
    // sent.
    FRestRequest.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
}

QString Rest::TextoEnvio() const
{
    // Headers are not part of this text, so the bearer token never reaches the send row; the
    // resource is shown only for a call without form fields.
    QStringList linhas;
    linhas << QStringLiteral("BaseURL: ") + FRestClient.BaseURL
           << QStringLiteral("ContentType: ") + FRestClient.ContentType
           << QStringLiteral("Accept: ") + FRestRequest.Accept
           << QStringLiteral("Method: ") + nomeMetodo(FRestRequest.Method);
    if (FRestRequest.TemCorpoJson)
        linhas << QStringLiteral("Body: ") + FRestRequest.Body;
    if (!FRestRequest.FormFields.empty()) {
        for (const auto& [nome, valor] : FRestRequest.FormFields)
            linhas << QStringLiteral("Parameter: ") + nome + u' ' + valor;
    } else {
        linhas << QStringLiteral("Resource: ") + FRestRequest.Resource;
    }
    // Lines are joined by a bare carriage return, the separator TextoRetorno uses as well.
    return linhas.join(u'\r');
}

QString Rest::TextoRetorno(const QString& textoStatus) const
{
    return QStringLiteral("StatusCode: ") + QString::number(FRestResponse.StatusCode) + u'\r' +
           textoStatus + QStringLiteral("\r\r") + FRestResponse.Content;
}

namespace {

struct LiberaCurl
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct LiberaCabecalhos
{
    void operator()(curl_slist* lista) const { curl_slist_free_all(lista); }
};
using Curl = std::unique_ptr<CURL, LiberaCurl>;

// The request headers of one transfer, owned until the transfer is over.
class Cabecalhos
{
public:
    void adicionar(const QString& linha)
    {
        // curl_slist_append returns the head of the list, the same pointer when the list already
        // existed; releasing first keeps reset from freeing the list it is about to hold. On
        // failure the old list stays owned.
        curl_slist* nova = curl_slist_append(m_lista.get(), paraUtf8(linha).c_str());
        if (!nova)
            throw FalhaRest("REST request failed: out of memory for the headers");
        m_lista.release();
        m_lista.reset(nova);
    }
    curl_slist* get() const { return m_lista.get(); }

private:
    std::unique_ptr<curl_slist, LiberaCabecalhos> m_lista;
};

// Everything a transfer reads or writes while curl runs; lives until the transfer is over.
struct Transferencia
{
    std::string endereco;
    std::string retryAfter;
    // Must outlive the transfer, since CURLOPT_POSTFIELDS points into it without copying.
    std::string corpoEnvio;
    bool temCorpo = false;
    Cabecalhos cabecalhos;
    std::string corpoResposta;
    // curl writes its error text here during the transfer; it stays empty when curl gave none.
    char erro[CURL_ERROR_SIZE] = {};
};

void validarEndereco(const QString& endereco)
{
    // StrictMode rejects malformed addresses; only https passes, and http only for a loopback host
    // such as localhost or 127.0.0.1.
    const QUrl url(endereco, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
        throw FalhaRest("REST request failed: invalid address " + endereco.toStdString());
    if (url.scheme() == u"http" && !ehLoopback(url))
        throw FalhaRest("REST request failed: plain http is accepted only for a loopback "
                        "address (" +
                        endereco.toStdString() + ")");
}

// A line break inside a header value would start a header of its own.
void validarCabecalhos(const RestRequest& req)
{
    for (const auto& [nome, valor] : req.Headers) {
        if (temQuebraDeLinha(nome) || temQuebraDeLinha(valor))
            throw FalhaRest("REST request failed: line break in the header " + nome.toStdString());
    }
}

// A bearer token that is empty is never sent: iFood would only refuse it.
void validarToken(const RestRequest& req)
{
    for (const auto& [nome, valor] : req.Headers) {
        // Only a value that is "Bearer" alone after trimming, in any case, is refused; "Bearer x"
        // passes.
        if (nome.compare(u"Authorization", Qt::CaseInsensitive) == 0 &&
            valor.trimmed().compare(u"Bearer", Qt::CaseInsensitive) == 0)
            throw FalhaRest("REST request failed: no access token");
    }
}

Curl novoCliente(Transferencia& t)
{
    Curl curl(curl_easy_init());
    if (!curl)
        throw FalhaRest("REST request failed: could not create an HTTP client");
    CURL* c = curl.get();
    // Every pointer given here (address, error buffer, body and header sinks) points into t, so t
    // must outlive the handle; Execute declares t first, so the handle is cleaned up before it.
    curl_easy_setopt(c, CURLOPT_URL, t.endereco.c_str());
    // No signals are used for timeouts, which keeps curl usable from threads other than the main
    // one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(kTempoConexao.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(kTempoTotal.count()));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Redirects are not followed: a 3xx comes back as its own status.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Talvoro");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t.erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receber);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t.corpoResposta);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, receberCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t.retryAfter);
    return curl;
}

// A JSON body as it is, or the form fields URL-encoded in the order added.
void montarCorpo(CURL* curl, const RestRequest& req, Transferencia& t)
{
    // A JSON body takes precedence; form fields are used only without one, and with neither the
    // transfer has no body.
    if (req.TemCorpoJson) {
        t.corpoEnvio = paraUtf8(req.Body);
        t.temCorpo = true;
    } else if (!req.FormFields.empty()) {
        QStringList campos;
        for (const auto& [nome, valor] : req.FormFields)
            campos << escapar(curl, nome) + u'=' + escapar(curl, valor);
        t.corpoEnvio = paraUtf8(campos.join(u'&'));
        t.temCorpo = true;
    }
}

// The call's own headers first; Accept and Content-Type from the request and client only
// when the call did not set them itself.
void montarCabecalhos(CURL* curl, const RestClient& cliente, const RestRequest& req,
                      Transferencia& t)
{
    bool temAccept = false;
    bool temContentType = false;
    for (const auto& [nome, valor] : req.Headers) {
        temAccept = temAccept || nome.compare(u"Accept", Qt::CaseInsensitive) == 0;
        temContentType = temContentType || nome.compare(u"Content-Type", Qt::CaseInsensitive) == 0;
        t.cabecalhos.adicionar(nome + QStringLiteral(": ") + valor);
    }
    if (!temAccept && !req.Accept.isEmpty())
        t.cabecalhos.adicionar(QStringLiteral("Accept: ") + req.Accept);
    // Content-Type is sent only with a body, so a GET carries none.
    if (!temContentType && t.temCorpo && !cliente.ContentType.isEmpty())
        t.cabecalhos.adicionar(QStringLiteral("Content-Type: ") + cliente.ContentType);
    // No "Expect: 100-continue" round trip for larger bodies.
    t.cabecalhos.adicionar(QStringLiteral("Expect:"));
    // The list must outlive the transfer; it lives in t.cabecalhos.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, t.cabecalhos.get());
}

void definirMetodo(CURL* curl, Metodo metodo, const Transferencia& t)
{
    switch (metodo) {
    case Metodo::GET:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return;
    case Metodo::POST:
        // POST always gets a body below, of size 0 when there is none.
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        break;
    case Metodo::DELETE:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        // A DELETE without a body sends none; with one it carries it like a POST.
        if (!t.temCorpo)
            return;
        break;
    }
    // The size is given explicitly, so the body is not cut at a zero byte and may be empty.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t.corpoEnvio.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.corpoEnvio.size()));
}

int interromperSePedido(void* sinal, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which transferir turns
    // into FalhaRest with Motivo::Interrompida.
    return static_cast<const std::atomic<bool>*>(sinal)->load() ? 1 : 0;
}

void permitirInterrupcao(CURL* curl, const std::atomic<bool>* sinal)
{
    if (!sinal)
        return;
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, interromperSePedido);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, sinal);
    // Without this curl never calls the progress function, and the flag would go unseen during the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

// Runs the transfer; the status code of the reply, or FalhaRest when none came.
int transferir(CURL* curl, const Transferencia& t)
{
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
        // curl's own detailed text is preferred; when the buffer stayed empty, the generic text
        // for the code is used.
        const std::string texto = t.erro[0] ? std::string(t.erro) : curl_easy_strerror(rc);
        throw FalhaRest("REST request failed: " + texto, rc == CURLE_ABORTED_BY_CALLBACK
                                                             ? FalhaRest::Motivo::Interrompida
                                                             : FalhaRest::Motivo::SemResposta);
    }
    long status = 0;
    // An HTTP error status is returned as a normal result; only a missing reply raises.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return int(status);
}

} // namespace

void Rest::Execute()
{
    std::call_once(g_curl, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const QString endereco = Url();
    // These checks run before any handle is made: a bad address, a header with a line break or an
    // empty token raise FalhaRest and nothing is sent.
    validarEndereco(endereco);
    validarCabecalhos(FRestRequest);
    validarToken(FRestRequest);

    Transferencia t;
    t.endereco = paraUtf8(endereco);
    const Curl curl = novoCliente(t);
    montarCorpo(curl.get(), FRestRequest, t);
    montarCabecalhos(curl.get(), FRestClient, FRestRequest, t);
    definirMetodo(curl.get(), FRestRequest.Method, t);
    permitirInterrupcao(curl.get(), FInterromper);
    // A flag already set stops the call here, before any connection, with Motivo::Interrompida.
    if (FInterromper && FInterromper->load())
        throw FalhaRest("REST request failed: interrupted", FalhaRest::Motivo::Interrompida);

    FRestResponse.StatusCode = transferir(curl.get(), t);
    // The body is decoded as UTF-8 and kept whole; FRestResponse is written only after a reply, so
    // on FalhaRest it keeps its earlier values.
    FRestResponse.Content =
        QString::fromUtf8(t.corpoResposta.data(), qsizetype(t.corpoResposta.size()));
    FRestResponse.RetryAfter = QString::fromLatin1(t.retryAfter).trimmed();
}

bool semConexao(const std::exception& erro)
{
    const auto* falha = dynamic_cast<const FalhaRest*>(&erro);
    // Only a missing reply counts; an interrupted call or any other exception does not.
    return falha && falha->motivo() == FalhaRest::Motivo::SemResposta;
}

bool semConexao(std::exception_ptr erro)
{
    // A null pointer and an exception not derived from std::exception both give false.
    if (!erro)
        return false;
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        return semConexao(e);
    } catch (...) {
        return false;
    }
}

namespace tabelas {

// Each table holds one operation's texts for the codes registrarRetorno writes a return row for;
// codes outside it leave only the send row, unless registrarRetornoOuFalha is used.
const TabelaStatus& polling()
{
    static const TabelaStatus t{
        200,
        {{200, QStringLiteral("OK")},
         {204, QStringLiteral("No pending events found.")},
         {400, QStringLiteral("Bad Request. One or more request parameters were not valid.")},
         {404, QStringLiteral("Not Found.")},
         {413, QStringLiteral("The request would query too many merchants (maximum is 100).")},
         {415, QStringLiteral("Unsupported Media Type")},
         {500, QStringLiteral("Internal Server Error")}},
        {204}};
    return t;
}

const TabelaStatus& acknowledgment()
{
    static const TabelaStatus t{
        202,
        {{202, QStringLiteral("Accepted. The request may be processed asynchronously")},
         {400, QStringLiteral("Bad request.")},
         {413,
          QStringLiteral("Payload too large. You may acknowledge at most 10000 events at a time.")},
         {415, QStringLiteral("Unsupported Media Type")},
         {500, QStringLiteral("Internal Server Error")}}};
    return t;
}

const TabelaStatus& acaoPedido()
{
    static const TabelaStatus t{202,
                                {{202, QStringLiteral("Accepted")},
                                 {400, QStringLiteral("Bad Request")},
                                 {404, QStringLiteral("Not Found")},
                                 {500, QStringLiteral("Internal Server Error")}}};
    return t;
}

const TabelaStatus& criarInterrupcao()
{
    static const TabelaStatus t{
        201,
        {{201, QStringLiteral("OK")},
         {400, QStringLiteral("BadRequest. Some body parameter is missing, start and/or end aren t "
                              "in ISO 8601 format, start is after end, etc.")},
         {401, QStringLiteral("Unauthorized. User is not authenticated at all, token is expired or "
                              "token is invalid.")},
         {403, QStringLiteral("Forbidden. User has no access to the given merchant.")},
         {500, QStringLiteral("InternalServerError. Something unexpected happened while creating "
                              "the interruption.")}}};
    return t;
}

const TabelaStatus& excluirInterrupcao()
{
    static const TabelaStatus t{
        204,
        {{204, QStringLiteral("No Content. Interruption was deleted.")},
         {401, QStringLiteral("Unauthorized. User is not authenticated at all, token is expired or "
                              "token is invalid.")},
         {403, QStringLiteral("Forbidden. User has no access to the given merchant.")},
         {500, QStringLiteral("InternalServerError. Something unexpected happened while deleting "
                              "the interruption.")}}};
    return t;
}

const TabelaStatus& listarMerchants()
{
    static const TabelaStatus t{
        200,
        {{200, QStringLiteral("OK")},
         {401, QStringLiteral("Unauthorized. User is not authenticated at all, token is expired or "
                              "token is invalid.")},
         {500, QStringLiteral("InternalServerError. Something unexpected went wrong while fetching "
                              "the list of merchants associated with the token.")}}};
    return t;
}

const TabelaStatus& tokenPorCodigo()
{
    static const TabelaStatus t{200,
                                {{200, QStringLiteral("OK")},
                                 {401, QStringLiteral("Unauthorized")},
                                 {500, QStringLiteral("Unexpected error")}}};
    return t;
}

} // namespace tabelas

void registrarEnvio(IRegistroLogs& dm, const QString& operacao, const Rest& rest)
{
    // The row carries TextoEnvio's text and is always marked S.
    dm.InsertLogs(0, 2, QStringLiteral("Envio - ") + operacao, rest.TextoEnvio(),
                  QStringLiteral("IFOOD - ") + operacao, QStringLiteral("S"), QString());
}

namespace {

void registrarLinhaRetorno(IRegistroLogs& dm, const QString& prefixo, const QString& operacao,
                           const Rest& rest, bool statusS, const QString& textoStatus)
{
    dm.InsertLogs(0, 2, prefixo + QStringLiteral(" - ") + operacao, QString(),
                  QStringLiteral("IFOOD - ") + operacao,
                  statusS ? QStringLiteral("S") : QStringLiteral("N"),
                  rest.TextoRetorno(textoStatus));
}

} // namespace

bool registrarRetorno(IRegistroLogs& dm, const QString& prefixo, const QString& operacao,
                      const Rest& rest, const TabelaStatus& tabela)
{
    // Returns false and writes nothing for a code the table lacks; the S or N mark comes from
    // tabela.statusS.
    const QString* texto = tabela.texto(rest.FRestResponse.StatusCode);
    if (!texto)
        return false;
    registrarLinhaRetorno(dm, prefixo, operacao, rest,
                          tabela.statusS(rest.FRestResponse.StatusCode), *texto);
    return true;
}

void registrarRetornoOuFalha(IRegistroLogs& dm, const QString& prefixo, const QString& operacao,
                             const Rest& rest, const TabelaStatus& tabela)
{
    if (registrarRetorno(dm, prefixo, operacao, rest, tabela))
        return;
    // Fallback for codes the table lacks: e.g. 503 under tabelas::acaoPedido gets "Service
    // Unavailable", and 418 gets "Resposta inesperada do iFood".
    registrarLinhaRetorno(dm, prefixo, operacao, rest,
                          tabela.statusS(rest.FRestResponse.StatusCode),
                          textoFalhaHttp(rest.FRestResponse.StatusCode));
}

void registrarRespostaInvalida(IRegistroLogs& dm, const QString& prefixo, const QString& operacao,
                               const Rest& rest)
{
    // Always marked N, with the status and body as received.
    registrarLinhaRetorno(dm, prefixo, operacao, rest, false, QStringLiteral("Resposta inválida"));
}

QString textoFalhaHttp(int codigo)
{
    static const std::map<int, QString> textos = {
        {400, QStringLiteral("Bad Request")},
        {401, QStringLiteral("Unauthorized")},
        {403, QStringLiteral("Forbidden")},
        {404, QStringLiteral("Not Found")},
        {408, QStringLiteral("Request Timeout")},
        {429, QStringLiteral("Too Many Requests")},
        {500, QStringLiteral("Internal Server Error")},
        {502, QStringLiteral("Bad Gateway")},
        {503, QStringLiteral("Service Unavailable")},
        {504, QStringLiteral("Gateway Timeout")},
    };
    const auto it = textos.find(codigo);
    return it != textos.end() ? it->second : QStringLiteral("Resposta inesperada do iFood");
}

std::optional<int> segundosRetryAfter(const QString& valor)
{
    bool ok = false;
    // Only whole seconds are read; an HTTP date or a negative value gives nullopt. Examples: " 120
    // " gives 120, and "100000" is capped at 86400, one day.
    const qlonglong n = valor.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return int(std::min<qlonglong>(n, 24 * 3600));
}

} // namespace talvoro::ifood
