/*
 * Tests leDetalhePedido, which turns an order document into a DetalhePedido. That result has a
 * json flag and an error text, keeps the raw text when the input is not JSON, gives named display
 * values through caixa() and holds a list of items. Reading stops at the first member it cannot
 * read. Values read before that point are kept; later members such as items stay empty.
 */
#include "worker/detalhepedido.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

// extra is spliced in just before the closing brace, so a non-empty extra must begin with a comma.
QByteArray documento(const char* extra)
{
    return QByteArray(R"({"createdAt": "2024-05-10T15:02:11-03:00", "total": {},
        "customer": {"ordersCountOnMerchant": 3}, "merchant": {},
        "payments": {"methods": [{"method": "CASH", "value": 10, "cash": {}}]},
        "items": [{"name": "A", "quantity": 2, "unitPrice": "10.5", "totalPrice": 21,
                   "discount": "1.5", "externalCode": "abc"}])") +
           extra + "}";
}

TEST(DetalhePedido, ReadsTheDocumentAndStopsAtTheFirstUnreadableMember)
{
    const DetalhePedido d = leDetalhePedido(documento(""));
    EXPECT_TRUE(d.json);
    EXPECT_TRUE(d.erro.isEmpty()) << d.erro.toStdString();
    // Kept in UTC; the count found inside "customer"; cash without change reads empty.
    EXPECT_EQ(d.caixa(QStringLiteral("_edtCadCreatedAtiFood")),
              QStringLiteral("10/05/2024 18:02:11"));
    EXPECT_EQ(d.caixa(QStringLiteral("_edtOrderCountiFood")), QStringLiteral("3"));
    EXPECT_EQ(d.caixa(QStringLiteral("_edtCadPagamentoiFood")), QStringLiteral("Dinheiro"));
    EXPECT_EQ(d.caixa(QStringLiteral("_edtCadTrocoiFood")), QString());
    EXPECT_EQ(d.caixa(QStringLiteral("_edtIDiFodd")), QString());
    ASSERT_EQ(d.itens.size(), 1u);
    // unitPrice and discount arrive as strings and totalPrice as a number; all three must read as
    // exact Money values.
    EXPECT_EQ(d.itens[0],
              (ItemDetalhe{1, QStringLiteral("A"), 2, *Money::parse(std::string_view("10.5")),
                           *Money::parse(std::string_view("1.5")), Money::fromUnits(21), 0}));

    // The top-level count comes first.
    EXPECT_EQ(leDetalhePedido(documento(R"(, "ordersCountOnMerchant": 9)"))
                  .caixa(QStringLiteral("_edtOrderCountiFood")),
              QStringLiteral("9"));

    const DetalhePedido texto = leDetalhePedido("not json {");
    EXPECT_FALSE(texto.json);
    EXPECT_EQ(texto.bruto, QStringLiteral("not json {"));
    // Valid JSON that is not an object is still an error.
    EXPECT_FALSE(leDetalhePedido("[1, 2]").erro.isEmpty());

    QByteArray semCartao = documento("");
    // A CREDIT payment here has no card member, so reading stops at payments. The value read
    // before that is kept, and items, which come later, stay empty.
    semCartao.replace(R"("method": "CASH")", R"("method": "CREDIT")");
    const DetalhePedido parcial = leDetalhePedido(semCartao);
    EXPECT_FALSE(parcial.erro.isEmpty());
    EXPECT_EQ(parcial.caixa(QStringLiteral("_edtCadValoriFood")), QStringLiteral("10"));
    EXPECT_TRUE(parcial.itens.empty());
}

} // namespace
} // namespace talvoro
