/*
 * Run-time lookups into kCatalogo: a linear search by name that throws std::out_of_range naming
 * the unknown statement.
 */
#include "catalogo.h"

#include <stdexcept>
#include <string>

namespace talvoro::data {

NomeInstrucao NomeInstrucao::verificado(std::string_view nome)
{
    const std::size_t posicao = detalhe::posicaoNoCatalogo(nome);
    if (posicao == detalhe::kNaoEncontrada)
        throw std::out_of_range("unknown named statement: " + std::string(nome));
    // The private constructor skips the compile-time check.
    return NomeInstrucao(PosicaoVerificada{posicao});
}

std::string_view sqlDe(std::string_view nome)
{
    return NomeInstrucao::verificado(nome).sql();
}

} // namespace talvoro::data
