#pragma once

// A generated store and exchange tree of realistic size for the benchmarks: a catalogue with
// composites and technical sheets, stock per company and per location, customers; and the five
// kinds of interchange files, written from the record layouts. Everything is deterministic:
// two stores filled with the same sizes are identical, generated keys included.

#include "schema/Ddl.h"
#include "session/Dialeto.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>

/// How big the store and the exchange tree are.
struct Tamanhos {
    int produtosLoja = 2000;     ///< products already in the store (stock rows for each)
    int clientesLoja = 1000;     ///< customers with a document already in the store
    int pedidos = 2000;          ///< "Ped" files, 1 to 20 items and 1 to 3 payments each
    int transferencias = 200;    ///< "Trf" files, 1 to 20 items each
    int cancelamentos = 50;      ///< "Can" files, each cancelling one of the orders
    int pessoas = 1000;          ///< "Cli" files, one person each
    int produtosArquivo = 100000;  ///< PRODUTO records of the one "Pro" file
    int produtosEmpresaArquivo = 20000;  ///< PRODUTO_EMPRESA records of that file
};

/// Creates the indexes a back-office system keeps on a store database (not those the program
/// makes itself). `preencheLoja` calls it after the fill.
void criaIndicesDaLoja(QSqlDatabase& db);

/// Fills a store database created with the store schema (see `BancoDeTeste`), through `db`, in
/// one transaction. `raiz` becomes VERSAO_BANCO.REMOTEAPP.
void preencheLoja(QSqlDatabase& db, const Dialeto& dialeto, const QString& raiz, const Tamanhos& t);

/// What a tree of interchange files holds: files and records (non-blank lines) per kind.
struct ConteudoArvore {
    struct PorTipo {
        int arquivos = 0;
        qint64 registros = 0;
    };
    std::map<QString, PorTipo> tipos;  ///< by kind: "Cli", "Pro", "Trf", "Ped", "Can"
    int arquivos() const;
    qint64 registros() const;
};

/// Writes the interchange files of the tree into `pasta` (the company's exchange folder).
ConteudoArvore escreveArvore(const QString& pasta, const Tamanhos& t);

/// Writes a "Pro" file of `linhas` PRODUTO records (keys from 1) at `caminho`.
void escreveArquivoProdutos(const QString& caminho, int linhas);

/// Writes `arquivos` "Pro" files of `linhasPorArquivo` PRODUTO records each into `pasta`, the
/// products keyed from `primeiroId` on, one after the other across the files.
void escreveArquivosProdutos(const QString& pasta, int arquivos, int linhasPorArquivo, int primeiroId);

/// Writes `quantidade` small files spread over the five kinds into `pasta` (the idle pass).
void escreveArquivosOciosos(const QString& pasta, int quantidade);

/// Copies every file of `origem` into `destino` (created when missing).
void copiaPasta(const QString& origem, const QString& destino);
