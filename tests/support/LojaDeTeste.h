#pragma once

#include "connection/UDataModule.h"
#include "importing/ContextoArquivo.h"
#include "importing/IndiceMarcas.h"
#include "importing/LeituraArquivo.h"
#include "importing/LivroEstoque.h"
#include "support/BancoDeTeste.h"
#include "support/PastaDePrograma.h"

#include <QDir>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <stdexcept>

/// A store as the program sees it: a fresh test database of the given form, a program folder
/// whose settings reach it, and a data module connected to it (VERSAO_BANCO row 1 present).
struct LojaDeTeste {
    explicit LojaDeTeste(FormaBanco forma) : banco(forma)
    {
        banco.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '/tmp/', '1')"));
        pasta.escreve(banco.arquivoParametros(), banco.parametros());
        pasta.escreveConexaoIni(banco.sgbd());
        dm = std::make_unique<TFDataModule>();
        dm->DataModuleCreate();
        if (!dm->Conexao.Connected())
            throw std::runtime_error("the test store could not be connected");
        // What the first connected tick of the program makes sure of.
        livro::garanteTabela(dm->Conexao);
        marcas::garanteIndice(dm->Conexao);
    }
    ~LojaDeTeste() { dm.reset(); }

    TSQLConnection& conexao() { return dm->Conexao; }

    /// The served company as the pickup hands it to a file now (its key and option flags).
    ContextoEmpresa empresa() const { return ContextoEmpresa::de(dm->Empresa.Id(), dm->Parametros.Diversos()); }
    /// A file object for calling a filler or a stock rule directly, outside any file's transaction.
    ContextoArquivo arquivo() { return ContextoArquivo(conexao(), empresa(), QString()); }
    /// Imports the file at `caminho` through `handler` as the pickup would hand it over, outside
    /// a pass; its import-log rows are written once it is done.
    ResultadoImportacao importa(const HandlerArquivo& handler, const QString& caminho)
    {
        return importaAvulso(conexao(), empresa(), caminho, handler);
    }

    /// Makes `raiz` the store's exchange root (VERSAO_BANCO.REMOTEAPP), creates company 1's
    /// exchange folder under it, loads the company context and connects as a tick does; gives
    /// that folder ("<raiz>EMPRESA1/"). `raiz` ends with a slash.
    QString usaPastaDeTroca(const QString& raiz)
    {
        const QString pastaEmpresa = raiz + QStringLiteral("EMPRESA1/");
        QDir().mkpath(pastaEmpresa);
        banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '%1' WHERE ID = 1").arg(raiz));
        dm->CarregaConfiguracoesEmpresa();
        if (!dm->ConectaBalcao())
            throw std::runtime_error("the test store could not be connected by a tick");
        return pastaEmpresa;
    }

    /// The texts of the import log, in the order they were written (a null text reads empty).
    QStringList textosDoLog()
    {
        QStringList textos;
        QSqlQuery consulta(conexao().banco());
        consulta.exec(QStringLiteral("SELECT LOG_ERRO FROM LOG_IMPORTACAO ORDER BY ID"));
        while (consulta.next())
            textos << consulta.value(0).toString();
        return textos;
    }

    BancoDeTeste banco;
    PastaDePrograma pasta;
    std::unique_ptr<TFDataModule> dm;
};
