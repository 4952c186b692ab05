#include "importing/RegistroLiteral.h"

#include "persistence/ComandoSql.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "platform/Erro.h"

QVariant valorDeLiteralSql(const QString& campo)
{
    const QString t = campo.trimmed();
    if (t.startsWith(u'\'')) {
        if (t.size() < 2 || !t.endsWith(u'\''))
            throw Erro(QStringLiteral("Literal sem aspas de fechamento: %1").arg(campo));
        QString valor = t.mid(1, t.size() - 2);
        valor.replace(QStringLiteral("''"), QStringLiteral("'"));
        return valor;
    }
    if (t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant(QMetaType::fromType<QString>());
    return campo;
}

void gravaPorId(TSQLConnection& conexao, const QString& tabela, int id, const std::vector<std::pair<QString, QVariant>>& colunas,
                const std::function<bool(int)>& existe)
{
    QStringList nomes{QStringLiteral("ID")};
    std::vector<ParametroSql> parametros{{QStringLiteral(":pID"), id}};
    for (const auto& [coluna, valor] : colunas) {
        nomes << coluna;
        parametros.emplace_back(QStringLiteral(":p") + coluna, valor);
    }
    const QString upsert = conexao.dialeto().atualizaOuInsere(tabela, nomes, QStringLiteral("ID"));
    if (!upsert.isEmpty()) {
        ExecutaComando(conexao, upsert, parametros);
        return;
    }
    QString sql;
    if (existe(id)) {
        QStringList atribuicoes;
        for (qsizetype i = 1; i < nomes.size(); ++i)
            atribuicoes << nomes[i] + QStringLiteral(" = :p") + nomes[i];
        sql = QStringLiteral("update ") + tabela + QStringLiteral(" set ") + atribuicoes.join(QStringLiteral(", ")) +
              QStringLiteral(" where ID = :pID");
    } else {
        QStringList marcas;
        for (const QString& nome : nomes)
            marcas << QStringLiteral(":p") + nome;
        sql = QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) +
              QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + u')';
    }
    ExecutaComando(conexao, sql, parametros);
}
