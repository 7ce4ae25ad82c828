// An order's import killed with SIGKILL at points along its transaction: the database then
// holds the whole order or nothing of it, and importing again leaves exactly one order.
#include "support/cenario_pedidos.h"
#include "support/processos.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include <sys/wait.h>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

struct PontoDeMorte
{
    const char* argumento; // the child's command line: see tests/filhos/importa_pedido.cpp
    bool morre;
    bool gravado; // the order committed before the child died
};

void PrintTo(const PontoDeMorte& p, std::ostream* os)
{
    *os << p.argumento;
}

// What the database holds of the one order of the test, counted over whole tables so that a
// row left behind under any order number shows.
struct Estado
{
    int64_t cabecalhos = 0, pna = 0, comDesconto = 0, itens = 0, opcoes = 0, pagamentos = 0,
            clientes = 0, clienteLigado = 0;
    QString integrado;

    auto campos() const
    {
        return std::tie(cabecalhos, pna, comDesconto, itens, opcoes, pagamentos, clientes,
                        clienteLigado, integrado);
    }
    bool operator==(const Estado& o) const { return campos() == o.campos(); }
};

std::ostream& operator<<(std::ostream& os, const Estado& e)
{
    return os << "{cabecalhos " << e.cabecalhos << ", PNA " << e.pna << ", com desconto "
              << e.comDesconto << ", itens " << e.itens << ", opcoes " << e.opcoes
              << ", pagamentos " << e.pagamentos << ", clientes " << e.clientes
              << ", cliente ligado " << e.clienteLigado << ", integrado "
              << e.integrado.toStdString() << "}";
}

// The child's wait status.
int rodarFilho(const char* ponto)
{
    const pid_t pid =
        iniciarProcesso({QStringLiteral(TALVORO_FILHO_IMPORTACAO), QString::fromLatin1(ponto)});
    if (pid <= 0) {
        ADD_FAILURE() << "the child did not start";
        return -1;
    }
    const int status = esperarFim(pid);
    if (status < 0)
        ADD_FAILURE() << "waitpid: " << errno;
    return status;
}

struct MorteNaImportacao : CenarioIFood, ::testing::WithParamInterface<PontoDeMorte>
{
    Estado estado(const QString& orderId)
    {
        const fb::Linha l =
            consultar(
                "select (select count(*) from ifood_pedidos where reference = :r) cabecalhos, "
                "(select count(*) from ifood_pedidos where reference = :r and statuspedido = "
                "'PNA') pna, (select count(*) from ifood_pedidos where reference = :r and "
                "valordesconto = 10 and responsaveldesconto = 'iFood') comdesconto, "
                "(select count(*) from ifood_pedidos_itens) itens, "
                "(select count(*) from ifood_pedidos_itens where isauxiliar = 'S') opcoes, "
                "(select count(*) from ifood_pagamentos) pagamentos, "
                "(select count(*) from tb_cliente) clientes, "
                "(select count(*) from ifood_pedidos p join tb_cliente c on c.cdcliente = "
                "p.cdcliente where p.reference = :r and c.cpf = '12345678909') ligado, "
                "(select integrado from ifood_polling where orderid = :r) integrado "
                "from rdb$database",
                {{"r", orderId}})
                .primeira();
        Estado e;
        e.cabecalhos = l[u"cabecalhos"].toInt();
        e.pna = l[u"pna"].toInt();
        e.comDesconto = l[u"comdesconto"].toInt();
        e.itens = l[u"itens"].toInt();
        e.opcoes = l[u"opcoes"].toInt();
        e.pagamentos = l[u"pagamentos"].toInt();
        e.clientes = l[u"clientes"].toInt();
        e.clienteLigado = l[u"ligado"].toInt();
        e.integrado = l[u"integrado"].toString();
        return e;
    }
};

// delivery_cartao.json: two items (the first with two options), the iFood coupon as a
// payment of its own beside the card, one new customer.
Estado completo(const Estado& antes)
{
    Estado e = antes;
    e.cabecalhos = e.pna = e.comDesconto = e.clienteLigado = 1;
    e.itens = 4;
    e.opcoes = 2;
    e.pagamentos = 2;
    e.clientes = antes.clientes + 1;
    e.integrado = QStringLiteral("S");
    return e;
}

TEST_P(MorteNaImportacao, LeavesTheWholeOrderOrNothingAndImportsItOnceAfterwards)
{
    const PontoDeMorte ponto = GetParam();
    const QString id = colocarPedido(QStringLiteral("delivery_cartao.json"));
    const Estado antes = estado(id);
    ASSERT_EQ(antes.cabecalhos + antes.itens + antes.pagamentos, 0);
    ASSERT_EQ(antes.integrado, QStringLiteral("N"));

    const int status = rodarFilho(ponto.argumento);
    if (ponto.morre) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended without reaching its kill point, status " << status;
    } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(estado(id), ponto.gravado ? completo(antes) : antes);

    worker->GetOrder();
    EXPECT_EQ(estado(id), completo(antes));
}

// Statement counts along the order's transaction, then its last statement (the event marked
// fetched), the moment after the commit, and a child that is not killed.
INSTANTIATE_TEST_SUITE_P(
    Pontos, MorteNaImportacao,
    ::testing::Values(PontoDeMorte{"1", true, false}, PontoDeMorte{"2", true, false},
                      PontoDeMorte{"3", true, false}, PontoDeMorte{"5", true, false},
                      PontoDeMorte{"8", true, false}, PontoDeMorte{"12", true, false},
                      PontoDeMorte{"marca", true, false}, PontoDeMorte{"depois", true, true},
                      PontoDeMorte{"nenhum", false, true}),
    [](const ::testing::TestParamInfo<PontoDeMorte>& info) {
        const std::string a = info.param.argumento;
        return std::isdigit(static_cast<unsigned char>(a[0])) ? "instrucao" + a : a;
    });

} // namespace
