/*
 * Tests the database schema, the catalogue of named SQL statements and the upgrade steps against a
 * new Firebird database that each test builds in its own temporary folder. The Esquema fixture
 * creates that database from the DDL and offers helpers that insert orders, customers and polling
 * events through the catalogue's own statements, so the tests run the same SQL the program runs.
 * The voltaParaVersaoN functions chain downward: each calls the next newer one first and then
 * undoes its own version's changes. An upgrade test rebuilds an old database this way, runs
 * passosAtualizacao(N), and checks both versao_esquema and the new behaviour. The remaining tests
 * drive the order list, the delivery sequence, the generator, the logs and the polling flags with
 * fixed May 2024 timestamps.
 */
#include "base/datahora.h"
#include "data/catalogo.h"
#include "data/esquema.h"
#include "data/fb/firebird.h"
#include "data/pedidolistado.h"
#include "support/ambiente.h"
#include "support/pastatemporaria.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <set>

using namespace talvoro;
using namespace talvoro::fb;
using data::sqlDe;

namespace {

// Every test timestamp falls in May 2024, so em(1, 23, 59, 30) is 23:59:30 on 1 May and em(2, 0)
// is midnight on 2 May.
QDateTime em(int dia, int hora, int minuto = 0, int segundo = 0)
{
    return dataHora(QDate(2024, 5, dia), QTime(hora, minuto, segundo));
}

// A database built from the schema, as a new installation gets it.
class Esquema : public ::testing::Test
{
protected:
    // Creates the database file first and then runs each DDL statement in the order ddlEsquema
    // returns them, so every test starts from the schema a new installation gets.
    void SetUp() override
    {
        criarBanco(pasta.banco(), false);
        for (const std::string& sql : data::ddlEsquema())
            con.executarDireto(sql);
    }

    // Binds the parameters in the order listed and executes. With the default empty list the
    // statement runs without bindings. A string literal passed as nome becomes a
    // data::NomeInstrucao, so an unknown name fails in the same way the catalogue tests show.
    Resultado rodar(data::NomeInstrucao nome,
                    std::initializer_list<std::pair<const char*, Valor>> params = {})
    {
        Instrucao i(con, std::string(nome.sql()));
        for (const auto& [n, v] : params)
            i.param(n, v);
        return i.executar();
    }

    // Pending, taken in at `quando`, due from `inicioUtc`.
    int novoAgendado(QDateTime quando, QDateTime inicioUtc, const char* shortReference)
    {
        // The short reference doubles as the iFood reference, so each call needs a distinct one.
        // Once the upgrades are in, a repeated reference is refused, as the version 7 test shows.
        const int cd = novoPedido(quando, 1, "PNA", shortReference, shortReference);
        // This step makes the order scheduled. The list tests depend on the start time written
        // here, which is a UTC instant.
        Instrucao(con, "update ifood_pedidos set isagendado = 'S', deliverydatetimestart = :d "
                       "where cdpedido = :c")
            .param("d", inicioUtc)
            .param("c", cd)
            .executar();
        return cd;
    }

    // Asks the list procedure with operation "T" for 00:00 to 23:59:00 of the day with every
    // filter null. The end is 23:59:00, so an order taken at 23:59:30 is outside the day's list.
    std::vector<int64_t> listaDoDia(int dia)
    {
        return coluna(rodar("_qryListaPedido", {{"POPERACAO", QStringLiteral("T")},
                                                {"PDATAINICIAL", em(dia, 0)},
                                                {"PDATAFINAL", em(dia, 23, 59)},
                                                {"PNOME", nullptr},
                                                {"PSTATUS", nullptr},
                                                {"PSHORTREFERENCE", nullptr},
                                                {"PSEQDELIVERY", nullptr}}),
                      u"CDPEDIDO");
    }

    // Inserts an order that is not scheduled, with datapedido and deliverydatetime both set to
    // `quando`. It then reads the new cdpedido back by short reference through the catalogue
    // lookup, so the returned id is whatever _qryGetIDPedido picks for that short reference.
    int novoPedido(QDateTime quando, int seq, const char* status, const char* reference,
                   const char* shortReference)
    {
        rodar("_qryInsertPedido", {{"datapedido", quando},
                                   {"deliverydatetime", quando},
                                   {"deliverydatetimestart", nullptr},
                                   {"deliverydatetimeend", nullptr},
                                   {"isagendado", QStringLiteral("N")},
                                   {"seqdelivery", seq},
                                   {"statuspedido", QString::fromLatin1(status)},
                                   {"reference", QString::fromLatin1(reference)},
                                   {"shortreference", QString::fromLatin1(shortReference)}});
        return int(
            rodar("_qryGetIDPedido", {{"shortreference", QString::fromLatin1(shortReference)}})
                .primeira()[u"cdpedido"]
                .toInt());
    }

    // Creates a customer with every address field blank and UF "53", which the seed data maps to
    // DF. It returns the cdcliente found by idIfood, so idIfood must not already be in use.
    int novoCliente(const char* nome, const char* foneIfood, const char* localizer, int idIfood)
    {
        const QString vazio;
        rodar("_qryInsertClienteIfood", {{"bairro", vazio},
                                         {"cdmunicipio", 5300108},
                                         {"cduf", QStringLiteral("53")},
                                         {"cep", vazio},
                                         {"cidade", vazio},
                                         {"complementoendereco", vazio},
                                         {"cpf", vazio},
                                         {"foneifood", QString::fromLatin1(foneIfood)},
                                         {"idifood", idIfood},
                                         {"logradouro", vazio},
                                         {"nome", QString::fromLatin1(nome)},
                                         {"nrendereco", vazio},
                                         {"phone_localizer", QString::fromLatin1(localizer)},
                                         {"pontoreferencia", vazio},
                                         {"uuidifood", vazio}});
        return int(
            rodar("_qryGetCdClienteCad", {{"idifood", idIfood}}).primeira()[u"cdcliente"].toInt());
    }

    // Plain update outside the catalogue. Orders never passed to it keep no customer and still
    // appear in the list.
    void ligarCliente(int cdpedido, int cdcliente)
    {
        Instrucao(con, "update ifood_pedidos set cdcliente = :c where cdpedido = :p")
            .param("c", cdcliente)
            .param("p", cdpedido)
            .executar();
    }

    // Stores a polling event with a fixed order id, creation text and system time, and returns the
    // codigo that the database gave it. Passing an id that is already stored throws Erro.
    int novoEvento(const char* id, const char* code)
    {
        rodar("Tb_POLLING.Insere", {{"id", QString::fromLatin1(id)},
                                    {"code", QString::fromLatin1(code)},
                                    {"orderid", QStringLiteral("ord")},
                                    {"createdat", QStringLiteral("2024-05-01T10:00:00Z")},
                                    {"dt_hr_sis", em(1, 10)}});
        return int(rodar("Tb_POLLING.Localiza", {{"id", QString::fromLatin1(id)}})
                       .primeira()[u"codigo"]
                       .toInt());
    }

    // Reads the named column of every row as an integer and keeps the rows in result order, so the
    // tests compare the ordering as well as the contents.
    std::vector<int64_t> coluna(const Resultado& r, QStringView nome)
    {
        std::vector<int64_t> v;
        for (const Linha& l : r.linhas)
            v.push_back(l[nome].toInt());
        return v;
    }

    // pasta is declared before con, so it is built first and pasta.banco() already has its value
    // when con is constructed.
    teste::PastaTemporaria pasta;
    Conexao con{pasta.banco()};
};

} // namespace

// Every catalogue entry must have a name not seen before, and its SQL must prepare against the
// freshly built schema. A statement that names a missing column or table therefore fails here,
// reported with its name.
TEST_F(Esquema, EveryNamedStatementCompilesAgainstTheSchema)
{
    std::set<std::string_view> nomes;
    for (const data::InstrucaoNomeada& i : data::catalogo()) {
        EXPECT_TRUE(nomes.insert(i.nome).second) << i.nome;
        Instrucao instrucao(con, std::string(i.sql));
        EXPECT_NO_THROW(instrucao.preparar()) << i.nome;
    }
    // sqlDe returns the stored text exactly. Names that are absent from the catalogue throw
    // std::out_of_range instead of returning empty SQL.
    EXPECT_EQ(sqlDe("_qryPolling"), "select id from ifood_polling where statusackenviado = 'N'");
    EXPECT_THROW(sqlDe("_qrySQL"), std::out_of_range);
    EXPECT_THROW(sqlDe("_qryInexistente"), std::out_of_range);
}

// Names written in the program are resolved while compiling; names from elsewhere take the
// checked path, which finds the same entry.
TEST(Catalogo, NamesResolveToTheirOwnStatement)
{
    // Declaring the name constexpr and checking it in static_assert proves that a literal name is
    // looked up during compilation.
    constexpr data::NomeInstrucao polling = "_qryPolling";
    static_assert(polling.sql() == "select id from ifood_polling where statusackenviado = 'N'");
    for (const data::InstrucaoNomeada& i : data::catalogo()) {
        // The runtime path takes any string and must land on the same entry as the compile-time
        // path.
        const auto nome = data::NomeInstrucao::verificado(i.nome);
        EXPECT_EQ(nome.nome(), i.nome);
        EXPECT_EQ(nome.sql(), i.sql) << i.nome;
    }
    EXPECT_EQ(data::NomeInstrucao::verificado("_qryPolling"), polling);
    // The lookup is case-sensitive: "_qrypolling" differs from "_qryPolling" only in case and
    // still throws.
    EXPECT_THROW(data::NomeInstrucao::verificado("_qrypolling"), std::out_of_range);
}

TEST_F(Esquema, SeedDataAndVersion)
{
    // versao_esquema holds exactly one row, and a new database records the current version in it.
    const Resultado versao = Instrucao(con, "select versao from versao_esquema").abrir();
    ASSERT_EQ(versao.tamanho(), 1u);
    EXPECT_EQ(versao.primeira()[u"versao"].toInt(), data::kVersaoEsquema);

    const Resultado naoAceito = rodar("_qryMotivoCanc", {{"pedidoaceito", QStringLiteral("N")}});
    const Resultado aceito = rodar("_qryMotivoCanc", {{"pedidoaceito", QStringLiteral("S")}});
    // Twelve reasons exist for orders not yet accepted, and accepted orders get a smaller,
    // non-empty subset.
    EXPECT_EQ(naoAceito.tamanho(), 12u);
    EXPECT_GT(aceito.tamanho(), 0u);
    EXPECT_LT(aceito.tamanho(), naoAceito.tamanho());
    EXPECT_EQ(naoAceito.primeira()[u"motivocancelamento"].toString(),
              QStringLiteral("AREA DE RISCO")); // ordered by the text
    // The codes run from 501 to 513 with 510 left out, which is 13 − 1 = 12 codes, matching the
    // count above.
    for (const Linha& l : naoAceito.linhas) {
        const int64_t codigo = l[u"codigocancelamento"].toInt();
        EXPECT_TRUE(codigo >= 501 && codigo <= 513 && codigo != 510) << codigo;
    }

    // cduf is read as text and sorted, so the 27 states run from RO first to "53"/DF last.
    const Resultado ufs = Instrucao(con, "select cduf, siglauf from uf order by cduf").abrir();
    ASSERT_EQ(ufs.tamanho(), 27u);
    EXPECT_EQ(ufs.primeira()[u"siglauf"].toString(), QStringLiteral("RO"));
    EXPECT_EQ(ufs.linhas.back()[u"cduf"].toString(), QStringLiteral("53"));
    EXPECT_EQ(ufs.linhas.back()[u"siglauf"].toString(), QStringLiteral("DF"));
}

// The list's procedure as version 2 had it: scheduled orders only on the day they were taken.
std::string procedimentoDaVersao2()
{
    // Takes the current CREATE PROCEDURE statement from the DDL and swaps its leading "create" for
    // "alter", so that running it replaces the body already in the database. If no statement
    // matches, sql stays empty and the cuts below fail the test.
    std::string sql;
    for (const std::string& s : data::ddlEsquema())
        if (s.starts_with("create procedure SPPESQUISAPEDIDOSIFOOD"))
            sql = "alter" + s.substr(std::string_view("create").size());
    // Removes everything from the first `de` through the end of the next `ate` after it and puts
    // `por` in its place. Because the second search starts at `i`, an `ate` that appears earlier
    // in the text is ignored. A missing marker fails the test instead of leaving the current body
    // in place.
    const auto corta = [&sql](std::string_view de, std::string_view ate, std::string_view por) {
        const size_t i = sql.find(de);
        const size_t f = sql.find(ate, i);
        EXPECT_TRUE(i != std::string::npos && f != std::string::npos) << de;
        if (i != std::string::npos && f != std::string::npos)
            sql.replace(i, f + ate.size() - i, por);
    };
    // The first two cuts drop the time-zone variable and the statement that fills it. The third
    // turns the day window back into a plain range over datapedido, so scheduled orders show only
    // on the day they were taken.
    corta("declare variable fuso", ";\n", "");
    corta("    select coalesce(max(f.minutos)", ";\n", "");
    corta("where (p.datapedido", ":pdatafinal)))",
          "where p.datapedido between :pdatainicial and :pdatafinal");
    return sql;
}

// A database made at version 8, before counters sharing it took turns to import.
void voltaParaVersao8(Conexao& con)
{
    // ifood_importador holds each store's import turn. Dropping it and writing 8 leaves the
    // database as version 8 had it.
    con.executarDireto("drop table ifood_importador");
    con.executarDireto("update versao_esquema set versao = 8");
}

// A database made at version 7, before an iFood id could be stored only once.
void voltaParaVersao7(Conexao& con)
{
    voltaParaVersao8(con);
    // The index is dropped and made again under the same name as a plain index, so duplicate
    // references can be inserted the way they could before version 8.
    for (const char* sql : {"drop index ix_ifood_pedidos_reference",
                            "create index ix_ifood_pedidos_reference on ifood_pedidos (reference)",
                            "update versao_esquema set versao = 7"})
        con.executarDireto(sql);
}

// A database made at version 6, before every order event reached the board.
void voltaParaVersao6(Conexao& con)
{
    voltaParaVersao7(con);
    // Undoes the version 7 additions in this order: the disputes table, the index, the polling
    // columns and the order columns, then the recorded version.
    for (const char* sql :
         {"drop table ifood_disputas", "drop index ix_ifood_polling_aviso",
          "alter table ifood_polling drop metadados", "alter table ifood_polling drop statusaviso",
          "alter table ifood_pedidos drop avisoifood", "alter table ifood_pedidos drop entreguepor",
          "update versao_esquema set versao = 6"})
        con.executarDireto(sql);
}

// A database made at version 5, before the courier's slip could print by itself.
void voltaParaVersao5(Conexao& con)
{
    voltaParaVersao6(con);
    // Drops the automatic slip flag, so every order stored at this point has no such column to
    // carry.
    con.executarDireto("alter table ifood_pedidos drop viaautomatica");
    con.executarDireto("update versao_esquema set versao = 5");
}

// A database made at version 4, before an order kept its pickup code, notes, fees and test
// mark.
void voltaParaVersao4(Conexao& con)
{
    voltaParaVersao5(con);
    // Each column is dropped in its own statement, and the version is written only after all five
    // are gone.
    for (const char* coluna :
         {"codigoretirada", "infoextra", "observacoesentrega", "pedidoteste", "taxasdescricao"})
        con.executarDireto(std::string("alter table ifood_pedidos drop ") + coluna);
    con.executarDireto("update versao_esquema set versao = 4");
}

// A database made at version 3, before failed imports were recorded on their event.
void voltaParaVersao3(Conexao& con)
{
    voltaParaVersao4(con);
    // Removes the retry count, the next attempt time and the last error, which the due-events
    // query needs, so that query stops preparing.
    for (const char* sql :
         {"alter table ifood_polling drop tentativas",
          "alter table ifood_polling drop proximatentativa",
          "alter table ifood_polling drop ultimoerro", "update versao_esquema set versao = 3"})
        con.executarDireto(sql);
}

// A database made at version 2, before scheduled orders were listed on the day they are due.
void voltaParaVersao2(Conexao& con)
{
    voltaParaVersao3(con);
    // The version 2 body, without the time-zone lookup, replaces the current one before fuso_local
    // is dropped.
    con.executarDireto(procedimentoDaVersao2());
    // The scheduling index is also removed, and the upgrade test later checks that it comes back.
    for (const char* sql : {"drop index ix_ifood_pedidos_agendamento", "drop table fuso_local",
                            "update versao_esquema set versao = 2"})
        con.executarDireto(sql);
}

// A database made at version 1, before lines had a weight and customers an index on their id.
void voltaParaVersao1(Conexao& con)
{
    voltaParaVersao2(con);
    // Removes the customer id index and the item weight, so the weighted item insert no longer
    // prepares.
    for (const char* sql :
         {"drop index ix_tb_cliente_uuidifood", "alter table ifood_pedidos_itens drop peso",
          "update versao_esquema set versao = 1"})
        con.executarDireto(sql);
}

// Reads the single row of versao_esquema. If the table were empty, primeira() would have no row to
// give.
int versaoGravada(Conexao& con)
{
    return int(
        Instrucao(con, "select versao from versao_esquema").abrir().primeira()[u"versao"].toInt());
}

TEST_F(Esquema, AnOlderDatabaseIsBroughtToTheCurrentVersion)
{
    // A database already at the current version gets no upgrade steps.
    EXPECT_TRUE(data::passosAtualizacao(data::kVersaoEsquema).empty());
    voltaParaVersao1(con);
    // The weighted item insert must fail before the upgrade. This proves the rebuild really
    // dropped the peso column, so the later success comes from the upgrade steps.
    EXPECT_THROW(Instrucao(con, std::string(sqlDe("_qryInsertPedidoItensPeso"))).preparar(),
                 std::exception);
    // Starting from 1, the steps must cover every later version and finish by writing
    // kVersaoEsquema.
    for (const std::string& passo : data::passosAtualizacao(1))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);
    EXPECT_NO_THROW(Instrucao(con, std::string(sqlDe("_qryInsertPedidoItensPeso"))).preparar());
    // Firebird stores unquoted index names in upper case, hence the upper-case name in this check.
    EXPECT_FALSE(Instrucao(con, "select 1 from rdb$indices where rdb$index_name = "
                                "'IX_TB_CLIENTE_UUIDIFOOD'")
                     .abrir()
                     .vazio());
}

TEST_F(Esquema, AVersion2DatabaseListsScheduledOrdersOnTheirDay)
{
    voltaParaVersao2(con);
    // Taken on the 1st at 10:00 and due on the 2nd at 15:00 UTC.
    const int agendado = novoAgendado(em(1, 10), em(2, 15), "A1");
    // At version 2 the list filters only by the day taken, so the order is missing from day 2.
    EXPECT_EQ(listaDoDia(2), std::vector<int64_t>{});
    for (const std::string& passo : data::passosAtualizacao(2))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);
    // The offset can only be written after the upgrade, because version 2 has no fuso_local table.
    // −180 minutes puts 15:00 UTC on the 2nd at 12:00 local time on the 2nd.
    rodar("_qryGravaFusoLocal", {{"minutos", -180}});
    // After the upgrade the order is listed both on the local day it is due and on the day it was
    // taken.
    EXPECT_EQ(listaDoDia(2), std::vector<int64_t>{agendado});
    EXPECT_EQ(listaDoDia(1), std::vector<int64_t>{agendado});
    EXPECT_FALSE(Instrucao(con, "select 1 from rdb$indices where rdb$index_name = "
                                "'IX_IFOOD_PEDIDOS_AGENDAMENTO'")
                     .abrir()
                     .vazio());
}

// Events stored before version 4 are due at once, as if they had never failed.
TEST_F(Esquema, AVersion3DatabaseGetsTheFailedImportRecord)
{
    voltaParaVersao3(con);
    // The event is stored while the retry columns are missing, so it gets whatever values the
    // upgrade gives existing rows.
    rodar("Tb_POLLING.Insere", {{"id", QStringLiteral("e1")},
                                {"code", QStringLiteral("PLC")},
                                {"orderid", QStringLiteral("o1")},
                                {"createdat", QStringLiteral("2024-05-01T10:00:00.000Z")},
                                {"dt_hr_sis", em(1, 10)}});
    EXPECT_THROW(Instrucao(con, std::string(sqlDe("_qryGetPedidosDevidos"))).preparar(),
                 std::exception);
    const std::vector<std::string> passos = data::passosAtualizacao(3);
    ASSERT_FALSE(passos.empty());
    // The steps from 3 must include the move to version 4, the version that adds the retry
    // columns.
    EXPECT_NE(std::find(passos.begin(), passos.end(), "update versao_esquema set versao = 4"),
              passos.end());
    for (const std::string& passo : passos)
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);

    const Resultado devidos = rodar("_qryGetPedidosDevidos", {{"agora", em(1, 10)}});
    ASSERT_EQ(devidos.tamanho(), 1u);
    // An event stored before the upgrade comes out with zero attempts and is already due at its
    // own time, 10:00.
    EXPECT_EQ(devidos.primeira()[u"tentativas"].toInt(), 0);
    const int codigo = int(devidos.primeira()[u"codigo"].toInt());
    // Records one failure with the next attempt at 10:01:00.
    rodar("_qryRegistraFalhaImportacao", {{"tentativas", 1},
                                          {"proximatentativa", em(1, 10, 1)},
                                          {"ultimoerro", QStringLiteral("falhou")},
                                          {"codigo", codigo}});
    // At 10:00:59 the event is held back, and at exactly 10:01:00 it is due again, so the due
    // check counts the boundary time as due.
    EXPECT_TRUE(rodar("_qryGetPedidosDevidos", {{"agora", em(1, 10, 0, 59)}}).vazio());
    EXPECT_EQ(rodar("_qryGetPedidosDevidos", {{"agora", em(1, 10, 1)}}).tamanho(), 1u);
}

TEST_F(Esquema, AVersion5DatabaseNeverPrintsItsStoredOrdersByThemselves)
{
    voltaParaVersao5(con);
    // Stored before the automatic slip column existed.
    const int antigo = novoPedido(em(1, 10), 1, "PNA", "antigo", "A1");
    for (const std::string& passo : data::passosAtualizacao(5))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);
    // The upgrade leaves old orders out of the pending automatic slips, so an upgraded database
    // does not print its backlog.
    EXPECT_TRUE(rodar("_qryViasAutomaticasPendentes", {{"pdatainicial", em(1, 0)}}).vazio());
    const int novo = novoPedido(em(1, 11), 2, "PNA", "novo", "N1");
    const Resultado pendentes = rodar("_qryViasAutomaticasPendentes", {{"pdatainicial", em(1, 0)}});
    ASSERT_EQ(pendentes.tamanho(), 1u);
    // at(0) reads the first column by position. Only the order inserted after the upgrade is
    // pending.
    EXPECT_EQ(pendentes.primeira().at(0).toInt(), novo);
    EXPECT_NE(antigo, novo);
}

// Events stored before the upgrade were never meant for the cards: they count as shown, and
// only the events that come after it reach the board.
TEST_F(Esquema, AVersion6DatabaseShowsOnlyTheEventsThatComeAfterTheUpgrade)
{
    voltaParaVersao6(con);
    // codigo is passed as 1 here and again after the upgrade, and the two rows are still stored
    // separately.
    con.executarDireto("insert into ifood_polling (codigo, id, code, orderid) values (1, "
                       "'antes', 'DSP', 'ord')");
    for (const std::string& passo : data::passosAtualizacao(6))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);
    con.executarDireto("insert into ifood_polling (codigo, id, code, orderid) values (1, "
                       "'depois', 'DSP', 'ord')");
    const fb::Resultado r =
        Instrucao(con, "select id, statusaviso from ifood_polling order by id").abrir();
    ASSERT_EQ(r.tamanho(), 2u);
    EXPECT_EQ(r.linhas[0][u"id"].toString(), u"antes");
    // The row that existed before the upgrade counts as already shown, while the row inserted
    // after it waits with "N".
    EXPECT_EQ(r.linhas[0][u"statusaviso"].toString(), u"S");
    EXPECT_EQ(r.linhas[1][u"statusaviso"].toString(), u"N");
}

TEST_F(Esquema, AVersion4DatabaseKeepsTheOrderDetailsOfItsOrdersToCome)
{
    voltaParaVersao4(con);
    const int antigo = novoPedido(em(1, 10), 1, "PNA", "antigo", "A1");
    // Both detail statements must fail to prepare at version 4, because the detail columns do not
    // exist yet.
    for (const data::NomeInstrucao nome : {data::NomeInstrucao("_qryDetalhesEntrega"),
                                           data::NomeInstrucao("_qryAtualizaDetalhesEntrega")})
        EXPECT_THROW(Instrucao(con, std::string(nome.sql())).preparar(), std::exception)
            << nome.nome();
    for (const std::string& passo : data::passosAtualizacao(4))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);
    // The current version has no upgrade steps left.
    EXPECT_TRUE(data::passosAtualizacao(data::kVersaoEsquema).empty());

    // An order taken in before the upgrade has none of them.
    EXPECT_EQ(
        data::leDetalhesEntrega(rodar("_qryDetalhesEntrega", {{"cdpedido", antigo}}).primeira()),
        DetalhesEntregaPedido());
    // Three of the texts are 500 characters long, so the columns must hold at least that many
    // without truncating. The flag is set to true here and is written as "S" below.
    const DetalhesEntregaPedido novo{QStringLiteral("5038"), QString(500, u'i'),
                                     QString(500, u'o'),     true,
                                     QString(500, u't'),     {}};
    rodar("_qryAtualizaDetalhesEntrega", {{"codigoretirada", novo.codigoRetirada},
                                          {"infoextra", novo.infoExtra},
                                          {"observacoesentrega", novo.observacoesEntrega},
                                          {"pedidoteste", QStringLiteral("S")},
                                          {"taxasdescricao", novo.taxasDescricao},
                                          {"cdpedido", antigo}});
    // Reading back must give the same values, so "S" in pedidoteste has to come back as true.
    EXPECT_EQ(
        data::leDetalhesEntrega(rodar("_qryDetalhesEntrega", {{"cdpedido", antigo}}).primeira()),
        novo);
    // The list's procedure still answers with its own columns.
    EXPECT_EQ(listaDoDia(1), std::vector<int64_t>{antigo});
}

// Orders already doubled keep every row; the copies' ids are marked so that the index holds,
// and from then on a second row of an id is refused.
TEST_F(Esquema, AVersion7DatabaseGetsOneOrderPerIFoodId)
{
    voltaParaVersao7(con);
    // Inserts directly, without the catalogue, so the same reference can be written more than once
    // before the upgrade.
    const auto insere = [this](const char* reference, const char* curto) {
        Instrucao(con, "insert into ifood_pedidos (reference, shortreference, statuspedido, "
                       "datapedido) values (:r, :s, 'PEA', current_timestamp)")
            .param("r", QString::fromLatin1(reference))
            .param("s", QString::fromLatin1(curto))
            .executar();
    };
    insere("ord-a", "1");
    insere("ord-a", "2");
    insere("ord-a", "3");
    insere("ord-b", "4");
    // Three rows now share "ord-a". The upgrade must keep all four rows and still build a unique
    // index on reference.
    for (const std::string& passo : data::passosAtualizacao(7))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);

    const Resultado r =
        Instrucao(con, "select reference from ifood_pedidos order by cdpedido").abrir();
    ASSERT_EQ(r.tamanho(), 4u);
    // The row with the lowest cdpedido keeps the plain reference, and the later copies get a
    // "#duplicado-" suffix that differs between them.
    EXPECT_EQ(r.linhas[0][u"reference"].toString(), u"ord-a");
    EXPECT_TRUE(r.linhas[1][u"reference"].toString().startsWith(u"ord-a#duplicado-"));
    EXPECT_TRUE(r.linhas[2][u"reference"].toString().startsWith(u"ord-a#duplicado-"));
    EXPECT_NE(r.linhas[1][u"reference"].toString(), r.linhas[2][u"reference"].toString());
    EXPECT_EQ(r.linhas[3][u"reference"].toString(), u"ord-b");
    // After the upgrade a second "ord-b" is refused with fb::Erro.
    EXPECT_THROW(insere("ord-b", "5"), fb::Erro);
}

TEST_F(Esquema, AVersion8DatabaseGetsTheImportTurnOfEachStore)
{
    voltaParaVersao8(con);
    const std::string renova(sqlDe("_qryRenovaImportador"));
    // The renewal statement has no table to work on before version 9 is reached.
    EXPECT_THROW(Instrucao(con, renova).preparar(), std::exception);
    for (const std::string& passo : data::passosAtualizacao(8))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);
    // Station 1 takes the import turn for store "loja".
    Instrucao(con, std::string(sqlDe("_qryCriaImportador")))
        .param("merchantid", QStringLiteral("loja"))
        .param("detentor", QStringLiteral("caixa-1"))
        .param("estacao", QStringLiteral("CAIXA-1"))
        .executar();
    Instrucao outro(con, renova);
    outro.param("merchantid", QStringLiteral("loja"))
        .param("detentor", QStringLiteral("caixa-2"))
        .param("estacao", QStringLiteral("CAIXA-2"))
        .param("validade", 90000)
        .executar();
    // Station 2 asks for the same store while station 1 holds it. No row changes, so the turn
    // stays with station 1.
    EXPECT_EQ(outro.linhasAfetadas(), 0u);
}

// A body the point-of-sale side supplied for the list procedure is its own: the upgrade leaves
// it as it is.
TEST_F(Esquema, TheUpgradeLeavesAListProcedureItDidNotWriteAlone)
{
    voltaParaVersao2(con);
    // A body that the point-of-sale side wrote. It keeps the procedure's parameters and returns
    // only cdpedido, with a comment that marks it.
    const std::string alheio =
        "alter procedure SPPESQUISAPEDIDOSIFOOD (poperacao varchar(1), pdatainicial timestamp, "
        "pdatafinal timestamp, pnome varchar(60), pstatus varchar(3), pshortreference "
        "varchar(20), pseqdelivery integer) returns (cdpedido integer) as begin "
        "/* corpo do PDV */ cdpedido = -1; suspend; end";
    con.executarDireto(alheio);
    for (const std::string& passo : data::passosAtualizacao(2))
        con.executarDireto(passo);
    EXPECT_EQ(versaoGravada(con), data::kVersaoEsquema);
    // The stored source is read from Firebird's system table, so the check sees exactly what
    // remains in the database after the upgrade.
    const QString fonte = Instrucao(con, "select rdb$procedure_source fonte from rdb$procedures "
                                         "where rdb$procedure_name = 'SPPESQUISAPEDIDOSIFOOD'")
                              .abrir()
                              .primeira()[u"fonte"]
                              .toString();
    EXPECT_TRUE(fonte.contains(QStringLiteral("corpo do PDV"))) << fonte.toStdString();
}

// The window is kept in UTC; at three hours behind, 01:30 UTC of the 3rd is still the 2nd.
TEST_F(Esquema, ScheduledOrderIsListedOnTheLocalDayItIsDueAndOnTheDayItWasTaken)
{
    // The offset is written twice to show that repeated writes keep a single row, which the count
    // at the end checks.
    rodar("_qryGravaFusoLocal", {{"minutos", -180}});
    rodar("_qryGravaFusoLocal", {{"minutos", -180}}); // one row, written again
    // Due at 15:00 UTC on the 2nd, which is 12:00 local on the 2nd.
    const int meioDia = novoAgendado(em(1, 10), em(2, 15), "A1");
    // Due at 01:30 UTC on the 3rd, which is 22:30 local on the 2nd, so it never reaches day 3.
    const int noite = novoAgendado(em(1, 10), em(3, 1, 30), "A2");
    // Due at 02:59 UTC on the 2nd, which is 23:59 local on the 1st, so it is not listed on day 2.
    const int cedo = novoAgendado(em(1, 10), em(2, 2, 59), "A3");
    const int naoAgendado = novoPedido(em(1, 11), 4, "PNA", "n1", "N1");
    // This order has a start time but is not scheduled, so only its day taken counts.
    Instrucao(con, "update ifood_pedidos set deliverydatetimestart = :d where cdpedido = :c")
        .param("d", em(2, 15))
        .param("c", naoAgendado)
        .executar();
    // All four were taken on the 1st. The expected order runs from the last inserted to the first.
    EXPECT_EQ(listaDoDia(1), (std::vector<int64_t>{naoAgendado, cedo, noite, meioDia}));
    // Only the two whose local due time falls on the 2nd.
    EXPECT_EQ(listaDoDia(2), (std::vector<int64_t>{noite, meioDia}));
    EXPECT_EQ(listaDoDia(3), std::vector<int64_t>{});

    // The alert counts what the board lists as waiting.
    const Resultado pendentes = rodar(
        "_qryPedidosNaoAceito", {{"pdatainicial", em(2, 0)}, {"pdatafinal", em(2, 23, 59, 59)}});
    EXPECT_EQ(pendentes.tamanho(), 2u);
    EXPECT_EQ(Instrucao(con, "select count(*) n from fuso_local").abrir().primeira()[u"n"].toInt(),
              1);
}

// At start-up the data module upgrades the database it finds, once.
TEST(EsquemaNaPartida, TheDataModuleUpgradesAnOlderDatabase)
{
    // Ambiente provides a data module with its own connection. The database is rebuilt at version
    // 1 before DataModuleCreate runs.
    teste::Ambiente ambiente;
    voltaParaVersao1(ambiente.dm.FDConnection1());
    ambiente.dm.DataModuleCreate();
    EXPECT_EQ(versaoGravada(ambiente.dm.FDConnection1()), data::kVersaoEsquema);
    // This insert uses the peso column, which only exists once the start-up upgrade has run.
    Instrucao(ambiente.dm.FDConnection1(),
              "insert into ifood_pedidos_itens (cdpedido, nritem, quantity, peso) values (1, 1, "
              "1, 0.5)")
        .executar();
    // A second start finds nothing to do and must not fail on steps that were already applied.
    ambiente.dm.DataModuleCreate(); // nothing left to do
    EXPECT_EQ(versaoGravada(ambiente.dm.FDConnection1()), data::kVersaoEsquema);
    // 0.5 reads back as Money::fromRaw(5000), so raw Money units are ten-thousandths.
    EXPECT_EQ(Instrucao(ambiente.dm.FDConnection1(), "select peso from ifood_pedidos_itens")
                  .abrir()
                  .primeira()[u"peso"]
                  .toMoney(),
              Money::fromRaw(5000));
}

TEST_F(Esquema, PollingRowsGetTheirOwnNumberAndAreStoredOnce)
{
    const int a = novoEvento("ev-1", "PLC");
    // An id that contains a quote is bound as a parameter and stored as it is.
    const int b = novoEvento("ev'2", "CFM");
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b); // the insert always supplies 1
    // Storing an event with an id already in the table throws Erro.
    EXPECT_THROW(novoEvento("ev-1", "PLC"), Erro);

    // Lookup by id needs the whole id: "ev'" does not find "ev'2".
    EXPECT_TRUE(rodar("Tb_POLLING.Localiza", {{"id", QStringLiteral("ev'")}}).vazio());

    std::set<QString> pendentes;
    // Newly stored events have not yet been acknowledged, so both are pending for the polling
    // query.
    for (const Linha& l : rodar("_qryPolling").linhas)
        pendentes.insert(l[u"id"].toString());
    EXPECT_EQ(pendentes, (std::set<QString>{QStringLiteral("ev-1"), QStringLiteral("ev'2")}));
}

TEST_F(Esquema, StatusPedidoPollingSetsTheFlagOfEachOperation)
{
    // Operations 0 to 4 each map to the one flag they should set.
    const struct
    {
        int operacao;
        const char16_t* flag;
    } casos[] = {{0, u"integrado"},
                 {1, u"statuspedidoaceito"},
                 {2, u"statuspedidocancelado"},
                 {3, u"statuspedidoconfirmado"},
                 {4, u"statuspedidoretirado"}};
    // statusackenviado is never a target, so every case expects it to stay "N".
    const char16_t* todas[] = {u"integrado",
                               u"statusackenviado",
                               u"statuspedidoaceito",
                               u"statuspedidocancelado",
                               u"statuspedidoconfirmado",
                               u"statuspedidoretirado"};
    for (const auto& caso : casos) {
        const std::string id = "ev-" + std::to_string(caso.operacao);
        const int alvo = novoEvento(id.c_str(), "PLC");
        // A second event stored next to the target, which must stay untouched and proves the
        // update is limited to pcodigo.
        const int vizinho = novoEvento((id + "-b").c_str(), "PLC");
        rodar("_qryUpdateIntegrado", {{"poperacao", caso.operacao}, {"pcodigo", alvo}});

        // One prepared statement is rebound for the two rows it reads.
        Instrucao sel(con, "select * from ifood_polling where codigo = :codigo");
        const Linha linha = sel.param("codigo", alvo).abrir().primeira();
        const Linha outra = sel.param("codigo", vizinho).abrir().primeira();
        for (const char16_t* flag : todas) {
            // On the target, exactly the flag of its operation is "S". On the neighbour, every
            // flag stays "N".
            const QString esperado = QStringView(flag) == QStringView(caso.flag)
                                         ? QStringLiteral("S")
                                         : QStringLiteral("N");
            EXPECT_EQ(linha[flag].toString(), esperado) << caso.operacao;
            EXPECT_EQ(outra[flag].toString(), QStringLiteral("N")) << caso.operacao;
        }
    }
    // Any operation outside 0 to 4 is rejected with Erro.
    EXPECT_THROW(rodar("_qryUpdateIntegrado", {{"poperacao", 5}, {"pcodigo", 1}}), Erro);
}

TEST_F(Esquema, SeqDeliveryIsOnePastTheDaysHighest)
{
    // The day is given by its midnight.
    const auto seq = [this](int dia) {
        return rodar("_qryGetSeqDelivery", {{"DATA", em(dia, 0)}})
            .primeira()[u"SEQDELIVERY"]
            .toInt();
    };
    // With no orders on a day, the sequence starts at 1.
    EXPECT_EQ(seq(1), 1);
    novoPedido(em(1, 10), 1, "PNA", "a", "1");
    novoPedido(em(1, 11), 7, "PCC", "b", "2");
    // 23:59:30 still belongs to the 1st for this query, so the day's highest is 7 and the next
    // value is 8.
    novoPedido(em(1, 23, 59, 30), 3, "PDF", "c", "3");
    // An order at midnight exactly belongs to the 2nd only. Otherwise the 1st would answer 41.
    novoPedido(em(2, 0, 0, 0), 40, "PNA", "d", "4");
    EXPECT_EQ(seq(1), 8);
    EXPECT_EQ(seq(2), 41);
    EXPECT_EQ(seq(3), 1);
}

TEST_F(Esquema, OrderListFollowsEachOperation)
{
    // The Latin-1 names and phones are the text the list search matches against below.
    const int joao = novoCliente("JOAO DA SILVA", "0800 123 4567", "11112222", 11112222);
    const int maria = novoCliente("Maria Souza", "0800 999 0000", "33334444", 33334444);
    // Maria gets a mobile phone in addition to her iFood phone, so the search over fonecel can be
    // tested.
    Instrucao(con, "update tb_cliente set fonecel = '61988887777' where cdcliente = :c")
        .param("c", maria)
        .executar();

    const int p1 = novoPedido(em(1, 10), 1, "PNA", "r1", "1001");
    const int p2 = novoPedido(em(1, 11), 2, "PEA", "r2", "1002");
    const int p3 = novoPedido(em(1, 12), 3, "PCC", "r3", "1003");
    const int p4 = novoPedido(em(1, 13), 4, "PDF", "r4", "1004");
    // Taken after the 23:59:00 end of the window, so it is missing from every day 1 result.
    novoPedido(em(1, 23, 59, 30), 5, "PNA", "r5", "1005");       // after 23:59:00
    // Shares the short reference "1001" with p1 and sequence number 1, so searches by either one
    // must also filter by date.
    const int p6 = novoPedido(em(2, 9), 1, "PDF", "r6", "1001"); // same display id, next day
    ligarCliente(p1, joao);
    ligarCliente(p2, maria);
    // p3 and p4 have no customer and are still listed

    const QDateTime ini = em(1, 0), fim = em(1, 23, 59);
    const struct
    {
        const char* operacao;
        const char* nome;
        const char* status;
        const char* shortReference;
        int seq;
        QDateTime ate;
        std::vector<int64_t> esperado;
    } casos[] = {
        {"T", nullptr, nullptr, nullptr, 0, fim, {p4, p3, p2, p1}},
        {"T", "", nullptr, nullptr, 0, fim, {p4, p3, p2, p1}},
        {"T", "  ", nullptr, nullptr, 0, fim, {p4, p3, p2, p1}},
        {"T", "maria", nullptr, nullptr, 0, fim, {p2}},  // name, any case
        {"T", "8888", nullptr, nullptr, 0, fim, {p2}},   // fonecel
        {"T", "123 45", nullptr, nullptr, 0, fim, {p1}}, // foneifood
        {"T", "1222", nullptr, nullptr, 0, fim, {p1}},   // phone_localizer
        {"T", "ninguem", nullptr, nullptr, 0, fim, {}},
        {"S", nullptr, "PEA", nullptr, 0, fim, {p2}},
        {"S", "joao", "PEA", nullptr, 0, fim, {}},
        {"X", nullptr, "PCC", nullptr, 0, fim, {p3}},
        {"N", nullptr, "PNA", nullptr, 0, fim, {p1}},
        {"C", "", nullptr, "1001", 0, fim, {p1}},
        {"C", "", nullptr, "1001", 0, em(2, 23, 59), {p6, p1}},
        {"Q", "", nullptr, nullptr, 3, fim, {p3}},
        {"Q", "", nullptr, nullptr, 1, em(2, 23, 59), {p6, p1}},
    };
    // A null pointer becomes a null parameter and not an empty string, so these cases test null
    // and empty separately. A sequence of 0 also binds as null.
    const auto texto = [](const char* s) { return s ? Valor(QString::fromLatin1(s)) : Valor(); };
    for (const auto& c : casos) {
        const Resultado r =
            rodar("_qryListaPedido", {{"POPERACAO", QString::fromLatin1(c.operacao)},
                                      {"PDATAINICIAL", ini},
                                      {"PDATAFINAL", c.ate},
                                      {"PNOME", texto(c.nome)},
                                      {"PSTATUS", texto(c.status)},
                                      {"PSHORTREFERENCE", texto(c.shortReference)},
                                      {"PSEQDELIVERY", c.seq ? Valor(c.seq) : Valor()}});
        EXPECT_EQ(coluna(r, u"CDPEDIDO"), c.esperado)
            << c.operacao << " " << (c.nome ? c.nome : "null");
    }

    // Runs the unfiltered list again so the returned columns can be checked.
    const Resultado r = rodar("_qryListaPedido", {{"POPERACAO", QStringLiteral("T")},
                                                  {"PDATAINICIAL", ini},
                                                  {"PDATAFINAL", fim},
                                                  {"PNOME", nullptr},
                                                  {"PSTATUS", nullptr},
                                                  {"PSHORTREFERENCE", nullptr},
                                                  {"PSEQDELIVERY", nullptr}});
    for (const char16_t* col : {u"CDPEDIDO",
                                u"CDPEDIDOVEXO",
                                u"reference",
                                u"SHORTREFERENCE",
                                u"SEQDELIVERY",
                                u"statuspedido",
                                u"STATUSPEDIDOINTEGRADO",
                                u"ISAGENDADO",
                                u"DELIVERYDATETIMESTART",
                                u"DELIVERYDATETIMEEND",
                                u"DATAPEDIDO",
                                u"DATAACEITE",
                                u"tipoentrega",
                                u"cdintegracao",
                                u"NOMELOJA",
                                u"subtotal",
                                u"deliveryfee",
                                u"taxaadicional",
                                u"valordesconto",
                                u"responsaveldesconto",
                                u"totalprice",
                                u"changefor",
                                u"StatusAceite",
                                u"StatusCancelar",
                                u"StatusEntrega",
                                u"NOME",
                                u"CPF",
                                u"PHONE_LOCALIZER",
                                u"FONECEL",
                                u"LOGRADOURO",
                                u"COMPLEMENTOENDERECO",
                                u"PONTOREFERENCIA",
                                u"BAIRRO",
                                u"CIDADE",
                                u"CEP",
                                u"PHONEIFOOD"})
        EXPECT_TRUE(r.primeira().tem(col)) << QString::fromUtf16(col).toStdString();
    // Index 2 is p2, Maria's order, since the list runs p4, p3, p2, p1. PHONEIFOOD carries her
    // foneifood.
    const Linha& comCliente = r.linhas[2];
    EXPECT_EQ(comCliente[u"PHONEIFOOD"].toString(), QStringLiteral("0800 999 0000"));
    EXPECT_EQ(comCliente[u"StatusAceite"].toString(), QStringLiteral("N"));
    // With no discount stored, valordesconto reads as an empty Money.
    EXPECT_EQ(comCliente[u"valordesconto"].toMoney(), Money());

    // Any operation other than those tested above is rejected with Erro.
    EXPECT_THROW(rodar("_qryListaPedido", {{"POPERACAO", QStringLiteral("Z")},
                                           {"PDATAINICIAL", ini},
                                           {"PDATAFINAL", fim},
                                           {"PNOME", nullptr},
                                           {"PSTATUS", nullptr},
                                           {"PSHORTREFERENCE", nullptr},
                                           {"PSEQDELIVERY", nullptr}}),
                 Erro);
}

TEST_F(Esquema, GeneratorIsReadAndSetAndOrderNumbersNeverCollide)
{
    // Operation "S" reads the generator and "A" sets it to pnumero. Both return the resulting
    // value in PVALOR.
    const auto gerador = [this](const char* operacao, const QString& nome, int numero) {
        return rodar("_qryAtualizaNrGenerator", {{"poperacao", QString::fromLatin1(operacao)},
                                                 {"nomegenerator", nome},
                                                 {"pnumero", numero}})
            .primeira()[u"PVALOR"]
            .toInt();
    };
    const QString nome = QStringLiteral("GEN_IFOOD_PEDIDOSL_ID");
    EXPECT_EQ(gerador("S", nome, 0), 0);
    const int primeiro = novoPedido(em(1, 10), 1, "PIN", "a", "1");
    // After one order, the generator stands at that order's cdpedido.
    EXPECT_EQ(gerador("S", nome, 0), primeiro);

    EXPECT_EQ(gerador("A", nome, 500), 500);
    EXPECT_EQ(gerador("S", nome, 0), 500);
    // Set to 500, the next order gets 501.
    EXPECT_EQ(novoPedido(em(1, 10), 1, "PIN", "b", "2"), 501);

    // Set back below numbers in use: the next order still gets a new, higher number.
    EXPECT_EQ(gerador("A", nome, 1), 1);
    // Set back to 1, the next order still gets 502, not 2, so numbers already in use are never
    // handed out again.
    EXPECT_EQ(novoPedido(em(1, 10), 1, "PIN", "c", "3"), 502);

    // Names that are not the order generator are refused for both read and set, whether unknown,
    // empty, a system generator, or text with quotes and statement separators.
    for (const QString& ruim :
         {QStringLiteral("NAO_EXISTE"), QStringLiteral("GEN_IFOOD_PEDIDOSL_ID\", 0) --"),
          QStringLiteral("x) from rdb$database; delete from uf; --"),
          QStringLiteral("RDB$SECURITY_CLASS"), QString()}) {
        EXPECT_THROW(gerador("S", ruim, 0), Erro) << ruim.toStdString();
        EXPECT_THROW(gerador("A", ruim, 7), Erro) << ruim.toStdString();
    }
    // All 27 UF rows remain and the generator still reads 502, so the refused calls changed
    // nothing.
    EXPECT_EQ(Instrucao(con, "select count(*) n from uf").abrir().primeira()[u"n"].toInt(), 27);
    EXPECT_EQ(gerador("S", nome, 0), 502);
    EXPECT_THROW(gerador("X", nome, 0), Erro);
}

TEST_F(Esquema, LogSearchByRangeAndCallTypeNewestFirst)
{
    // One prepared insert is rebound for each row.
    Instrucao ins(con, "insert into logs (cdpedido, acao, tipochamada, datahora) "
                       "values (0, :acao, :tipo, :quando)");
    const struct
    {
        const char* acao;
        int tipo;
        QDateTime quando;
    } linhas[] = {{"a", 2, em(1, 8)},          {"b", 1, em(1, 9)}, {"c", 2, em(1, 23, 59)},
                  {"d", 2, em(1, 23, 59, 30)}, {"e", 2, em(2, 0)}, {"f", 3, em(1, 12)}};
    for (const auto& l : linhas)
        ins.param("acao", QString::fromLatin1(l.acao))
            .param("tipo", l.tipo)
            .param("quando", l.quando)
            .executar();

    const auto acoes = [this](const char* operacao, int tipo) {
        const Resultado r =
            rodar("_qryListaLogsGeral", {{"poperacao", QString::fromLatin1(operacao)},
                                         {"pdatainicial", em(1, 0)},
                                         {"pdatafinal", em(1, 23, 59)},
                                         {"ptipochamada", tipo}});
        QString s;
        for (const Linha& l : r.linhas)
            s += l[u"ACAO"].toString();
        return s;
    };
    // Newest first: c (23:59), f (12:00), b (09:00), a (08:00). The type argument is ignored under
    // "T".
    EXPECT_EQ(acoes("T", 0), QStringLiteral("cfba"));
    // Under "S" the type filters: type 2 gives c and a, type 1 gives b, and type 0 matches no row.
    EXPECT_EQ(acoes("S", 2), QStringLiteral("ca"));
    EXPECT_EQ(acoes("S", 1), QStringLiteral("b"));
    EXPECT_EQ(acoes("S", 0), QString());

    // Rows written by the program get the database's time.
    rodar("_qryInsertLogs", {{"cdpedido", 9},
                             {"acao", QStringLiteral("Envio - Polling")},
                             {"enviado", QStringLiteral("x")},
                             {"nomeservico", QStringLiteral("IFOOD - Polling")},
                             {"statuslog", QStringLiteral("S")},
                             {"tipochamada", 2},
                             {"recebido", QString()}});
    const Resultado r = rodar("_qryListaLogs", {{"cdpedido", 9}});
    ASSERT_EQ(r.tamanho(), 1u);
    EXPECT_TRUE(r.primeira()[u"datahora"].toDateTime().isValid());
}
