#pragma once

#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "support/BancoDeTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

// The stock test store's table PESO_TESTE (N INTEGER) must exist: the session writes rows of its
// own there before it takes the product's row.

/// A back-office session on a thread of its own (a connection belongs to the thread that opens
/// it): it takes the row of one product, tells the test, then does `depois` and commits.
class OutraSessao {
public:
    OutraSessao(const BancoDeTeste& banco, int produtoTomado, std::function<void(TSQLConnection&)> depois)
    {
        const DriverInfo driver = *procuraDriver(banco.nomeBanco());
        const QStringList parametros = banco.parametros();
        m_fio = std::thread([this, driver, parametros, produtoTomado, depois] {
            TSQLConnection conexao(QStringLiteral("OutraSessao"));
            try {
                conexao.configuraDriver(driver);
                conexao.defineParametros(parametros);
                conexao.Open();
                conexao.StartTransaction();
                // Enough rows of its own that MariaDB takes the order's transaction, the
                // smaller one, as the deadlock's victim.
                for (int i = 0; i < 300; ++i)
                    executa(conexao, QStringLiteral("INSERT INTO PESO_TESTE (N) VALUES (%1)").arg(i));
                executa(conexao, atualiza(produtoTomado));
                m_tomou.set_value();
                depois(conexao);
                conexao.Commit();
            } catch (const std::exception& erro) {
                m_erro = QString::fromLocal8Bit(erro.what());
                try {
                    m_tomou.set_value();
                } catch (const std::future_error&) {
                }
            }
        });
        m_tomou.get_future().wait();
    }
    ~OutraSessao() { termina(); }

    /// Waits for the session to end; what went wrong in it, if anything.
    QString termina()
    {
        if (m_fio.joinable())
            m_fio.join();
        return m_erro;
    }

    static QString atualiza(int produto)
    {
        return QStringLiteral("UPDATE PRODUTO_EMPRESA SET PONTO_PEDIDO = PONTO_PEDIDO + 0 WHERE ID_EMPRESA = 1 AND ID_PRODUTO = %1")
            .arg(produto);
    }
    /// Runs `sql` in the connection's transaction (a query of Qt's driver of its own would run
    /// outside it on Firebird); raises on failure.
    static void executa(TSQLConnection& conexao, const QString& sql)
    {
        QSqlQuery q(conexao.banco());
        conexao.executa(q, sql, &sql);
    }

private:
    std::promise<void> m_tomou;
    std::thread m_fio;
    QString m_erro;
};
