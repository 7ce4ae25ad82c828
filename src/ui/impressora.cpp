/*
 * Lists the system's printers for a combo box whose item data holds the printer name, with an
 * empty name standing for the file-only entry. Prints plain text on a QPrinter line by line in a
 * fixed-pitch font shrunk to the page width. imprimeNaImpressora resolves a printer by name and
 * hands it to imprimeTexto.
 */
#include "impressora.h"

#include "base/linhas.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <stdexcept>

namespace talvoro::ui {

namespace {

// The largest size up to 10 points at which the longest line fits the width.
QFont fonteQueCabe(const QStringList& linhas, qreal largura, QPaintDevice* dispositivo)
{
    // Steps down from 10 points in half-point steps until a run of 'M's as long as the longest
    // line fits; with a fixed pitch every character has that width. If nothing fits, the font
    // stays at 4 points. maisLonga starts at 1 so that empty text still measures one character.
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    qsizetype maisLonga = 1;
    for (const QString& linha : linhas)
        maisLonga = std::max(maisLonga, linha.size());
    for (qreal pontos = 10; pontos >= 4; pontos -= 0.5) {
        fonte.setPointSizeF(pontos);
        const QFontMetricsF medidas(fonte, dispositivo);
        if (medidas.horizontalAdvance(QString(maisLonga, u'M')) <= largura)
            break;
    }
    return fonte;
}

} // namespace

QStringList impressorasDoSistema()
{
    return QPrinterInfo::availablePrinterNames();
}

void preencheImpressoras(QComboBox* escolha, const QString& escolhida)
{
    escolha->clear();
    escolha->addItem(kSomenteArquivo, QString());
    QStringList nomes = impressorasDoSistema();
    if (!escolhida.isEmpty() && !nomes.contains(escolhida))
        nomes.append(escolhida);
    for (const QString& nome : nomes)
        escolha->addItem(nome, nome);
    // findData gives -1 when nothing matches, and clamping to 0 falls back to the file-only entry.
    escolha->setCurrentIndex(std::max(0, escolha->findData(escolhida)));
}

QString impressoraEscolhida(const QComboBox* escolha)
{
    return escolha->currentData().toString();
}

void imprimeTexto(const QString& texto, QPrinter& impressora)
{
    const QStringList linhas = linhasDeTexto(texto);
    QPainter pintor;
    if (!pintor.begin(&impressora))
        throw std::runtime_error("a impressora recusou o trabalho");
    // The printable area in device pixels, the same units the painter and the printer's font
    // metrics use.
    const QRectF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution());
    const QFont fonte = fonteQueCabe(linhas, pagina.width(), &impressora);
    pintor.setFont(fonte);
    const qreal altura = QFontMetricsF(fonte, &impressora).lineSpacing();
    qreal y = 0;
    for (const QString& linha : linhas) {
        // Breaks the page before a line that would overflow, but never on a page's first line. A
        // line taller than the page therefore still prints instead of opening blank pages.
        if (y + altura > pagina.height() && y > 0) {
            if (!impressora.newPage())
                throw std::runtime_error("a impressora recusou uma nova página");
            y = 0;
        }
        // drawText takes a baseline point, hence y plus the ascent.
        pintor.drawText(QPointF(0, y + QFontMetricsF(fonte, &impressora).ascent()), linha);
        y += altura;
    }
    if (!pintor.end())
        throw std::runtime_error("a impressão não pôde ser concluída");
}

void imprimeNaImpressora(const QString& texto, const QString& nomeImpressora)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(nomeImpressora);
    if (info.isNull())
        throw std::runtime_error("impressora não encontrada: " + nomeImpressora.toStdString());
    QPrinter impressora(info, QPrinter::HighResolution);
    impressora.setDocName(QStringLiteral("Via do Entregador"));
    imprimeTexto(texto, impressora);
}

} // namespace talvoro::ui
