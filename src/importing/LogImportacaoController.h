#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TSQLConnection;

/// One row of the import log as it was raised: its date, its time "hh:mm:ss" and its text.
struct LinhaLogImportacao {
    QDate data;
    QString hora;
    QString erro;
};

/// The import log, table LOG_IMPORTACAO.
class TLogImportacaoController {
public:
    TLogImportacaoController() = delete;

    /// Width of LOG_ERRO in characters: a longer text is cut to it (and the cut noted in the
    /// program log) so that the row is still written.
    static constexpr int kLarguraLogErro = 1000;

    /// One row with today's date, the time as "hh:mm:ss" and `Erro`, written now on `conexao`. A
    /// row that cannot be written goes to the program log instead; the caller's flow does not
    /// change. (The rows of a file being imported are held by the file and written by the pickup
    /// once the file's transaction has ended, so that they always survive.)
    static void GravaLogImportacao(TSQLConnection& conexao, const QString& Erro);
    /// Deletes the row of `Id`; false when the statement failed.
    static bool ExcluirLog(TSQLConnection& conexao, int Id);
    /// Deletes every row; false when the statement failed.
    static bool ExcluirTodos(TSQLConnection& conexao);

    /// The row `Erro` makes now (cut to the column's width).
    static LinhaLogImportacao linha(const QString& Erro);
    /// Writes a row made earlier; a failure goes to the program log.
    static void grava(TSQLConnection& conexao, const LinhaLogImportacao& linha);
};
