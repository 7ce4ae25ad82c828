/*
 * These tests cover dm.SetCadCliente, which stores an iFood customer in tb_cliente and returns its
 * cdcliente. They check how texts are upper-cased and cut to their columns. They check how an
 * existing row is found again: by the stored uuid first, and by the idIfood localizer only for
 * rows with no uuid. They also check what a database failure returns and logs. The Cliente fixture
 * fills every field with fixed values, so each test varies only the name, neighbourhood,
 * localizer, complement and uuid. It then reads the stored row back by cdcliente.
 */
#include "support/cenario_pedidos.h"

#include <gtest/gtest.h>

#include <map>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

struct Cliente : CenarioPedidos
{
    int cadastrar(const QString& nome, const QString& bairro, int idIfood,
                  const QString& complemento = QStringLiteral("apto 12"), QString uuid = {})
    {
        // Only a null uuid is replaced. For example, idIfood 87654321 becomes "uuid-87654321", as
        // the first test expects.
        if (uuid.isNull())
            uuid = QStringLiteral("uuid-%1").arg(idIfood);
        return dm.SetCadCliente({.bairro = bairro,
                                 .cep = QStringLiteral("70000000"),
                                 .cidade = QStringLiteral("Brasília"),
                                 .complemento = complemento,
                                 .cpf = QStringLiteral("12345678901"),
                                 .fone = QStringLiteral("0800 705 0500"),
                                 .logradouro = QStringLiteral("Quadra 5, rua b"),
                                 .nome = nome,
                                 .nrEndereco = QStringLiteral("12a"),
                                 .phoneLocalizer = QStringLiteral("87654321"),
                                 .pontoReferencia = QStringLiteral("perto da padaria "),
                                 .uuid = uuid,
                                 .idIfood = idIfood});
    }

    // Returns the first row of the result; cdcliente is the table key, so there is one row at
    // most.
    fb::Linha linha(int cdcliente)
    {
        return consultar("select * from tb_cliente where cdcliente = :c", {{"c", cdcliente}})
            .primeira();
    }
};

TEST_F(Cliente, NewCustomerIsInsertedAndTheSameNumberUpdatesIt)
{
    // "bloco c " repeated ten times is 80 characters, cut here to 75. The stored value is expected
    // cut to 60 and upper-cased.
    const QString complemento75 = QStringLiteral("bloco c ").repeated(10).left(75);
    const int cd = cadastrar(QStringLiteral("João D Avila"), QStringLiteral("Asa sul"), 87654321,
                             complemento75);
    ASSERT_GT(cd, 0);
    fb::Linha c = linha(cd);
    // Only a to z are upper-cased; the name on insert, the neighbourhood only on update.
    EXPECT_EQ(c[u"nome"].toString(), QStringLiteral("JOãO D AVILA"));
    EXPECT_EQ(c[u"bairro"].toString(), QStringLiteral("Asa sul"));
    // Only a to z are raised, so the accented í stays lower-case.
    EXPECT_EQ(c[u"cidade"].toString(), QStringLiteral("BRASíLIA"));
    EXPECT_EQ(c[u"complementoendereco"].toString(), complemento75.left(60).toUpper());
    EXPECT_EQ(c[u"logradouro"].toString(), QStringLiteral("QUADRA 5, RUA B"));
    EXPECT_EQ(c[u"nrendereco"].toString(), QStringLiteral("12A"));
    EXPECT_EQ(c[u"pontoreferencia"].toString(), QStringLiteral("PERTO DA PADARIA "));
    EXPECT_EQ(c[u"cep"].toString(), QStringLiteral("70000000"));
    EXPECT_EQ(c[u"cpf"].toString(), QStringLiteral("12345678901"));
    EXPECT_EQ(c[u"foneifood"].toString(), QStringLiteral("0800 705 0500"));
    EXPECT_EQ(c[u"phone_localizer"].toString(), QStringLiteral("87654321"));
    EXPECT_EQ(c[u"uuidifood"].toString(), QStringLiteral("uuid-87654321"));
    EXPECT_EQ(c[u"idifood"].toInt(), 87654321);
    // The municipality, state, person-type and active columns are filled although the call passes
    // none of them.
    EXPECT_EQ(c[u"cdmunicipio"].toInt(), 5300108);
    EXPECT_EQ(c[u"cduf"].toString(), QStringLiteral("53"));
    EXPECT_EQ(c[u"fisica_juridica"].toString(), QStringLiteral("F"));
    EXPECT_EQ(c[u"statusativo"].toString(), QStringLiteral("S"));

    // The same localizer and default uuid find the first row, so the same cdcliente comes back.
    // The complement now falls back to the default "apto 12".
    EXPECT_EQ(cadastrar(QStringLiteral("joão d avila"), QStringLiteral("Asa norte"), 87654321), cd);
    c = linha(cd);
    EXPECT_EQ(c[u"nome"].toString(), QStringLiteral("joão d avila"));
    EXPECT_EQ(c[u"bairro"].toString(), QStringLiteral("ASA NORTE"));
    EXPECT_EQ(c[u"complementoendereco"].toString(), QStringLiteral("APTO 12"));
    // The update did not add a row.
    EXPECT_EQ(consultar("select count(*) n from tb_cliente").primeira()[u"n"].toInt(), 1);

    const int outro = cadastrar(QStringLiteral("Maria"), QStringLiteral("Centro"), 11112222);
    // A new customer gets a larger cdcliente than the earlier one.
    EXPECT_GT(outro, cd);
}

TEST_F(Cliente, TwoCustomersWithOneNumberUpdateTheFirstFound)
{
    const int a = cadastrar(QStringLiteral("Ana"), QStringLiteral("Centro"), 5555);
    // A second row with the same number, as the point-of-sale side may have made it.
    executar("insert into tb_cliente (nome, idifood, bairro) values ('OUTRA', 5555, 'x')");
    // "uuid-5555" matches Ana's row.
    const int devolvido = cadastrar(QStringLiteral("Ana"), QStringLiteral("Lago sul"), 5555);
    const fb::Resultado linhas =
        consultar("select cdcliente, bairro from tb_cliente where idifood = 5555 order by 1");
    // Ordered by cdcliente, so the first row is Ana's; it gets the new neighbourhood, and the raw
    // row keeps its lower-case 'x'.
    ASSERT_EQ(linhas.tamanho(), 2u);
    EXPECT_EQ(devolvido, a);
    EXPECT_EQ(linhas.linhas[0][u"bairro"].toString(), QStringLiteral("LAGO SUL"));
    EXPECT_EQ(linhas.linhas[1][u"bairro"].toString(), QStringLiteral("x"));
}

TEST_F(Cliente, DatabaseErrorGivesZeroAndALogLine)
{
    dm.ExecSQL(QStringLiteral("create exception ex_cliente_teste 'cliente recusado'"));
    // The trigger makes every insert into tb_cliente fail, so the call must catch the database
    // error.
    dm.ExecSQL(QStringLiteral("create trigger cliente_recusado for tb_cliente before insert as "
                              "begin exception ex_cliente_teste; end"));
    // On failure the call returns 0, writes one text log line and stores no row.
    EXPECT_EQ(cadastrar(QStringLiteral("Ana"), QStringLiteral("Centro"), 42), 0);
    const QStringList linhas = linhasLogTexto();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Falha ao SetCadCliente... ")))
        << linhas[0].toStdString();
    EXPECT_TRUE(consultar("select * from tb_cliente").vazio());
}

// iFood sends more than the point-of-sale columns hold: the customer is stored all the same.
TEST_F(Cliente, TextsLongerThanTheirColumnsAreCut)
{
    // Every text is longer than its column. Cutting lets the insert go through with no failure
    // logged.
    const int cd = dm.SetCadCliente({.bairro = QStringLiteral("b").repeated(70),
                                     .cep = QStringLiteral("013040019"),
                                     .cidade = QStringLiteral("c").repeated(70),
                                     .complemento = QStringLiteral("x"),
                                     .cpf = QStringLiteral("1").repeated(20),
                                     .fone = QStringLiteral("9").repeated(130),
                                     .logradouro = QStringLiteral("l").repeated(70),
                                     .nome = QStringLiteral("n").repeated(70),
                                     .nrEndereco = QStringLiteral("5").repeated(70),
                                     .phoneLocalizer = QStringLiteral("7").repeated(30),
                                     .pontoReferencia = QStringLiteral("p").repeated(80),
                                     .uuid = QStringLiteral("u").repeated(130),
                                     .idIfood = 77});
    ASSERT_GT(cd, 0);
    EXPECT_TRUE(linhasLogTexto().isEmpty());
    const fb::Linha c = linha(cd);
    const struct
    {
        const char16_t* coluna;
        QString esperado;
    } casos[] = {
        {u"nome", QStringLiteral("N").repeated(60)},
        {u"bairro", QStringLiteral("b").repeated(60)},
        {u"cidade", QStringLiteral("C").repeated(60)},
        {u"logradouro", QStringLiteral("L").repeated(60)},
        {u"nrendereco", QStringLiteral("5").repeated(60)},
        {u"pontoreferencia", QStringLiteral("P").repeated(60)},
        {u"cep", QStringLiteral("01304001")},
        {u"cpf", QStringLiteral("1").repeated(14)},
        {u"foneifood", QStringLiteral("9").repeated(120)},
        {u"phone_localizer", QStringLiteral("7").repeated(20)},
        {u"uuidifood", QStringLiteral("u").repeated(120)},
    };
    // Most columns hold 60, but CPF holds 14, phone and uuid 120, and the localizer 20.
    for (const auto& caso : casos)
        EXPECT_EQ(c[caso.coluna].toString(), caso.esperado)
            << QString::fromUtf16(caso.coluna).toStdString();
    // The same customer again is recognised by its id, cut the same way.
    EXPECT_EQ(dm.SetCadCliente({.nome = QStringLiteral("n").repeated(70),
                                .uuid = QStringLiteral("u").repeated(130),
                                .idIfood = 78}),
              cd);
}

// iFood's customer id is the customer; a phone localizer lasts a few hours and is then handed
// to someone else, so it only finds a customer stored without an id.
TEST_F(Cliente, RecognisedByIFoodIdBeforeTheLocalizer)
{
    executar("insert into tb_cliente (nome, idifood) values ('ANTIGO', 3000)");
    const int antigo =
        int(consultar("select cdcliente from tb_cliente").primeira()[u"cdcliente"].toInt());
    // Maps each expected person to the first cdcliente seen for them. emplace keeps that first
    // value, so a repeat must return the same cd. New people are shown to be new by the final
    // count.
    std::map<std::string, int> clientes{{"antigo", antigo}};
    const struct
    {
        const char* nome;
        const char* uuid;
        int localizador;
        // Names the expected person, with "antigo" for the row inserted above without a uuid.
        const char* quem; // a new name: a new customer
    } passos[] = {
        {"Ana", "uuid-ana", 1000, "ana"},
        // Ana again with a new localizer: the same customer, her name updated.
        {"Ana Paula", "uuid-ana", 2000, "ana"},
        // Ana's old localizer handed to Bia: Bia is someone else.
        {"Bia", "uuid-bia", 1000, "bia"},
        // Ana's current localizer handed to Caio: still someone else.
        {"Caio", "uuid-caio", 2000, "caio"},
        // A customer stored before ids were kept is found by the localizer and gets the id.
        {"Davi", "uuid-davi", 3000, "antigo"},
        {"Davi", "uuid-davi", 4000, "antigo"},
        // Without an id the localizer is all there is.
        {"Bia", "", 1000, "bia"},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(std::string(p.nome) + " " + p.uuid);
        const int cd =
            cadastrar(QString::fromLatin1(p.nome), QStringLiteral("Centro"), p.localizador,
                      QStringLiteral("apto 1"), QString::fromLatin1(p.uuid));
        ASSERT_GT(cd, 0);
        const auto [it, novo] = clientes.emplace(p.quem, cd);
        EXPECT_EQ(cd, it->second);
        const fb::Linha c = linha(cd);
        // Compared upper-cased, because the name is raised on insert but kept as given on update.
        EXPECT_EQ(c[u"nome"].toString().toUpper(), QString::fromLatin1(p.nome).toUpper());
        // Whatever row is matched, idifood takes the localizer of the latest call.
        EXPECT_EQ(c[u"idifood"].toInt(), p.localizador);
        // An order without the id keeps the one stored.
        EXPECT_EQ(c[u"uuidifood"].toString(),
                  *p.uuid ? QString::fromLatin1(p.uuid) : QStringLiteral("uuid-bia"));
    }
    // The four rows are antigo, ana, bia and caio.
    EXPECT_EQ(consultar("select count(*) n from tb_cliente").primeira()[u"n"].toInt(), 4);
    EXPECT_TRUE(linhasLogTexto().isEmpty());
}

} // namespace
