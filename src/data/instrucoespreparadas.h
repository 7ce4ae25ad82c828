#pragma once

#include "data/catalogo.h"
#include "data/fb/firebird.h"

#include <array>
#include <iterator>
#include <memory>

namespace talvoro::data {

// The catalogue's statements on one connection, each prepared on first use and reused.
class InstrucoesPreparadas
{
public:
    explicit InstrucoesPreparadas(fb::Conexao& conexao)
        : m_conexao(conexao)
    {}
    fb::Instrucao& operator()(NomeInstrucao nome);
    void limpar();

private:
    fb::Conexao& m_conexao;
    std::array<std::unique_ptr<fb::Instrucao>, std::size(kCatalogo)> m_instrucoes;
};

} // namespace talvoro::data
