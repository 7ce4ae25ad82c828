#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QPrinter;

namespace talvoro::ui {

// The printer choice of the configuration page: "Somente arquivo" (kept as an empty name)
// or one of the system's printers.
inline const QString kSomenteArquivo = QStringLiteral("Somente arquivo");
QStringList impressorasDoSistema();
// Fills the choice with "Somente arquivo" and the system's printers and selects `escolhida`
// (kept in the list even when the system does not offer it now); the name chosen, empty for
// the file alone.
void preencheImpressoras(QComboBox* escolha, const QString& escolhida);
QString impressoraEscolhida(const QComboBox* escolha);

// Prints a plain text in a fixed-pitch font, as many lines to a page as fit, the font made
// small enough for the longest line to fit the printer's page width (a receipt printer's
// narrow roll included). Raises std::runtime_error when the printer refuses the job.
void imprimeTexto(const QString& texto, QPrinter& impressora);
// The same on the system printer of that name; raises when there is no such printer.
void imprimeNaImpressora(const QString& texto, const QString& nomeImpressora);

} // namespace talvoro::ui
