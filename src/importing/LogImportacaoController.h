#pragma once

#include <QString>
#include <QStringList>

/// The import log, table LOG_IMPORTACAO.
class TLogImportacaoController {
public:
    TLogImportacaoController() = delete;

    /// Width of LOG_ERRO in characters: a longer text is cut to it (and the cut noted in the
    /// program log) so that the row is still written.
    static constexpr int kLarguraLogErro = 1000;

    /// One row with today's date, the time as "hh:mm:ss" and `Erro`. While a file is being
    /// imported the row waits and is written once the file's transaction has ended (committed
    /// or rolled back), so that it always survives. A row that cannot be written goes to the
    /// program log instead; the caller's flow does not change.
    static void GravaLogImportacao(const QString& Erro);
    /// Deletes the row of `Id`; false when the statement failed.
    static bool ExcluirLog(int Id);
    /// Deletes every row; false when the statement failed.
    static bool ExcluirTodos();

    /// From now on rows wait (a file's transaction is open).
    static void adiaGravacoes();
    /// Writes the rows that waited, in the order they arose, and stops waiting.
    static void gravaAdiadas();

    /// From now on rows that would be written are held instead (the pickup decides, once a file
    /// is done, whether its failure is new or the same as at its last attempt).
    static void retem();
    /// The texts of the rows held so far, in order.
    static QStringList textosRetidos();
    /// Stops holding; writes the held rows when `gravar`, or drops them.
    static void liberaRetidas(bool gravar);
};
