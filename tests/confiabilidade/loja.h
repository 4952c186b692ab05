#pragma once

#include "support/BancoDeTeste.h"

#include <QString>
#include <QStringList>

class TSQLConnection;

/// The store of the reliability checks: fixture rows (companies, location stock and colour /
/// size breakdown enabled, products of every stock kind with a technical sheet, stock rows) and
/// a mixed exchange tree (people, products, transfers of each type, orders with composites,
/// re-sent orders, a cancellation and one file that always fails).
void preparaLoja(BancoDeTeste& banco);

/// Writes the interchange files into `pastaEmpresa`; gives the name of the file meant to fail.
QString escreveArquivosDeTroca(const QString& pastaEmpresa);

/// Writes a few hundred small interchange files of every kind into `pastaEmpresa`, as tills and
/// other stores deliver them in a busy hour: people, products, transfers of each type, orders of
/// distinct UIDs that move stock, and cancellations of two of those orders. Their names sort
/// after the files of escreveArquivosDeTroca within each kind. Gives the number of files.
int escreveMuitosArquivos(const QString& pastaEmpresa);

/// Writes a large order (hundreds of items of composites) into `pastaEmpresa`, whose import
/// lasts long enough to be interrupted; gives its file name.
QString escreveArquivoGrande(const QString& pastaEmpresa);

/// Every table of the store and the program's stock ledger in a comparable form: rows as sorted
/// text, without the keys the database generates, the columns that refer to them, and the clock
/// columns. The import log is compared by its distinct texts (a failing file logs once per pass).
QStringList instantaneoDaLoja(TSQLConnection& conexao);
