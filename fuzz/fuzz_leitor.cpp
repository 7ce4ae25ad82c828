// libFuzzer target over the two readers of what iFood sends: the order reader and the reader
// of the polling reply. Both answer bad input with std::runtime_error (the reply that is no
// JSON at all fails in nlohmann's parser before the polling reader sees it); anything else
// that escapes them is a finding, and so is every crash and sanitizer report.
#include "base/datahora.h"
#include "worker/eventospolling.h"
#include "worker/leitorpedido.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using talvoro::ifood::Json;

[[noreturn]] void inesperada(const char* leitor, const std::exception& e)
{
    std::fprintf(stderr, "%s: exceção inesperada: %s\n", leitor, e.what());
    std::abort();
}

template <typename Leitura>
void semExcecaoInesperada(const char* leitor, Leitura&& leitura)
{
    try {
        leitura();
    } catch (const std::runtime_error&) {
    } catch (const std::exception& e) {
        inesperada(leitor, e);
    }
}

void lePolling(const Json& resposta)
{
    for (const talvoro::EventoPolling& e : talvoro::lerEventosPolling(resposta))
        (void)talvoro::isoParaUtc(e.createdAt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string bruto(reinterpret_cast<const char*>(dados), tamanho);
    const talvoro::OpcoesLeitura opcoes{(tamanho & 1) != 0};

    // The reader on any text, then on the text the import gives it (the parsed reply redone).
    semExcecaoInesperada("lerPedido",
                         [&] { talvoro::lerPedido(QString::fromStdString(bruto), opcoes); });
    Json resposta;
    try {
        resposta = Json::parse(bruto);
    } catch (const Json::exception&) {
        return 0;
    }
    semExcecaoInesperada("lerPedido",
                         [&] { talvoro::lerPedido(talvoro::textoDoPedido(resposta), opcoes); });
    semExcecaoInesperada("lerEventosPolling", [&] { lePolling(resposta); });
    return 0;
}
