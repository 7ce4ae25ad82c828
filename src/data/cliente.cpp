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

QString cortadoMaiusculo(const QString& texto)
{
    return maiusculas(texto.left(60));
}

// The name is upper-cased only on insert, the neighbourhood only on update.
void bindCliente(fb::Instrucao& q, const ClienteIFood& c, bool atualizar)
{
    q.param("bairro", atualizar ? maiusculas(c.bairro) : c.bairro);
    q.param("cdmunicipio", 5300108);
    q.param("cduf", QStringLiteral("53"));
    q.param("cep", c.cep);
    q.param("cidade", maiusculas(c.cidade));
    q.param("complementoendereco", cortadoMaiusculo(c.complemento));
    q.param("cpf", c.cpf);
    q.param("foneifood", c.fone);
    q.param("idifood", c.idIfood);
    q.param("logradouro", cortadoMaiusculo(c.logradouro));
    q.param("nome", atualizar ? c.nome : maiusculas(c.nome));
    q.param("nrendereco", maiusculas(c.nrEndereco));
    q.param("phone_localizer", c.phoneLocalizer);
    q.param("pontoreferencia", cortadoMaiusculo(c.pontoReferencia));
    q.param("uuidifood", c.uuid);
}

} // namespace

namespace data {

int SetCadCliente(InstrucoesPreparadas& instrucoes, const ClienteIFood& cliente,
                  const RegistroLog& log)
{
    try {
        const fb::Resultado existente =
            instrucoes("_qryGetCdClienteCad").param("idifood", cliente.idIfood).abrir();
        const bool atualizar = !existente.vazio();
        auto& q =
            atualizar ? instrucoes("_qryUpdateClienteIfood") : instrucoes("_qryInsertClienteIfood");
        bindCliente(q, cliente, atualizar);
        if (atualizar)
            q.param("cdcliente", existente.primeira()[u"cdcliente"]);
        q.executar();

        const fb::Resultado gravado =
            instrucoes("_qryGetCdClienteCad").param("idifood", cliente.idIfood).abrir();
        return gravado.vazio() ? 0 : int(gravado.primeira()[u"cdcliente"].toInt());
    } catch (const std::exception& e) {
        log(QStringLiteral("Falha ao SetCadCliente... ") + QString::fromUtf8(e.what()));
        return 0;
    }
}

} // namespace data

} // namespace talvoro
