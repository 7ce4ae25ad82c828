#pragma once

#include "base/money.h"
#include "data/fb/valor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace talvoro {

class SessaoBanco;

// What the courier's slip and the order export are made of: the order's item rows (order and
// customer columns repeated on each; none for an order without items), its payment rows and
// the two amounts of the change lines.
struct DadosViaEntregador
{
    fb::Resultado itens;      // _qryListaPedidoExport_Entregador
    fb::Resultado pagamentos; // _qryPagamentosExport
    Money trocoPara;          // changefor
    Money totalPedido;        // totalprice
};

// Reads them for one order. Database errors propagate.
DadosViaEntregador leDadosViaEntregador(SessaoBanco& sessao, int cdPedido);

// The slip: the template's text with every placeholder replaced (exact, case-sensitive, in
// their fixed order), lines ended by "\n". agora fills "%hoje%".
QString montaViaEntregador(const QString& modelo, const DadosViaEntregador& dados,
                           const QDateTime& agora);

// The fixed-width pieces of the slip.
QString preencheEsquerda(const QString& texto, qsizetype tamanho, QChar c = u' ');
QString preencheDireita(const QString& texto, qsizetype tamanho, QChar c = u' ');
QString linhaTotal(const QString& legenda, Money valor);
QString blocoItens(const fb::Resultado& itens);
QString blocoPagamentos(const fb::Resultado& pagamentos);

// Text files of the slip. A byte-order mark (UTF-8 or UTF-16) chooses the encoding; without
// one the text is Windows-1252 on Windows and UTF-8 elsewhere. The slip is written in the
// template's encoding, with its mark if it had one, and the platform's line breaks.
struct TextoCodificado
{
    enum class Codificacao
    {
        Utf8Bom,
        Utf16LeBom,
        Utf16BeBom,
        Padrao
    };
    QString texto;
    Codificacao codificacao = Codificacao::Padrao;
};
TextoCodificado decodificaTexto(const QByteArray& bytes);
QByteArray codificaTexto(const QString& texto, TextoCodificado::Codificacao codificacao);

// File names of the slip: the template, the finished slip, and the export of one order on
// one day ("dd-mm-yyyy_00000.json"), all in `pasta`.
QString arquivoModeloImpressao(const QString& pasta);
QString arquivoImpressao(const QString& pasta);
QString arquivoExportacao(const QString& pasta, const QDateTime& dia, int cdPedido);

// The export: {"Pedido":[...],"Pagamento":[...]}, one object per row with one member per
// column in column order; integer columns as numbers, every other value as its text. Written
// compactly; returns the "Pagamento" array's text alone. Raises when the file cannot be
// written.
QString DataSetToJson(const fb::Resultado& pDataSetPedido, const fb::Resultado& pDataSetPagamento,
                      int aCdPedido, const QString& pasta, const QDateTime& agora);

// The print action without the window: the slip from the template in `pasta` written to the
// slip file (a failure is one text-log line and leaves the slip as it was), then the export
// (whose failure propagates). Returns the slip's text, empty when it was not produced.
struct ResultadoImpressao
{
    QString via;
    bool viaGravada = false;
};
ResultadoImpressao imprimeViaEntregador(SessaoBanco& sessao, int cdPedido, const QString& pasta,
                                        const QDateTime& agora);

} // namespace talvoro
