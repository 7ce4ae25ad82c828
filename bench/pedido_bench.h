/*
 * Builds the order document the import benchmarks serve, as an insertion-ordered JSON object so
 * its keys keep the order written here. Only the id, display number, customer id and name, phone
 * localizer and street number depend on n, so each n gives a distinct order while every other
 * field is the same.
 */
#pragma once

// The order the import benchmarks serve: delivery, 5 items of 2 options each, 2 payments
// (card online, cash with change), a customer of its own; id "bench-<n>".
#include <nlohmann/json.hpp>

#include <string>

// For n = 7 the id is "bench-7", the display number "1007", the customer "cliente-7" and the
// street number "7".
inline nlohmann::ordered_json pedidoDeBench(int n)
{
    using Json = nlohmann::ordered_json;
    const std::string id = "bench-" + std::to_string(n);
    Json itens = Json::array();
    // Item external codes run "101" to "105"; the two options of every item carry "901" and "902".
    for (int i = 1; i <= 5; ++i) {
        Json opcoes = Json::array();
        for (int o = 1; o <= 2; ++o)
            opcoes.push_back({{"index", o},
                              {"name", "Adicional " + std::to_string(o)},
                              {"externalCode", std::to_string(900 + o)},
                              {"unit", "UN"},
                              {"quantity", 1},
                              {"unitPrice", 2.5},
                              {"price", 2.5}});
        // The item total is quantity times the unit price plus both options: 2 × (10.9 + 2.5 +
        // 2.5) = 31.8.
        itens.push_back({{"index", i},
                         {"name", "Produto número " + std::to_string(i)},
                         {"externalCode", std::to_string(100 + i)},
                         {"unit", "UN"},
                         {"quantity", 2},
                         {"unitPrice", 10.9},
                         {"totalPrice", 31.8},
                         {"observations", "Sem cebola"},
                         {"options", opcoes}});
    }
    // The totals agree with the items: 5 × 31.8 = 159.0, plus the 7.99 fee gives 166.99. The two
    // payments add to the same amount (100.0 prepaid + 66.99 pending), and cash of 66.99 is paid
    // against a 100.0 note.
    return {
        {"id", id},
        {"displayId", std::to_string(1000 + n)},
        {"orderType", "DELIVERY"},
        {"orderTiming", "IMMEDIATE"},
        {"createdAt", "2024-05-10T15:02:11.123Z"},
        {"merchant", {{"id", "merchant-1"}, {"name", "Cantina Bela Serra"}}},
        {"customer",
         {{"id", "cliente-" + std::to_string(n)},
          {"name", "Cliente de Teste " + std::to_string(n)},
          {"documentNumber", "12345678909"},
          {"phone", {{"number", "0800 705 0500"}, {"localizer", std::to_string(20000000 + n)}}}}},
        {"items", itens},
        {"total", {{"subTotal", 159.0}, {"deliveryFee", 7.99}, {"orderAmount", 166.99}}},
        {"payments",
         {{"prepaid", 100.0},
          {"pending", 66.99},
          {"methods", Json::array({{{"value", 100.0},
                                    {"currency", "BRL"},
                                    {"method", "CREDIT"},
                                    {"type", "ONLINE"},
                                    {"prepaid", true},
                                    {"card", {{"brand", "VISA"}}}},
                                   {{"value", 66.99},
                                    {"currency", "BRL"},
                                    {"method", "CASH"},
                                    {"type", "OFFLINE"},
                                    {"prepaid", false},
                                    {"cash", {{"changeFor", 100.0}}}}})}}},
        {"delivery",
         {{"mode", "DEFAULT"},
          {"deliveryDateTime", "2024-05-10T15:47:11.123Z"},
          {"observations", "Portão azul"},
          {"deliveryAddress",
           {{"streetName", "Rua Augusta"},
            {"streetNumber", std::to_string(n)},
            {"formattedAddress", "Rua Augusta, " + std::to_string(n)},
            {"neighborhood", "Consolação"},
            {"complement", ""},
            {"reference", "Perto do metrô"},
            {"postalCode", "01304001"},
            {"city", "São Paulo"}}}}},
    };
}
