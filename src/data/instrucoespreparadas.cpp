/*
 * Hands out the catalogue's statements on one connection, each created on first request and kept;
 * limpar drops every one so later requests build them anew.
 */
#include "instrucoespreparadas.h"

#include <string>

namespace talvoro::data {

fb::Instrucao& InstrucoesPreparadas::operator()(NomeInstrucao nome)
{
    // The same name returns the same object, with its prepared statement and parameter values,
    // until limpar resets the slot.
    auto& instrucao = m_instrucoes[nome.posicao()];
    if (!instrucao)
        instrucao = std::make_unique<fb::Instrucao>(m_conexao, std::string(nome.sql()));
    return *instrucao;
}

void InstrucoesPreparadas::limpar()
{
    for (auto& instrucao : m_instrucoes)
        instrucao.reset();
}

} // namespace talvoro::data
