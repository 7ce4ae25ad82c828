#pragma once

#include "ifood/rest.h"
#include "worker/tifoodrecord.h"

#include <QString>

namespace talvoro {

// Reduced to 7-bit ASCII (letters lose their diacritics, anything else becomes "?") with every
// apostrophe turned into a space.
QString normalizaTexto(const QString& texto);

// The order as the import keeps it (log, order box, order file): re-serialised with an
// indentation of 4, reduced to ASCII, lines separated by CR LF.
QString textoDoPedido(const ifood::Json& pedido);

struct OpcoesLeitura
{
    bool adicionaisComoProdutos = false; // ADCCOMOPROD: options become product lines
};

// Reads an order from its text (textoDoPedido of the reply) without touching anything else.
// Raises std::runtime_error, naming the member, when a member the order cannot do without is
// missing, and when the text is no JSON.
TIFoodRecord lerPedido(const QString& texto, const OpcoesLeitura& opcoes);

} // namespace talvoro
