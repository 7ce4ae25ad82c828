#pragma once

#include <QString>

#include <optional>

namespace talvoro {

class TDM;

// What the start-up found wrong with the program's folder or its database, in the operator's
// words: the path and what to do.
struct AvisoInicio
{
    enum class Tipo
    {
        PastaSemEscrita,
        BancoInvalido,
        BancoRecriado,
        BancoIndisponivel
    };
    Tipo tipo;
    QString texto;
};

// The folder is created when missing; a folder that cannot be written is reported.
std::optional<AvisoInicio> verificaPastaPrograma(const QString& pasta);
// A database file that is there but is not a Firebird database is reported (and left alone).
std::optional<AvisoInicio> verificaArquivoBanco(const QString& arquivo);
// The program ran in this folder before (its configuration or its log is there): a database
// was expected.
bool bancoEsperado(const QString& pasta);

// A database on a server that cannot be opened, in the operator's words: the address, what to
// check, and that nothing was created in its place.
QString textoServidorIndisponivel(const QString& endereco, const QString& detalhe);

// Opens the data module as the program starts. Whatever goes wrong is shown to the operator
// and logged; a database created where one was expected is announced. Returns false when the
// data could not be opened.
bool abreDadosNoInicio(TDM& dm);

} // namespace talvoro
