#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

namespace talvoro::data {

struct InstrucaoNomeada
{
    std::string_view nome;
    std::string_view sql;
};

// Every named statement of the data module, keyed by its _qry name, plus the two accesses of
// the polling table ("Tb_POLLING.Localiza", "Tb_POLLING.Insere"). Parameters are written
// :name; a name may occur more than once.
inline constexpr InstrucaoNomeada kCatalogo[] = {
    {"_qryGetPedidos", "select p.codigo, p.orderId, p.id from ifood_polling p where (p.integrado = "
                       "'N' and p.code = 'PLC')"},
    // The unfetched orders whose next try is due at :agora (an order that never failed is due).
    {"_qryGetPedidosDevidos",
     "select p.codigo, p.orderId, p.id, coalesce(p.tentativas, 0) tentativas from ifood_polling p "
     "where p.integrado = "
     "'N' and p.code = 'PLC' and (p.proximatentativa is null or p.proximatentativa <= :agora)"},
    {"_qryRegistraFalhaImportacao",
     "update ifood_polling set tentativas = :tentativas, proximatentativa = :proximatentativa, "
     "ultimoerro = :ultimoerro where codigo = :codigo"},
    {"_qryLimpaFalhaImportacao", "update ifood_polling set tentativas = 0, proximatentativa = "
                                 "null, ultimoerro = null where codigo = :codigo"},
    // Orders offered in the window that are still missing because their import failed.
    {"_qryFalhasImportacao",
     "select p.orderid, p.dt_hr_sis, p.ultimoerro from ifood_polling p where p.integrado = 'N' "
     "and p.code = 'PLC' and p.ultimoerro is not null and p.dt_hr_sis between :pdatainicial and "
     ":pdatafinal order by p.dt_hr_sis"},
    {"_qryUpdateIntegrado", "execute procedure sp_status_pedido_polling (:poperacao, :pcodigo)"},
    {"_qryGetSeqDelivery", "SELECT SEQDELIVERY FROM SP_GET_SEQDELIVERY (:DATA)"},
    {"_qryInsertPedido",
     "insert into ifood_pedidos ( cdintegracao, cdpagamento, datapedido, deliverydatetime, "
     "deliverydatetimestart, deliverydatetimeend, isagendado, seqdelivery, statuspedido, "
     "reference, shortreference) values ( 0, 0, :datapedido, :deliverydatetime, "
     ":deliverydatetimestart, :deliverydatetimeend, :isagendado, :seqdelivery, :statuspedido, "
     ":reference, :shortreference);"},
    {"_qryGetIDPedido", "select max(t.cdpedido) cdpedido from ifood_pedidos t where "
                        "t.shortreference = :shortreference"},
    {"_qryAtualizaPedido",
     "update ifood_pedidos set cdcliente = :cdcliente, cdloja_norvexa = :cdloja_norvexa, changefor "
     "= :changefor, createdat = :createdat, deliveryfee = :deliveryfee, id = :id, nomeloja = "
     ":nomeloja, statuspedido = :statuspedido, subtotal = :subtotal, taxaadicional = "
     ":taxaadicional, tipoentrega = :tipoentrega, totalprice = :totalprice where cdpedido = "
     ":cdpedido"},
    {"_qryAtualizaPedidoIndoor", "update ifood_pedidos set mode = :mode, tableindoor = "
                                 ":tableindoor where cdpedido = :cdpedido"},
    {"_qryUpddateVal_Resp_Desc",
     "update ifood_pedidos set responsaveldesconto = :responsaveldesconto, valordesconto = "
     ":valordesconto where cdpedido = :cdpedido"},
    {"_qryAtualizaDetalhesEntrega",
     "update ifood_pedidos set codigoretirada = :codigoretirada, infoextra = :infoextra, "
     "observacoesentrega = :observacoesentrega, pedidoteste = :pedidoteste, taxasdescricao = "
     ":taxasdescricao where cdpedido = :cdpedido"},
    {"_qryDetalhesEntrega",
     "select p.codigoretirada, p.infoextra, p.observacoesentrega, p.pedidoteste, "
     "p.taxasdescricao, p.entreguepor from ifood_pedidos p where p.cdpedido = :cdpedido"},
    {"_qryCdLoja_by_MerchanID", "select cdloja_norvexa from loja where id = :id"},
    // The merchants the polling asks for: every registered store.
    {"_qryMerchantsLoja", "select id from loja where id is not null order by cdloja"},
    {"_qryInsertPedidoItens",
     "insert into ifood_pedidos_itens ( cdpedido, externalcode, externalcode_pai, name, "
     "isauxiliar, nritem, observations, quantity, discount, price, statusintegrado, totalprice) "
     "values ( :cdpedido, :externalcode, :externalcode_pai, :name, :isauxiliar, :nritem, "
     ":observations, :quantity, :discount, :price, :statusintegrado, :totalprice);"},
    // The same with the weight of a line sold by weight (null for the others).
    {"_qryInsertPedidoItensPeso",
     "insert into ifood_pedidos_itens ( cdpedido, externalcode, externalcode_pai, name, "
     "isauxiliar, nritem, observations, quantity, peso, discount, price, statusintegrado, "
     "totalprice) values ( :cdpedido, :externalcode, :externalcode_pai, :name, :isauxiliar, "
     ":nritem, :observations, :quantity, :peso, :discount, :price, :statusintegrado, "
     ":totalprice);"},
    {"_qryInsertPagamentos",
     "insert into ifood_pagamentos ( cdpedido, method, name, prepaid, \"TYPE\", \"VALUE\") values "
     "( :cdpedido, :method, :name, :prepaid, :type, :value);"},
    // An order already taken in, by its iFood id: a placed-order event offered again must not
    // import it twice, and a header left in PIN by a cut-short run is completed, not doubled.
    {"_qryGetPedidoPorReference", "select p.cdpedido, p.statuspedido from ifood_pedidos p where "
                                  "p.reference = :reference order by p.cdpedido desc"},
    {"_qryDeletePedidoItens", "delete from ifood_pedidos_itens where cdpedido = :cdpedido"},
    {"_qryDeletePagamentos", "delete from ifood_pagamentos where cdpedido = :cdpedido"},
    {"_qryLimpaDescontoPedido", "update ifood_pedidos set valordesconto = 0, responsaveldesconto = "
                                "null where cdpedido = :cdpedido"},
    {"_qryGetCdClienteCad", "select c.cdcliente from tb_cliente c where c.idifood = :idifood"},
    // A customer is recognised by iFood's customer id; the phone localizer is temporary and
    // only stands in for a customer stored without that id.
    {"_qryGetClientePorUuid", "select c.cdcliente from tb_cliente c where c.uuidifood = "
                              ":uuidifood order by c.cdcliente"},
    {"_qryGetClientePorLocalizador", "select c.cdcliente, c.uuidifood from tb_cliente c where "
                                     "c.idifood = :idifood order by c.cdcliente"},
    {"_qryGetUltimoClienteLocalizador",
     "select max(c.cdcliente) cdcliente from tb_cliente c where c.idifood = :idifood"},
    {"_qryInsertClienteIfood",
     "insert into tb_cliente( bairro, cdmunicipio, cduf, cep, cidade, complementoendereco, cpf, "
     "fisica_juridica, foneifood, idifood, logradouro, nome, nrendereco, phone_localizer, "
     "pontoreferencia, statusativo, uuidifood) values( :bairro, :cdmunicipio, :cduf, :cep, "
     ":cidade, :complementoendereco, :cpf, 'F', :foneifood, :idifood, :logradouro, :nome, "
     ":nrendereco, :phone_localizer, :pontoreferencia, 'S', :uuidifood)"},
    {"_qryUpdateClienteIfood",
     "update tb_cliente set bairro = :bairro, cdmunicipio = :cdmunicipio, cduf = :cduf, cep = "
     ":cep, cidade = :cidade, complementoendereco = :complementoendereco, cpf = :cpf, "
     "fisica_juridica = 'F', foneifood = :foneifood, idifood = :idifood, logradouro = :logradouro, "
     "nome = :nome, nrendereco = :nrendereco, phone_localizer = :phone_localizer, pontoreferencia "
     "= :pontoreferencia, statusativo = 'S', uuidifood = :uuidifood where (cdcliente = "
     ":cdcliente);"},
    {"_qryGetPedidosAceitos", "select p.codigo, p.dt_hr_sis, ip.cdpedido from ifood_polling p left "
                              "join ifood_pedidos ip on p.orderid = ip.reference where (p.code = "
                              "'CFM' and p.statuspedidoaceito = 'N' and ip.cdpedido is not null)"},
    {"_qryUpdateStatusPedidoAceito",
     "update ifood_pedidos p set p.dataaceite = :dataaceite, p.statuspedido = :statuspedido, "
     "p.statuscancelar = 'S' where (p.cdpedido = :cdpedido) and (p.statuspedido = 'PNA')"},
    {"_qryGetPedidosCanc", "select p.codigo, ip.cdpedido from ifood_polling p left join "
                           "ifood_pedidos ip on p.orderid = ip.reference where (p.code = 'CAN' and "
                           "p.statuspedidocancelado = 'N' and ip.cdpedido is not null)"},
    {"_qryUpdateStatusPedidoCancelar", "update ifood_pedidos p set p.statuspedido = :statuspedido, "
                                       "p.statuscancelar = 'S' where (p.cdpedido = :cdpedido)"},
    {"_qryGetPedidosRetirados",
     "select p.codigo, ip.cdpedido from ifood_polling p left join ifood_pedidos ip on p.orderid = "
     "ip.reference where (p.code = 'RTP' and p.statuspedidoretirado = 'N' and ip.cdpedido is not "
     "null)"},
    {"_qryUpdateStatusPedidoRetirado", "update ifood_pedidos p set p.statuspedido = :statuspedido, "
                                       "p.statuscancelar = 'N' where (p.cdpedido = :cdpedido)"},
    {"_qryGetPedidosConfirmados",
     "select p.codigo, ip.cdpedido from ifood_polling p left join ifood_pedidos ip on p.orderid = "
     "ip.reference where (p.code = 'CON' and p.statuspedidoconfirmado = 'N' and ip.cdpedido is not "
     "null)"},
    {"_qryUpdateStatusPedidoConfirmado",
     "update ifood_pedidos p set p.statuspedido = :statuspedido, p.statuscancelar = 'N' where "
     "(p.cdpedido = :cdpedido)"},
    {"_qryUpdateStatusPedidoAceiteAut",
     "update ifood_pedidos p set p.statusaceite = 'S', p.statuspedido = 'PEA', p.dataaceite = "
     "current_timestamp where (p.cdpedido = :cdpedido)"},
    // The operator's accept and hand-over land after iFood's answer, when the worker may have
    // moved the order on meanwhile: a cancelled or concluded order stays so, and an accepted
    // order (or one past acceptance) is not accepted again. The row lock of the update and
    // these conditions decide it, in one statement.
    {"_qryUpdateStatusPedido",
     "update ifood_pedidos p set p.statuspedido = :statuspedido, p.statusaceite = 'S', "
     "p.dataaceite = current_timestamp where (p.reference = :reference) and (p.statuspedido not "
     "in ('PDE', 'PDR', 'PDF', 'PCC')) and (coalesce(p.statusaceite, 'N') <> 'S')"},
    {"_qryUpdateStatusPedidoEntrega",
     "update ifood_pedidos p set p.statuspedido = :statuspedido, p.statusentrega = 'S' where "
     "(p.reference = :reference) and (p.statuspedido not in ('PDF', 'PCC'))"},
    {"_qryListaPedido", "SELECT * FROM SPPESQUISAPEDIDOSIFOOD(:POPERACAO, :PDATAINICIAL, "
                        ":PDATAFINAL, :PNOME, :PSTATUS, :PSHORTREFERENCE,:PSEQDELIVERY)"},
    {"_qryListaPedidoItens",
     "select i.cdpedido, i.externalcode, i.externalcode_pai, coalesce(p.descricao, i.name) name, "
     "i.isauxiliar, i.nritem, i.observations, i.quantity, i.discount, i.price, i.statusintegrado, "
     "i.totalprice from ifood_pedidos_itens i left join tb_produto p on p.cdproduto = "
     "i.externalcode where i.cdpedido = :cdpedido order by i.seq"},
    {"_qryListaPagamentos",
     "select p.cdpagamento, p.cdpedido, p.method, p.name, p.prepaid, p.\"TYPE\", p.\"VALUE\" from "
     "ifood_pagamentos p where p.cdpedido = :cdpedido order by p.cdpagamento"},
    // Today's orders taken in from iFood that are still waiting for their confirmation.
    {"_qryPedidosAConfirmar",
     "select t.cdpedido, t.reference from ifood_pedidos t where t.datapedido between "
     ":pdatainicial and :pdatafinal and t.statuspedido = 'PNA' and coalesce(t.statusaceite, "
     "'N') <> 'S' and t.cdintegracao = 0 and coalesce(t.reference, '') <> '' order by "
     "t.cdpedido"},
    // Through the list's procedure, so that the alert counts the orders the board shows.
    {"_qryPedidosNaoAceito",
     "select t.cdpedido from SPPESQUISAPEDIDOSIFOOD('N', :pdatainicial, :pdatafinal, null, "
     "'PNA', null, null) t"},
    {"_qryGravaFusoLocal", "update or insert into fuso_local (cdfuso, minutos) values (1, "
                           ":minutos) matching (cdfuso)"},
    // Left joins: a customer without a state (or an order without a customer) still prints.
    {"_qryListaPedidoExport_Entregador",
     "select p.cdpedido, p.cdintegracao, p.cdloja_norvexa, p.changefor, p.datapedido, "
     "p.dataaceite, p.deliverydatetimeend, p.deliveryfee, p.nomeloja, p.obs, p.reference, "
     "p.seqdelivery, p.shortreference, p.subtotal, p.tipoentrega, p.totalprice, p.valordesconto, "
     "i.externalcode, i.externalcode_pai, coalesce(pr.descricao, i.name) name, i.isauxiliar, "
     "i.nritem, i.observations, i.quantity, i.discount, i.price, i.totalprice totalprice_item, "
     "i.statusintegrado, c.cdcliente, c.cpf, c.nome, c.idifood, c.foneifood, c.email, "
     "c.logradouro, c.nrendereco, c.cidade, u.siglauf, c.bairro, c.complementoendereco, c.cep, "
     "c.pontoreferencia, c.latitude, c.longitude from ifood_pedidos p join ifood_pedidos_itens i "
     "on p.cdpedido = i.cdpedido left join tb_produto pr on pr.cdproduto = i.externalcode left "
     "join tb_cliente c on c.cdcliente = p.cdcliente left join uf u on u.cduf = c.cduf where "
     "i.cdpedido = :cdpedido order by i.seq"},
    {"_qryPagamentosExport", "select pg.method, pg.name formapagamento, pg.prepaid, pg.\"TYPE\", "
                             "pg.\"VALUE\" valorpagamento from ifood_pagamentos pg where "
                             "pg.cdpedido = :cdpedido order by pg.cdpagamento"},
    {"_qryPolling_Correlation", "select i.codigo, i.id, i.code, i.orderId, i.createdat, "
                                "i.dt_hr_sis from ifood_polling i where i.orderId = :orderId"},
    {"_qryListaLogs", "select l.acao, l.enviado, l.recebido, l.datahora from logs l where "
                      "l.cdpedido = :cdpedido order by l.datahora desc"},
    {"_qryListaLogsGeral",
     "select acao, enviado, recebido, datahora, nomeservico, statuslog, tipochamada from "
     "sppesquisalogs(:poperacao,:pdatainicial,:pdatafinal,:ptipochamada)"},
    {"_qryPolling", "select id from ifood_polling where statusackenviado = 'N'"},
    {"_qryUpdatepollingEnviado",
     "update ifood_polling set statusackenviado = 'S' where statusackenviado = 'N'"},
    // Marks the events of one answered acknowledgment by id, up to 50 per execution (unused
    // places bound to null).
    {"_qryUpdatepollingEnviadoIds",
     "update ifood_polling set statusackenviado = 'S' where id in (:id01, :id02, "
     ":id03, :id04, :id05, :id06, :id07, :id08, :id09, :id10, :id11, :id12, :id13, "
     ":id14, :id15, :id16, :id17, :id18, :id19, :id20, :id21, :id22, :id23, :id24, "
     ":id25, :id26, :id27, :id28, :id29, :id30, :id31, :id32, :id33, :id34, :id35, "
     ":id36, :id37, :id38, :id39, :id40, :id41, :id42, :id43, :id44, :id45, :id46, "
     ":id47, :id48, :id49, :id50)"},
    {"_qryInsertConfig", "insert into ifood_config "
                         "(authorizationcode,authorizationcodeverifier,cdconfig,dataexpiracao,"
                         "refreshtoken,token) values "
                         "(:authorizationcode,:authorizationcodeverifier,:cdconfig,:dataexpiracao,:"
                         "refreshtoken,:token);"},
    {"_qryUpdateConfig",
     "update ifood_config set authorizationcode = :authorizationcode, authorizationcodeverifier = "
     ":authorizationcodeverifier, dataexpiracao = :dataexpiracao, refreshtoken = :refreshtoken, "
     "token = :token where (cdconfig = :cdconfig);"},
    {"_qryGetTokenBD", "select authorizationcode, authorizationcodeverifier, dataexpiracao, "
                       "refreshtoken, token from ifood_config"},
    {"_qryDeleteConfig", "delete from ifood_config"},
    {"_qryFechamentoLoja",
     "update ifood_config set dataaberturafechamento = :dataaberturafechamento, idfechamentoloja = "
     ":idfechamentoloja, motivofechamento = :motivofechamento where cdconfig = 1"},
    {"_qrySelectIDFechamento", "select idfechamentoloja from ifood_config where (cdconfig = 1);"},
    {"_qryCancelarFechamento",
     "update ifood_config set dataaberturafechamento = null, idfechamentoloja = null, "
     "motivofechamento = null where (cdconfig = 1);"},
    {"_qryInsertLoja",
     "insert into loja ( cdloja_norvexa, id, nomecorporacao, nomeloja, statuslojaprincipal) values "
     "( :cdloja_norvexa, :id, :nomecorporacao, :nomeloja, :statuslojaprincipal);"},
    {"_qryDadosLoja",
     "select cdloja, cdloja_norvexa, id, nomecorporacao, nomeloja, statuslojaprincipal from loja"},
    {"_qryUpdateLoja", "update loja set cdloja_norvexa = :cdloja_norvexa, statuslojaprincipal = "
                       ":statuslojaprincipal where (cdloja = :cdloja);"},
    {"_qryDeleteLoja", "delete from loja;"},
    {"_qryAtualizaNrGenerator",
     "select pvalor from sp_atualizanr_generator(:poperacao,:nomegenerator,:pnumero)"},
    {"_qryMotivoCanc", "select i.codigocancelamento, i.motivocancelamento from ifood_motivocanc i "
                       "where i.pedidoaceito = :pedidoaceito order by i.motivocancelamento"},
    {"_qryInsertLogs",
     "insert into logs ( cdpedido, acao, enviado, nomeservico, statuslog, tipochamada, recebido) "
     "values ( :cdpedido, :acao, :enviado, :nomeservico, :statuslog, :tipochamada, :recebido);"},
    // The courier's slip and the log viewer.
    {"_qryTrocoPedido",
     "select p.changefor, p.totalprice from ifood_pedidos p where p.cdpedido = :cdpedido"},
    // The general log listing without the long texts, on the date index; :pdatafinal is the
    // first instant after the range. The texts of the row picked come from _qryLogTextos.
    {"_qryListaLogsGeralResumo",
     "select l.cdlog, l.acao, l.datahora, l.nomeservico, l.statuslog, l.tipochamada from logs l "
     "where l.datahora >= :pdatainicial and l.datahora < :pdatafinal and (:poperacao = 'T' or "
     "l.tipochamada = :ptipochamada) order by l.datahora desc, l.cdlog desc"},
    // Automatic slips: the stored orders of the day not yet printed by themselves, and the
    // claim of one (once: only a row still unmarked is updated).
    {"_qryViasAutomaticasPendentes",
     "select p.cdpedido from ifood_pedidos p where p.viaautomatica is null and p.statuspedido "
     "not in ('PIN', 'PCC') and p.datapedido >= :pdatainicial order by p.cdpedido"},
    {"_qryMarcaViaAutomatica", "update ifood_pedidos set viaautomatica = :viaautomatica where "
                               "cdpedido = :cdpedido and viaautomatica is null"},
    // Only the range the pending list reads, on the date index: no scan of every order ever
    // stored on each import.
    {"_qryDispensaViasAutomaticas",
     "update ifood_pedidos set viaautomatica = 'N' where viaautomatica is null and statuspedido "
     "<> 'PIN' and datapedido >= :pdatainicial"},
    {"_qryLogTextos", "select l.enviado, l.recebido from logs l where l.cdlog = :cdlog"},
    // A token iFood refused counts as expired: the next token step asks for a new one.
    {"_qryExpiraToken", "update ifood_config set dataexpiracao = null where cdconfig = 1"},
    {"_qryApagaLogsAntigos", "delete from logs where datahora < :limite"},
    {"Tb_POLLING.Localiza", "select codigo from ifood_polling where id = :id"},
    {"Tb_POLLING.Insere",
     "insert into ifood_polling (codigo, id, code, orderid, createdat, dt_hr_sis, integrado, "
     "statusackenviado, statuspedidoaceito, statuspedidocancelado, statuspedidoconfirmado, "
     "statuspedidoretirado) values (1, :id, :code, :orderid, :createdat, :dt_hr_sis, 'N', 'N', "
     "'N', 'N', 'N', 'N')"},

    // ---- Every order event on the board ----
    {"_qryGravaMetadadosEvento", "update ifood_polling set metadados = :metadados where id = :id"},
    // The events no status group applies, not yet shown, whose order exists; in the order
    // iFood created them, so that a failed cancellation request follows its request.
    {"_qryGetEventosAviso",
     "select p.codigo, p.code, p.metadados, p.orderid, ip.cdpedido from ifood_polling p join "
     "ifood_pedidos "
     "ip on p.orderid = ip.reference where p.statusaviso = 'N' and p.code not in ('PLC', 'CFM', "
     "'CAN', 'RTP', 'CON') order by p.dt_hr_sis, p.codigo"},
    {"_qryMarcaEventoAviso", "update ifood_polling set statusaviso = 'S' where codigo = :codigo"},
    {"_qryGravaAvisoPedido",
     "update ifood_pedidos set avisoifood = :avisoifood where cdpedido = :cdpedido"},
    // Dispatched elsewhere (another device, iFood's portal): a cancelled, concluded or already
    // handed-over order stays as it is.
    {"_qryUpdateStatusPedidoDespachado",
     "update ifood_pedidos p set p.statuspedido = 'PDE', p.statusentrega = 'S' where (p.cdpedido "
     "= :cdpedido) and (p.statuspedido not in ('PDE', 'PDR', 'PDF', 'PCC'))"},
    // What the cards show besides the list's columns, for the orders numbered in a range.
    {"_qryAvisosPedidos",
     "select p.cdpedido, p.avisoifood, p.codigoretirada, p.entreguepor, p.infoextra, (select "
     "first 1 d.expiraem from ifood_disputas d where d.cdpedido = p.cdpedido and d.resposta is "
     "null and d.resultado is null order by d.expiraem desc) disputaexpiraem from ifood_pedidos p "
     "where p.cdpedido between :pinicio and :pfim and (p.avisoifood is not null or "
     "p.codigoretirada is not null or p.entreguepor is not null or p.infoextra is not null)"},
    // Negotiations: a dispute is stored once, from its first event; the settlement and the
    // store's answer complete it.
    {"_qryInsereDisputa",
     "update or insert into ifood_disputas (disputeid, cdpedido, orderid, acao, tipo, mensagem, "
     "alternativas, expiraem, acaoexpiracao) values (:disputeid, :cdpedido, :orderid, :acao, "
     ":tipo, :mensagem, :alternativas, :expiraem, :acaoexpiracao) matching (disputeid)"},
    {"_qryDisputaExiste", "select 1 from ifood_disputas where disputeid = :disputeid"},
    {"_qryEncerraDisputa",
     "update ifood_disputas set resultado = :resultado where disputeid = :disputeid"},
    {"_qryRespondeDisputa", "update ifood_disputas set resposta = :resposta, respondidaem = "
                            "current_timestamp where disputeid = :disputeid and resposta is null"},
    // The order's latest dispute, for its dialog.
    {"_qryDisputaDoPedido",
     "select first 1 d.disputeid, d.acao, d.tipo, d.mensagem, d.alternativas, d.expiraem, "
     "d.acaoexpiracao, d.resposta, d.respondidaem, d.resultado from ifood_disputas d where "
     "d.cdpedido = :cdpedido order by d.expiraem desc"},
    // Disputes still waiting for the store's answer, their time not over (:agora in UTC).
    {"_qryDisputasAbertas",
     "select count(*) quantidade from ifood_disputas d where d.resposta is null and d.resultado "
     "is null and d.expiraem > :agora"},
    {"_qryGravaEntreguePor",
     "update ifood_pedidos set entreguepor = :entreguepor where cdpedido = :cdpedido"},

    // ---- One importing counter per store ----
    // Takes or renews the store's import for :detentor: already its own, free, or its heartbeat
    // older than :validade milliseconds (or ahead of it: the server's clock went back). Times
    // are the database server's, so the counters' own clocks do not matter.
    {"_qryRenovaImportador",
     "update ifood_importador set detentor = :detentor, estacao = :estacao, batimento = "
     "current_timestamp where merchantid = :merchantid and (detentor = :detentor or detentor is "
     "null or batimento is null or batimento < dateadd(millisecond, -cast(:validade as integer), "
     "current_timestamp) or batimento > dateadd(millisecond, cast(:validade as integer), "
     "current_timestamp))"},
    // The store's first holder; no row when another counter made it first.
    {"_qryCriaImportador",
     "insert into ifood_importador (merchantid, detentor, estacao, batimento) select "
     ":merchantid, :detentor, :estacao, current_timestamp from rdb$database where not exists "
     "(select 1 from ifood_importador i where i.merchantid = :merchantid)"},
    {"_qryImportadorAtual",
     "select detentor, estacao from ifood_importador where merchantid = :merchantid"},
    {"_qryLiberaImportador", "update ifood_importador set detentor = null, batimento = null "
                             "where merchantid = :merchantid and detentor = :detentor"},
};

constexpr std::span<const InstrucaoNomeada> catalogo()
{
    return kCatalogo;
}

namespace detalhe {

constexpr std::size_t kNaoEncontrada = std::size(kCatalogo);

constexpr std::size_t posicaoNoCatalogo(std::string_view nome)
{
    for (std::size_t i = 0; i < std::size(kCatalogo); ++i) {
        if (kCatalogo[i].nome == nome)
            return i;
    }
    return kNaoEncontrada;
}

// Not constexpr: reaching it while compiling a NomeInstrucao is the error for a name that is
// not in the catalogue.
void nomeDeInstrucaoForaDoCatalogo();

} // namespace detalhe

// The name of a catalogue statement, checked while compiling: NomeInstrucao("_qryX") does not
// compile unless "_qryX" is in kCatalogo.
class NomeInstrucao
{
public:
    consteval NomeInstrucao(const char* nome)
        : m_posicao(detalhe::posicaoNoCatalogo(nome))
    {
        if (m_posicao == detalhe::kNaoEncontrada)
            detalhe::nomeDeInstrucaoForaDoCatalogo();
    }
    // The run-time path, for code that takes names from outside the program's text; throws
    // std::out_of_range for a name not in the catalogue.
    static NomeInstrucao verificado(std::string_view nome);

    constexpr std::string_view nome() const { return kCatalogo[m_posicao].nome; }
    constexpr std::string_view sql() const { return kCatalogo[m_posicao].sql; }
    // Its place in kCatalogo.
    constexpr std::size_t posicao() const { return m_posicao; }

    friend constexpr bool operator==(NomeInstrucao, NomeInstrucao) = default;

private:
    struct PosicaoVerificada
    {
        std::size_t posicao;
    };
    constexpr explicit NomeInstrucao(PosicaoVerificada p)
        : m_posicao(p.posicao)
    {}
    std::size_t m_posicao;
};

// The text of a named statement; throws std::out_of_range for an unknown name.
std::string_view sqlDe(std::string_view nome);

} // namespace talvoro::data
