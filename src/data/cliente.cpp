#include "dm.h"
#include "gravacaoifood.h"

namespace talvoro {

namespace {

// Only a to z: the point-of-sale side compares these columns byte for byte, and accented
// letters must reach it as they were written.
QString maiusculas(const QString& texto)
{
    QString out = texto;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return out;
}

// Texts are cut to their columns: a customer is never lost because iFood sent more.
QString cortadoMaiusculo(const QString& texto, qsizetype tamanho = 60)
{
    return maiusculas(texto.left(tamanho));
}

// The name is upper-cased only on insert, the neighbourhood only on update.
void bindCliente(fb::Instrucao& q, const ClienteIFood& c, bool atualizar)
{
    q.param("bairro", atualizar ? cortadoMaiusculo(c.bairro) : c.bairro.left(60));
    q.param("cdmunicipio", 5300108);
    q.param("cduf", QStringLiteral("53"));
    q.param("cep", c.cep.left(8));
    q.param("cidade", cortadoMaiusculo(c.cidade));
    q.param("complementoendereco", cortadoMaiusculo(c.complemento));
    q.param("cpf", c.cpf.left(14));
    q.param("foneifood", c.fone.left(120));
    q.param("idifood", c.idIfood);
    q.param("logradouro", cortadoMaiusculo(c.logradouro));
    q.param("nome", atualizar ? c.nome.left(60) : cortadoMaiusculo(c.nome));
    q.param("nrendereco", cortadoMaiusculo(c.nrEndereco));
    q.param("phone_localizer", c.phoneLocalizer.left(20));
    q.param("pontoreferencia", cortadoMaiusculo(c.pontoReferencia));
    q.param("uuidifood", c.uuid.left(120));
}

// The customer iFood's id names; without one, a customer stored under the same localizer but
// with no id of its own (a localizer expires and is handed to someone else).
struct Existente
{
    int cdCliente = 0; // 0: none
    QString uuid;
};

Existente clienteExistente(data::InstrucoesPreparadas& instrucoes, const ClienteIFood& c)
{
    if (!c.uuid.isEmpty()) {
        const fb::Resultado r =
            instrucoes("_qryGetClientePorUuid").param("uuidifood", c.uuid.left(120)).abrir();
        if (!r.vazio())
            return {int(r.primeira()[u"cdcliente"].toInt()), c.uuid};
    }
    if (c.idIfood == 0)
        return {};
    const fb::Resultado r =
        instrucoes("_qryGetClientePorLocalizador").param("idifood", c.idIfood).abrir();
    for (const fb::Linha& l : r.linhas) {
        const QString uuid = l[u"uuidifood"].isNull() ? QString() : l[u"uuidifood"].toString();
        if (c.uuid.isEmpty() || uuid.isEmpty())
            return {int(l[u"cdcliente"].toInt()), uuid};
    }
    return {};
}

int clienteInserido(data::InstrucoesPreparadas& instrucoes, const ClienteIFood& c)
{
    const fb::Resultado r =
        c.uuid.isEmpty()
            ? instrucoes("_qryGetUltimoClienteLocalizador").param("idifood", c.idIfood).abrir()
            : instrucoes("_qryGetClientePorUuid").param("uuidifood", c.uuid.left(120)).abrir();
    return r.vazio() || r.primeira()[u"cdcliente"].isNull()
               ? 0
               : int(r.primeira()[u"cdcliente"].toInt());
}

} // namespace

namespace data {

int SetCadCliente(InstrucoesPreparadas& instrucoes, const ClienteIFood& cliente,
                  const RegistroLog& log)
{
    try {
        const Existente existente = clienteExistente(instrucoes, cliente);
        const bool atualizar = existente.cdCliente != 0;
        ClienteIFood gravado = cliente;
        if (gravado.uuid.isEmpty())
            gravado.uuid = existente.uuid; // an order without the id does not erase it
        auto& q =
            atualizar ? instrucoes("_qryUpdateClienteIfood") : instrucoes("_qryInsertClienteIfood");
        bindCliente(q, gravado, atualizar);
        if (atualizar)
            q.param("cdcliente", existente.cdCliente);
        q.executar();
        return atualizar ? existente.cdCliente : clienteInserido(instrucoes, gravado);
    } catch (const std::exception& e) {
        log(QStringLiteral("Falha ao SetCadCliente... ") + QString::fromUtf8(e.what()));
        return 0;
    }
}

} // namespace data

} // namespace talvoro
