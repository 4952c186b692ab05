#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

class TClientDataSet;
class TSQLConnection;
struct TColumn;
struct TDescritor;

// The routines the rest of the system shares: the field splitter of the interchange lines,
// single-value lookups, date texts, the server clock, a character replacement and the builder
// of in-memory tables from a value object.

/// Single-value lookups on `conexao` (opened first when closed): "SELECT <coluna> FROM <tabela> WHERE
/// <colunaChave> = :Parametro" with the key bound as text. Table and column names come from
/// the program's own code, never from outside input. Both raise `Erro` on a database error.

/// The integer in the first row; 0 when no row comes back or the value is null. A value that
/// is not a whole number raises `Erro`.
int ConsultaValorInteiro(TSQLConnection& conexao, const QString& coluna, const QString& tabela,
                         const QString& colunaChave, const QString& valorChave);

/// The value text of the first row; empty when no row comes back or the value is null. An
/// empty key sends nothing to the database and gives an empty text.
QString ConsultaValorTexto(TSQLConnection& conexao, const QString& coluna, const QString& tabela,
                           const QString& colunaChave, const QString& valorChave);

/// The file version of `caminho`. Only the running executable has one: it is the version
/// compiled into the program (QUIBRAL_VERSAO, "a.b.c.d"); any other path, a missing file
/// included, gives an empty text. Paths are compared after resolving links and "..".
/// Format 'V': "a.b.c.d"; 'N': the four numbers written one after the other ("14012" for
/// 1.4.0.12); any other letter, lower-case 'v' included: empty.
QString VersaoExe(const QString& caminho, QChar formato);

/// The four numbers of a version as `VersaoExe` writes them in `formato`.
QString FormataVersao(int maior, int menor, int release, int build, QChar formato);

/// Splits the first field off `linha`: the text before the first `delimitador` (empty when the
/// line starts with it or has none). The line loses everything up to and including the first
/// character of the delimiter; a line without the delimiter stays as it is. An empty delimiter
/// is never found.
QString ExtraiCampo(const QString& delimitador, QString& linha);

/// Width of a text field for a column: its `Length` when above 0, otherwise 50.
int TamanhoColuna(const TColumn& coluna);

/// Rebuilds `tabela` for a value-object class: closes it, clears its field and index
/// definitions and its index name, then creates it open and empty with the integer field "ID"
/// followed by one field per `TColumn` of the class (transient ones included), in declaration
/// order: text properties give text fields of `TamanhoColuna` characters, floating-point ones
/// date-time fields when their type is named "tdatetime" (any case) and floating-point fields
/// otherwise, integer ones (32 or 64 bits) integer fields, enumerations Boolean fields; other
/// kinds no field. Each `TFormatter` then applies to the field of the last column or key name
/// met before it (the walk goes on across properties): a display format on an integer or
/// floating-point property, an edit mask on a text property, and the alignment in every case.
/// Raises `Erro` when a formatter names no field of the table (or comes before any column).
void MontaDataSetDoVO(TClientDataSet& tabela, const TDescritor& classe);

/// The date as "yyyy-MM-dd" for SQL. The class library's date 0 is 30/12/1899 00:00: that
/// moment, anything before it and an invalid date give "0000-00-00".
QString DataParaTextoSQL(const QDateTime& data);
/// As above for a date alone: 30/12/1899 and earlier, and an invalid date, give "0000-00-00".
QString DataParaTextoSQL(const QDate& data);

/// The current date and time of the server of `conexao` (`THoraSistemaController::GetDataServidor`).
QDateTime DataHoraServidor(TSQLConnection& conexao);

/// `texto` with every `procura` replaced by `troca`; the length does not change.
QString TrocaCaractere(QChar procura, QChar troca, const QString& texto);

/// True when `texto` is a date in the store's short date format dd/MM/yyyy, read with the
/// class library's leniency (see `LeDataCurta` in platform/DataCurta.h for the exact
/// rules): "1/2/2023", " 01/02/23 ", "1/2" (this year) and "25/12/2023/" are dates;
/// "31/02/2023", "25/12/2023 10:00", "25-12-2023" and "" are not.
bool DataValida(const QString& texto);

