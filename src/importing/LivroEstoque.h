#pragma once

#include <QChar>
#include <QString>

class ContextoArquivo;
class TSQLConnection;

/// The stock ledger (table INTEGRACAO_ESTOQUE, the program's own): every stock effect an import
/// applies is recorded in the file's transaction, and a give-back (an order or movement sent
/// again, re-typed or cancelled) applies the negation of exactly those rows and deletes them,
/// reading nothing of the catalogue, the technical sheets, the options or the breakdown rows as
/// they are now.
namespace livro {

/// Sources of stock effects.
inline constexpr QChar kPedido = u'P';
inline constexpr QChar kMovimento = u'M';

/// While it lives, the stock statements of the file that change a row are recorded for this
/// source. It records at once the mark that the source's import was recorded (so that an import
/// that moved nothing is not taken for one stored before the ledger existed).
class Origem {
public:
    Origem(ContextoArquivo& arquivo, QChar tipo, const QString& uid);
    ~Origem();
    Origem(const Origem&) = delete;
    Origem& operator=(const Origem&) = delete;

    QChar tipo() const { return m_tipo; }
    const QString& uid() const { return m_uid; }

private:
    ContextoArquivo& m_arquivo;
    QChar m_tipo;
    QString m_uid;
    const Origem* m_anterior;
};

/// While it lives, nothing of the file is recorded (a give-back's own statements).
class SemOrigem {
public:
    explicit SemOrigem(ContextoArquivo& arquivo);
    ~SemOrigem();
    SemOrigem(const SemOrigem&) = delete;
    SemOrigem& operator=(const SemOrigem&) = delete;

private:
    ContextoArquivo& m_arquivo;
    const Origem* m_anterior;
};

/// Records that `quantidade` (signed, as applied to PONTO_PEDIDO) moved the row of `tabela`
/// ("PRODUTO_EMPRESA": company and product; "PRODUTO_LOCAL": also location, colour and size),
/// when a source of the file is being recorded. Raises on failure (the stock rules then fail the
/// file).
void registra(ContextoArquivo& arquivo, const QString& tabela, int empresa, int produto, int local, int cor, int tamanho, double quantidade);

/// Gives back the recorded effects of the source and deletes its rows. False, with nothing done,
/// when the source has no rows (stored before the ledger existed, or its rows archived).
bool devolve(ContextoArquivo& arquivo, QChar tipo, const QString& uid);

/// Creates the ledger table (and its index) when the connected database lacks it, saying so in
/// the program log. Raises `Erro` when it cannot.
void garanteTabela(TSQLConnection& conexao);

}  // namespace livro
